// C_BuildUtil and C_LibFileInfo.
#include "builder/build_util.h"

#include <cstring>
#include <strings.h>

#include "base/file_helpers.h"
#include "base/module_helpers.h"
#include "platform/fs/fs.h"
#include "platform/msg/msg.h"
#include "wizard/service/tessform_wizard.h"

namespace {

// Loads a service module from the builder's own folder, creates project files from templates, and
// reads the version record at the end of a library file. The version getters open the file on
// first use; Open passes its bytes to Parse, and the getters then work from the fields Parse has
// set. The service library stays loaded for the lifetime of the utility object.
typedef int (*PFN_CreateServiceInstance)(int kind, void** out);

// Assembles the value byte by byte, so host byte order and alignment do not matter. The caller
// must ensure that at + 4 lies within the string.
uint32_t ReadLe32(const std::string& b, size_t at) {
  return static_cast<uint32_t>(static_cast<unsigned char>(b[at])) |
         static_cast<uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8 |
         static_cast<uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16 |
         static_cast<uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24;
}

bool TagIs(const std::string& b, size_t at, const char (&tag)[5]) { return std::memcmp(b.data() + at, tag, 4) == 0; }

// Only its address matters: it lies inside this module, which lets BuilderModule find the module
// containing this code.
const int kBuilderAnchor = 0;

}  // namespace

HMODULE BuilderModule() { return sys::ModuleFromAddress(&kBuilderAnchor); }

std::string BuilderFolder() { return sys::ModuleFolder(BuilderModule()); }

// Unloading the library invalidates the code behind services made by CreateService, so they must
// not be used after this object is gone.
C_BuildUtil::~C_BuildUtil() {
  if (m_hService) FreeLibrary(m_hService);
  if (m_hLumetraUtil) FreeLibrary(m_hLumetraUtil);
}

void* C_BuildUtil::CreateService(const char* moduleName, const char* caption) {
  // The first module loaded is kept; later calls reuse its handle and do not look at moduleName.
  if (!m_hService) {
    std::string path = BuilderFolder() + "/" + (moduleName ? moduleName : "");
    m_hService = LoadLibraryWithMessage(path.c_str(), caption, m_hOwner, 1);
    if (!m_hService) return nullptr;
  }
  auto create = reinterpret_cast<PFN_CreateServiceInstance>(GetProcAddress(m_hService, "CreateServiceInstance"));
  void* service = nullptr;
  if (!create || !create(1, &service)) return nullptr;
  return service;
}

int C_BuildUtil::CopyTemplateFile(const char* templatePath, const char* targetPath, const char* caption) {
  if (!templatePath || !targetPath) return 0;
  if (pfs::IsRegularFile(targetPath)) {
    std::string text = std::string("File '") + targetPath + "' exists. Replace it with template file?";
    // Answering No keeps the existing file and still counts as success.
    if (MessageBox(m_hOwner, text.c_str(), caption, MB_YESNO) == IDNO) return 1;
  }
  if (!pfs::IsRegularFile(templatePath)) return 0;
  if (!CopyFile(templatePath, targetPath, FALSE)) return 0;
  // A copy can inherit the template's read-only attribute, which would stop the project file from
  // being edited.
  pfs::SetReadOnly(targetPath, false);
  return 1;
}

namespace {

std::string JoinFolder(const char* folder, const char* name) {
  std::string path = folder ? folder : "";
  if (!path.empty() && path.back() != '/' && path.back() != '\\') path += "/";
  return path + (name ? name : "");
}

}  // namespace

// Stops at the first missing template or failed generation; files already written stay in place
// and in the out list. A file the user declines to replace is skipped and not listed.
bool C_BuildUtil::GenerateFromTemplates(void* wizard, I_ModuleStatInfoMgr* info, const char* templateFolder,
                                        const char* projectFolder, I_CUStringList* names, C_CUStringList* out,
                                        const char* caption, int ask) {
  auto* service = static_cast<I_TessformWizard*>(wizard);
  for (int i = 0; names && i < names->GetCount(); ++i) {
    std::string source = JoinFolder(templateFolder, names->GetAt(i));
    std::string target = JoinFolder(projectFolder, names->GetAt(i));
    if (ask && pfs::IsRegularFile(target)) {
      std::string text = "File '" + target + "' exists. Replace it?";
      if (MessageBox(m_hOwner, text.c_str(), caption, MB_YESNO) == IDNO) continue;
    }
    if (!pfs::IsRegularFile(source)) return false;
    if (!service || !service->GenerateFiles(info, source.c_str(), target.c_str(), 0)) return false;
    pfs::SetReadOnly(target, false);
    if (out) out->Add(target.c_str());
  }
  return true;
}

