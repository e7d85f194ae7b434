// C_SvPrjDirectory and C_SvPrjSubDirectory: filling, menus, adding files and sub-folders, removals.
#include "idewrap/sv_prj_directory.h"

#include <cstdio>
#include <functional>
#include <vector>

#include "base/cu_string_list.h"
#include "base/path_text.h"
#include "idewrap/input_msg_dialog.h"
#include "idewrap/prj_tree_util.h"
#include "idewrap/sv_prj_file.h"
#include "idewrap/sv_project.h"
#include "platform/fs/fs.h"
#include "platform/fw/file_dialog.h"
#include "platform/fw/win_app.h"
#include "platform/ui/menu.h"

using namespace prj_tree;

namespace {

// A null folder or null list gives an empty vector and null entries are dropped, so the filter
// builders can concatenate without checks of their own.
std::vector<std::string> Extensions(I_ProjectFolder* folder) {
  std::vector<std::string> out;
  I_ProjectFileList* list = folder ? folder->GetExtensions() : nullptr;
  for (int i = 0; list && i < list->GetCount(); ++i)
    if (const char* e = list->GetAt(i)) out.push_back(e);
  return out;
}

// Puts "*" before the first extension and ";*" before later ones: ".c" and ".h" give "*.c;*.h".
// Without extensions the pattern is empty.
std::string Pattern(I_ProjectFolder* folder) {
  std::string pattern;
  for (const std::string& e : Extensions(folder)) pattern += (pattern.empty() ? "*" : ";*") + e;
  return pattern;
}

std::vector<std::string> OpenFiles(const std::string& filter) {
  CFileDialog dialog(TRUE, "Add Existing File", nullptr, OFN_HIDEREADONLY | OFN_ALLOWMULTISELECT | OFN_EXPLORER,
                     filter.c_str());
  std::vector<std::string> paths;
  if (dialog.DoModal() != IDOK) return paths;
  // GetNextPathName advances pos and leaves it null after the last selected file, which ends the
  // loop.
  for (POSITION pos = dialog.GetStartPosition(); pos;) paths.push_back(dialog.GetNextPathName(pos).str());
  return paths;
}

// Empty when cancelled.
std::string SaveFile(I_ProjectFolder* folder) {
  std::string filter;
  for (const std::string& e : Extensions(folder)) {
    CString part;
    part.Format("Source File(*%s)|*%s", e.c_str(), e.c_str());
    // The bar goes in front of each part but the first, so ".c" and ".h" give "Source
    // File(*.c)|*.c|Source File(*.h)|*.h".
    filter += (filter.empty() ? "" : "|") + part.str();
  }
  filter += "|";
  CFileDialog dialog(FALSE, "Add New File", nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, filter.c_str());
  if (dialog.DoModal() != IDOK) return "";
  return dialog.GetPathName().str();
}

// Mode "wb" creates a missing file and cuts an existing one to zero length. That is why
// AddNamedFile checks for the file first when its caller wants the content kept.
void CreateEmpty(const std::string& path) {
  if (FILE* f = pfs::OpenFile(path, "wb")) std::fclose(f);
}

// RefreshTrees belongs to C_SvProject and not to the interface, hence the cast; null or another
// implementation does nothing. The refresh deletes the folder nodes and builds new ones, so a node
// that calls this must not use its members afterwards.
void Refresh(I_SvProject* project) {
  if (auto* p = dynamic_cast<C_SvProject*>(project)) p->RefreshTrees();
}

// The folders' "Add Exist(ing) File(s)" and "Add New File" commands.
constexpr UINT kCmdAddExisting = 37400;
constexpr UINT kCmdAddNew = 37401;

// Runs either add command, the tree refilled after an addition; false for another command.
bool RunAddCommand(UINT id, HWND tree, const std::function<int()>& addExisting, const std::function<int()>& addNew) {
  // A recognised id answers true even when nothing was added, so the caller does not go on to its
  // own switch with it.
  if (id == kCmdAddExisting) {
    if (addExisting()) TreeCommand(tree, kTreeRefill);
    return true;
  }
  if (id == kCmdAddNew) {
    if (addNew() == 1) TreeCommand(tree, kTreeRefill);
    return true;
  }
  return false;
}

using AddPath = std::function<int(const std::string&)>;

// Asks for existing files of the folder's kinds and adds each, a box for each that fails; 0 when
// none was chosen.
int AddChosenFiles(const std::string& caption, I_ProjectFolder* folder, const AddPath& add) {
  const std::string pattern = Pattern(folder);
  CString filter;
  // The pattern appears twice, first as visible text and then as the pattern that is applied:
  // caption "Src" with "*.c;*.h" gives "Src(*.c;*.h)|*.c;*.h||".
  filter.Format("%s(%s)|%s||", caption.c_str(), pattern.c_str(), pattern.c_str());
  std::vector<std::string> paths = OpenFiles(filter.str());
  if (paths.empty()) return 0;
  // A refused file gets its box and the loop goes on with the next, so the 1 below means that
  // files were chosen, not that each was added.
  for (const std::string& p : paths)
    if (!add(p)) Show(Format("Fail to add file(%s)", p));
  return 1;
}

// Asks for a new file's name and adds it, then writes it empty (an existing file only when asked
// to); 1 when cancelled.
int AddNamedFile(I_ProjectFolder* folder, bool keepExisting, const AddPath& add) {
  std::string path = SaveFile(folder);
  if (path.empty()) return 1;
  // The add comes before any write: a path that the folder refuses is neither created nor emptied
  // on disk.
  if (!add(path)) {
    Show(Format("Fail to add file(%s)", path));
    return 0;
  }
  // With keepExisting false the file is created or emptied in either case; with true an existing
  // file keeps its content and just a missing one is created.
  if (!keepExisting || !pfs::FileExists(path)) CreateEmpty(path);
  return 1;
}

}  // namespace

