// SvIDE's window commands: the option dialog, the resource window, the option page tree, the
// format wizard's pages, the project tree and the breakpoint editor, each in the shell's frame.
#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <vector>

#include "base/chip_prop_loader.h"
#include "base/cu_ini_file.h"
#include "base/ini_layout.h"
#include "base/cu_string_list.h"
#include "base/item_property.h"
#include "bpctrl/dbg_info_interfaces.h"
#include "builder/build_program_report.h"
#include "interfaces/svide.h"
#include "interfaces/svresmgr.h"
#include "outside/svide/host_debugger.h"
#include "outside/svide/host_main_window.h"
#include "outside/svide/host_node_images.h"
#include "outside/svide/host_res_edit_project.h"
#include "outside/svide/svide_commands.h"
#include "outside/svide/svide_frame.h"
#include "outside/svide/svide_shell.h"
#include "platform/com/com.h"
#include "platform/display/display.h"
#include "platform/fs/fs.h"
#include "platform/fw/wnd.h"
#include "platform/module/module.h"
#include "platform/msg/msg.h"
#include "platform/msg/uihost.h"
#include "platform/ui/capture.h"
#include "platform/ui/menu.h"
#include "platform/ui/tabctrl.h"
#include "platform/ui/treeview.h"
#include "platform/ui/window.h"
#include "project/kestrul_extend_info_mgr.h"
#include "project/module_stat_info_mgr.h"
#include "reseditor/ide_resource_wnd.h"
#include "wizard/model/app_wizard_720.h"
#include "wizard/service/tessform_wizard.h"

namespace svide_shell {

namespace {

using PFN_ShowOptionDlg = int (*)(I_SvProject*, HWND);

// The page named by the first "--page NAME" (taken out of the arguments), else the fallback.
std::string TakePageArg(std::vector<std::string>& args, const char* fallback) {
  for (size_t i = 0; i + 1 < args.size(); ++i)
    if (args[i] == "--page") {
      std::string page = args[i + 1];
      args.erase(args.begin() + static_cast<std::ptrdiff_t>(i), args.begin() + static_cast<std::ptrdiff_t>(i) + 2);
      return page;
    }
  return fallback;
}

// The PNG a headless window is captured to: --png FILE, or beside the project.
bool ShowArgs(const std::vector<std::string>& args, const char* command, const char* suffix, std::string* path,
              std::string* png) {
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--png" && i + 1 < args.size()) {
      *png = Absolute(args[++i]);
    } else if (path->empty() && args[i].rfind("--", 0) != 0) {
      *path = Absolute(args[i]);
    } else {
      Message(std::string(command) + ": unexpected argument " + args[i]);
      return false;
    }
  }
  if (path->empty()) {
    Message(std::string(command) + ": a project file is needed");
    return false;
  }
  if (png->empty()) {
    std::string stem = *path;
    size_t dot = stem.rfind('.');
    if (dot != std::string::npos && stem.find('/', dot) == std::string::npos) stem.erase(dot);
    *png = stem + suffix;
  }
  return true;
}

// The frame captured to a picture; false (with a message) when that fails.
bool Capture(HWND window, const std::string& png) {
  std::string error;
  msg::pump_messages();
  if (ui::CaptureWindowToPng(window, png, &error)) return true;
  Message("cannot capture " + png + ": " + error);
  return false;
}

// The picture of a capture command: FILE, then FILE-2.png, FILE-3.png, ...
std::string NextPicture(const std::string& png, int* count) {
  ++*count;
  if (*count == 1) return png;
  std::string stem = png;
  if (stem.size() > 4 && strcasecmp(stem.c_str() + stem.size() - 4, ".png") == 0) stem.erase(stem.size() - 4);
  return stem + "-" + std::to_string(*count) + ".png";
}

bool TakeFlag(Args& args, const char* flag) {
  auto it = std::find(args.begin(), args.end(), flag);
  if (it == args.end()) return false;
  args.erase(it);
  return true;
}

}  // namespace

