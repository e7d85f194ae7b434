// C_SvProject: construction with the wrapper's XML file, open and close through the project manager,
// release, build, the outside modules (lexer, help, external tools), history comment and GetInfo.
#include "idewrap/sv_project.h"

#include <cstring>

#include "base/cu_path.h"
#include "base/cu_string_list.h"
#include "base/path_text.h"
#include "idewrap/prj_tree_util.h"
#include "idewrap/project_history_file.h"
#include "idewrap/sv_inc_project.h"
#include "idewrap/sv_ini_file.h"
#include "idewrap/sv_page_node.h"
#include "idewrap/sv_prj_directory.h"
#include "idewrap/sv_prj_file.h"
#include "idewrap/sv_prj_project.h"
#include "idewrap/wrapper_texts.h"
#include "idewrap/xml_attribute_path.h"
#include "interfaces/forvin.h"
#include "interfaces/gantrel.h"
#include "interfaces/ostrel.h"
#include "interfaces/svide.h"
#include "platform/fs/fs.h"
#include "platform/fw/win_app.h"
#include "platform/module/module.h"
#include "platform/msg/msg.h"

namespace {

// Size of the text buffers handed to the manager, NUL included, so 259 characters fit;
// ProgramFolderFor uses it as the limit for the program's path as well.
constexpr int kTextSize = 260;

// Copies text with its NUL when it fits; false otherwise (the buffer is left alone).
bool CopyFitting(const std::string& text, char* buffer, size_t size) {
  // The NUL counts: "ABCD" needs a size of at least 5. A text that does not fit is refused whole,
  // not cut.
  if (!buffer || text.size() + 1 > size) return false;
  std::memcpy(buffer, text.c_str(), text.size() + 1);
  return true;
}

std::string Message(const char* format, const std::string& a, const std::string& b = "") {
  CString text;
  // A format with a single placeholder ignores the second argument, so one helper serves both
  // kinds of message.
  text.Format(format, a.c_str(), b.c_str());
  return text.str();
}

}  // namespace

// Sets up paths and the wrapper's XML; the project manager's module is not loaded until Open().
// Null paths become empty strings.
C_SvProject::C_SvProject(const char* projectPath, const char* managerModulePath, I_IceManager* iceManager, HWND owner)
    : m_projectPath(projectPath ? projectPath : ""),
      m_managerModulePath(managerModulePath ? managerModulePath : ""),
      m_owner(owner),
      m_ice(iceManager) {
  m_moduleFolder = cu_path::BackslashFolderOf(m_managerModulePath);
  m_projectFolder = cu_path::BackslashFolderOf(m_projectPath);
  // This one configuration has index 0, where CreateOptionPageTree looks for the project's pages.
  m_configs.push_back(std::make_unique<C_SvConfig>());
  std::string xmlPath = ResolveRelativePath(m_moduleFolder, wrap_texts::kWrapperXml);
  std::string bytes;
  // An unreadable file and one that does not parse end the same way: the document is cleared, a
  // box is shown and the object stays usable, with XmlPath resolving an empty text instead of an
  // attribute.
  if (pfs::ReadFileBytes(xmlPath, bytes)) m_xmlLoaded = ParseWrapperXml(m_xml, bytes) ? 1 : 0;
  if (!m_xmlLoaded) {
    m_xml.Clear();
    AfxMessageBox(Message(wrap_texts::kFailToLoad, xmlPath).c_str(), MB_OK);
  }
}

C_SvProject::~C_SvProject() {
  // The shell may hold a tree longer than the project lives. Without the detach, the root's
  // destructor would call ForgetProjectTree on a destroyed object.
  if (m_prjRoot) m_prjRoot->Detach();
  if (m_incRoot) m_incRoot->Detach();
}

void C_SvProject::ForgetProjectTree(C_SvPrjProject* root) {
  // A root that is no longer the current one is ignored, so m_prjRoot keeps pointing at the newer
  // tree.
  if (root != m_prjRoot) return;
  m_prjRoot = nullptr;
  m_treeExists = 0;
}

void C_SvProject::ForgetIncludeTree(C_SvIncProject* root) {
  if (root == m_incRoot) m_incRoot = nullptr;
}

