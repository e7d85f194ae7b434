// C_SvPrjProject: filling from the managed project, the label mark, the project menu and its commands.
#include "idewrap/sv_prj_project.h"

#include <vector>

#include "base/cu_string_list.h"
#include "base/path_text.h"
#include "idewrap/prj_tree_util.h"
#include "idewrap/sv_prj_directory.h"
#include "idewrap/sv_prj_file.h"
#include "idewrap/sv_project.h"
#include "platform/fw/file_dialog.h"
#include "platform/ui/menu.h"

using namespace prj_tree;

namespace {
std::vector<std::string> Extensions(I_ProjectFolder* folder) {
  std::vector<std::string> out;
  I_ProjectFileList* list = folder ? folder->GetExtensions() : nullptr;
  for (int i = 0; list && i < list->GetCount(); ++i)
    if (const char* e = list->GetAt(i)) out.push_back(e);
  return out;
}
}  // namespace

// Name and path are copied, so the node can still give them after Detach() has cut it from the
// project.
C_SvPrjProject::C_SvPrjProject(C_SvProject* project, HWND owner) : m_project(project), m_owner(owner) {
  if (project) {
    m_label = project->GetProjectName();
    m_path = project->GetProjectPath();
  }
}

// The flag points at the project's own m_treeExists. Clearing it and calling ForgetProjectTree
// stops the project from using this root. After Detach() both pointers are null, so a tree that
// outlives its project writes nothing into it.
C_SvPrjProject::~C_SvPrjProject() {
  if (m_treeFlag) *m_treeFlag = 0;
  if (m_project) m_project->ForgetProjectTree(this);
}

const char* C_SvPrjProject::GetPath() { return m_path.c_str(); }

I_SvProject* C_SvPrjProject::GetProject() { return m_project; }

// Adds to whatever children exist, so a refill has to call DeleteChildren first, as RefreshTrees
// does. Without a manager it answers 0, though the label has been renewed.
int C_SvPrjProject::Fill() {
  if (!m_project) return 0;
  m_managed = m_project->GetProjectManager();
  m_label = m_project->GetProjectName();
  // The label was just rebuilt from the plain name, so the mark has to be put back.
  if (m_project->IsModified()) m_label += '*';
  if (!m_managed) return 0;
  I_ProjectFolderList* folders = m_managed->GetFolders();
  if (!folders) return 1;
  for (int i = 0; i < folders->GetCount(); ++i) {
    I_ProjectFolder* folder = folders->GetAt(i);
    if (!folder || !folder->IsShown()) continue;
    auto* node = new C_SvPrjDirectory(folder);
    if (!AddChild(node)) delete node;
  }
  if (I_ProjectFileList* root = folders->GetRootFiles()) {
    for (int i = 0; i < root->GetCount(); ++i) {
      const char* path = root->GetAt(i);
      if (!path) continue;
      // The null folder and the root as parent leave MenuFolder() with nothing, so these files
      // have no context menu.
      auto* node = new C_SvPrjFile(path, nullptr);
      if (!AddChild(node)) delete node;
    }
  }
  return 1;
}

void C_SvPrjProject::SetModifiedMark(bool modified) {
  // The label itself holds the state: "demo" becomes "demo*" and back, and a repeated call changes
  // nothing and sends nothing. The empty test guards back().
  bool marked = !m_label.empty() && m_label.back() == '*';
  if (modified == marked) return;
  if (modified)
    m_label += '*';
  else
    m_label.pop_back();
  Send(m_owner, kMsgTreeChanged);
}

int C_SvPrjProject::BuildMenu(HMENU menu) {
  if (!m_project) return 0;
  if (!m_project->IsActive()) {
    AppendMenu(menu, MF_STRING, 37400, "Set As Startup Project");
    AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
  }
  AppendMenu(menu, MF_STRING, 37406, "Add Files...");
  AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
  // The kind goes to the owner with the question whether that action may run; the id is what
  // OnCommand later receives. An answer of kAnswerFail greys the entry.
  const struct {
    WPARAM kind;
    UINT id;
    const char* text;
  } builds[] = {{0, 37402, "Build Project"}, {1, 37403, "Rebuild Project"}, {2, 37404, "Clear Project"}};
  for (const auto& b : builds) {
    bool refused = Send(m_owner, kMsgMayRun, b.kind) == kAnswerFail;
    AppendMenu(menu, MF_STRING | (refused ? MF_GRAYED : 0), b.id, b.text);
  }
  AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
  AppendMenu(menu, MF_STRING, 37405, "Option");
  return 1;
}

