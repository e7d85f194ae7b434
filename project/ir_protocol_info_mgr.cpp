// IR protocol list: scans "IR/*.ir" beside the module and keeps the descriptions offered to a customer.
#include "project/ir_protocol_info_mgr.h"

#include "base/file_helpers.h"
#include "platform/fs/fs.h"
#include "project/stat_names.h"

// Finds the ".ir" files in the "IR" folder, loads each into its own heap object and keeps those
// that load and support the chosen customer. The lookups fill the list on first use and then
// search it in memory. The list owns its objects, so a pointer from a lookup lasts until the next
// Scan that finds files, or until the manager goes away.
void C_IRProtocolInfoMgr::Clear() {
  for (C_IRProtocol* p : m_protocols) p->Release();
  m_protocols.clear();
}

int C_IRProtocolInfoMgr::Scan(int customerId) {
  // Stored before the search, so a later automatic scan uses this customer even when no files turn
  // up now.
  m_customerId = customerId;
  std::string base = m_baseFolder.IsEmpty() ? GetModuleDirectory(0).str() : m_baseFolder.str();
  std::string folder = pfs::ResolvePath(pfs::JoinPath(base, "IR"));
  std::vector<std::string> paths;
  for (const pfs::FindEntry& e : pfs::ListFolder(folder, "*.ir"))
    if (!e.isDirectory) paths.push_back(pfs::JoinPath(folder, e.name));
  // Leaving before Clear keeps the descriptions already loaded when the folder yields no files.
  if (paths.empty()) return 0;
  Clear();
  for (const std::string& path : paths) {
    auto* p = new C_IRProtocol;
    // A file that did not read completely stays out of the list.
    if (p->Load(path.c_str()) && p->SupportsCustomer(customerId))
      m_protocols.push_back(p);
    else
      p->Release();
  }
  // Success means that files were found; the list may still be empty if none was accepted.
  return 1;
}

bool C_IRProtocolInfoMgr::EnsureScanned() {
  // An empty list counts as not scanned, so when no file was accepted, each lookup reads the
  // folder again.
  if (!m_protocols.empty()) return true;
  return Scan(m_customerId) != 0;
}

int C_IRProtocolInfoMgr::GetCount() {
  EnsureScanned();
  return static_cast<int>(m_protocols.size());
}

I_IRProtocol* C_IRProtocolInfoMgr::GetAt(int index) {
  EnsureScanned();
  uint16_t i = static_cast<uint16_t>(index);
  return i < m_protocols.size() ? m_protocols[i] : nullptr;
}

I_IRProtocol* C_IRProtocolInfoMgr::FindByNumber(int protocolNumber, int implementationNumber) {
  EnsureScanned();
  for (C_IRProtocol* p : m_protocols)
    if (p->GetProtocolNumber() == protocolNumber && p->GetImplementationNumber() == implementationNumber) return p;
  return nullptr;
}

I_IRProtocol* C_IRProtocolInfoMgr::FindByName(const char* name) {
  if (!name) return nullptr;
  EnsureScanned();
  for (C_IRProtocol* p : m_protocols)
    if (prj_stat::NamesEqual(p->GetName().GetString(), name)) return p;
  return nullptr;
}