std::string C_SvProject::HistoryFilePath() const {
  // GetProjectName stores its result in a member and is therefore not const, hence the cast. A
  // project "demo.prj" gives "demo" plus the history extension, in the project's folder.
  C_SvProject* self = const_cast<C_SvProject*>(this);
  return ResolveRelativePath(m_projectFolder, std::string(self->GetProjectName()) + wrap_texts::kHistoryExtension);
}

// Loads the manager's module, gets the manager, initialises it and opens the project file. Each
// failure gives back what was acquired, the object before the module that holds its code, and
// leaves m_managed unset, so the other methods treat the project as having no manager.
int C_SvProject::Open() {
  HMODULE module = LoadLibrary(m_managerModulePath.c_str());
  if (!module) return 0;
  auto create = reinterpret_cast<PFN_CreateProjectMgrInstance>(GetProcAddress(module, "CreateProjectMgrInstance"));
  if (!create) {
    FreeLibrary(module);
    return 0;
  }
  I_ProjectManager* manager = nullptr;
  create(m_owner, &manager);
  if (!manager) {
    FreeLibrary(module);
    return 0;
  }
  void* object = nullptr;
  if (!manager->QueryObject(2, &object) || !object) {
    manager->Release();
    FreeLibrary(module);
    return 0;
  }
  // A static_cast from void* adjusts nothing, so QueryObject(2) must have stored exactly an
  // I_ProjectManager pointer.
  auto* managed = static_cast<I_ProjectManager*>(object);
  if (!managed->Initialize(1)) {
    managed->Release();
    FreeLibrary(module);
    return 0;
  }
  if (!managed->OpenProjectFile(m_projectPath.c_str())) {
    // A failed open is a failure whatever the code (-65535 too): a project without its manager
    // would only answer "no project" to every later question.
    managed->GetLastError();
    managed->Release();
    FreeLibrary(module);
    return 0;
  }
  // The members are set just now, after the last step that can fail; GetHelpInfoManager and the
  // target queries below come after that.
  m_managed = managed;
  m_managerModule = module;
  if (I_ProjectFolder* resources = managed->GetResourceFolder()) {
    // A resource folder without files receives a default one named after the project: "demo.prj"
    // adds "demo" plus the resource extension, in the project's folder.
    if (resources->GetFileCount() == 0) {
      C_CUStringList files;
      files.Add(ResolveRelativePath(m_projectFolder, std::string(GetProjectName()) + wrap_texts::kResourceExtension).c_str());
      managed->AddFiles(&files, resources->GetName(), nullptr);
    }
  }
  if (m_ice) {
    // Opening does not depend on the ICE manager: a failed attach shows a box and the project
    // still opens.
    if (!m_ice->Attach(module)) {
      AfxMessageBox(wrap_texts::kIceFailed, MB_OK);
    } else {
      m_ice->ProjectOpened(m_projectPath.c_str(), GetBodyName());
    }
  }
  managed->SetHelpInfoManager(GetHelpInfoManager());
  return 1;
}

// Ends the session in the manager and clears the modified state, but keeps the manager, its module
// and the tree nodes; Release() gives those up. The history file is looked after just while a
// project tree exists.
int C_SvProject::Close() {
  if (m_treeExists) {
    // The history and its comment stay: a file that exists is only given the "Comment" entry it lacks,
    // and one that does not read as a history file is left as it is.
    const std::string path = HistoryFilePath();
    C_ProjectHistoryFile history;
    bool write = false;
    if (!pfs::FileExists(path)) {
      write = true;
    } else if (history.Load(path.c_str()) == 1 && !history.FindFirst(wrap_texts::kCommentKey)) {
      write = true;
    }
    // For a missing file the history is still empty and the save creates it with this one record;
    // otherwise the record goes behind the loaded ones. The empty value lets GetComment answer an
    // empty text instead of null.
    if (write) {
      C_HistoryRecord record;
      record.entries.push_back({wrap_texts::kCommentKey, ""});
      history.FirstList().push_back(record);
      history.Save(path.c_str());
    }
  }
  if (m_managed) m_managed->CloseProject(0);
  // Takes the "*" off the root's label, and the owner is told if that changed it.
  if (m_treeExists && m_prjRoot) m_prjRoot->SetModifiedMark(false);
  if (m_ice) m_ice->ProjectClosed(m_projectPath.c_str());
  m_modified = 0;
  return 1;
}