// ---- top folder

int C_SvPrjDirectory::SetParent(C_SvBaseNode* parent) {
  // Attaching the node also fills it: sub-folders first, then the folder's own files. Without a
  // manager or a folder it answers 0, with the parent already stored and no children made.
  m_parent = parent;
  I_SvProject* project = GetProject();
  I_ProjectManager* managed = ManagerOf(project);
  if (!managed || !m_folder) return 0;
  m_label = FolderName();
  for (int i = 0; i < m_folder->GetSubFolderCount(); ++i) {
    const char* name = m_folder->GetSubFolderName(i);
    auto* node = new C_SvPrjSubDirectory(name ? name : "", m_folder);
    // The tree owns a node once AddChild has accepted it; a refused one still belongs to this loop
    // and would leak without the delete.
    if (!AddChild(node)) delete node;
  }
  // The manager's resource folder is recognised by pointer identity. Its files become C_SvPrjQres
  // nodes, which have a menu, commands and open message of their own.
  const bool resource = managed->GetResourceFolder() == m_folder;
  if (I_ProjectFileList* files = m_folder->GetFiles()) {
    for (int i = 0; i < files->GetCount(); ++i) {
      const char* path = files->GetAt(i);
      if (!path) continue;
      C_SvBaseNode* node = resource ? static_cast<C_SvBaseNode*>(new C_SvPrjQres(path)) : new C_SvPrjFile(path, nullptr);
      if (!AddChild(node)) delete node;
    }
  }
  return 1;
}

int C_SvPrjDirectory::BuildMenu(HMENU menu) {
  // Where HasSubFolders() holds, the menu offers a new sub-folder instead of files. The two add
  // entries use the ids that RunAddCommand recognises, so menu and handler must change together.
  if (m_folder && m_folder->HasSubFolders()) {
    AppendMenu(menu, MF_STRING, 37406, "Add Sub Folder");
  } else {
    AppendMenu(menu, MF_STRING, kCmdAddExisting, "Add Exist Files");
    AppendMenu(menu, MF_STRING, kCmdAddNew, "Add New File");
  }
  return 1;
}

