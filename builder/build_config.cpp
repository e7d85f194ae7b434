// C_BuildConfig and C_ChipCfgMgr.
#include "builder/build_config.h"

#include <vector>

#include "base/cu_ini_file.h"
#include "base/cu_path.h"
#include "base/path_text.h"
#include "base/text_utils.h"
#include "builder/build_interface.h"
#include "platform/module/module.h"

namespace {

// Reads prefix1, prefix2, ... until the first missing number.
void ReadNumbered(C_CUIniFile& ini, const char* section, const char* prefix, C_CUStringList* out) {
  // Numbering starts at 1 and a gap ends the read: with File1, File2 and File4 in the section,
  // File4 is not reached. A null list still walks the keys but stores nothing, so callers pass
  // null for kinds they don't need.
  for (int i = 1;; ++i) {
    std::string key = std::string(prefix) + std::to_string(i);
    C_CUString value;
    if (!ini.GetValue(section, key.c_str(), value, 0, 0)) break;
    if (out) out->Add(value.GetString());
  }
}

// An empty folder gives the bare name, and a null name gives the folder with its separator. "lib"
// and "a.o" give "lib/a.o".
std::string JoinFolder(const std::string& folder, const char* name) {
  std::string out = folder;
  if (!out.empty() && !cu_path::IsSeparator(out.back())) out += "/";
  return out + (name ? name : "");
}

}  // namespace

C_BuildConfig::C_BuildConfig(HMODULE library) {
  m_path = sys::ModuleFileName(library);
  size_t slash = m_path.find_last_of('/');
  size_t dot = m_path.rfind('.');
  // The dot counts only after the last '/', so a dotted folder survives: "/opt/v1.2/builder"
  // becomes "/opt/v1.2/builder.ini".
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) m_path.erase(dot);
  m_path += ".ini";
}

// In each GroupN value token 1 is the section holding the group's files, and the tokens from 2 on
// are the names it serves, compared without case. The first match wins; on failure the caller's
// group is left unchanged.
bool C_BuildConfig::FindGroup(const char* name, const char* indexSection, C_CUString& group) {
  if (!name) return false;
  C_CUIniFile ini(m_path.c_str());
  if (!ini.Load()) return false;
  for (int i = 1;; ++i) {
    std::string key = "Group" + std::to_string(i);
    C_CUString value;
    if (!ini.GetValue(indexSection, key.c_str(), value, 0, 0)) return false;
    for (int t = 2;; ++t) {
      C_CUString token = GetToken(value.GetString(), t);
      if (token.IsEmpty()) break;
      if (token.CompareNoCase(name) == 0) {
        group = GetToken(value.GetString(), 1);
        return true;
      }
    }
  }
}

// True means that the group was found, even if it has no path or file keys. When it is not found,
// folder keeps its old value.
bool C_BuildConfig::ReadGroupFiles(const char* name, const char* indexSection, C_CUString& folder,
                                   C_CUStringList* files, C_CUStringList* infoFiles, C_CUStringList* kernelFiles,
                                   C_CUStringList* codeGenFiles) {
  C_CUString group;
  if (!FindGroup(name, indexSection, group)) return false;
  C_CUIniFile ini(m_path.c_str());
  ini.Load();
  C_CUString value;
  folder.Clear();
  if (ini.GetValue(group.GetString(), "FilePath", value, 0, 0)) {
    std::string text = value.str();
    // Text from the first ';' on is dropped before trimming, so "lib ; note" gives "lib".
    size_t semi = text.find(';');
    if (semi != std::string::npos) text.erase(semi);
    C_CUString trimmed(text);
    trimmed.TrimLeft(" \t");
    trimmed.TrimRight(" \t");
    // The path is taken relative to the folder of the configuration file, not the current
    // directory.
    folder = cu_path::CombineAndCanonicalize(cu_path::FolderWithSeparatorOf(m_path), trimmed.str());
  }
  ReadNumbered(ini, group.GetString(), "File", files);
  ReadNumbered(ini, group.GetString(), "InfoFile", infoFiles);
  ReadNumbered(ini, group.GetString(), "KnlFile", kernelFiles);
  ReadNumbered(ini, group.GetString(), "CodeGenFile", codeGenFiles);
  return true;
}