// Gives up everything in an order in which each object goes before the module that contains its
// code, then deletes the project itself. The caller must not use the pointer afterwards.
void C_SvProject::Release(void* shellTexts) {
  m_configs.clear();
  if (m_helpModule) {
    if (m_helpInfo) m_helpInfo->Release();
    m_helpInfo = nullptr;
    FreeLibrary(m_helpModule);
    m_helpModule = nullptr;
  }
  if (m_libraryHost) {
    // The manager's settings object created the library pages inside this window, so the window
    // has to go while the manager and its module are still there.
    m_libraryHost->DestroyWindow();
    delete m_libraryHost;
    m_libraryHost = nullptr;
  }
  if (m_managed) {
    std::string block;
    const char* blockPtr = nullptr;
    if (auto* texts = static_cast<I_SvTextArray*>(shellTexts)) {
      for (int i = 0; i < texts->GetCount(); ++i)
        if (const char* t = texts->GetAt(i)) {
          // Builds a list of texts each ended by a NUL, with one more NUL to end the list: "ab"
          // and "c" give a, b, NUL, c, NUL, NUL. Null entries are left out, and a null shellTexts
          // passes a null block.
          block += t;
          block += '\0';
        }
      block += '\0';
      // Taken after the last append, since a growing string may move its data.
      blockPtr = block.data();
    }
    m_managed->Shutdown(1, blockPtr);
    m_managed->Release();
    m_managed = nullptr;
    // The settings object came from the manager and is not released separately, so its pointer is
    // dropped together with the manager.
    m_librarySettings = nullptr;
  }
  if (m_managerModule) FreeLibrary(m_managerModule);
  m_managerModule = nullptr;
  if (m_toolsInfo) m_toolsInfo->Release();
  m_toolsInfo = nullptr;
  if (m_toolsModule) FreeLibrary(m_toolsModule);
  m_toolsModule = nullptr;
  if (m_lexerModule) FreeLibrary(m_lexerModule);
  m_lexerModule = nullptr;
  // The ICE manager belongs to the shell, which handed it in and ends it itself.
  m_ice = nullptr;
  delete this;
}

int C_SvProject::Build() {
  if (!m_managed) return 0;
  int value = 0;
  // The value is fetched from the ICE manager just when the project manager asks for it; otherwise
  // the build gets 0.
  if (m_managed->NeedsIceValue() && m_ice) m_ice->QueryBuildValue(&value);
  int result = m_managed->Build(0, &value);
  // The trees are rebuilt whatever the result was, so node pointers held from before the build are
  // no longer valid.
  RefreshTrees();
  return result;
}

int C_SvProject::Rebuild() {
  // The answer without a manager is -1 here and in CleanProject, but 0 in Build and StopBuild.
  if (!m_managed) return -1;
  int value = 0;
  if (m_managed->NeedsIceValue() && m_ice) m_ice->QueryBuildValue(&value);
  int result = m_managed->Build(1, &value);
  RefreshTrees();
  return result;
}

int C_SvProject::StopBuild() {
  if (!m_managed) return 0;
  m_managed->StopBuild();
  return 1;
}

int C_SvProject::CleanProject() {
  if (!m_managed) return -1;
  m_managed->Clean(3);
  RefreshTrees();
  return 0;
}

// Deletes all nodes below each existing root and fills it again; the roots themselves stay. A node
// whose command leads here is deleted during the call. The owner is told after the refill, so it
// finds the new children when it reads the tree.
void C_SvProject::RefreshTrees() {
  if (m_treeExists && m_prjRoot) {
    m_prjRoot->DeleteChildren();
    m_prjRoot->Fill();
    SendMessage(m_owner, prj_tree::kMsgTreeChanged, 0, 0);
  }
  if (m_incRoot) {
    m_incRoot->DeleteChildren();
    m_incRoot->Fill();
    SendMessage(m_owner, prj_tree::kMsgIncludeTreeChanged, 0, 0);
  }
}

