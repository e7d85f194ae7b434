// C_BuildHostAdapter: each operation the project option manager asks of the builder, on the shell's
// objects the builder was initialised with (none before Initialize).
#include "builder/build_host_adapter.h"

#include "base/cu_string.h"
#include "base/cu_string_list.h"
#include "builder/build_k720.h"
#include "interfaces/svide.h"

// Turns each request of the option manager into a read, a write or a call on the builder behind
// m_pBuilder; the adapter keeps no state of its own. Requests about project settings go through
// m_pSettings, which may be null, so they test it and fall back to false, 0 or doing nothing. The
// rest reach the builder's own members or its step objects, such as m_resources and m_wizard. Text
// results come back through pointers, mostly with a bool that tells whether there is something to
// use.
HWND C_BuildHostAdapter::GetHostWindow() { return m_pBuilder->m_hOutputWnd; }

bool C_BuildHostAdapter::GetChipItemName(C_CUString* out) {
  if (!out) return false;
  out->Clear();
  // The text was cleared above, so a false return leaves the caller with an empty name and not
  // with an old one.
  const char* chip = m_pBuilder->m_pSettings ? m_pBuilder->m_pSettings->GetChipName() : nullptr;
  if (!chip) return false;
  *out = chip;
  return true;
}

bool C_BuildHostAdapter::SetChipItemName(const char* chip) {
  if (!m_pBuilder->m_pSettings || !chip) return false;
  m_pBuilder->m_pSettings->SetChipName(chip);
  // The builder keeps its own copy of the chip name, and its family tests read that copy. Both
  // must change together, or the next build would use the old chip's family.
  m_pBuilder->m_chipName = chip;
  return true;
}

int C_BuildHostAdapter::GetProjectType() {
  return m_pBuilder->m_pSettings ? m_pBuilder->m_pSettings->GetProjectType() : 0;
}

// The limits are read through the builder's MaxErrors and MaxWarnings but written straight to the
// settings; without settings a write is dropped silently.
int C_BuildHostAdapter::GetMaxErrorCount() { return m_pBuilder->MaxErrors(); }
void C_BuildHostAdapter::SetMaxErrorCount(int n) {
  if (m_pBuilder->m_pSettings) m_pBuilder->m_pSettings->SetMaxErrors(n);
}
int C_BuildHostAdapter::GetMaxWarningCount() { return m_pBuilder->MaxWarnings(); }
void C_BuildHostAdapter::SetMaxWarningCount(int n) {
  if (m_pBuilder->m_pSettings) m_pBuilder->m_pSettings->SetMaxWarnings(n);
}

bool C_BuildHostAdapter::GetIncludeFolders(C_CUStringList* out) {
  if (!out || !m_pBuilder->m_pSettings) return false;
  // Emptied only once settings are known to exist, so a false return leaves the caller's list as
  // it was.
  out->RemoveAll();
  m_pBuilder->m_pSettings->AddIncludeFolders(out);
  return true;
}

bool C_BuildHostAdapter::SetIncludeFolders(I_CUStringList* folders) {
  return m_pBuilder->m_pSettings && m_pBuilder->m_pSettings->SetIncludeFolders(folders) != 0;
}

bool C_BuildHostAdapter::GetProjectFilePath(C_CUString* out) {
  if (!out) return false;
  *out = m_pBuilder->m_projectFile.GetString();
  return !m_pBuilder->m_projectFile.IsEmpty();
}

// The shell records whether the mask options are set; they must be set while they are not.
int C_BuildHostAdapter::GetMaskOptionRequired() {
  return m_pBuilder->m_pSettings && !m_pBuilder->m_pSettings->IsMaskOptionSet() ? 1 : 0;
}
void C_BuildHostAdapter::SetMaskOptionRequired(int required) {
  if (m_pBuilder->m_pSettings) m_pBuilder->m_pSettings->SetMaskOptionSet(required ? 0 : 1);
}

void C_BuildHostAdapter::SetProjectNodeModified() {
  if (m_pBuilder->m_pView) m_pBuilder->m_pView->MarkWorkspace(1);
}