int CommandOptions(const Args& args) {
  std::string path, png;
  if (!ShowArgs(args, "options", "_options.png", &path, &png)) return kExitUsage;
  C_HostMainWindow window;
  Module wrapper("SvIDEWrap.dll");
  Module dialogs("SvIDEOptionDlg.dll");
  auto show = dialogs.Find<PFN_ShowOptionDlg>("ShowOptionDlg");
  if (!show) return kExitFailed;
  OpenedProject project(wrapper, path, window.GetSafeHwnd());
  if (!project) return kExitFailed;
  // A person or a UI script answers the dialog, and its OK saves the project.
  if (display::Shown() || uihost::installed()) {
    show(project.get(), window.GetSafeHwnd());
    for (const std::string& e : uihost::errors()) Message(e);
    return kExitOk;
  }
  // Headless: the dialog is captured while it is up and cancelled, so nothing of the project changes.
  std::string captured, error;
  uihost::ScopedScript script;
  uihost::answer_dialog([&](HWND dialog) {
    msg::pump_messages();
    if (ui::CaptureWindowToPng(dialog, png, &error)) captured = png;
    return IDCANCEL;
  });
  show(project.get(), window.GetSafeHwnd());
  for (const std::string& e : uihost::errors()) Message(e);
  if (captured.empty()) {
    Message("the option dialog was not shown" + (error.empty() ? std::string() : ": " + error));
    return kExitFailed;
  }
  std::printf("%s\n", captured.c_str());
  return kExitOk;
}

int CommandResources(const Args& given) {
  Args args = given;
  const bool check = TakeFlag(args, "--check");
  std::string path, png;
  if (!ShowArgs(args, "resources", "_resources.png", &path, &png)) return kExitUsage;
  C_HostMainWindow window;
  AppMainWindow main(window.GetSafeHwnd());
  Module wrapper("SvIDEWrap.dll");
  Module editor("SVKResEditor.dll");
  auto create = editor.Find<PFN_CreateResWndEx>("CreateResWndEx");
  if (!create) return kExitFailed;
  OpenedProject project(wrapper, path, window.GetSafeHwnd());
  if (!project) return kExitFailed;
  BuildSetup setup;
  if (!Describe(project.get(), path, window.GetSafeHwnd(), setup)) return kExitFailed;
  C_HostResEditProject resProject;
  resProject.bodyName = setup.settings.chip;
  // The project's channels, each offering the speech format the shell's adds give.
  C_HostResChannelRecord& channels = resProject.options.record7;
  channels.formats.assign(static_cast<size_t>(channels.GetChannelCount()), {kShellSpeechFormat});
  channels.formatSource = kShellSpeechFormat;
  if (!resProject.LoadResourceManager("")) {
    Message("cannot load the resource manager SvResMgrDll from " + sys::ProgramFolder());
    return kExitFailed;
  }
  if (setup.project.nodes.size() > 1) {
    I_CUStringList& files = setup.project.nodes[1]->files;
    for (int i = 0; i < files.GetCount(); ++i) resProject.AddResourceFile(files.GetAt(i));
    if (files.GetCount() > 0) resProject.activeFile = files.GetAt(0);
  }
  // The editor's output records, as the build prints them.
  int errors = 0;
  window.onRecord = [&errors](const tagOutputRecord& r) {
    if (r.kind == kOutputError) ++errors;
    std::printf("%s\n", RecordLine(r).c_str());
    std::fflush(stdout);
  };
  if (I_ResourceMgr* manager = resProject.GetResourceManager()) manager->SetHostWindow(window.GetSafeHwnd());
  constexpr int kWidth = 360, kHeight = 420;
  HostFrame host("Resources - " + Leaf(path), kWidth, kHeight, 0);
  HWND frame = host.get();
  I_IDEResourceWndEx* face = nullptr;
  if (!create(window.GetSafeHwnd(), frame, &face) || !face) {
    Message("SVKResEditor made no resource window");
    return kExitFailed;
  }
  // The shell docks the window over its frame and shows it.
  if (CWnd* wnd = face->GetWnd())
    ::SetWindowPos(wnd->GetSafeHwnd(), nullptr, 0, 0, kWidth, kHeight, SWP_NOZORDER | SWP_SHOWWINDOW);
  face->SetOutputWnd(window.GetSafeHwnd());
  face->SetProject(&resProject);
  msg::pump_messages();
  msg::pump_messages();
  int checked = 1;
  auto runCheck = [&] {
    checked = face->CheckResourceSettings();
    std::printf("Check: %d\n", checked);
    std::fflush(stdout);
  };
  int pictures = 0;
  bool ok = true;
  host.onCommand = [&](UINT id, UINT, HWND) {
    if (id == kCommandCheck) runCheck();
    if (id == kCommandCapture) ok = Capture(frame, NextPicture(png, &pictures)) && ok;
  };
  if (check) runCheck();
  host.Show();
  msg::pump_messages();
  ok = Capture(frame, NextPicture(png, &pictures)) && ok;
  host.Run();
  host.onCommand = nullptr;
  face->SetProject(nullptr);
  face->Release();
  msg::pump_messages();
  window.onRecord = nullptr;
  if (!ok) return kExitFailed;
  std::printf("%s\n", png.c_str());
  return check && (!checked || errors) ? kExitFailed : kExitOk;
}

