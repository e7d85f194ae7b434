// C_HarvelSettings: [Settings] of the project file.
#include "outside/harvel/harvel_settings.h"

#include "outside/harvel/harvel_log.h"

namespace {
// Moves the project's settings between the [Settings] section of an ini store and the members of
// one object, and hands out copies of that object. ReadFrom fills the members, with a fallback for
// keys the store does not give, and WriteTo puts them back under the same keys. Clone and Release
// share the m_owned flag, which decides whether a release frees the object. Join and Append turn
// folder lists into one text and back.
constexpr const char kSection[] = "Settings";

// A null from the store becomes the fallback, so the std::string is not built from a null pointer.
std::string Text(I_CUIniFile& s, const char* key, const char* fallback = "") {
  const char* v = s.GetString(kSection, key, 0, 0);
  return v ? v : fallback;
}
}  // namespace

void C_HarvelSettings::ReadFrom(I_CUIniFile& s) {
  m_outputName = Text(s, "OutputName");
  m_outputFolder = Text(s, "OutputFolder");
  m_body = Text(s, "BodyName");
  // A project that names no part is of its body's part.
  m_part = Text(s, "PartNumber");
  if (m_part.empty()) m_part = m_body;
  m_include = Text(s, "IncludeFolders");
  m_library = Text(s, "LibraryFolders");
  m_resource = Text(s, "ResourceFolders");
  m_targetIndex = s.GetInt(kSection, "BuildTarget", 0);
  m_maxErrors = s.GetInt(kSection, "MaxErrors", 100);
  m_maxWarnings = s.GetInt(kSection, "MaxWarnings", 100);
  m_autoSave = s.GetInt(kSection, "AutoSave", 1);
  m_autoOpen = s.GetInt(kSection, "AutoOpenReport", 0);
  m_manualModules = s.GetInt(kSection, "ManualModules", 0);
  m_autoCheck = s.GetInt(kSection, "AutoCheck", 0);
  m_maskOptionSet = s.GetInt(kSection, "MaskOptionSet", 0);
  m_projectType = s.GetInt(kSection, "ProjectType", 2);
  // The key is asked for as text first because GetInt alone could not tell a missing Flags1 from
  // one that holds 0.
  const char* flags = s.GetString(kSection, "Flags1", 0, 0);
  m_hasFlags1 = flags != nullptr;
  m_flags1 = m_hasFlags1 ? s.GetInt(kSection, "Flags1", 0) : 0;
}

bool C_HarvelSettings::WriteTo(I_CUIniFile& s) const {
  bool ok = true;
  // The store call stands left of && so that it runs even after an earlier failure: one refused
  // key makes the result false, but the later keys are still written.
  auto text = [&](const char* key, const std::string& v) { ok = s.SetString(kSection, key, v.c_str(), 1, 0) && ok; };
  auto number = [&](const char* key, int v) { ok = s.SetInt(kSection, key, v, 1) && ok; };
  text("OutputName", m_outputName);
  text("OutputFolder", m_outputFolder);
  text("BodyName", m_body);
  text("PartNumber", m_part);
  text("IncludeFolders", m_include);
  text("LibraryFolders", m_library);
  text("ResourceFolders", m_resource);
  number("BuildTarget", m_targetIndex);
  number("MaxErrors", m_maxErrors);
  number("MaxWarnings", m_maxWarnings);
  number("AutoSave", m_autoSave);
  number("AutoOpenReport", m_autoOpen);
  number("ManualModules", m_manualModules);
  number("AutoCheck", m_autoCheck);
  number("MaskOptionSet", m_maskOptionSet);
  number("ProjectType", m_projectType);
  // A project read without Flags1 is written without it, so saving does not add the key.
  if (m_hasFlags1) number("Flags1", m_flags1);
  return ok;
}

void C_HarvelSettings::CopyFrom(const C_HarvelSettings& o) {
  // The assignment below copies m_owned too, so the target's own flag is saved and put back;
  // otherwise settings copied from a clone would delete themselves on Release.
  bool owned = m_owned;
  *this = o;
  m_owned = owned;
}

I_ProjectSettings* C_HarvelSettings::Clone() {
  auto* copy = new C_HarvelSettings;
  copy->CopyFrom(*this);
  copy->m_owned = true;
  harvel::Log("settings clone");
  return copy;
}

void C_HarvelSettings::Release() {
  harvel::Log("settings release");
  // After this a clone's pointer is dead, along with the strings its getters returned.
  if (m_owned) delete this;
}

int C_HarvelSettings::GetFlagWord(int index, int* flags, int) {
  // Returns 0 and leaves *flags untouched unless index is 1, the project has Flags1 and flags is
  // not null.
  if (index != 1 || !m_hasFlags1 || !flags) return 0;
  *flags = m_flags1;
  return 1;
}

int C_HarvelSettings::SetFlagWord(int index, int flags, int) {
  if (index != 1 || !m_hasFlags1) return 0;
  m_flags1 = flags;
  return 1;
}

std::string C_HarvelSettings::Join(C_CUStringList* list) {
  std::string out;
  for (int i = 0; list && i < list->GetCount(); ++i) {
    // Testing the text built so far, not the index, avoids a leading ";". A null list gives an
    // empty text.
    if (!out.empty()) out += ";";
    out += list->GetAt(i);
  }
  return out;
}

void C_HarvelSettings::Append(const std::string& joined, C_CUStringList* list) {
  if (!list) return;
  size_t start = 0;
  while (start < joined.size()) {
    size_t end = joined.find(';', start);
    if (end == std::string::npos) end = joined.size();
    // Empty pieces are skipped: "a;;b" adds "a" (0 to 1), passes over the empty piece at 2 and
    // adds "b" (3 to 4). What the list already holds stays.
    if (end > start) list->Add(joined.substr(start, end - start).c_str());
    start = end + 1;
  }
}