int C_SvPrjProject::OnCommand(UINT id, HWND tree) {
  if (!m_project) return 1;
  // The cast comes before the pointer turns into a number, because the receiver can no longer
  // adjust it: the number must hold the address of the I_SvProject part.
  WPARAM self = reinterpret_cast<WPARAM>(static_cast<I_SvProject*>(m_project));
  switch (id) {
    case 37400:
      m_project->SetActive(1);
      TreeCommand(tree, kTreeChanged);
      break;
    case 37401:
      Send(m_owner, kMsgProjectCommand);
      break;
    case 37402:
      Send(m_owner, kMsgBuild, self);
      break;
    case 37403:
      Send(m_owner, kMsgRebuild, self);
      break;
    case 37404:
      Send(m_owner, kMsgClear, self);
      break;
    case 37405:
      Send(m_owner, kMsgShowOptions, self);
      break;
    case 37406:
      if (AddFiles() == 1) {
        Send(m_owner, kMsgTreeChanged);
        Send(m_owner, kMsgResourcesChanged);
      }
      break;
    default:
      break;
  }
  return 1;
}

// Offers one filter line for all source kinds, one per folder and one for all files, then sorts
// each chosen path by extension: to the first folder that lists it, else to the project's root
// files.
int C_SvPrjProject::AddFiles() {
  I_ProjectManager* managed = m_project ? m_project->GetProjectManager() : nullptr;
  if (!managed) return 0;
  I_ProjectFolderList* folders = managed->GetFolders();
  std::string entries, all;
  std::vector<std::string> seen;
  if (folders) {
    folders->Reset();
    while (I_ProjectFolder* f = folders->Next()) {
      std::string pattern;
      for (const std::string& e : Extensions(f)) {
        pattern += (pattern.empty() ? "*" : ";*") + e;
        bool known = false;
        // Keeps an extension shared by several folders from being repeated in the first line:
        // ".c", ".h" and then ".h", ".s" give "*.c;*.h;*.s". Case counts here, so ".C" and ".c"
        // would both appear.
        for (const std::string& s : seen) known = known || s == e;
        if (!known) {
          seen.push_back(e);
          all += (all.empty() ? "*" : ";*") + e;
        }
      }
      CString entry;
      entry.Format("%s (%s)|%s|", f->GetName() ? f->GetName() : "", pattern.c_str(), pattern.c_str());
      entries += entry.str();
    }
  }
  CString head;
  head.Format("All Srouce Files(%s)|%s|", all.c_str(), all.c_str());
  // The last entry ends in one bar and the extra one makes the "||" that closes an MFC filter.
  std::string filter = head.str() + entries + "All Files(*.*)|*.*|" + "|";
  CFileDialog dialog(TRUE, "Add Source File", nullptr, OFN_HIDEREADONLY | OFN_ALLOWMULTISELECT | OFN_EXPLORER,
                     filter.c_str());
  if (dialog.DoModal() != IDOK) return 1;
  std::vector<std::string> paths;
  for (POSITION pos = dialog.GetStartPosition(); pos;) paths.push_back(dialog.GetNextPathName(pos).str());
  for (const std::string& path : paths) {
    const std::string ext = ExtensionOf(path);
    I_ProjectFolder* taker = nullptr;
    if (folders) {
      // Next() moves a cursor kept in the list, so it is reset for each path; otherwise the search
      // would start where the previous one stopped.
      folders->Reset();
      while (I_ProjectFolder* f = folders->Next()) {
        for (const std::string& e : Extensions(f))
          if (cu_text::EqualNoCase(e, ext)) taker = f;
        if (taker) break;
      }
    }
    if (!taker) {
      if (I_ProjectFileList* root = folders ? folders->GetRootFiles() : nullptr) {
        root->Reset();
        while (const char* existing = root->Next())
          if (cu_text::EqualNoCase(existing, path)) Show("File already exists!");
      }
      C_CUStringList one;
      one.Add(path.c_str());
      // The node and the message follow just when the manager has taken the file.
      if (managed->AddRootFiles(&one, -1, -1)) {
        auto* node = new C_SvPrjFile(path, nullptr);
        if (!AddChild(node)) delete node;
        SendPath(m_owner, kMsgFileAdded, path);
      }
      continue;
    }
    const std::string name = taker->GetName() ? taker->GetName() : "";
    // Walks a copy, so a change to m_children while AddFile sends its messages cannot invalidate
    // the iteration. The folder node is found by its label, which SetParent took from the folder's
    // name, and AddFile does the duplicate checks and the manager call.
    for (C_SvBaseNode* child : std::vector<C_SvBaseNode*>(m_children)) {
      auto* dir = dynamic_cast<C_SvPrjDirectory*>(child);
      if (dir && cu_text::EqualNoCase(dir->Label(), name)) dir->AddFile(path);
    }
  }
  return 1;
}