int C_SvProject::GetBuildOutputs(void* holderA, void* holderB, int* value, int flag) {
  if (!holderA || !holderB || !value || !m_managed) return 0;
  // With flag set the value comes from the ICE manager, so its absence fails the call before
  // either holder is written.
  if (flag && !m_ice) return 0;
  char text[kTextSize] = {};
  if (!m_managed->GetFirstOutputText(text, kTextSize)) text[0] = '\0';
  // Ends the text even if the manager filled the whole buffer; a failed query gives an empty text
  // instead of an error.
  text[kTextSize - 1] = '\0';
  static_cast<I_SvTextHolder*>(holderA)->SetText(text);
  if (flag) {
    // Starts from the ICE manager's value and replaces it by 0 when the target matches the first
    // output text. The project manager gets the result by address, so it may change it. If it
    // refuses, holderA is already filled while *value and holderB are untouched.
    int v = m_ice->GetBuildValue(0);
    if (m_ice->MatchesTarget(GetBodyName(), text)) v = 0;
    if (!m_managed->CheckBuildValue(&v, v)) return 0;
    *value = v;
  }
  char second[kTextSize] = {};
  if (!m_managed->GetSecondOutputText(second, kTextSize)) second[0] = '\0';
  second[kTextSize - 1] = '\0';
  static_cast<I_SvTextHolder*>(holderB)->SetText(second);
  return 1;
}

int C_SvProject::GetChipKind() {
  // Without a target the numeric queries answer 0 and GetBodyName answers null, so 0 does not
  // prove that a target exists.
  I_ProjectTarget* t = Target();
  return t ? t->GetKind() : 0;
}

int C_SvProject::GetChipValue12() {
  I_ProjectTarget* t = Target();
  return t ? t->GetTargetValue() : 0;
}

const char* C_SvProject::GetBodyName() {
  I_ProjectTarget* t = Target();
  return t ? t->GetBodyName() : nullptr;
}

const char* C_SvProject::GetProjectName() {
  size_t slash = m_projectPath.find_last_of("\\/");
  std::string name = slash == std::string::npos ? m_projectPath : m_projectPath.substr(slash + 1);
  // Just the last dot is cut: "C:\p\demo.v2.prj" gives "demo.v2". The returned pointer refers to
  // m_projectName and is good until the next call, which assigns it again; callers that keep the
  // name copy it.
  size_t dot = name.find_last_of('.');
  if (dot != std::string::npos) name.erase(dot);
  m_projectName = name;
  return m_projectName.c_str();
}

void* C_SvProject::GetConfig(int index) {
  if (index < 0 || static_cast<size_t>(index) >= m_configs.size()) return nullptr;
  // The interface cast comes before the conversion to void*, so a receiver that casts back to
  // I_SvConfig gets the right address.
  return static_cast<I_SvConfig*>(m_configs[static_cast<size_t>(index)].get());
}

void* C_SvProject::CreateProjectTree() {
  auto* root = new C_SvPrjProject(this, m_owner);
  // A new root takes over the active state that SetActive stored while there was no tree.
  root->SetState(m_active);
  m_prjRoot = root;
  m_treeExists = 1;
  // Lets the root clear m_treeExists when the shell ends the tree; the other methods test that
  // flag before they touch m_prjRoot.
  root->SetTreeFlag(&m_treeExists);
  root->Fill();
  return static_cast<I_SvTreeNode*>(root);
}

void* C_SvProject::CreateOptionPageTree() {
  auto* root = new C_SvPageNode("");
  // Library pages come first, then the project's own. Either part may be null, for instance the
  // library without a manager, and is then left out.
  if (auto* library = static_cast<I_SvPageNode*>(CreateLibraryPageNode())) root->AddChild(library);
  if (!m_configs.empty())
    if (auto* project = static_cast<I_SvPageNode*>(m_configs[0]->CreatePageTree())) root->AddChild(project);
  return static_cast<I_SvPageNode*>(root);
}