// The option page tree as the shell lists it: every node under its parent, expanded.
void FillPageTree(HWND tree, I_SvPageNode* node, HTREEITEM parent, const std::string& wanted, I_SvPageNode** found) {
  for (int i = 0; i < node->GetChildCount(); ++i) {
    I_SvPageNode* child = node->GetChild(static_cast<unsigned>(i));
    if (!child) continue;
    TVINSERTSTRUCT insert{};
    insert.hParent = parent;
    insert.hInsertAfter = TVI_LAST;
    insert.item.mask = TVIF_TEXT;
    std::string name = child->GetName() ? child->GetName() : "";
    insert.item.pszText = name.data();
    HTREEITEM item = TreeView_InsertItem(tree, &insert);
    if (!*found && name == wanted) {
      *found = child;
      SendMessage(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item));
    }
    FillPageTree(tree, child, item, wanted, found);
    SendMessage(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(item));
  }
}

int CommandPages(Args args) {
  const std::string page = TakePageArg(args, "ToolChain");
  std::string path, png;
  if (!ShowArgs(args, "pages", "_pages.png", &path, &png)) return kExitUsage;
  C_HostMainWindow window;
  Module wrapper("SvIDEWrap.dll");
  OpenedProject project(wrapper, path, window.GetSafeHwnd());
  if (!project) return kExitFailed;
  auto* root = static_cast<I_SvPageNode*>(project->CreateOptionPageTree());
  if (!root) {
    Message("the project wrapper made no option page tree");
    return kExitFailed;
  }
  constexpr int kTreeWidth = 200, kWidth = 200 + 480, kHeight = 300;
  HostFrame host("Option pages - " + Leaf(path), kWidth, kHeight, WS_CLIPCHILDREN);
  HWND frame = host.get();
  HWND tree = ui::create_window(
      WC_TREEVIEW, "",
      WS_CHILD | WS_VISIBLE | WS_BORDER | TVS_HASLINES | TVS_HASBUTTONS | TVS_LINESATROOT | TVS_SHOWSELALWAYS,
      RECT{0, 0, kTreeWidth, kHeight}, frame, 1);
  HWND area = ui::create_window("Static", "", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN,
                                RECT{kTreeWidth, 0, kWidth, kHeight}, frame, 2);
  I_SvPageNode* shown = nullptr;
  FillPageTree(tree, root, nullptr, page, &shown);
  CWnd* pageWindow = nullptr;
  if (shown) {
    shown->AttachToHost(area);
    pageWindow = shown->ShowPage(CWnd::FromHandle(area));
    if (pageWindow)
      ::SetWindowPos(pageWindow->GetSafeHwnd(), nullptr, 0, 0, kWidth - kTreeWidth, kHeight, SWP_NOZORDER);
  }
  msg::pump_messages();
  std::string error;
  host.Show();
  bool ok = shown && ui::CaptureWindowToPng(frame, png, &error);
  host.Run();
  // Deleting the root deletes every node with its page window.
  delete root;
  DestroyWindow(frame);
  msg::pump_messages();
  if (!shown) {
    Message("no page " + page);
    return kExitFailed;
  }
  if (!ok) {
    Message("cannot capture the option pages: " + error);
    return kExitFailed;
  }
  std::printf("%s\n", png.c_str());
  return kExitOk;
}

namespace {

// The option bits the wizard's extended information holds, merged into the project's mask-option
// bytes by the builder's family rule: a Q720 chip takes the first four bytes whole; the others take
// bytes 0 and 1, bits 0, 1 and 6 of byte 2 and bits 0 and 1 of byte 3, and keep the rest.
void TakeBackOptionBits(const char* chip, const unsigned char* from, unsigned char* to) {
  I_ItemProperty* item = GetChipItemProperty(chip);
  if (item && item->IsA("Q720")) {
    std::memcpy(to, from, 4);
    return;
  }
  to[0] = from[0];
  to[1] = from[1];
  to[2] = static_cast<unsigned char>((to[2] & ~0x43) | (from[2] & 0x43));
  to[3] = static_cast<unsigned char>((to[3] & ~0x03) | (from[3] & 0x03));
}

}  // namespace