int C_SvPrjDirectory::OnCommand(UINT id, HWND tree) {
  if (RunAddCommand(id, tree, [this] { return AddExistingFiles(); }, [this] { return AddNewFile(); })) return 1;
  switch (id) {
    case 37404:
      Send(GetOwnerWindow(), kMsgProjectCommand);
      break;
    case 37406:
      // The refresh deletes this node: nothing of it is touched afterwards.
      if (AddSubFolder()) Refresh(GetProject());
      break;
    default:
      break;
  }
  return 1;
}

int C_SvPrjDirectory::CanAccept(I_SvTreeNode* node) {
  // C_SvPrjQres derives from C_SvPrjFile, so resource nodes pass this cast too. A folder without a
  // parent accepts nothing.
  return m_parent && dynamic_cast<C_SvPrjFile*>(node) ? 1 : 0;
}

// Asks the manager first and drops the node from the tree after it agrees, so a refusal leaves
// both as they were. A node that is not a child of this folder, or is of another type, gives 0.
int C_SvPrjDirectory::RemoveChild(C_SvBaseNode* node) {
  I_ProjectManager* managed = ManagerOf(GetProject());
  if (!managed || IndexOfChild(node) < 0) return 0;
  const std::string folder = FolderName();
  if (auto* sub = dynamic_cast<C_SvPrjSubDirectory*>(node)) {
    // The sub-folder's label doubles as its name in the manager, so the two must stay equal.
    if (!managed->RemoveSubFolder(folder.c_str(), sub->GetLabel())) return 0;
  } else if (auto* file = dynamic_cast<C_SvPrjFile*>(node)) {
    C_CUStringList one;
    one.Add(file->Path().c_str());
    // Null as the last argument stands for a file directly in the top folder; C_SvPrjSubDirectory
    // passes its label there.
    if (!managed->RemoveFiles(&one, folder.c_str(), nullptr)) return 0;
  } else {
    return 0;
  }
  return C_SvBaseNode::RemoveChild(node);
}

// Checks the direct children for clashes, then registers the path with the manager, then adds the
// node and tells the owner. A refusal at either check happens before the manager is changed.
int C_SvPrjDirectory::AddFile(const std::string& path) {
  I_ProjectManager* managed = ManagerOf(GetProject());
  const std::string folder = FolderName();
  if (!managed || folder.empty()) return 0;
  const std::string ext = ExtensionOf(path), name = FileNameOf(path);
  for (C_SvBaseNode* child : m_children) {
    auto* file = dynamic_cast<C_SvPrjFile*>(child);
    if (!file) continue;
    // A second .ksf is refused whatever its name: with "A.KSF" present, "b.ksf" stops here, before
    // names are compared. ExtensionOf keeps the dot, as the comparison text shows.
    if (cu_text::EqualNoCase(ext, ".KSF") && cu_text::EqualNoCase(ExtensionOf(file->Path()), ext)) {
      Show("There can be only one .ksf file in the project");
      return 0;
    }
    // File names are compared without their folders and without regard to case, so "a\main.c" and
    // "b\MAIN.C" cannot both sit directly in this folder.
    if (cu_text::EqualNoCase(FileNameOf(file->Path()), name)) {
      Show(Format("Cannot add file with same name [%s] as file in project", name));
      return 0;
    }
  }
  // The manager takes lists, so the single path is wrapped in a list of one.
  C_CUStringList one;
  one.Add(path.c_str());
  if (!managed->AddFiles(&one, folder.c_str(), nullptr)) return 0;
  const bool resource = managed->GetResourceFolder() == m_folder;
  C_SvBaseNode* node = resource ? static_cast<C_SvBaseNode*>(new C_SvPrjQres(path)) : new C_SvPrjFile(path, nullptr);
  if (!AddChild(node)) {
    delete node;
    return 0;
  }
  HWND owner = GetOwnerWindow();
  // The file is opened with 0 in the place where C_SvPrjFile::Open passes a lexer.
  SendPath(owner, kMsgOpenFile, path, 0);
  SendPath(owner, kMsgFileAdded, path);
  return 1;
}

int C_SvPrjDirectory::AddExistingFiles() {
  const std::string folder = FolderName();
  // AddFile refuses a folder without a name, so stopping here spares the user a dialog followed by
  // a failure box for each chosen file.
  if (folder.empty()) return 0;
  return AddChosenFiles(folder, m_folder, [this](const std::string& p) { return AddFile(p); });
}