// Null means that there is no manager. A manager without settings or pages still gives the root
// node, just without children.
void* C_SvProject::CreateLibraryPageNode() {
  if (!m_managed) return nullptr;
  auto* root = new C_RootPageNode(wrap_texts::kLibraryPages);
  I_LibrarySettings* settings = LibrarySettings();
  if (!settings) return static_cast<I_SvPageNode*>(root);
  const int count = settings->GetPageCount(0);
  // One host window serves one set of pages. Destroying the old one takes its pages along, so
  // nodes kept from an earlier call hold dead window handles.
  if (m_libraryHost) {
    m_libraryHost->DestroyWindow();
    delete m_libraryHost;
  }
  m_libraryHost = new CWnd;
  // Created without WS_VISIBLE, so it merely gives the pages a parent window and does not appear
  // itself.
  m_libraryHost->CreateEx(0, AfxRegisterWndClass(0), "", 0, 0, 0, 100, 100, nullptr, nullptr);
  if (count <= 0) return static_cast<I_SvPageNode*>(root);
  // Has exactly count slots for CreatePages to fill. Handle and title belong together by index,
  // and a page that lacks either is skipped.
  std::vector<HWND> pages(static_cast<size_t>(count), nullptr);
  C_CUStringList titles;
  settings->CreatePages(0, m_libraryHost->GetSafeHwnd(), pages.data(), &titles);
  for (int i = 0; i < count; ++i) {
    const char* title = titles.GetAt(i);
    if (pages[static_cast<size_t>(i)] && title) root->AddChild(new C_HwndPageNode(title, pages[static_cast<size_t>(i)]));
  }
  return static_cast<I_SvPageNode*>(root);
}

void* C_SvProject::CreateIncludeTree() {
  auto* root = new C_SvIncProject(this, m_owner);
  m_incRoot = root;
  root->Fill();
  return static_cast<I_SvTreeNode*>(root);
}

void* C_SvProject::GetHelpInfoManager() {
  // The object is made once and then reused. If creation fails, the module stays loaded and the
  // next call tries the creation again.
  if (m_helpInfo) return m_helpInfo;
  if (!m_helpModule) m_helpModule = LoadLibrary(wrap_texts::kHelpModule);
  if (!m_helpModule) return nullptr;
  // The extended entry point also takes the chip kind and is tried first; the plain one is used
  // when the first is missing or produced no object.
  if (auto ex = reinterpret_cast<PFN_CreateHelpInfoManagerEx>(GetProcAddress(m_helpModule, "CreateHelpInfoManagerEx")))
    ex(m_moduleFolder.c_str(), GetChipKind(), &m_helpInfo);
  if (!m_helpInfo)
    if (auto plain = reinterpret_cast<PFN_CreateHelpInfoManager>(GetProcAddress(m_helpModule, "CreateHelpInfoManager")))
      plain(m_moduleFolder.c_str(), &m_helpInfo);
  return m_helpInfo;
}

int C_SvProject::SetModified(int modified) {
  m_modified = modified;
  // The value is kept even without a tree; Fill() reads it through IsModified() and sets the mark
  // then.
  if (m_treeExists && m_prjRoot) m_prjRoot->SetModifiedMark(modified != 0);
  return 1;
}

bool C_SvProject::ProgramFolderFor(const char* moduleName, std::string& folder) {
  std::string program = sys::ProgramPath();
  // A path of 259 characters passes, one of 260 is refused with a box that names the module being
  // looked for.
  if (program.empty() || program.size() >= static_cast<size_t>(kTextSize)) {
    AfxMessageBox(Message(wrap_texts::kPathTooDeep, moduleName).c_str(), MB_OK);
    return false;
  }
  folder = cu_path::BackslashFolderOf(program);
  return true;
}

void* C_SvProject::GetLexer(const char* path) {
  // Set before the attempt, so a missing module is reported once and later calls quietly answer
  // null. ResetLexer can still load the module from the manager's folder, after which this method
  // works.
  if (!m_lexerTried) {
    m_lexerTried = true;
    std::string folder;
    if (!ProgramFolderFor(wrap_texts::kLexerModule, folder)) return nullptr;
    std::string modulePath = ResolveRelativePath(folder, wrap_texts::kLexerModule);
    // Checked before loading so that the user is told the exact path; the name is mapped first, as
    // the file on disk may be called differently.
    if (!pfs::FileExists(sys::MapModuleName(modulePath))) {
      AfxMessageBox(Message(wrap_texts::kFailToLoadFrom, wrap_texts::kLexerModule, modulePath).c_str(), MB_OK);
      return nullptr;
    }
    m_lexerModule = LoadLibrary(modulePath.c_str());
  }
  if (!m_lexerModule) return nullptr;
  auto get = reinterpret_cast<PFN_GetLexer>(GetProcAddress(m_lexerModule, "GetLexer"));
  if (!get) return nullptr;
  std::string extension;
  // The module is given just the extension, so files with the same one ask for the same lexer; a
  // null path gives an empty extension.
  SplitBackslashPath(path ? path : "", &extension, nullptr, nullptr);
  I_SvLexer* lexer = nullptr;
  get(this, GetHelpInfoManager(), extension.c_str(), &lexer);
  return lexer;
}