int CommandWizard(Args args) {
  const std::string page = TakePageArg(args, "IO Settings");
  std::string path, png;
  if (!ShowArgs(args, "wizard", "_wizard.png", &path, &png)) return kExitUsage;
  C_HostMainWindow window;
  AppMainWindow main(window.GetSafeHwnd());
  Module wrapper("SvIDEWrap.dll");
  OpenedProject project(wrapper, path, window.GetSafeHwnd());
  if (!project) return kExitFailed;
  BuildSetup setup;
  if (!Describe(project.get(), path, window.GetSafeHwnd(), setup)) return kExitFailed;
  // The project's information as the shell hands it to the wizard: its script settings and
  // extended information from the project's option store.
  C_ModuleStatInfoMgr host;
  C_KestrulExtendInfoMgr extend;
  host.SetExtendInfoAgent(&extend);
  C_CUIniFile store(path.c_str());
  store.Load();
  host.KestrulInfo().Load(&store);
  host.SynthLibConfig().Load(&store);
  host.PinMap().Load(&store);
  extend.SetChipName(setup.settings.chip.c_str());
  // The project's mask options, as the builder hands them to the wizard (chip name first, then the
  // option bytes): the chip's defaults, then the project's [MASK OPTION] values. Without them the
  // option bytes stay 0 and the IR output on BP0.3 counts as enabled.
  Module maskOption("MaskOptionK720.dll");
  typedef int (*PFN_SaveOptionEx)(I_CUIniFile*, const char*, const unsigned char*);
  auto saveMask = maskOption.Find<PFN_SaveOptionEx>("SaveOptionEx");
  std::vector<unsigned char> maskBytes;
  {
    typedef int (*PFN_GetOptionBufferSize)(const char*, int*);
    typedef int (*PFN_InitOption)(const char*, unsigned char*);
    typedef int (*PFN_LoadOptionEx)(I_CUIniFile*, const char*, unsigned char*);
    auto size = maskOption.Find<PFN_GetOptionBufferSize>("GetOptionBufferSize");
    auto init = maskOption.Find<PFN_InitOption>("InitOption");
    auto load = maskOption.Find<PFN_LoadOptionEx>("LoadOptionEx");
    const char* chip = setup.settings.chip.c_str();
    int n = 0;
    if (size && init && size(chip, &n) && n >= 9 && n < 4096) {
      maskBytes.assign(static_cast<size_t>(n), 0);
      init(chip, maskBytes.data());
      if (load) load(&store, chip, maskBytes.data());
      extend.SetMaskOption(0, maskBytes.data());
    }
  }
  extend.Load(&store);
  Module library("TFWizard720.dll");
  auto create = library.Find<PFN_CreateWizardServiceInstance>("CreateServiceInstance");
  I_TessformWizard* wizard = nullptr;
  if (!create || !create(1, &wizard) || !wizard) {
    host.TakeExtendInfoAgent();
    return kExitFailed;
  }
  wizard->SetFullMode(setup.settings.projectType == 2 ? 1 : 0);
  wizard->Initialize(window.GetSafeHwnd(), setup.settings.chip.c_str());
  // Part 10, the wizard's result object, is made first and handed to the project's information with
  // the project folder and the code node, as the shell does; the state pages need it.
  wizard->CreatePages(nullptr, nullptr, nullptr, &host, 0);
  void* part10 = nullptr;
  if (host.QueryPart(kPartAttached10, &part10) && part10) {
    auto* result = static_cast<I_AppWizard*>(part10);
    result->SetProjectFolder(setup.settings.folderText.c_str());
    if (!setup.project.nodes.empty()) result->SetHost(setup.project.nodes[0].get());
  }
  constexpr int kTabHeight = 24;
  HostFrame pagesFrame("Wizard - " + Leaf(path), 560, 400, WS_CLIPCHILDREN);
  HWND frame = pagesFrame.get();
  HWND tabs = ui::create_window(WC_TABCONTROL, "", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | TCS_FIXEDWIDTH,
                                RECT{0, 0, 560, kTabHeight}, frame, 1);
  // Tabs wide enough for the longest title ("Audio Synthesizer").
  SendMessage(tabs, TCM_SETITEMSIZE, 0, MAKELPARAM(150, 0));
  // The pages are the frame's own children below the tabs, so that their scroll bars are the
  // frame's children's bars (a person's press on them works them).
  HWND pages[4] = {};
  char titles[kWizardTitleBufferSize] = {};
  const int count = std::min(wizard->CreatePages(frame, pages, titles, &host, 0), 4);
  std::printf("Pages: %s\n", titles);
  std::fflush(stdout);
  Settle(1500);
  std::vector<std::string> names;
  for (const char* t = titles; *t;) {
    const char* comma = std::strchr(t, ',');
    names.emplace_back(t, comma ? static_cast<size_t>(comma - t) : std::strlen(t));
    t = comma ? comma + 1 : t + std::strlen(t);
  }
  // The frame takes the largest page; each page fills it.
  int width = 0, height = 0;
  for (int i = 0; i < count; ++i) {
    RECT r{};
    if (pages[i] && GetWindowRect(pages[i], &r)) {
      width = std::max(width, static_cast<int>(r.right - r.left));
      height = std::max(height, static_cast<int>(r.bottom - r.top));
    }
  }
  if (width < 200) width = 560;
  if (height < 100) height = 400 - kTabHeight;
  pagesFrame.Resize(width, kTabHeight + height);
  MoveWindow(tabs, 0, 0, width, kTabHeight, TRUE);
  for (int i = 0; i < count; ++i) {
    if (pages[i]) MoveWindow(pages[i], 0, kTabHeight, width, height, TRUE);
    TCITEM item{};
    item.mask = TCIF_TEXT;
    std::string name = i < static_cast<int>(names.size()) ? names[static_cast<size_t>(i)] : std::string();
    item.pszText = name.data();
    TabCtrl_InsertItem(tabs, i, &item);
  }
  pagesFrame.onSize = [&](int w, int h) {
    MoveWindow(tabs, 0, 0, w, kTabHeight, TRUE);
    for (int i = 0; i < count; ++i)
      if (pages[i]) MoveWindow(pages[i], 0, kTabHeight, w, std::max(0, h - kTabHeight), TRUE);
  };
  int shown = -1;
  auto showPage = [&](int index) {
    if (index < 0 || index >= count) return;
    shown = index;
    TabCtrl_SetCurSel(tabs, index);
    for (int i = 0; i < count; ++i)
      if (pages[i]) ::ShowWindow(pages[i], i == index ? SW_SHOW : SW_HIDE);
    std::printf("Page: %s\n", names[static_cast<size_t>(index)].c_str());
    std::fflush(stdout);
  };
  for (int i = 0; i < count && i < static_cast<int>(names.size()); ++i)
    if (names[static_cast<size_t>(i)] == page) showPage(i);
  if (shown < 0) {
    Message("no page " + page);
    wizard->DestroyPages(0);
    wizard->Release();
    host.TakeExtendInfoAgent();
    return kExitFailed;
  }
  char buffer[kWizardMessageBufferSize] = {};
  int checked = 0, applied = 0, applies = 0;
  // Check and Apply: what Apply changed is written into the project.
  auto apply = [&] {
    ++applies;
    char* message = buffer;
    int code = 0;
    buffer[0] = '\0';
    checked = wizard->CheckPages(&code, &message);
    std::printf("Check: %d, code %d%s%s\n", checked, code, *buffer ? ": " : "", buffer);
    int step = 64;
    buffer[0] = '\0';
    applied = checked ? wizard->ApplyPages(&step, &message) : 0;
    if (checked) std::printf("Apply: %d, step %d%s%s\n", applied, step, *buffer ? ": " : "", buffer);
    if (applied) {
      C_CUIniFile saved(path.c_str());
      saved.Load();
      // The mask options the pages changed (the mask-option editor, the IR output, the clock
      // divider) go back into the project's option bytes as the builder takes them back.
      bool maskSaved = true;
      if (saveMask && maskBytes.size() >= kOptionByteCount) {
        TakeBackOptionBits(setup.settings.chip.c_str(), extend.GetOptionBytes(), maskBytes.data());
        maskSaved = saveMask(&saved, setup.settings.chip.c_str(), maskBytes.data()) != 0;
      }
      if (!host.KestrulInfo().Save(&saved) || !host.SynthLibConfig().Save(&saved) || !host.PinMap().Save(&saved) ||
          !extend.Save(&saved) || !maskSaved || !cu_ini::SaveKeepingLayout(saved)) {
        Message("cannot write " + path);
        applied = 0;
      }
    }
    std::fflush(stdout);
  };
  int pictures = 0;
  bool ok = true;
  pagesFrame.onNotify = [&](NMHDR* n) -> LRESULT {
    if (n->hwndFrom == tabs && n->code == TCN_SELCHANGE) showPage(TabCtrl_GetCurSel(tabs));
    return 0;
  };
  pagesFrame.onCommand = [&](UINT id, UINT, HWND from) {
    if (id == kCommandNextPage) showPage((shown + 1) % count);
    if (id == kCommandPreviousPage) showPage((shown + count - 1) % count);
    if (id == kCommandApply) apply();
    if (id == kCommandCapture) ok = Capture(frame, NextPicture(png, &pictures)) && ok;
    if (from || id == kCommandNextPage || id == kCommandPreviousPage || id == kCommandApply || id == kCommandCapture ||
        shown < 0 || !pages[shown])
      return;
    // Any other command is a press on the shown page's button of that id.
    if (HWND button = GetDlgItem(pages[shown], static_cast<int>(id)))
      SendMessage(pages[shown], WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(button));
  };
  pagesFrame.Show();
  msg::pump_messages();
  ok = Capture(frame, NextPicture(png, &pictures)) && ok;
  pagesFrame.Run();
  pagesFrame.onCommand = nullptr;
  pagesFrame.onNotify = nullptr;
  pagesFrame.onSize = nullptr;
  if (!applies) apply();
  wizard->DestroyPages(0);
  wizard->Release();
  msg::pump_messages();
  host.TakeExtendInfoAgent();
  if (!ok) return kExitFailed;
  std::printf("%s\n", png.c_str());
  return checked && applied ? kExitOk : kExitFailed;
}

