// The keyword-colour file of a script project: the chip's assembler and script keyword files named
// in "Qide.cfg", joined in the project folder, with the project's own names from the RAM-variable
// generator.
#include <strings.h>

#include <cstdio>
#include <string>

#include "base/cu_ini_file.h"
#include "base/messages.h"
#include "base/path_text.h"
#include "builder/build_k720.h"
#include "platform/fs/fs.h"
#include "platform/module/module.h"
#include "platform/msg/msg.h"

namespace {

// Builds a project's keyword-colour file by merging two keyword files and letting a generator
// module add to the result. The lookup reads "Qide.cfg" twice, once per section, and both names
// must be found before anything is written. The merged file lies in the project folder under the
// script file's name, and the output window is told once the generator has run.
typedef int (*PFN_GenerateWordColorFile)(void* statOwner, const char* chip, const char* path, int script);

constexpr unsigned kKeywordColoursChanged = 15;

}  // namespace

// Walks KeyWordIni1, KeyWordIni2 and so on, and stops at the first missing number, so a gap hides
// the later entries. Each value is a file name followed by chip names: with
// "Base.ini,K720A050;K720B050" the chip "k720b050" gives "Base.ini", as case is ignored. On
// failure out is left empty.
bool FindKeywordFileIn(const char* cfgPath, const char* section, const char* chip, std::string& out) {
  out.clear();
  C_CUIniFile cfg(cfgPath);
  if (!chip || !cfg.Load()) return false;
  for (int n = 1;; ++n) {
    char key[32];
    std::snprintf(key, sizeof key, "KeyWordIni%d", n);
    const char* value = cfg.GetString(section, key, 0, 0);
    if (!value) return false;
    std::string text = value;
    std::string first;
    size_t at = 0;
    for (int token = 0; at <= text.size(); ++token) {
      size_t end = text.find_first_of(",;", at);
      std::string t = cu_text::Trimmed(text.substr(at, end == std::string::npos ? std::string::npos : end - at));
      if (token == 0) {
        first = t;
      } else if (!t.empty() && strcasecmp(t.c_str(), chip) == 0) {
        out = first;
        return !out.empty();
      }
      if (end == std::string::npos) break;
      at = end + 1;
    }
  }
}

bool C_K720Keywords::FindKeywordFile(C_CUString& out, const char* section) {
  std::string name;
  bool found =
      FindKeywordFileIn((BuilderFolder() + "/Qide.cfg").c_str(), section, m_builder.m_chipName.GetString(), name);
  out = name.c_str();
  return found;
}

void C_K720Keywords::GenerateWordColorFile() {
  C_CUString script, assembler;
  if (!FindKeywordFile(script, "K720_KSProgram") || !FindKeywordFile(assembler, "K720_AsmProgram")) return;
  std::string folder = BuilderFolder() + "/";
  std::string copy = m_builder.m_projectFolder.str() + FileNameAndExtOf(script.GetString());
  // The assembler keywords form the base under the script file's name. Write protection must go
  // before the merged text can be saved.
  if (!CopyFile((folder + assembler.str()).c_str(), copy.c_str(), FALSE)) return;
  pfs::SetReadOnly(copy, false);
  {
    C_CUIniFile store(copy.c_str());
    store.Load();
    // Loaded second, on top of the assembler keywords already in the store.
    store.Load((folder + script.str()).c_str());
    store.Save();
  }
  // A chip of neither family leaves the name empty, which skips the load and ends in the failure
  // message.
  std::string name = m_builder.IsQ720Family()   ? "GenRamVarQ720H.dll"
                     : m_builder.IsK720Family() ? "GenRamVar720.dll"
                                                : "";
  HMODULE module = name.empty() ? nullptr : LoadLibrary((folder + name).c_str());
  if (!module) {
    MessageBox(m_builder.m_hOutputWnd, ("load " + name + " fail").c_str(), name.c_str(), MB_OK);
    return;
  }
  auto generate = reinterpret_cast<PFN_GenerateWordColorFile>(GetProcAddress(module, "GenerateWordColorFile"));
  if (!generate) {
    MessageBox(m_builder.m_hOutputWnd, "get procedure fail", name.c_str(), MB_OK);
    FreeLibrary(module);
    return;
  }
  generate(m_builder.m_pStatOwner, m_builder.m_chipName.GetString(), copy.c_str(), m_builder.IsScriptProject() ? 1 : 0);
  FreeLibrary(module);
  SendMessage(m_builder.m_hOutputWnd, kOutputRecordMessage, kKeywordColoursChanged, 0);
}
