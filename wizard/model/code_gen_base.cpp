// C_CodeGenBase: the project folder and files of the owner, the script search and the write-if-changed step.
#include "wizard/model/code_gen_base.h"

#include <algorithm>
#include <cstring>

#include "base/cu_string_list.h"
#include "base/path_text.h"
#include "interfaces/svide.h"
#include "wizard/model/app_wizard_720.h"
#include "wizard/model/gen_text.h"
#include "wizard/model/sv_ini_file.h"

namespace {
// Gives a generator its surroundings through its owner: folder, file list, script file and output
// path. WriteIfChanged joins them by asking the derived class for its path, comparing with the
// file there and writing only on a difference. Paths here have 260 bytes including the terminator,
// so 259 characters are the most that fit.
constexpr size_t kPathSize = 260;
}  // namespace

const char* C_CodeGenBase::GetProjectFolder() { return m_owner ? m_owner->GetProjectFolder() : ""; }

// The names are appended, and the result counts the whole list, including entries the caller had
// in it before.
int C_CodeGenBase::GetProjectFiles(I_CUStringList* files) {
  if (!m_owner || !m_owner->GetHost() || !files) return 0;
  // The host is the project's code node: its files are the project's sources.
  I_CUStringList* held = m_owner->GetHost()->GetFileList();
  for (int i = 0; held && i < held->GetCount(); ++i) files->Add(held->GetAt(i));
  return files->GetCount();
}

int C_CodeGenBase::FindScriptFile(char* out) {
  if (!out) return 0;
  C_CUStringList files;
  GetProjectFiles(&files);
  files.Reset();
  for (const char* f = files.GetNext(); f; f = files.GetNext()) {
    const char* slash = std::strrchr(f, '/');
    const char* back = std::strrchr(f, '\\');
    // The later of the two separators wins, so both slash styles may be mixed: "src/a\b.ksf" gives
    // "b.ksf".
    const char* name = std::max(slash ? slash + 1 : f, back ? back + 1 : f);
    // Searched in the name alone, so a dot in a folder name is not taken for the extension.
    const char* dot = std::strrchr(name, '.');
    if (!dot || !cu_text::EqualNoCase(dot, ".KSF")) continue;
    if (std::strlen(f) >= kPathSize) continue;  // no such path fits the caller's buffer
    std::strcpy(out, f);
    return 1;
  }
  return 0;
}

// On 0 the buffer is left untouched. fileName must not be null.
int C_CodeGenBase::MakeOutputPath(char* path, const char* fileName) {
  if (!path) return 0;
  std::string folder = GetProjectFolder();
  if (!folder.empty() && folder.back() != '/' && folder.back() != '\\') folder += '/';
  const std::string full = folder + fileName;
  if (full.size() >= kPathSize) return 0;
  std::memcpy(path, full.c_str(), full.size() + 1);
  return 1;
}

bool C_CodeGenBase::WriteIfChanged(const std::string& text, int generateFlag, std::string* failed) {
  char path[kPathSize] = {};
  if (GetOutputPath(path) != 1 || generateFlag != 1) return true;  // nothing to write
  std::string previous;
  if (ReadTextFile(path, previous) && previous == cu_text::Trimmed(text)) return true;
  if (WriteTextFile(text, path) == 1) return true;
  if (failed) *failed = path;
  return false;
}

std::string C_CodeGenBase::WriteFailedText(const std::string& path) {
  return "The file \"" + path + "\" cannot be written.";
}