namespace {

// A node's context menu as a line: its items in order, greyed ones in brackets.
std::string MenuLine(HMENU menu, std::vector<UINT>* ids = nullptr) {
  std::string line;
  for (int i = 0; i < GetMenuItemCount(menu); ++i) {
    UINT state = GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION);
    if (state & MF_SEPARATOR) continue;
    char text[128] = {};
    GetMenuString(menu, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
    bool grey = (state & (MF_GRAYED | MF_DISABLED)) != 0;
    line += std::string(line.empty() ? "" : ", ") + (grey ? "[" : "") + text + (grey ? "]" : "");
    if (ids) ids->push_back(GetMenuItemID(menu, i));
  }
  return line;
}

// The project tree in the tree window: every node under its parent, expanded, listed on stdout.
void FillProjectTree(HWND tree, I_SvTreeNode* node, HTREEITEM parent, int depth, bool print) {
  TVINSERTSTRUCT insert{};
  insert.hParent = parent;
  insert.hInsertAfter = TVI_LAST;
  insert.item.mask = TVIF_TEXT | TVIF_PARAM | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
  std::string label = node->GetLabel() ? node->GetLabel() : "";
  insert.item.pszText = label.data();
  insert.item.lParam = reinterpret_cast<LPARAM>(node);
  // The node's picture in the shell's image list, selected or not.
  insert.item.iImage = insert.item.iSelectedImage = node->GetImageIndex();
  HTREEITEM item = TreeView_InsertItem(tree, &insert);
  if (print) {
    HMENU menu = CreatePopupMenu();
    const bool hasMenu = node->BuildMenu(menu) != 0;
    // The image the tree shows for the node.
    TVITEM shown{};
    shown.mask = TVIF_IMAGE;
    shown.hItem = item;
    TreeView_GetItem(tree, &shown);
    std::printf("node: %s%s (image %d)%s%s\n", std::string(static_cast<size_t>(2 * depth), ' ').c_str(), label.c_str(),
                shown.iImage, hasMenu ? " menu: " : "", hasMenu ? MenuLine(menu).c_str() : "");
    DestroyMenu(menu);
  }
  for (int i = 0; i < node->GetChildCount(); ++i)
    if (I_SvTreeNode* child = node->GetChild(i)) FillProjectTree(tree, child, item, depth + 1, print);
  TreeView_Expand(tree, item, TVE_EXPAND);
}

I_SvTreeNode* NodeOf(HWND tree, HTREEITEM item) {
  TVITEM it{};
  it.mask = TVIF_PARAM;
  it.hItem = item;
  return item && TreeView_GetItem(tree, &it) ? reinterpret_cast<I_SvTreeNode*>(it.lParam) : nullptr;
}

// Owner messages of the project tree's commands, answered as the shell answers them.
constexpr UINT kShellBuild = 14081, kShellRebuild = 14082, kShellClean = 14085, kShellOptions = 13575;

}  // namespace

