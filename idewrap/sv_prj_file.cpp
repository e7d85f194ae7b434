// C_SvPrjFile and C_SvPrjQres: menus, commands, state, and renaming that the project must record.
#include "idewrap/sv_prj_file.h"

#include "base/cu_path.h"
#include "base/cu_string_list.h"
#include "base/path_text.h"
#include "idewrap/prj_tree_util.h"
#include "idewrap/sv_prj_directory.h"
#include "platform/fs/fs.h"
#include "platform/msg/msg.h"
#include "platform/ui/menu.h"

using namespace prj_tree;

int C_SvPrjFile::SetParent(C_SvBaseNode* parent) {
  // Label and image are derived from the path when the node is attached; until then the label is
  // unset and the image is the default 7.
  m_parent = parent;
  m_label = FileNameOf(m_path);
  m_image = GetFileKind(ExtensionOf(m_path));
  return 1;
}

// Gives a name just when the parent is a top folder. Files under a sub-folder or the root get an
// empty string, which makes IsInFolder answer 0 and Rename refuse.
std::string C_SvPrjFile::FolderName() {
  auto* dir = dynamic_cast<C_SvPrjDirectory*>(m_parent);
  return dir ? dir->FolderName() : std::string();
}

I_ProjectFolder* C_SvPrjFile::MenuFolder() {
  // Files of a sub-folder carry their folder, because their parent is not a C_SvPrjDirectory.
  // Files right under the root have neither, so they get null and BuildMenu gives no menu.
  if (m_folder) return m_folder;
  auto* dir = dynamic_cast<C_SvPrjDirectory*>(m_parent);
  return dir ? dir->Folder() : nullptr;
}

int C_SvPrjFile::BuildMenu(HMENU menu) {
  I_ProjectFolder* folder = MenuFolder();
  if (!folder) return 0;
  // One question to the owner decides two entries: a nonzero answer greys "Compiling" and
  // "Remove", while "Open" stays available.
  const UINT refused = Send(GetOwnerWindow(), kMsgMayRun, 3) ? MF_GRAYED : 0;
  AppendMenu(menu, MF_STRING, 37402, "Open");
  if (folder->CanCompile()) AppendMenu(menu, MF_STRING | refused, 37404, "Compiling");
  AppendMenu(menu, MF_STRING | refused, 37401, "Remove");
  return 1;
}

int C_SvPrjFile::OnCommand(UINT id, HWND tree) {
  HWND owner = GetOwnerWindow();
  switch (id) {
    case 37400:
      TreeCommand(tree, kTreeRefill);
      Send(owner, kMsgFileCommand);
      break;
    case 37401: {
      // The parent keeps this node alive among its removed children until its next removal.
      if (m_parent && m_parent->RemoveChild(this) == 1) {
        SendPath(owner, kMsgFileRemoved, m_path);
        Send(owner, kMsgTreeChanged);
      }
      break;
    }
    case 37402:
      Open(0);
      break;
    case 37403:
      Send(owner, kMsgProjectCommand);
      break;
    case 37404: {
      // The message carries a raw pointer to this text, so it is held in a local that outlives the
      // SendPath call. It is empty for a file that is not directly in a top folder.
      const std::string folder = FolderName();
      SendPath(owner, kMsgCompile, m_path, reinterpret_cast<LPARAM>(folder.c_str()));
      break;
    }
    default:
      break;
  }
  return 1;
}

int C_SvPrjFile::Open(int) {
  I_SvProject* project = GetProject();
  // The lexer is chosen by the project from the path's extension and may be null, also when there
  // is no project.
  void* lexer = project ? project->GetLexer(m_path.c_str()) : nullptr;
  SendPath(GetOwnerWindow(), kMsgOpenFile, m_path, reinterpret_cast<LPARAM>(lexer));
  return 1;
}

int C_SvPrjFile::GetState() {
  I_ProjectManager* managed = ManagerOf(GetProject());
  if (!managed) return 0;
  const std::string folder = FolderName();
  // Without a top folder the manager receives null, not an empty name.
  return managed->GetFileState(m_path.c_str(), folder.empty() ? nullptr : folder.c_str(), 0);
}

int C_SvPrjFile::IsInFolder() { return FolderName().empty() ? 0 : 1; }

int C_SvPrjFile::CanAccept(I_SvTreeNode* node) { return m_parent && dynamic_cast<C_SvPrjFile*>(node) ? 1 : 0; }

