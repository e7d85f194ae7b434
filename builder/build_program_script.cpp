// The project's file rules while the user edits it: one ".ksf" in a script project, the active
// resource file following node 1's list, and the regeneration the shell asks for when the light/IO
// script changed.
#include <strings.h>

#include <string>

#include "builder/build_k720.h"
#include "builder/build_strings.h"
#include "platform/msg/msg.h"

// Keeps the project's node lists and the builder's active resource file in step, and reruns
// generation when the light/IO script changes. Adding, removing or selecting a file ends in
// ChangeActiveFile when the active file has to move. RegenerateFiles and OnFileSaved both decide
// whether the templates must be refreshed first, then share RegenerateLightIOFiles. The class
// holds no state of its own: it reads and changes the builder through m_builder.
void C_K720FileRules::OnFileAdded(const char* file, int event, intptr_t a, intptr_t b) {
  if (event == 1) {
    m_builder.ChangeActiveFile(file);
    return;
  }
  m_builder.C_BuildBase::OnFileAdded(file, event, a, b);
  if (event == 0 && m_builder.IsScriptProject() && C_BuildUtil::CountKsfFiles(m_builder.m_pNode0) > 1) {
    // The base handler has already listed the file, so the count includes it: one old script plus
    // the new one gives 2, and the new one is taken out again.
    MessageBox(m_builder.m_hOutputWnd, "In Kestrul project, only one *.ksf file allowed.", kBuilderCaption,
               MB_OK | MB_ICONERROR);
    if (m_builder.m_pNode0 && file) m_builder.m_pNode0->RemoveFile(file, -1);
  }
}

void C_K720FileRules::OnFileRemoved(const char* file, int node, intptr_t a, intptr_t b) {
  svide::I_ProjectNode* removedFrom = m_builder.m_pProject ? m_builder.m_pProject->GetNode(node) : nullptr;
  if (!removedFrom) return;
  // The active file follows node 1 alone, so a removal from another node goes to the base handler
  // and leaves it as it is.
  if (removedFrom != m_builder.m_pNode1) {
    m_builder.C_BuildBase::OnFileRemoved(file, node, a, b);
    return;
  }
  I_CUStringList* files = m_builder.m_pNode1->GetFileList();
  int count = files ? files->GetCount() : 0;
  if (m_builder.m_activeFile.IsEmpty()) {
    if (count > 0) m_builder.ChangeActiveFile(files->GetAt(0));
    return;
  }
  if (count == 0) {
    m_builder.ChangeActiveFile(nullptr);
    m_builder.m_activeFile = "";
    return;
  }
  // An active file that is still listed, whatever its letter case, stays active; otherwise the
  // first remaining file takes over.
  for (int i = 0; i < count; ++i)
    if (strcasecmp(files->GetAt(i), m_builder.m_activeFile.GetString()) == 0) return;
  m_builder.ChangeActiveFile(files->GetAt(0));
}

int C_K720FileRules::SetActiveFile(intptr_t, intptr_t name, intptr_t pointer) {
  if (!m_builder.m_pNode1 || !m_builder.m_pNode1->IsValid() || pointer) return 1;
  const char* file = reinterpret_cast<const char*>(name);
  if (!m_builder.m_activeFile.IsEmpty()) {
    // Choosing the file that is already active must stop here, or its statistics would be dropped
    // below.
    if (file && strcasecmp(m_builder.m_activeFile.GetString(), file) == 0) return 1;
    // The old file's statistics go with it.
    if (m_builder.m_pStatOwner) {
      m_builder.m_pStatOwner->ClearReplaceNames();
      m_builder.m_pStatOwner->RemoveSrcFileInfo(m_builder.m_activeFile.GetString());
    }
  }
  m_builder.ChangeActiveFile(file);
  return 1;
}

int C_K720FileRules::RegenerateFiles(intptr_t code, intptr_t, intptr_t) {
  // Code 2 refreshes the templates before the common regeneration, code 4 goes straight to it, and
  // other codes answer 0.
  if (code == 2) {
    if (!m_builder.m_wizard.RefreshTemplateFiles(0, 1, 1)) return 0;
  } else if (code != 4) {
    return 0;
  }
  return RegenerateLightIOFiles();
}

int C_K720FileRules::RegenerateLightIOFiles() {
  // Without the RamVar file the rest is not attempted, and callers receive the 0.
  if (!m_builder.m_lmtAgent.GenerateRamVarIni(m_builder.m_projectFolder.GetString(),
                                              m_builder.m_buildOptions.m_nSysClockFreq, 1, 1))
    return 0;
  if (m_builder.IsScriptProject()) m_builder.m_keywords.GenerateWordColorFile();
  m_builder.m_wizard.RunWizardGeneration();
  return 1;
}

// The light/IO script is named by its file; a save of any other file changes nothing here.
int C_K720FileRules::OnFileSaved(intptr_t file, intptr_t, intptr_t mode, intptr_t) {
  C_CUString script;
  m_builder.m_sources.GetLightIOSourcePath(script);
  const char* saved = reinterpret_cast<const char*>(file);
  // Only name and extension are compared, without regard to case, so the folder of the saved file
  // plays no part.
  if (!saved || strcasecmp(FileNameAndExtOf(saved).c_str(), FileNameAndExtOf(script.GetString()).c_str()) != 0)
    return 1;
  if (mode == 0) {
    if (!m_builder.m_wizard.RefreshTemplateFiles(0, 1, 1)) return 0;
  } else if (mode != 1) {
    return 1;
  }
  return RegenerateLightIOFiles();
}

// A new project's resource file: the project's name with ".qres" beside the project file.
void C_K720FileRules::AddNewProjectResourceFile() {
  if (!m_builder.m_pResourceMgr || !m_builder.m_pNode1) return;
  std::string file = ReplaceExtension(m_builder.m_projectFile.GetString(), ".qres");
  m_builder.m_pNode1->AddFile(file.c_str(), -1);
  m_builder.ChangeActiveFile(file.c_str());
  m_builder.m_resources.SetResourceManagerChip();
  m_builder.m_pResourceMgr->Open(file.c_str());
  m_builder.m_pResourceMgr->SetResourceShare(0);
  if (m_builder.m_pView) m_builder.m_pView->MarkWorkspace(1);
}