C_BuildOptionsK720* C_BuildHostAdapter::GetBuildOptions() { return &m_pBuilder->m_buildOptions; }
I_ModuleStatInfoMgr* C_BuildHostAdapter::GetStatInfoMgr() { return m_pBuilder->m_pStatOwner; }
I_ExtendInterface* C_BuildHostAdapter::GetKestrulExtendInfo() { return &m_pBuilder->m_extendInfo1; }
BYTE* C_BuildHostAdapter::GetMaskOptionBuffer() { return m_pBuilder->m_maskOption.GetBuffer(); }

int C_BuildHostAdapter::CommitMaskOption(int keep, const char*) {
  // Three answers: 2 when there is no mask buffer and nothing was committed, 1 when the edit was
  // kept, 0 when it was dropped.
  if (!m_pBuilder->m_maskOption.GetBuffer()) return 2;
  m_pBuilder->CommitMaskOption(keep);
  return keep ? 1 : 0;
}

bool C_BuildHostAdapter::IsOptionDialogConfirmed() { return m_pBuilder->m_options.m_optionDialogConfirmed != 0; }
bool C_BuildHostAdapter::IsMidiSupported() { return m_pBuilder->IsMidiSupported(); }

// The chip's library from the builder's configuration; the build options' own path when it names none.
bool C_BuildHostAdapter::ReadSynthLibInfo(const char* chip, C_CUString* path) {
  if (!path) return false;
  C_CUString found;
  // A configuration entry that is found but empty counts as not found, so the fallback path is
  // used for it too.
  if (chip && m_pBuilder->m_config.GetLibraryFile(chip, found) && !found.IsEmpty())
    *path = found.GetString();
  else
    *path = m_pBuilder->m_buildOptions.m_lnkSynthLibFile.GetString();
  return !path->IsEmpty();
}

// The mask must hold at least as many bytes as the builder's own mask buffer, because the builder
// takes the length from that buffer.
void C_BuildHostAdapter::AddOptionSymbolDefines(C_CUStringList* defines, const BYTE* maskBuffer) {
  if (!defines || !maskBuffer) return;
  if (m_pBuilder->IsQ720Family())
    m_pBuilder->AddQ720OptionSymbolDefines(defines, maskBuffer);
  else
    m_pBuilder->AddOptionSymbolDefines(defines, maskBuffer);
}

void C_BuildHostAdapter::SetResourceManagerChip() { m_pBuilder->m_resources.SetResourceManagerChip(); }
void C_BuildHostAdapter::RunWizardGeneration() { m_pBuilder->m_wizard.RunWizardGeneration(); }
void C_BuildHostAdapter::GenerateWordColorFile() { m_pBuilder->m_keywords.GenerateWordColorFile(); }
int C_BuildHostAdapter::RegenerateFiles(int code) { return m_pBuilder->RegenerateFiles(code, 0, 0); }
// The host test comes first, so a builder without a host answers false before any file is
// examined.
bool C_BuildHostAdapter::IsBuildNeeded() { return m_pBuilder->m_pHost && m_pBuilder->IsBuildNeeded() != 0; }

bool C_BuildHostAdapter::GetTargetFileName(C_CUString* out) {
  if (!out) return false;
  // Zero-filled, so the buffer reads as an empty name if the builder writes nothing.
  char target[MAX_PATH + 1] = {};
  m_pBuilder->GetTargetFileName(target);
  *out = target;
  return *target != '\0';
}

bool C_BuildHostAdapter::LookupBuildConfig(const char* chip, C_CUString* out) {
  if (!out) return false;
  out->Clear();
  // Unlike ReadSynthLibInfo, this has no fallback to the build options' path.
  return chip && m_pBuilder->m_config.GetLibraryFile(chip, *out);
}

bool C_BuildHostAdapter::GetLibVersionTexts(const char* path, C_CUString* a, C_CUString* b, C_CUString* c) {
  if (!path || !a || !b || !c) return false;
  C_LibFileInfo info(path);
  return info.GetVersionTexts(*a, *b, *c);
}