int CommandTree(const Args& args) {
  std::string path, png;
  if (!ShowArgs(args, "tree", "_tree.png", &path, &png)) return kExitUsage;
  C_HostMainWindow window;
  AppMainWindow main(window.GetSafeHwnd());
  // The tree goes after the project is closed (the close writes the project's history), and before
  // the wrapper is freed: its code deletes the tree.
  Module wrapper("SvIDEWrap.dll");
  std::unique_ptr<I_SvTreeNode> root;
  OpenedProject project(wrapper, path, window.GetSafeHwnd());
  if (!project) return kExitFailed;
  root.reset(static_cast<I_SvTreeNode*>(project->CreateProjectTree()));
  if (!root) {
    Message("the project wrapper made no project tree");
    return kExitFailed;
  }
  constexpr int kWidth = 300, kHeight = 360;
  // The shell's node pictures; a tree never frees its image list, so it outlives the frame.
  std::unique_ptr<HIMAGELIST__, BOOL (*)(HIMAGELIST)> images(CreateNodeImageList(), &ImageList_Destroy);
  HostFrame host("Project - " + Leaf(path), kWidth, kHeight, WS_CLIPCHILDREN);
  HWND frame = host.get();
  HWND tree = ui::create_window(
      WC_TREEVIEW, "",
      WS_CHILD | WS_VISIBLE | WS_BORDER | TVS_HASLINES | TVS_HASBUTTONS | TVS_LINESATROOT | TVS_SHOWSELALWAYS,
      RECT{0, 0, kWidth, kHeight}, frame, 1);
  TreeView_SetImageList(tree, images.get(), TVSIL_NORMAL);
  auto refill = [&](bool print) {
    TreeView_DeleteAllItems(tree);
    FillProjectTree(tree, root.get(), nullptr, 0, print);
    TreeView_SelectItem(tree, TreeView_GetRoot(tree));
    std::fflush(stdout);
  };
  refill(true);
  // The shell's answers to the nodes' commands.
  window.onMessage = [&](UINT m, WPARAM w, LPARAM) -> bool {
    if (m == kShellBuild || m == kShellRebuild) {
      std::printf("shell: %s\n", m == kShellBuild ? "build" : "rebuild");
      std::fflush(stdout);
      Args build{path};
      if (m == kShellRebuild) build.push_back("--rebuild");
      CommandBuild(build);
      return true;
    }
    if (m == kShellClean) {
      std::printf("shell: clean\n");
      std::fflush(stdout);
      CommandClean({path});
      return true;
    }
    if (m == kShellOptions) {
      std::printf("shell: options\n");
      std::fflush(stdout);
      Module dialogs("SvIDEOptionDlg.dll");
      if (auto show = dialogs.Find<PFN_ShowOptionDlg>("ShowOptionDlg")) show(project.get(), window.GetSafeHwnd());
      return true;
    }
    (void)w;
    return false;
  };
  int pictures = 0;
  bool ok = true;
  auto select = [&](UINT code) {
    HTREEITEM now = TreeView_GetSelection(tree);
    HTREEITEM next = TreeView_GetNextItem(tree, now, code);
    if (!next) return;
    TreeView_SelectItem(tree, next);
    if (I_SvTreeNode* n = NodeOf(tree, next)) std::printf("selected: %s\n", n->GetLabel() ? n->GetLabel() : "");
    std::fflush(stdout);
  };
  auto contextMenu = [&] {
    HTREEITEM item = TreeView_GetSelection(tree);
    I_SvTreeNode* node = NodeOf(tree, item);
    if (!node) return;
    HMENU menu = CreatePopupMenu();
    if (!node->BuildMenu(menu)) {
      DestroyMenu(menu);
      std::printf("no menu: %s\n", node->GetLabel() ? node->GetLabel() : "");
      std::fflush(stdout);
      return;
    }
    RECT r{};
    TreeView_GetItemRect(tree, item, &r, TRUE);
    POINT at{r.left, r.bottom};
    ClientToScreen(tree, &at);
    UINT id = static_cast<UINT>(TrackPopupMenu(menu, TPM_RETURNCMD | TPM_LEFTALIGN, at.x, at.y, 0, frame, nullptr));
    char text[128] = {};
    if (id) GetMenuString(menu, id, text, sizeof text, MF_BYCOMMAND);
    DestroyMenu(menu);
    if (!id) return;
    std::printf("command: %s: %s\n", node->GetLabel() ? node->GetLabel() : "", text);
    std::fflush(stdout);
    node->OnCommand(id, tree);
    msg::pump_messages();
    // The command may have changed the project: the tree is shown afresh.
    refill(true);
  };
  host.onCommand = [&](UINT id, UINT, HWND) {
    if (id == kCommandNextPage) select(TVGN_NEXTVISIBLE);
    if (id == kCommandPreviousPage) select(TVGN_PREVIOUSVISIBLE);
    if (id == kCommandApply) contextMenu();
    if (id == kCommandCapture) ok = Capture(frame, NextPicture(png, &pictures)) && ok;
  };
  host.onNotify = [&](NMHDR* n) -> LRESULT {
    // A person's right click opens the node's menu.
    if (n->hwndFrom == tree && n->code == NM_RCLICK) {
      TVHITTESTINFO hit{};
      GetCursorPos(&hit.pt);
      ScreenToClient(tree, &hit.pt);
      if (HTREEITEM item = TreeView_HitTest(tree, &hit)) TreeView_SelectItem(tree, item);
      contextMenu();
      return 1;
    }
    return 0;
  };
  host.Show();
  msg::pump_messages();
  ok = Capture(frame, NextPicture(png, &pictures)) && ok;
  host.Run();
  host.onCommand = nullptr;
  host.onNotify = nullptr;
  window.onMessage = nullptr;
  for (const std::string& e : uihost::errors()) Message(e);
  if (!ok) return kExitFailed;
  std::printf("%s\n", png.c_str());
  return kExitOk;
}