// Renames on disk first, then swaps the path in the manager, and changes the node last, so each
// earlier failure can be undone without touching the node. Works just for a file directly in a
// named top folder.
int C_SvPrjFile::Rename(const char* newName) {
  I_SvProject* project = GetProject();
  I_ProjectManager* managed = ManagerOf(project);
  const std::string folder = FolderName();
  if (!managed || folder.empty() || !newName || !*newName) return 0;
  const std::string name = newName;
  // Applies to chip kind 2 when another file would become a .ksf. Renaming "a.ksf" to "b.ksf"
  // skips the check, since the file would otherwise find itself among the siblings. m_parent is
  // not null here, because the folder name was not empty.
  if (project->GetChipKind() == 2 && !cu_text::EqualNoCase(ExtensionOf(m_path), ".ksf") &&
      cu_text::EqualNoCase(ExtensionOf(name), ".ksf")) {
    for (C_SvBaseNode* sibling : m_parent->Children()) {
      auto* file = dynamic_cast<C_SvPrjFile*>(sibling);
      if (file && cu_text::EqualNoCase(ExtensionOf(file->Path()), ".ksf")) {
        Show("There can be only one .ksf file ");
        return 0;
      }
    }
  }
  // The new name is resolved against the file's present folder: "C:\p\old.c" with "new.c" gives
  // "C:\p\new.c".
  const std::string oldPath = m_path, newPath = ResolveRelativePath(cu_path::BackslashFolderOf(m_path), name);
  if (!MoveFile(oldPath.c_str(), newPath.c_str())) return 0;
  // The project must learn the new name, or the file goes back where it was.
  C_CUStringList oldOne, newOne;
  oldOne.Add(oldPath.c_str());
  newOne.Add(newPath.c_str());
  if (!managed->RemoveFiles(&oldOne, folder.c_str(), nullptr)) {
    MoveFile(newPath.c_str(), oldPath.c_str());
    return 0;
  }
  if (!managed->AddFiles(&newOne, folder.c_str(), nullptr)) {
    // The old path was already removed from the manager, so undoing takes two steps: register it
    // again and move the file back.
    managed->AddFiles(&oldOne, folder.c_str(), nullptr);
    MoveFile(newPath.c_str(), oldPath.c_str());
    return 0;
  }
  // PostMessage returns before the owner handles the message, so the texts it points to must live
  // in members; pointers to the locals would dangle by then.
  m_previousPath = oldPath;
  m_newPath = newPath;
  m_path = newPath;
  m_label = name;
  HWND owner = GetOwnerWindow();
  PostMessage(owner, kMsgTreeChanged, 0, 0);
  PostMessage(owner, kMsgFileRenamed, reinterpret_cast<WPARAM>(m_previousPath.c_str()),
              reinterpret_cast<LPARAM>(m_newPath.c_str()));
  return 1;
}

int C_SvPrjQres::BuildMenu(HMENU menu) {
  // The ids are swapped against the base class: 37401 opens and 37402 removes here. BuildMenu and
  // OnCommand therefore have to be overridden as a pair.
  AppendMenu(menu, MF_STRING, 37401, "Open");
  AppendMenu(menu, MF_STRING, 37402, "Remove File");
  AppendMenu(menu, MF_STRING, 37400, "Active");
  return 1;
}

int C_SvPrjQres::OnCommand(UINT id, HWND tree) {
  HWND owner = GetOwnerWindow();
  switch (id) {
    case 37400:
      if (I_ProjectManager* managed = ManagerOf(GetProject())) managed->SetActiveResourceFile(m_path.c_str());
      Send(owner, kMsgResourcesChanged);
      Send(owner, kMsgTreeChanged);
      break;
    case 37401:
      Open(0);
      break;
    case 37402:
      // The refill and both messages follow just when the parent, and through it the manager,
      // accepted the removal.
      if (m_parent && m_parent->RemoveChild(this) == 1) {
        TreeCommand(tree, kTreeRefill);
        Send(owner, kMsgTreeChanged);
        Send(owner, kMsgResourcesChanged);
      }
      break;
    default:
      break;
  }
  return 1;
}

int C_SvPrjQres::Open(int) {
  SendPath(GetOwnerWindow(), kMsgOpenResource, m_path);
  return 1;
}
