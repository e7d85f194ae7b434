// Build options: "BuildOption" keys and the records the assembler and linker tool modules receive.
#include "project/build_options_k720.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "base/text_utils.h"

namespace {

// Keeps the build options of a project, reads and writes them as ini keys, and turns them into the
// records for the assembler and linker. ResetDefaults or Load fills the fields, and Copy transfers
// them between two objects. The records are refreshed from the fields when GetAsmSettings or
// GetLinkSettings is called, so a field changed later does not show until the next call. Both
// return pointers to members, which stay owned by this object.
const char kSection[] = "BuildOption";

// CopyFrom takes a non-const list, hence the cast.
void CopyList(C_CUStringList& to, const C_CUStringList& from) { to.CopyFrom(const_cast<C_CUStringList*>(&from)); }

}  // namespace

C_BuildOptionsK720::C_BuildOptionsK720() {
  // The zeroed record starts with a null defines pointer, which SetDefinesText and the destructor
  // can pass to free.
  std::memset(&m_asmSettings, 0, sizeof m_asmSettings);
  std::memset(&m_linkSettings, 0, sizeof m_linkSettings);
}

// The defines text comes from strdup, so it is released with free and not with delete.
C_BuildOptionsK720::~C_BuildOptionsK720() { std::free(m_asmSettings.defines); }

// Replaces the owned defines text with a duplicate. The argument must not be the stored text
// itself, because that is freed before the copy is made. Null leaves no text.
void C_BuildOptionsK720::SetDefinesText(const char* text) {
  std::free(m_asmSettings.defines);
  m_asmSettings.defines = text ? strdup(text) : nullptr;
}

int C_BuildOptionsK720::Attach(const char* projectFolder) {
  m_projectFolder.Assign(projectFolder ? projectFolder : "");
  return 1;
}

// Sets the switches, output name and clock; the define and library lists and the library path stay
// as they were.
int C_BuildOptionsK720::ResetDefaults(const char* outputName) {
  m_bAsmListFile = 1;
  m_bAsmListFileWithRefTable = 0;
  m_bLnkMapFile = 0;
  m_bLnkMapFileWithRefTable = 0;
  m_bLnkUseSynthLib = 1;
  m_lnkOutFileName.Assign(outputName);
  m_nSysClockFreq = 4096000;
  m_bEnableMultiCode = 0;
  m_bBuildWithKSFKernelDisclosure = 0;
  m_bReloadKSFKernelFromTemplate = 1;
  return 1;
}

// A null file leaves the current values and still returns 1, whereas Save returns 0 for it. The
// fallback numbers match ResetDefaults, so missing keys give the same settings.
int C_BuildOptionsK720::Load(I_CUIniFile* s) {
  if (!s) return 1;
  m_bAsmListFile = s->GetInt(kSection, "AsmListFile", 1);
  m_bAsmListFileWithRefTable = s->GetInt(kSection, "AsmListFileWithRefTable", 0);
  m_asmDefines.CopyFrom(s->GetStringList(kSection, "AsmVariable", 0, 0));
  m_bLnkMapFile = s->GetInt(kSection, "LnkMapFile", 0);
  m_bLnkMapFileWithRefTable = s->GetInt(kSection, "LnkMapFileWithRefTable", 0);
  m_bLnkUseSynthLib = s->GetInt(kSection, "LnkUseSynthLibFile", 1);
  // A stored path without any field names no library: read as a path it would become the project's
  // folder, stored back as ".", and so change from one save to the next.
  const char* raw = s->GetString(kSection, "LnkSynthLibFile", 0, 0);
  // True when something other than commas, spaces and tabs is present: for " , " the span and the
  // length are both 3, so no library is named; for ", a.oc" they are 2 and 6.
  const bool named = raw && std::strspn(raw, ", \t") != std::strlen(raw);
  const char* lib = named ? s->GetString(kSection, "LnkSynthLibFile", 1, 0) : nullptr;
  m_lnkSynthLibFile.Assign(lib ? lib : "");
  m_lnkLibraries.CopyFrom(s->GetStringList(kSection, "LnkLibraryName", 0, 0));
  const char* out = s->GetString(kSection, "LnkOutFileName", 0, 0);
  // A missing or empty entry keeps the present output name, for example the one given to
  // ResetDefaults.
  if (out && *out) m_lnkOutFileName.Assign(out);
  m_nSysClockFreq = s->GetInt(kSection, "SysClockFreq", 4096000);
  m_bEnableMultiCode = s->GetInt(kSection, "EnableMultiCode", 0);
  m_bBuildWithKSFKernelDisclosure = s->GetInt(kSection, "BuildWithKSFKernelDisclosure", 0);
  m_bReloadKSFKernelFromTemplate = s->GetInt(kSection, "ReloadKSFKernelFromTemplate", 1);
  return 1;
}