int C_SvProject::ResetLexer() {
  // Loads the module if GetLexer has not, from the manager's folder instead of the program's. -1
  // means it could not be loaded; a module without a ResetLexer entry still answers 0.
  if (!m_lexerModule) m_lexerModule = LoadLibrary(ResolveRelativePath(m_moduleFolder, wrap_texts::kLexerModule).c_str());
  if (!m_lexerModule) return -1;
  if (auto reset = reinterpret_cast<PFN_ResetLexer>(GetProcAddress(m_lexerModule, "ResetLexer"))) reset();
  return 0;
}

int C_SvProject::SetActive(int active) {
  m_active = active;
  if (m_treeExists && m_prjRoot) m_prjRoot->SetState(active);
  // Listeners hear about activation but not about deactivation, and receive the project's
  // interface pointer as a number.
  if (active) m_events.Fire(0, reinterpret_cast<intptr_t>(static_cast<I_SvProject*>(this)), 0);
  return 1;
}

int C_SvProject::AddEventListener(void* listener) {
  // AddListener reports success as 0, which is turned into the 1 that this interface uses.
  return m_events.AddListener(0, static_cast<I_EventListener*>(listener)) == 0 ? 1 : 0;
}

int C_SvProject::ManagerCommand35(int value) {
  if (value == 0) return -3;
  if (!m_managed) return -2;
  m_managed->Command35(value);
  return 0;
}

const char* C_SvProject::GetComment() {
  C_ProjectHistoryFile history;
  // The file is read again on each call. Null means that it did not load or has no comment entry,
  // while an empty comment gives an empty text. The pointer stays good until a later call changes
  // m_comment.
  if (history.Load(HistoryFilePath().c_str()) != 1) return nullptr;
  const C_HistoryEntry* e = history.FindFirst(wrap_texts::kCommentKey);
  if (!e) return nullptr;
  m_comment = e->value;
  return m_comment.c_str();
}

int C_SvProject::EnumProjectFiles(void* textList) {
  if (!textList) return -1;
  if (!m_treeExists || !m_prjRoot) return -2;
  // The file nodes of the folder nodes right under the root (not those of sub-folders or the root's own).
  std::vector<std::string> paths;
  for (C_SvBaseNode* child : m_prjRoot->Children()) {
    if (!dynamic_cast<C_SvPrjDirectory*>(child)) continue;
    for (C_SvBaseNode* node : child->Children())
      if (auto* file = dynamic_cast<C_SvPrjFile*>(node)) paths.push_back(file->Path());
  }
  auto* list = static_cast<I_SvTextList*>(textList);
  // The paths were copied first, so the receiver's code runs after the walk over the nodes has
  // ended.
  for (const std::string& p : paths) list->AddText(p.c_str());
  return 0;
}

int C_SvProject::SetItemByKind(int kind, const char* name) {
  if (!m_managed) return -1;
  std::string chosen = name ? name : "";
  // Without a name the first folder of this kind that has one is chosen, and that needs a project
  // tree. Answers: -1 without manager or needed tree, -3 when no name was found, -4 when the
  // manager refuses, 0 on success.
  if (chosen.empty()) {
    if (!m_treeExists || !m_prjRoot) return -1;
    if (I_ProjectFolderList* folders = m_managed->GetFolders()) {
      for (int i = 0; i < folders->GetCount() && chosen.empty(); ++i) {
        I_ProjectFolder* f = folders->GetAt(i);
        if (f && f->IsOfKind(kind) && f->GetName()) chosen = f->GetName();
      }
    }
  }
  if (chosen.empty()) return -3;
  return m_managed->SelectItem(chosen.c_str(), kind) ? 0 : -4;
}