namespace {

// The project's breakpoint table beside it: a line a breakpoint, tab-separated: "source", enabled,
// line, file, condition, skip count; or "address", enabled, bank, offset, condition, skip count.
std::string BreakpointFile(const std::string& project) { return Folder(project) + "/" + Stem(project) + ".bpt"; }

std::vector<std::string> Split(const std::string& line) {
  std::vector<std::string> f;
  size_t start = 0;
  for (;;) {
    size_t tab = line.find('\t', start);
    f.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
    if (tab == std::string::npos) break;
    start = tab + 1;
  }
  return f;
}

bool LoadBreakpoints(const std::string& path, C_HostBreakPointTable& table) {
  std::string text;
  if (!pfs::IsRegularFile(path)) return true;
  if (!pfs::ReadTextFile(path, text)) return false;
  std::istringstream in(text);
  int lineNo = 0;
  for (std::string line; std::getline(in, line);) {
    ++lineNo;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == ';') continue;
    std::vector<std::string> f = Split(line);
    if (f.size() != 6 || (f[0] != "source" && f[0] != "address")) {
      Message(path + ": line " + std::to_string(lineNo) + " is no breakpoint");
      return false;
    }
    C_HostBreakPoint* bp = f[0] == "source"
                               ? C_HostBreakPoint::Source(f[3], std::atoi(f[2].c_str()))
                               : C_HostBreakPoint::Address(std::atoi(f[2].c_str()), std::atoi(f[3].c_str()));
    bp->enabled = f[1] == "0" ? 0 : 1;
    bp->condition.expression = f[4];
    bp->condition.skipCount = std::atoi(f[5].c_str());
    table.Append(bp);
  }
  return true;
}

