// The include tree nodes: filling from the manager's include folders, opening a file.
#include "idewrap/sv_inc_project.h"

#include "idewrap/prj_tree_util.h"
#include "idewrap/sv_project.h"

using namespace prj_tree;

// Builds the include tree from the project manager's include folders and root files. Fill makes
// the nodes below the root, and each directory node adds its own content inside SetParent, which
// AddChild calls, so one AddChild brings in a whole branch. A node that AddChild refuses still
// belongs to its maker, which deletes it. Nodes reach the project and the owner window by climbing
// to the root.
C_SvIncProject::C_SvIncProject(C_SvProject* project, HWND owner) : m_project(project), m_owner(owner) {
  if (project) m_path = project->GetProjectPath();
}

C_SvIncProject::~C_SvIncProject() {
  // Detach clears m_project, so a detached tree no longer calls into the project here.
  if (m_project) m_project->ForgetIncludeTree(this);
}

I_SvProject* C_SvIncProject::GetProject() { return m_project; }

int C_SvIncProject::Fill() {
  if (!m_project) return 0;
  m_label = m_project->GetProjectName();
  I_ProjectManager* managed = m_project->GetProjectManager();
  if (!managed) return 0;
  I_ProjectFolderList* folders = managed->GetIncludeFolders();
  if (!folders) return 0;
  for (int i = 0; i < folders->GetCount(); ++i) {
    auto* node = new C_SvIncDirectory(folders->GetAt(i));
    if (!AddChild(node)) delete node;
  }
  I_ProjectFileList* root = folders->GetRootFiles();
  // Folders do not count in the result: a tree with two folders and no root files returns 0 but
  // has two children.
  if (!root || root->GetCount() == 0) return 0;
  int added = 0;
  for (int i = 0; i < root->GetCount(); ++i) {
    const char* path = root->GetAt(i);
    if (!path) continue;
    auto* node = new C_SvIncFile(path);
    if (!AddChild(node)) delete node;
    ++added;
  }
  return added;
}

int C_SvIncDirectory::SetParent(C_SvBaseNode* parent) {
  // The parent must be stored first, because GetProject climbs through it.
  m_parent = parent;
  if (!ManagerOf(GetProject())) return 0;
  auto addFiles = [this](I_ProjectFileList* files) {
    for (int i = 0; files && i < files->GetCount(); ++i)
      if (const char* path = files->GetAt(i)) {
        auto* node = new C_SvIncFile(path);
        if (!AddChild(node)) delete node;
      }
  };
  // Without a folder object this is a sub-folder node: its name came from the constructor and it
  // holds files only, which ends the nesting.
  if (!m_folder) {
    addFiles(m_files);
    return 1;
  }
  m_label = m_folder->GetName() ? m_folder->GetName() : "";
  for (int i = 0; i < m_folder->GetSubFolderCount(); ++i) {
    const char* name = m_folder->GetSubFolderName(i);
    auto* node = new C_SvIncDirectory(name ? name : "", m_folder->GetSubFolderFiles(i));
    if (!AddChild(node)) delete node;
  }
  addFiles(m_folder->GetFiles());
  return 1;
}

int C_SvIncFile::SetParent(C_SvBaseNode* parent) {
  m_parent = parent;
  m_label = FileNameOf(m_path);
  m_image = GetFileKind(ExtensionOf(m_path));
  return 1;
}

int C_SvIncFile::Open(int) {
  HWND owner = GetOwnerWindow();
  // The window is looked up through the parents, so a node outside a tree returns 0.
  if (!owner) return 0;
  // Include files are shown with the assembly lexer, whatever their own extension.
  if (I_SvProject* project = GetProject())
    SendPath(owner, kMsgOpenFile, m_path, reinterpret_cast<LPARAM>(project->GetLexer("abc.asm")));
  return 1;
}