void* C_SvProject::GetExternalToolsInfo() {
  if (m_toolsInfo) return m_toolsInfo;
  std::string folder;
  if (!ProgramFolderFor(wrap_texts::kToolsModule, folder)) return nullptr;
  HMODULE module = LoadLibrary(ResolveRelativePath(folder, wrap_texts::kToolsModule).c_str());
  if (!module) return nullptr;
  auto create = reinterpret_cast<PFN_CreateExternalToolsInfo>(GetProcAddress(module, "CreateExternalToolsInfo"));
  if (!create) {
    FreeLibrary(module);
    return nullptr;
  }
  char first[kTextSize] = {}, second[kTextSize] = {};
  // Without a manager the buffers keep their zeros, so the tools module receives an empty text.
  // The second text is the one passed on.
  if (m_managed) m_managed->GetToolTexts(first, second, kTextSize);
  second[kTextSize - 1] = '\0';
  I_ExternalToolsInfo* info = nullptr;
  if (!create(m_moduleFolder.c_str(), second, &info)) {
    // The object's code lies in the module, so it is released before the module is freed. The
    // members are set after success alone, so a failed call can be repeated.
    if (info) info->Release();
    FreeLibrary(module);
    return nullptr;
  }
  m_toolsInfo = info;
  m_toolsModule = module;
  return m_toolsInfo;
}

int C_SvProject::EnumHelpFiles(void* textList) {
  if (!textList) return 0;
  auto* list = static_cast<I_SvTextList*>(textList);
  SvSharedLib::C_SvIniFile ini(ResolveRelativePath(m_moduleFolder, wrap_texts::kConfigFileUpper).c_str());
  std::vector<CString> targets;
  ini.ReadList(wrap_texts::kTargetSection, wrap_texts::kTargetKey, targets);
  // Many targets may share a kind, but each help file should be listed once; these flags let the
  // first target of a kind add it.
  bool seen0 = false, seen2 = false;
  for (const CString& entry : targets) {
    std::vector<std::string> fields;
    const std::string& s = entry.str();
    size_t b = 0;
    for (;;) {
      // Splits at comma plus blank: in "a, 2, b" the separators are found at 1 and 4, giving "a",
      // "2" and "b". The last field has no separator and ends the loop.
      size_t e = s.find(", ", b);
      CString field(s.substr(b, e == std::string::npos ? std::string::npos : e - b));
      field.Trim();
      fields.push_back(field.str());
      if (e == std::string::npos) break;
      b = e + 2;
    }
    // Entries without exactly three fields are skipped; the middle one is the kind, where 0 adds
    // the assembler help and 2 the script help.
    if (fields.size() != 3) continue;
    int kind = std::atoi(fields[1].c_str());
    const char* help = nullptr;
    if (kind == 0 && !seen0) {
      seen0 = true;
      help = wrap_texts::kAsmHelp;
    } else if (kind == 2 && !seen2) {
      seen2 = true;
      help = wrap_texts::kScriptHelp;
    }
    if (help) list->AddText(ResolveRelativePath(m_moduleFolder, help).c_str());
  }
  return 0;
}

int C_SvProject::SetDescription(const char* text) {
  m_description = text ? text : "";
  return 0;
}

std::string C_SvProject::XmlPath(const char* expression) const {
  std::string parent = m_moduleFolder;
  for (char& c : parent)
    if (c == '/') c = '\\';
  while (!parent.empty() && parent.back() == '\\') parent.pop_back();
  // Paths in the XML are relative to the folder above the module's: "C:\ide\bin\" first loses its
  // last backslash and then "\bin", leaving "C:\ide". If the backslash had stayed, the cut would
  // remove nothing else. A folder without a parent gives an empty base.
  size_t cut = parent.find_last_of('\\');
  parent = cut == std::string::npos ? std::string() : parent.substr(0, cut);
  return ResolveRelativePath(parent, m_xmlLoaded ? ResolveAttributePath(m_xml, expression) : std::string());
}