std::string BreakpointLine(const C_HostBreakPoint& bp) {
  const bool source = bp.kind == DBGINFO_KIND_SOURCE;
  return std::string(source ? "source" : "address") + "\t" + (bp.enabled ? "1" : "0") + "\t" +
         (source ? std::to_string(bp.line) + "\t" + bp.file
                 : std::to_string(bp.bank) + "\t" + std::to_string(bp.offset)) +
         "\t" + bp.condition.expression + "\t" + std::to_string(bp.condition.skipCount);
}

}  // namespace

int CommandBreakpoints(const Args& args) {
  std::string path, png;
  if (!ShowArgs(args, "breakpoints", "_breakpoints.png", &path, &png)) return kExitUsage;
  if (!pfs::IsRegularFile(path)) {
    Message("no project file " + path);
    return kExitFailed;
  }
  C_HostMainWindow window;
  AppMainWindow main(window.GetSafeHwnd());
  const std::string file = BreakpointFile(path);
  C_HostDebugger debugger;
  if (!LoadBreakpoints(file, debugger.Table())) return kExitFailed;
  CoInitialize(nullptr);
  int result = kExitOk;
  {
    // As the shell: the component by its class id, else the module's plain factory.
    HRESULT made = debugger.CreateByClassId();
    const char* how = "component";
    if (FAILED(made) || !debugger.Component()) {
      how = "plain factory";
      if (!debugger.CreateByFactory()) {
        Message("the breakpoint editor Sentrel could not be made");
        CoUninitialize();
        return kExitFailed;
      }
    }
    std::printf("Editor: %s\n", how);
    std::string captured, error;
    const bool answers = display::Shown() || uihost::installed();
    std::unique_ptr<uihost::ScopedScript> own;
    if (!answers) {
      // Headless: the dialog is captured while it is up and cancelled.
      own = std::make_unique<uihost::ScopedScript>();
      uihost::answer_dialog([&](HWND dialog) {
        msg::pump_messages();
        if (ui::CaptureWindowToPng(dialog, png, &error)) captured = png;
        return IDCANCEL;
      });
    }
    HRESULT hr = debugger.EditBreakPoints();
    for (const std::string& e : uihost::errors()) Message(e);
    if (hr == S_OK) {
      std::string text = "; SvIDE's breakpoints of " + Leaf(path) + "\n";
      for (int i = 0; i < debugger.Table().Count(); ++i) text += BreakpointLine(*debugger.Table().At(i)) + "\n";
      if (!pfs::WriteTextFileAtomic(file, text)) {
        Message("cannot write " + file);
        result = kExitFailed;
      }
    }
    for (int i = 0; i < debugger.Table().Count(); ++i)
      std::printf("%s\n", BreakpointLine(*debugger.Table().At(i)).c_str());
    std::printf("Dialog: %s\n", hr == S_OK ? "OK" : "Cancel");
    if (!answers) {
      if (captured.empty()) {
        Message("the breakpoint dialog was not shown" + (error.empty() ? std::string() : ": " + error));
        result = kExitFailed;
      } else {
        std::printf("%s\n", captured.c_str());
      }
    }
    debugger.ReleaseEditor();
  }
  CoUninitialize();
  std::fflush(stdout);
  return result;
}

}  // namespace svide_shell