bool C_BuildConfig::GetTemplateFiles(const char* name, C_CUString& folder, C_CUStringList* files,
                                     C_CUStringList* infoFiles, C_CUStringList* codeGenFiles) {
  // KnlFile entries land in this local list and are dropped, since this call has no way to return
  // them.
  C_CUStringList kernels;
  return ReadGroupFiles(name, kTemplateFilesSection, folder, files, infoFiles, &kernels, codeGenFiles);
}

bool C_BuildConfig::GetScriptTemplateFiles(const char* name, C_CUString& folder, C_CUStringList* files,
                                           C_CUStringList* infoFiles, C_CUStringList* kernelFiles,
                                           C_CUStringList* codeGenFiles) {
  return ReadGroupFiles(name, kKsfTemplateFilesSection, folder, files, infoFiles, kernelFiles, codeGenFiles);
}

bool C_BuildConfig::GetLibraryFile(const char* name, C_CUString& path) {
  path.Clear();
  C_CUString folder;
  C_CUStringList files;
  if (!ReadGroupFiles(name, kLibraryFilesSection, folder, &files, nullptr, nullptr, nullptr)) return false;
  // Only File1 is used, so a group without it fails and leaves path empty.
  if (files.GetCount() == 0) return false;
  path = JoinFolder(folder.str(), files.GetAt(0));
  return true;
}

// The name is joined without checking that the group lists it or that the file exists.
bool C_BuildConfig::GetLibraryFilePath(const char* name, const char* fileName, C_CUString& path) {
  C_CUString folder;
  if (!ReadGroupFiles(name, kLibraryFilesSection, folder, nullptr, nullptr, nullptr, nullptr)) return false;
  path = JoinFolder(folder.str(), fileName);
  return true;
}

// The count is RunFormatWizard's result; C_BuildBase returns 0 there, so a builder that doesn't
// override it has no pages.
int C_ChipCfgMgr::GetPageCount(int flag) {
  if (flag || !m_pBuilder) return 0;
  return m_pBuilder->RunFormatWizard();
}

// 20 bytes of page name per page; the builder's answer is a ','/';' list of names.
int C_ChipCfgMgr::CreatePages(int flag, intptr_t a, intptr_t b, C_CUStringList* names) {
  if (flag || !m_pBuilder) return 0;
  int count = m_pBuilder->RunFormatWizard();
  if (count <= 0) return 0;
  // Three pages give 61 bytes, the last one for the terminator. The builder gets the address but
  // no size, so its list must fit.
  std::vector<char> buffer(static_cast<size_t>(count) * 20 + 1, '\0');
  m_pBuilder->RefreshScriptInfo(0);
  m_pBuilder->RunFormatWizardForChip(a, b, reinterpret_cast<intptr_t>(buffer.data()));
  SplitToStringList(buffer.data(), m_names);
  if (names) names->Append(&m_names);
  return count;
}

int C_ChipCfgMgr::GetPageName(intptr_t a, intptr_t b, intptr_t c) {
  return m_pBuilder ? m_pBuilder->ApplyWizardPages(a, b, c) : 0;
}
void C_ChipCfgMgr::ClosePages() {
  if (m_pBuilder) m_pBuilder->CloseFormatWizard();
}
void C_ChipCfgMgr::ShowPage(const char* page) {
  if (m_pBuilder) m_pBuilder->ApplyWizardPage(page);
}
void C_ChipCfgMgr::Reserved6() {
  if (m_pBuilder) m_pBuilder->Reserved65();
}
// Zero comes back both for an unbound manager and for mode 0 with C_BuildBase, which echoes the
// mode.
int C_ChipCfgMgr::SetWizardMode(int mode) { return m_pBuilder ? m_pBuilder->SetWizardMode(mode) : 0; }
// The numbers differ between the two interfaces: 8 here goes to Reserved73 there.
void C_ChipCfgMgr::Reserved8(intptr_t value) {
  if (m_pBuilder) m_pBuilder->Reserved73(value);
}