const char* C_SvProject::GetHelpDocumentPath() {
  // An empty result is not remembered as known, so it is worked out again on the next call, unlike
  // IndexerFolder, which has a flag for that.
  if (m_helpDocumentPath.empty()) m_helpDocumentPath = XmlPath(wrap_texts::kHelpDocumentXPath);
  return m_helpDocumentPath.c_str();
}

I_LibrarySettings* C_SvProject::LibrarySettings() {
  // Asked for on first use and kept until Release(). A failed query is not remembered, so the next
  // call asks again.
  if (!m_librarySettings && m_managed) {
    void* object = nullptr;
    if (m_managed->QueryObject(3, &object) && object) m_librarySettings = static_cast<I_LibrarySettings*>(object);
  }
  return m_librarySettings;
}

int C_SvProject::LibraryCommand3(int value) {
  I_LibrarySettings* s = LibrarySettings();
  // An answer of 0 may come from the settings object or from its absence, as in the other library
  // commands.
  return s ? s->Command3(value) : 0;
}

int C_SvProject::LibraryCommand4() {
  I_LibrarySettings* s = LibrarySettings();
  return s ? s->Command4() : 0;
}

int C_SvProject::LibraryCommand5(int value) {
  I_LibrarySettings* s = LibrarySettings();
  return s ? s->Command5(value) : 0;
}

int C_SvProject::LibraryCommand8(int value) {
  I_LibrarySettings* s = LibrarySettings();
  return s ? s->Command8(value) : 0;
}

const std::string& C_SvProject::IndexerFolder() {
  if (!m_indexerFolderKnown) {
    m_indexerFolder = cu_path::BackslashFolderOf(XmlPath(wrap_texts::kIndexerXPath));
    m_indexerFolderKnown = true;
  }
  return m_indexerFolder;
}

void C_SvProject::LoadIndexOnce() {
  // An incomplete load is not tried again either, so document queries keep failing instead of
  // reading the index each time.
  if (m_index.LoadStarted() || m_index.LoadIncomplete()) return;
  m_index.Load(XmlPath(wrap_texts::kIndexerXPath).c_str());
}

// The arguments change meaning with kind: the first two write text into the buffer in, with
// sizeOrOut as its size, while the last two read in as the query and sizeOrOut as the receiver. 0
// is success, -2 means no data or no room, -1 an unknown kind.
int C_SvProject::GetInfo(unsigned kind, const void* in, unsigned long sizeOrOut) {
  switch (kind) {
    case kSvInfoTargetText: {
      I_ProjectTarget* t = Target();
      if (!t || !t->GetTargetText()) return -2;
      return CopyFitting(t->GetTargetText(), static_cast<char*>(const_cast<void*>(in)), sizeOrOut) ? 0 : -2;
    }
    case kSvInfoIndexerFolder:
      return CopyFitting(IndexerFolder(), static_cast<char*>(const_cast<void*>(in)), sizeOrOut) ? 0 : -2;
    case kSvInfoDocumentLookup: {
      auto* record = reinterpret_cast<S_SvDocumentLookup*>(sizeOrOut);
      LoadIndexOnce();
      if (m_index.LoadIncomplete() || !record) return -2;
      std::string tag, path;
      // For this kind, in is the number being looked up and not an address to read.
      m_index.Lookup(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(in)), &tag, &path);
      bool tagCopied = !tag.empty() && CopyFitting(tag, record->tag, record->tagSize);
      bool pathCopied = !path.empty() && CopyFitting(path, record->path, record->pathSize);
      // Both copies are tried before the answer, so with -2 one of the two fields may already be
      // filled. An empty tag or path counts as not found.
      return tagCopied && pathCopied ? 0 : -2;
    }
    case kSvInfoFindDocuments: {
      auto* list = reinterpret_cast<I_SvTextList*>(sizeOrOut);
      LoadIndexOnce();
      if (m_index.LoadIncomplete() || !list) return -2;
      std::vector<std::string> files = m_index.FindFiles(static_cast<const char*>(in));
      for (const std::string& f : files) list->AddText(f.c_str());
      // Finding nothing counts as a failure, so a caller that gets 0 has received at least one
      // file.
      return files.empty() ? -2 : 0;
    }
    default:
      return -1;
  }
}