int C_BuildUtil::CountKsfFiles(svide::I_ProjectNode* node) {
  if (!node) return 0;
  I_CUStringList* files = node->GetFileList();
  int count = 0;
  for (int i = 0; files && i < files->GetCount(); ++i) {
    const char* f = files->GetAt(i);
    size_t n = f ? std::strlen(f) : 0;
    // The length test keeps f + n - 4 from pointing before the start of a short name.
    if (n >= 4 && strcasecmp(f + n - 4, ".ksf") == 0) ++count;
  }
  return count;
}

bool C_LibFileInfo::Open() {
  // Set before reading, so a failed read is not retried by the getters.
  m_opened = true;
  std::string bytes;
  if (!pfs::ReadFileBytes(m_path, bytes)) return false;
  return Parse(bytes);
}

bool C_LibFileInfo::Parse(const std::string& bytes) {
  m_hasVersion = false;
  m_version = 0;
  m_trailerLength = 0;
  m_description.clear();
  // Also keeps the unsigned subtraction below from wrapping.
  if (bytes.size() < 8) return false;
  size_t tail = bytes.size() - 8;
  uint32_t value = ReadLe32(bytes, tail + 4);
  // A file may end in a bare version record: four tag bytes and a little-endian value, with no
  // chunk list.
  if (std::memcmp(bytes.data() + tail, "KLI\0", 4) == 0) {
    m_trailerLength = 8;
    m_hasVersion = true;
    m_version = value;
    return true;
  }
  if (!TagIs(bytes, tail, "KLTL")) return false;
  // The low 16 bits give the length of the whole trailer, this closing record included. A version
  // record (8), a description of 5 characters (8 + 5) and the closing record (8) give 29, so the
  // scan starts 29 bytes before the end.
  m_trailerLength = static_cast<uint16_t>(value & 0xFFFF);
  // The chunk area must lie inside the file.
  if (m_trailerLength > bytes.size()) return false;
  size_t at = bytes.size() - m_trailerLength;
  while (at + 8 <= bytes.size()) {
    uint32_t v = ReadLe32(bytes, at + 4);
    if (std::memcmp(bytes.data() + at, "KLI\0", 4) == 0) {
      m_hasVersion = true;
      m_version = v;
      at += 8;
    } else if (TagIs(bytes, at, "KLDS")) {
      at += 8;
      // Compared with the bytes left rather than by adding to at, so a huge length cannot
      // overflow. A version found earlier is kept.
      if (v > bytes.size() - at) break;
      m_description.assign(bytes.data() + at, v);
      at += v;
    } else if (TagIs(bytes, at, "KLTL")) {
      break;
    } else {
      at += 8;
    }
  }
  // A description without a version still yields false.
  return m_hasVersion;
}

int C_LibFileInfo::GetVersion() {
  if (!m_opened) Open();
  if (!m_hasVersion) return 0;
  const uint32_t major = m_version & 0xFF;
  const uint32_t minor = (m_version >> 8) & 0xFF;
  // Reordered so that versions compare by major, minor, then build: bytes 02 01 03 00 become
  // 0x02010003.
  const uint32_t build = (m_version >> 16) & 0xFFFF;
  // A major number from 0x80 fills the sign bit: counted unsigned, answered as the same 32 bits.
  return static_cast<int>((major * 256 + minor) * 65536 + build);
}

bool C_LibFileInfo::GetVersionTexts(C_CUString& major, C_CUString& minor, C_CUString& build) {
  if (!m_opened) Open();
  if (!m_hasVersion) return false;
  // The parts are printed as hexadecimal digits, so a minor byte of 0x05 gives "05" and a build of
  // 0x0010 gives "10".
  major.Format("%X", m_version & 0xFF);
  minor.Format("%02X", (m_version >> 8) & 0xFF);
  build.Format("%X", (m_version >> 16) & 0xFFFF);
  return true;
}