int C_SvPrjDirectory::AddNewFile() {
  // False means that a file which already exists under the chosen name is emptied; the dialog has
  // asked about overwriting by then.
  return AddNamedFile(m_folder, false, [this](const std::string& p) { return AddFile(p); });
}

// Answers 1 after both the manager and the tree have taken the new sub-folder; OnCommand then
// refreshes the whole project. Cancelling gives 0 without a box, while an empty or refused name is
// reported.
int C_SvPrjDirectory::AddSubFolder() {
  I_ProjectManager* managed = ManagerOf(GetProject());
  if (!managed || !m_folder) return 0;
  C_InputMsgDialog dialog("New Folder Name", "Please enter the new folder name");
  if (dialog.DoModal() != IDOK) return 0;
  const std::string name = dialog.GetText().str();
  if (name.empty()) {
    Show("The name you input is empty!");
    return 0;
  }
  if (!managed->AddSubFolder(FolderName().c_str(), name.c_str())) {
    Show(Format("Fail to add folder %s to the project. Maybe there is already exitsts the same name", name));
    return 0;
  }
  // The manager was asked first because a sub-folder node finds its files by looking up its label
  // in m_folder; an unknown name would give Index() -1 and SetParent would fail.
  auto* node = new C_SvPrjSubDirectory(name, m_folder);
  if (!AddChild(node)) {
    delete node;
    // Takes the name back out of the folder, so that it does not list a sub-folder that has no
    // node.
    m_folder->DropSubFolder(name.c_str());
    Show(Format("Fail to add folder %s to project.", name));
    return 0;
  }
  return 1;
}

// ---- sub-folder

int C_SvPrjSubDirectory::Index() const {
  if (!m_folder) return -1;
  for (int i = 0; i < m_folder->GetSubFolderCount(); ++i) {
    const char* name = m_folder->GetSubFolderName(i);
    if (name && cu_text::EqualNoCase(name, m_label)) return i;
  }
  return -1;
}

// Fills the node from the list that the folder keeps for this label. A missing list or a refused
// child gives 0, and children added before the refusal stay attached.
int C_SvPrjSubDirectory::SetParent(C_SvBaseNode* parent) {
  m_parent = parent;
  int index = Index();
  I_ProjectFileList* files = index >= 0 ? m_folder->GetSubFolderFiles(index) : nullptr;
  if (!files) return 0;
  HWND owner = GetOwnerWindow();
  for (int i = 0; i < files->GetCount(); ++i) {
    const char* path = files->GetAt(i);
    if (!path) continue;
    auto* node = new C_SvPrjFile(path, m_folder);
    if (!AddChild(node)) {
      delete node;
      return 0;
    }
    // Unlike the top folder's filling, this one announces each file to the owner. A refresh builds
    // new nodes, so the same paths are announced again.
    SendPath(owner, kMsgFileAdded, path);
  }
  return 1;
}

int C_SvPrjSubDirectory::GetState() {
  int index = Index();
  // The index test must come first, because m_folder may be null when Index() gives -1.
  return index >= 0 && m_folder->GetActiveSubFolder() == index ? 1 : 0;
}

int C_SvPrjSubDirectory::BuildMenu(HMENU menu) {
  if (!m_folder) return 0;
  AppendMenu(menu, MF_STRING, kCmdAddExisting, "Add Existing File(s)");
  AppendMenu(menu, MF_STRING, kCmdAddNew, "Add New File");
  // Command ids have a meaning per node class: 37402 removes here but opens a file in C_SvPrjFile,
  // so each menu must be read with its own OnCommand.
  AppendMenu(menu, MF_STRING, 37402, "Remove");
  AppendMenu(menu, MF_STRING, 37403, "Set As Active");
  return 1;
}