int C_BuildOptionsK720::Save(I_CUIniFile* s) {
  if (!s) return 0;
  const char* sec = kSection;
  // The chain stops at the first call that fails: the keys after it are not set, while those
  // before it already are.
  bool ok = s->SetInt(sec, "AsmListFile", m_bAsmListFile, 1) &&
            s->SetInt(sec, "AsmListFileWithRefTable", m_bAsmListFileWithRefTable, 1) &&
            s->SetStringList(sec, "AsmVariable", &m_asmDefines, 1, 0) &&
            s->SetInt(sec, "LnkMapFile", m_bLnkMapFile, 1) &&
            s->SetInt(sec, "LnkMapFileWithRefTable", m_bLnkMapFileWithRefTable, 1) &&
            s->SetInt(sec, "LnkUseSynthLibFile", m_bLnkUseSynthLib, 1) &&
            s->SetString(sec, "LnkSynthLibFile", m_lnkSynthLibFile.GetString(), 1, 1) &&
            s->SetStringList(sec, "LnkLibraryName", &m_lnkLibraries, 1, 0) &&
            s->SetString(sec, "LnkOutFileName", m_lnkOutFileName.GetString(), 1, 0) &&
            s->SetInt(sec, "SysClockFreq", m_nSysClockFreq, 1) &&
            s->SetInt(sec, "EnableMultiCode", m_bEnableMultiCode, 1) &&
            s->SetInt(sec, "BuildWithKSFKernelDisclosure", m_bBuildWithKSFKernelDisclosure, 1) &&
            s->SetInt(sec, "ReloadKSFKernelFromTemplate", m_bReloadKSFKernelFromTemplate, 1);
  return ok ? 1 : 0;
}

C_BuildOptionsK720& C_BuildOptionsK720::Copy(const C_BuildOptionsK720& o) {
  // Copying onto itself must stop here, since SetDefinesText would free the very text it is about
  // to duplicate.
  if (this == &o) return *this;
  m_bAsmListFile = o.m_bAsmListFile;
  m_bAsmListFileWithRefTable = o.m_bAsmListFileWithRefTable;
  CopyList(m_asmDefines, o.m_asmDefines);
  m_bLnkMapFile = o.m_bLnkMapFile;
  m_bLnkMapFileWithRefTable = o.m_bLnkMapFileWithRefTable;
  m_bLnkUseSynthLib = o.m_bLnkUseSynthLib;
  m_lnkSynthLibFile = o.m_lnkSynthLibFile;
  CopyList(m_lnkLibraries, o.m_lnkLibraries);
  m_lnkOutFileName = o.m_lnkOutFileName;
  CopyList(m_pendingDefines, o.m_pendingDefines);
  m_nSysClockFreq = o.m_nSysClockFreq;
  // Copied member by member, because assigning the whole record would leave two objects owning and
  // freeing one defines text.
  m_asmSettings.listFile = o.m_asmSettings.listFile;
  m_asmSettings.listFileWithRefTable = o.m_asmSettings.listFileWithRefTable;
  if (o.m_asmSettings.defines && *o.m_asmSettings.defines) SetDefinesText(o.m_asmSettings.defines);
  m_linkSettings = o.m_linkSettings;
  // The path pointer always points at this store's own text.
  if (m_linkSettings.synthLibPath) m_linkSettings.synthLibPath = m_lnkSynthLibFile.GetString();
  m_bEnableMultiCode = o.m_bEnableMultiCode;
  m_bBuildWithKSFKernelDisclosure = o.m_bBuildWithKSFKernelDisclosure;
  m_bReloadKSFKernelFromTemplate = o.m_bReloadKSFKernelFromTemplate;
  return *this;
}

// Rebuilds the assembler record and uses up the pending definitions. SetPendingDefines therefore
// has to be called before each run that needs them; a second call without it passes just the
// stored ones.
tagAsmSettings* C_BuildOptionsK720::GetAsmSettings() {
  SetDefinesText(nullptr);
  m_asmSettings.listFile = m_bAsmListFile;
  m_asmSettings.listFileWithRefTable = m_bAsmListFileWithRefTable;
  m_asmSettings.statInfo = nullptr;
  // The assembler receives the pending definitions followed by the project's own stored ones
  // (those not already pending); the stored list itself is kept, so a later save loses nothing.
  C_CUStringList defines;
  defines.Append(&m_pendingDefines);
  // With A and B pending and B and C stored, the result is A, B, C.
  for (int i = 0; i < m_asmDefines.GetCount(); ++i)
    if (!StringListContains(m_asmDefines.GetAt(i), &m_pendingDefines)) defines.Add(m_asmDefines.GetAt(i));
  // The first call measures the text and the second fills the buffer. A size of 1 or less means
  // there is nothing to pass, and defines stays null.
  int n = JoinStringList(&defines, nullptr);
  if (n > 1) {
    std::vector<char> text(static_cast<size_t>(n));
    JoinStringList(&defines, text.data());
    SetDefinesText(text.data());
  }
  m_pendingDefines.RemoveAll();
  return &m_asmSettings;
}

// The path in the record points into m_lnkSynthLibFile, so fetch the record again after changing
// that path.
tagLinkSettings* C_BuildOptionsK720::GetLinkSettings() {
  m_linkSettings.mapFileWithRefTable = m_bLnkMapFileWithRefTable;
  m_linkSettings.useSynthLib = m_bLnkUseSynthLib;
  m_linkSettings.synthLibPath = m_lnkSynthLibFile.GetString();
  return &m_linkSettings;
}

// Replaces the earlier pending list instead of adding to it.
void C_BuildOptionsK720::SetPendingDefines(const I_CUStringList* list) {
  m_pendingDefines.RemoveAll();
  m_pendingDefines.Append(const_cast<I_CUStringList*>(list));
}