int C_SvPrjSubDirectory::OnCommand(UINT id, HWND tree) {
  if (RunAddCommand(id, tree, [this] { return AddExistingFiles(); }, [this] { return AddNewFile(); })) return 1;
  switch (id) {
    case 37402:
      // RemoveSelf has taken this node out of its parent and the refresh deletes the folder nodes
      // above it, so nothing of this node is used after the call.
      if (RemoveSelf() == 1) Refresh(GetProject());
      break;
    case 37403: {
      I_ProjectManager* managed = ManagerOf(GetProject());
      // Just an answer of exactly 1 from the manager refills the tree. A folder without a name is
      // passed as an empty string, not as null.
      if (managed && m_folder &&
          managed->SetActiveSubFolder(m_folder->GetName() ? m_folder->GetName() : "", m_label.c_str()) == 1)
        TreeCommand(tree, kTreeRefill);
      break;
    }
    default:
      break;
  }
  return 1;
}

int C_SvPrjSubDirectory::RemoveChild(C_SvBaseNode* node) {
  I_ProjectManager* managed = ManagerOf(GetProject());
  auto* file = dynamic_cast<C_SvPrjFile*>(node);
  if (!managed || !file || !m_folder || IndexOfChild(node) < 0) return 0;
  C_CUStringList one;
  one.Add(file->Path().c_str());
  // The label names the sub-folder to the manager; the node leaves the tree after the manager has
  // agreed, in the same order as in the top folder.
  if (!managed->RemoveFiles(&one, m_folder->GetName(), m_label.c_str())) return 0;
  return C_SvBaseNode::RemoveChild(node);
}

// Adds to the folder's own list for this label, without going through the manager's AddFiles, and
// tells the owner without asking it to open the file.
int C_SvPrjSubDirectory::AddFile(const std::string& path) {
  int index = Index();
  I_ProjectFileList* files = index >= 0 ? m_folder->GetSubFolderFiles(index) : nullptr;
  if (!files) return 0;
  // Whole paths are compared here, not names as in C_SvPrjDirectory::AddFile: "a\x.c" and "b\x.c"
  // can share a sub-folder, while "A\X.C" counts as a repeat of the first.
  for (int i = 0; i < files->GetCount(); ++i)
    if (const char* f = files->GetAt(i); f && cu_text::EqualNoCase(f, path)) {
      Show(Format("There is already a file %s exists in this folder.", path));
      return 0;
    }
  if (!files->Add(path.c_str())) return 0;
  auto* node = new C_SvPrjFile(path, m_folder);
  if (!AddChild(node)) {
    delete node;
    return 0;
  }
  SendPath(GetOwnerWindow(), kMsgFileAdded, path);
  return 1;
}

int C_SvPrjSubDirectory::AddExistingFiles() {
  return AddChosenFiles(m_label, m_folder, [this](const std::string& p) { return AddFile(p); });
}

int C_SvPrjSubDirectory::AddNewFile() {
  // True keeps the content of a file that already exists; just a missing one is created empty.
  return AddNamedFile(m_folder, true, [this](const std::string& p) { return AddFile(p); });
}

// Removes the sub-folder through the parent, whose RemoveChild asks the manager. Answers 0 when
// the label is unknown, the user declines or the manager refuses, and no message is sent then.
int C_SvPrjSubDirectory::RemoveSelf() {
  int index = Index();
  if (index < 0 || !m_parent) return 0;
  // The paths are copied while the list still exists, since they are needed for the messages sent
  // after the sub-folder has gone.
  std::vector<std::string> paths;
  if (I_ProjectFileList* files = m_folder->GetSubFolderFiles(index))
    for (int i = 0; i < files->GetCount(); ++i)
      if (const char* f = files->GetAt(i)) paths.push_back(f);
  // An empty sub-folder goes without a question; with three files the box speaks of "all 3
  // file(s)".
  if (!paths.empty()) {
    CString question;
    question.Format("This will exclude all %d file(s) from the project. Are you sure?", static_cast<int>(paths.size()));
    if (AfxMessageBox(question, MB_YESNO | MB_ICONWARNING) != IDYES) return 0;
  }
  // Read before the removal, while the node still hangs in the tree.
  HWND owner = GetOwnerWindow();
  if (!m_parent->RemoveChild(this)) return 0;
  for (const std::string& p : paths) SendPath(owner, kMsgFileRemoved, p);
  return 1;
}
