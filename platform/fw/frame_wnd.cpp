// Frame window: view creation and layout, routing of commands, update-UI of menus and bars, closing; our tool, status and menu bars.
#include "platform/fw/frame_wnd.h"

#include <algorithm>

#include "platform/fw/win_app.h"
#include "platform/module/resources.h"

namespace fw {

// Runs the frame window: it creates the view, lays out the bars around it, routes commands and
// keeps menus and bars in step with command state. LoadFrame or Create leads to OnCreate, which
// makes the view from the CCreateContext and then does the first layout. Bars register with their
// frame when created, and that one list drives layout, idle updates and lookup by id. For state
// updates a CCmdUI object stands for a button, pane or menu item, so one handler can serve them
// all. On destruction the frame releases its menu and accelerators and finally deletes itself.
void register_toolbar(HMODULE module, const ToolBarTemplate* tmpl) {
  if (tmpl) sys::RegisterResource(module, RT_TOOLBAR, tmpl->id, tmpl, sizeof(ToolBarTemplate));
}

const ToolBarTemplate* find_toolbar(HMODULE module, UINT id) {
  sys::ResourceBlob blob;
  // The data is cast straight to ToolBarTemplate, so a blob of any other size under this id counts
  // as not found.
  if (!sys::FindResourceBlob(module, RT_TOOLBAR, id, &blob) || blob.size != sizeof(ToolBarTemplate)) return nullptr;
  return static_cast<const ToolBarTemplate*>(blob.data);
}

}  // namespace fw

namespace {

constexpr int VK_CAPITAL_KEY = 0x14;
constexpr int VK_NUMLOCK_KEY = 0x90;
constexpr int VK_SCROLL_KEY = 0x91;

LPCSTR bar_class() { return AfxRegisterWndClass(0, LoadCursor(nullptr, IDC_ARROW)); }

// Lets a command-update handler act on one tool bar button. CToolBar::OnUpdateCmdUI sets bar once
// and m_nIndex before each update; without bar the calls would go through null.
class CToolCmdUI : public CCmdUI {
 public:
  CToolBar* bar = nullptr;
  void Enable(BOOL on) override {
    m_bEnableChanged = TRUE;
    UINT s = bar->GetButtonStyle(static_cast<int>(m_nIndex)) & ~TBBS_DISABLED;
    bar->SetButtonStyle(static_cast<int>(m_nIndex), on ? s : (s | TBBS_DISABLED));
  }
  void SetCheck(int check) override {
    UINT s = bar->GetButtonStyle(static_cast<int>(m_nIndex)) & ~(TBBS_CHECKED | TBBS_INDETERMINATE);
    // 1 checks the button, 2 makes it indeterminate and any other value clears both marks. The
    // button also takes the check box style from the first call on.
    if (check == 1) s |= TBBS_CHECKED;
    else if (check == 2) s |= TBBS_INDETERMINATE;
    bar->SetButtonStyle(static_cast<int>(m_nIndex), s | TBBS_CHECKBOX);
  }
  void SetText(LPCSTR) override {}
};

// The same adapter for one status bar pane. A check shows as the popped-out style, and here
// SetText does reach the pane, so a handler can supply its text.
class CStatusCmdUI : public CCmdUI {
 public:
  CStatusBar* bar = nullptr;
  void Enable(BOOL on) override {
    m_bEnableChanged = TRUE;
    UINT s = bar->GetPaneStyle(static_cast<int>(m_nIndex)) & ~SBPS_DISABLED;
    bar->SetPaneStyle(static_cast<int>(m_nIndex), on ? s : (s | SBPS_DISABLED));
  }
  void SetCheck(int check) override {
    UINT s = bar->GetPaneStyle(static_cast<int>(m_nIndex)) & ~SBPS_POPOUT;
    bar->SetPaneStyle(static_cast<int>(m_nIndex), check ? (s | SBPS_POPOUT) : s);
  }
  void SetText(LPCSTR text) override { bar->SetPaneText(static_cast<int>(m_nIndex), text); }
};

// Default texts of the key indicators when the program's string table has none.
CString indicator_text(UINT id) {
  CString s;
  // A string in the program's table wins, so the built-in words can be translated.
  if (s.LoadString(id)) return s;
  switch (id) {
    case ID_INDICATOR_CAPS: return "CAP";
    case ID_INDICATOR_NUM: return "NUM";
    case ID_INDICATOR_SCRL: return "SCRL";
    case ID_INDICATOR_EXT: return "EXT";
    default: return CString();
  }
}

// Finds the popup of the menu that holds the command, with its position in its parent.
bool find_popup(HMENU menu, UINT id, HMENU* popup, int* index) {
  int n = GetMenuItemCount(menu);
  for (int i = 0; i < n; ++i) {
    HMENU sub = GetSubMenu(menu, i);
    if (!sub) continue;
    int m = GetMenuItemCount(sub);
    for (int j = 0; j < m; ++j) {
      if (GetMenuItemID(sub, j) == id) {
        *popup = sub;
        *index = i;
        return true;
      }
    }
    // Deeper levels are searched only after the popup's own items. An entry that opens a submenu
    // reports -1 as its id, so it does not match a real command above.
    if (find_popup(sub, id, popup, index)) return true;
  }
  return false;
}

}  // namespace

// ---- control bars -----------------------------------------------------------------------------------
IMPLEMENT_DYNAMIC(CControlBar, CWnd)

BOOL CControlBar::CreateBar(CWnd* pParentWnd, DWORD dwStyle, UINT nID) {
  // Only the bar bits are kept here. Of the caller's style the window itself gets just WS_VISIBLE,
  // and it has no size until the frame's RecalcLayout runs.
  m_dwStyle = dwStyle & (CBRS_ALIGN_ANY | CBRS_TOOLTIPS | CBRS_FLYBY | CBRS_SIZE_DYNAMIC | CBRS_SIZE_FIXED | CBRS_GRIPPER);
  DWORD style = WS_CHILD | (dwStyle & WS_VISIBLE);
  if (!CWnd::CreateEx(0, bar_class(), "", style, 0, 0, 0, 0, pParentWnd ? pParentWnd->m_hWnd : nullptr,
                      reinterpret_cast<HMENU>(static_cast<UINT_PTR>(nID)), nullptr))
    return FALSE;
  // Registering brings the bar into layout, idle updates and lookup by id. Bars are laid out in
  // the order they registered, so creation order decides which top bar lies above the next.
  if (pParentWnd && pParentWnd->IsKindOf(RUNTIME_CLASS(CFrameWnd)))
    static_cast<CFrameWnd*>(pParentWnd)->AddControlBar(this);
  return TRUE;
}

BOOL CControlBar::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  if (message == WM_IDLEUPDATECMDUI) {
    // The owner, when it is a frame, answers for the commands; otherwise the frame around the bar
    // does. With neither, the message is still taken as handled.
    CWnd* owner = GetOwner();
    CFrameWnd* frame = owner && owner->IsKindOf(RUNTIME_CLASS(CFrameWnd)) ? static_cast<CFrameWnd*>(owner)
                                                                           : GetParentFrame();
    if (frame) OnUpdateCmdUI(frame, static_cast<BOOL>(wParam));
    *pResult = 0;
    return TRUE;
  }
  if (message == WM_DESTROY) {
    // The frame keeps plain pointers, so it has to forget the bar before the bar object can go
    // away.
    if (CFrameWnd* frame = GetParentFrame()) frame->RemoveControlBar(this);
  }
  return CWnd::OnWndMsg(message, wParam, lParam, pResult);
}

// ---- tool bar --------------------------------------------------------------------------------------------
IMPLEMENT_DYNAMIC(CToolBar, CControlBar)

BOOL CToolBar::CreateEx(CWnd* pParentWnd, DWORD, DWORD dwStyle, CRect, UINT nID) {
  return CreateBar(pParentWnd, dwStyle, nID);
}

BOOL CToolBar::LoadToolBar(UINT nIDResource) {
  const fw::ToolBarTemplate* t = fw::find_toolbar(AfxGetResourceHandle(), nIDResource);
  // The resource module is tried first, then the program itself, for which the null handle stands.
  if (!t) t = fw::find_toolbar(nullptr, nIDResource);
  if (!t) return FALSE;
  return SetButtons(t->buttons.data(), static_cast<int>(t->buttons.size()));
}

BOOL CToolBar::SetButtons(const UINT* ids, int count) {
  m_buttons.clear();
  // Null ids leave the bar empty. Separators take a slot too, so button indexes count them.
  for (int i = 0; ids && i < count; ++i) {
    Button b;
    b.id = ids[i];
    b.style = ids[i] == ID_SEPARATOR ? TBBS_SEPARATOR : TBBS_BUTTON;
    m_buttons.push_back(b);
  }
  return TRUE;
}

int CToolBar::CommandToIndex(UINT id) const {
  for (int i = 0; i < GetCount(); ++i)
    if (m_buttons[static_cast<size_t>(i)].id == id) return i;
  return -1;
}

UINT CToolBar::GetButtonStyle(int i) const {
  return i >= 0 && i < GetCount() ? m_buttons[static_cast<size_t>(i)].style : 0;
}

void CToolBar::SetButtonStyle(int i, UINT style) {
  if (i >= 0 && i < GetCount()) m_buttons[static_cast<size_t>(i)].style = style;
}

BOOL CToolBar::IsButtonEnabled(UINT id) const {
  int i = CommandToIndex(id);
  // An id that is not on the bar counts as disabled.
  return i >= 0 && !(GetButtonStyle(i) & TBBS_DISABLED);
}

BOOL CToolBar::PressButton(UINT id) {
  // A disabled, unknown or separator id sends nothing. Otherwise the owner gets the WM_COMMAND a
  // menu item would send, with code 0, so one handler serves both.
  if (!IsButtonEnabled(id) || id == ID_SEPARATOR) return FALSE;
  CWnd* owner = GetOwner();
  if (!owner) return FALSE;
  owner->SendMessage(WM_COMMAND, MAKEWPARAM(id, 0), 0);
  return TRUE;
}

void CToolBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) {
  CToolCmdUI state;
  state.bar = this;
  state.m_pOther = this;
  state.m_nIndexMax = static_cast<UINT>(GetCount());
  for (int i = 0; i < GetCount(); ++i) {
    const Button& b = m_buttons[static_cast<size_t>(i)];
    // Separators have no command to ask about, but they keep their index, so m_nIndex still points
    // into m_buttons.
    if (b.style & TBBS_SEPARATOR) continue;
    state.m_nIndex = static_cast<UINT>(i);
    state.m_nID = b.id;
    state.DoUpdate(pTarget, bDisableIfNoHndler);
  }
}

// ---- status bar ----------------------------------------------------------------------------------------
IMPLEMENT_DYNAMIC(CStatusBar, CControlBar)

BOOL CStatusBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID) {
  if (!(dwStyle & CBRS_ALIGN_ANY)) dwStyle |= CBRS_BOTTOM;  // a status bar sits at the bottom
  return CreateBar(pParentWnd, dwStyle, nID);
}

BOOL CStatusBar::SetIndicators(const UINT* ids, int count) {
  m_panes.clear();
  for (int i = 0; ids && i < count; ++i) {
    Pane p;
    p.id = ids[i];
    if (p.id == ID_SEPARATOR) {
      // A separator in first place becomes the stretching pane for messages; a later one is an
      // empty pane that stays at width 0 until SetPaneInfo gives it one.
      p.style = i == 0 ? (SBPS_STRETCH | SBPS_NOBORDERS) : SBPS_NORMAL;
    } else {
      p.text = indicator_text(p.id);
    }
    // Wide enough for the text and the pane's border and inset.
    p.cxWidth = p.text.IsEmpty() ? 0 : fw::BarTextWidth(static_cast<LPCSTR>(p.text)) + 8;
    m_panes.push_back(p);
  }
  return TRUE;
}

void CStatusBar::SetPaneInfo(int i, UINT nID, UINT nStyle, int cxWidth) {
  if (i < 0 || i >= GetCount()) return;
  Pane& p = m_panes[static_cast<size_t>(i)];
  p.id = nID;
  p.style = nStyle;
  p.cxWidth = cxWidth;
}

UINT CStatusBar::GetPaneStyle(int i) const {
  return i >= 0 && i < GetCount() ? m_panes[static_cast<size_t>(i)].style : 0;
}

void CStatusBar::SetPaneStyle(int i, UINT style) {
  if (i >= 0 && i < GetCount()) m_panes[static_cast<size_t>(i)].style = style;
}

BOOL CStatusBar::SetPaneText(int i, LPCSTR text, BOOL) {
  if (i < 0 || i >= GetCount()) return FALSE;
  // The width is not recomputed, so longer text does not widen the pane. Before the window exists
  // the text is only stored.
  m_panes[static_cast<size_t>(i)].text = text;
  if (m_hWnd) Invalidate(FALSE);
  return TRUE;
}

CString CStatusBar::GetPaneText(int i) const {
  return i >= 0 && i < GetCount() ? m_panes[static_cast<size_t>(i)].text : CString();
}

void CStatusBar::GetItemRect(int i, LPRECT r) const {
  if (!r) return;
  *r = RECT{0, 0, 0, 0};
  if (i < 0 || i >= GetCount()) return;
  RECT client{0, 0, 0, 0};
  if (m_hWnd) ::GetClientRect(m_hWnd, &client);
  constexpr int kGap = 2, kInset = 2;
  // Fixed panes from the right edge; the stretching pane takes what is left.
  int right = client.right - kGap;
  // In a client 300 wide with a stretching pane 0 and fixed panes of 40 and 30, pane 2 gets 268 to
  // 298, pane 1 gets 226 to 266, and pane 0 takes 0 to 224.
  std::vector<RECT> rects(m_panes.size());
  int stretch = -1;
  for (int k = GetCount() - 1; k >= 0; --k) {
    const Pane& p = m_panes[static_cast<size_t>(k)];
    if (p.style & SBPS_STRETCH) {
      stretch = k;
      continue;
    }
    rects[static_cast<size_t>(k)] = RECT{right - p.cxWidth, kInset, right, client.bottom - kInset};
    right -= p.cxWidth + kGap;
  }
  if (stretch >= 0) {
    int left = 0;
    for (int k = 0; k < stretch; ++k) left = rects[static_cast<size_t>(k)].right + kGap;
    rects[static_cast<size_t>(stretch)] = RECT{left, kInset, std::max(left, right), client.bottom - kInset};
  }
  *r = rects[static_cast<size_t>(i)];
}

void CStatusBar::OnSize(UINT nType, int cx, int cy) { CControlBar::OnSize(nType, cx, cy); }

void CStatusBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL) {
  CStatusCmdUI state;
  state.bar = this;
  state.m_pOther = this;
  state.m_nIndexMax = static_cast<UINT>(GetCount());
  for (int i = 0; i < GetCount(); ++i) {
    state.m_nIndex = static_cast<UINT>(i);
    state.m_nID = m_panes[static_cast<size_t>(i)].id;
    state.DoUpdate(pTarget, FALSE);  // panes without a handler stay as they are
  }
}

// ---- menu bar -------------------------------------------------------------------------------------------
BOOL CMenuBar::LoadMenu(CFrameWnd* pFrame, UINT nIDResource) {
  HMENU h = ::LoadMenu(AfxGetResourceHandle(), MAKEINTRESOURCE(nIDResource));
  if (!h) h = ::LoadMenu(nullptr, MAKEINTRESOURCE(nIDResource));
  return h ? Attach(pFrame, h) : FALSE;
}

BOOL CMenuBar::Attach(CFrameWnd* pFrame, HMENU hMenu) {
  if (!pFrame || !hMenu) return FALSE;
  m_pFrame = pFrame;
  m_hMenu = hMenu;
  ::SetMenu(pFrame->m_hWnd, hMenu);
  return TRUE;
}

// ---- frame ------------------------------------------------------------------------------------------------
IMPLEMENT_DYNCREATE(CFrameWnd, CWnd)

BEGIN_MESSAGE_MAP(CFrameWnd, CWnd)
  ON_UPDATE_COMMAND_UI(ID_INDICATOR_CAPS, OnUpdateKeyIndicator)
  ON_UPDATE_COMMAND_UI(ID_INDICATOR_NUM, OnUpdateKeyIndicator)
  ON_UPDATE_COMMAND_UI(ID_INDICATOR_SCRL, OnUpdateKeyIndicator)
  ON_UPDATE_COMMAND_UI(ID_VIEW_STATUS_BAR, OnUpdateControlBarMenu)
  ON_UPDATE_COMMAND_UI(ID_VIEW_TOOLBAR, OnUpdateControlBarMenu)
  ON_COMMAND_EX(ID_VIEW_STATUS_BAR, OnBarCheck)
  ON_COMMAND_EX(ID_VIEW_TOOLBAR, OnBarCheck)
END_MESSAGE_MAP()

CFrameWnd::CFrameWnd() = default;
CFrameWnd::~CFrameWnd() = default;

BOOL CFrameWnd::PreCreateWindow(CREATESTRUCT& cs) {
  // A class named by the caller is kept. The default one carries CS_DBLCLKS, without which the
  // window would get no double-click messages.
  if (!cs.lpszClass) cs.lpszClass = AfxRegisterWndClass(CS_DBLCLKS, LoadCursor(nullptr, IDC_ARROW));
  return TRUE;
}

BOOL CFrameWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd, CCreateContext* pContext) {
  m_nIDHelp = nIDResource;
  CString docString;
  docString.LoadString(nIDResource);
  // The string may be a whole document string with several fields; only the first is the frame's
  // title, so "Editor\nDoc" gives "Editor".
  int nl = docString.Find('\n');
  m_strTitle = nl < 0 ? docString : docString.Left(nl);
  CMenu menu;
  // Detach keeps the menu alive after the local CMenu goes. The frame owns the handle from here,
  // and OnDestroy destroys it.
  if (menu.LoadMenu(nIDResource)) m_hMenuDefault = menu.Detach();
  // A table loaded before this call stays in force, since a frame holds only one.
  if (!m_hAccelTable) LoadAccelTable(nIDResource);
  return CreateEx(0, nullptr, m_strTitle, dwDefaultStyle, 0, 0, 640, 480, pParentWnd ? pParentWnd->m_hWnd : nullptr,
                  m_hMenuDefault, pContext);
}

BOOL CFrameWnd::Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                       LPCSTR lpszMenuName, DWORD dwExStyle, CCreateContext* pContext) {
  m_strTitle = lpszWindowName;
  if (lpszMenuName) {
    CMenu menu;
    if (menu.LoadMenu(lpszMenuName)) m_hMenuDefault = menu.Detach();
  }
  return CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, rect.left, rect.top, rect.right - rect.left,
                  rect.bottom - rect.top, pParentWnd ? pParentWnd->m_hWnd : nullptr, m_hMenuDefault, pContext);
}

int CFrameWnd::OnCreate(LPCREATESTRUCT lpcs) {
  if (CWnd::OnCreate(lpcs) == -1) return -1;
  // The menu given at creation becomes the window's menu bar.
  if (m_hMenuDefault && !::GetMenu(m_hWnd)) ::SetMenu(m_hWnd, m_hMenuDefault);
  auto* context = lpcs ? static_cast<CCreateContext*>(lpcs->lpCreateParams) : nullptr;
  // Returning -1 makes the window's creation fail, so a frame without its view does not come up.
  // The layout has to follow this call, because the view is created with an empty rectangle.
  if (!OnCreateClient(lpcs, context)) return -1;
  RecalcLayout();
  return 0;
}

BOOL CFrameWnd::OnCreateClient(LPCREATESTRUCT, CCreateContext* pContext) {
  // RecalcLayout and InitialUpdateFrame find the view by this id. With no context or no view class
  // the frame is made without a view, which is not a failure.
  if (pContext && pContext->m_pNewViewClass) return CreateView(pContext, AFX_IDW_PANE_FIRST) != nullptr;
  return TRUE;
}

CWnd* CFrameWnd::CreateView(CCreateContext* pContext, UINT nID) {
  if (!pContext || !pContext->m_pNewViewClass) return nullptr;
  auto* view = dynamic_cast<CWnd*>(pContext->m_pNewViewClass->CreateObject());
  // The cast gives null both when the class makes no object and when the object is not a window.
  if (!view) return nullptr;
  // A view that fails to be made cleans up after itself (PostNcDestroy).
  if (!view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), this, nID, pContext)) return nullptr;
  return view;
}

void CFrameWnd::SetActiveView(CView* pViewNew, BOOL bNotify) {
  CView* old = m_pViewActive;
  if (old == pViewNew) return;
  // The pointer changes before either notice goes out, so a view that asks the frame while being
  // notified already sees the new one.
  m_pViewActive = pViewNew;
  if (bNotify && old) old->OnActivateView(FALSE, pViewNew, old);
  if (bNotify && pViewNew) pViewNew->OnActivateView(TRUE, pViewNew, old);
}

CDocument* CFrameWnd::GetActiveDocument() {
  CView* v = GetActiveView();
  return v ? v->GetDocument() : nullptr;
}

void CFrameWnd::InitialUpdateFrame(CDocument* pDoc, BOOL bMakeVisible) {
  CView* view = GetActiveView();
  if (!view) {
    CWnd* pane = GetDescendantWindow(AFX_IDW_PANE_FIRST, TRUE);
    if (pane && pane->IsKindOf(RUNTIME_CLASS(CView))) {
      view = static_cast<CView*>(pane);
      // Set without a notice, because the view should be activated only after its
      // WM_INITIALUPDATE, which is sent below.
      SetActiveView(view, FALSE);
    }
  }
  if (bMakeVisible) {
    // The views take in the document before the frame is shown. When bMakeVisible is FALSE no
    // initial update is sent, and only the active view and the caption are set.
    SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE, TRUE);
    ActivateFrame();
    if (view) view->OnActivateView(TRUE, view, view);
  }
  (void)pDoc;
  OnUpdateFrameTitle(TRUE);
}

void CFrameWnd::ActivateFrame(int nCmdShow) {
  // -1 leaves the choice to the frame: SW_SHOW, except that the main window, while still hidden,
  // follows the application's m_nCmdShow, so a start asked for as minimized is respected.
  if (nCmdShow == -1) {
    nCmdShow = SW_SHOW;
    CWinApp* app = AfxGetApp();
    if (app && app->m_pMainWnd == this && !IsWindowVisible()) nCmdShow = app->m_nCmdShow;
  }
  ShowWindow(nCmdShow);
  ::SetActiveWindow(m_hWnd);
}

void CFrameWnd::OnUpdateFrameTitle(BOOL bAddToTitle) {
  if (!m_hWnd) return;
  CDocument* doc = GetActiveDocument();
  CString title = m_strTitle;
  // With the document title "a.txt" and the frame title "Editor" the caption reads "a.txt -
  // Editor". Without the style, the document or its title it stays "Editor".
  if (bAddToTitle && (GetStyle() & FWS_ADDTOTITLE) && doc && !doc->GetTitle().IsEmpty())
    title = m_strTitle.IsEmpty() ? doc->GetTitle() : doc->GetTitle() + " - " + m_strTitle;
  SetWindowText(title);
}

void CFrameWnd::RecalcLayout(BOOL) {
  if (!m_hWnd) return;
  RECT client;
  ::GetClientRect(m_hWnd, &client);
  // This area shrinks bar by bar, and the view gets the remainder. In a 640 by 480 client a tool
  // bar 28 high and a bottom bar 20 high leave the view at y 28 with a height of 432. Hidden bars
  // take no room.
  RECT rest = client;
  for (CControlBar* bar : m_listControlBars) {
    if (!bar->m_hWnd || !(bar->GetStyle() & WS_VISIBLE)) continue;
    int h = bar->CalcHeight();
    if (bar->GetBarStyle() & CBRS_ALIGN_BOTTOM) {
      bar->MoveWindow(rest.left, rest.bottom - h, rest.right - rest.left, h, TRUE);
      rest.bottom -= h;
    } else {
      bar->MoveWindow(rest.left, rest.top, rest.right - rest.left, h, TRUE);
      rest.top += h;
    }
  }
  if (HWND pane = ::GetDlgItem(m_hWnd, AFX_IDW_PANE_FIRST))
    ::MoveWindow(pane, rest.left, rest.top, std::max<LONG>(0, rest.right - rest.left),
                 std::max<LONG>(0, rest.bottom - rest.top), TRUE);
}

void CFrameWnd::AddControlBar(CControlBar* pBar) {
  if (std::find(m_listControlBars.begin(), m_listControlBars.end(), pBar) == m_listControlBars.end())
    m_listControlBars.push_back(pBar);
}

void CFrameWnd::RemoveControlBar(CControlBar* pBar) {
  m_listControlBars.erase(std::remove(m_listControlBars.begin(), m_listControlBars.end(), pBar),
                          m_listControlBars.end());
}

CControlBar* CFrameWnd::GetControlBar(UINT nID) {
  // Bars are matched by window id, so a bar toggled by ID_VIEW_TOOLBAR or ID_VIEW_STATUS_BAR must
  // be created with that same id to be found.
  for (CControlBar* bar : m_listControlBars)
    if (bar->m_hWnd && static_cast<UINT>(bar->GetDlgCtrlID()) == nID) return bar;
  return nullptr;
}

void CFrameWnd::ShowControlBar(CControlBar* pBar, BOOL bShow, BOOL) {
  if (!pBar || !pBar->m_hWnd) return;
  pBar->ShowWindow(bShow ? SW_SHOW : SW_HIDE);
  // Showing or hiding alone moves nothing else; the new layout gives the freed room to the view or
  // takes it back.
  RecalcLayout();
}

CWnd* CFrameWnd::GetMessageBar() { return GetControlBar(AFX_IDW_STATUS_BAR); }

void CFrameWnd::SetMessageText(LPCSTR lpszText) {
  CWnd* bar = GetMessageBar();
  // The message goes to pane 0. With no status bar under the standard id the text is dropped.
  if (bar && bar->IsKindOf(RUNTIME_CLASS(CStatusBar))) static_cast<CStatusBar*>(bar)->SetPaneText(0, lpszText);
}

void CFrameWnd::OnIdleUpdateCmdUI() {
  // Update handlers may create or destroy bars, so the loop runs on a copy and calls only bars
  // that are still registered.
  std::vector<CControlBar*> bars = m_listControlBars;
  for (CControlBar* bar : bars)
    if (std::find(m_listControlBars.begin(), m_listControlBars.end(), bar) != m_listControlBars.end())
      bar->OnUpdateCmdUI(this, TRUE);
}

BOOL CFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  // The order decides who wins: a handler in the active view hides one in the frame, and the
  // application is asked last.
  if (CView* view = GetActiveView(); view && view->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  CWinApp* app = AfxGetApp();
  return app && app->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

namespace {
// The high bit means the key is held down; the toggle state that OnUpdateKeyIndicator reads is the
// low bit.
bool key_down(int vk) { return (GetKeyState(vk) & 0x8000) != 0; }

// The command of the table entry the key message stands for (0 when none), by the rules the
// window layer's translation uses.
UINT accel_command(HACCEL table, const MSG* m) {
  bool key = m->message == WM_KEYDOWN || m->message == WM_SYSKEYDOWN;
  bool chr = m->message == WM_CHAR || m->message == WM_SYSCHAR;
  if (!table || (!key && !chr)) return 0;
  // With no buffer the call only returns the number of entries, which sizes the vector for the
  // second call.
  int n = CopyAcceleratorTable(table, nullptr, 0);
  if (n <= 0) return 0;
  std::vector<ACCEL> entries(static_cast<size_t>(n));
  n = CopyAcceleratorTable(table, entries.data(), n);
  entries.resize(static_cast<size_t>(n > 0 ? n : 0));
  bool shift = key_down(VK_SHIFT), ctrl = key_down(VK_CONTROL);
  // The system variants of the key messages count as Alt even when the key state does not show it.
  bool alt = key_down(VK_MENU) || m->message == WM_SYSKEYDOWN || m->message == WM_SYSCHAR;
  for (const ACCEL& a : entries) {
    bool virt = (a.fVirt & FVIRTKEY) != 0;
    // Virtual-key entries match only key-down messages and character entries only character
    // messages, so one key press is not taken twice by the same entry.
    if (virt != key) continue;
    if (a.key != static_cast<WORD>(m->wParam & 0xFFFF)) continue;
    // Shift and Ctrl must agree both ways: an entry for Ctrl+S does not match Ctrl+Shift+S.
    // Character entries skip this test, because the character already reflects Shift.
    if (virt && (((a.fVirt & FSHIFT) != 0) != shift || ((a.fVirt & FCONTROL) != 0) != ctrl)) continue;
    if (((a.fVirt & FALT) != 0) != alt) continue;
    return a.cmd;
  }
  return 0;
}
}  // namespace

BOOL CFrameWnd::LoadAccelTable(LPCSTR lpszResourceName) {
  if (m_hAccelTable) return FALSE;  // one table per frame
  HACCEL h = ::LoadAccelerators(AfxGetResourceHandle(), lpszResourceName);
  if (!h) h = ::LoadAccelerators(nullptr, lpszResourceName);
  m_hAccelTable = h;
  return h != nullptr;
}

BOOL CFrameWnd::PreTranslateMessage(MSG* pMsg) {
  if (CWnd::PreTranslateMessage(pMsg)) return TRUE;
  if (!pMsg || pMsg->message < WM_KEYFIRST || pMsg->message > WM_KEYLAST) return FALSE;
  HACCEL table = GetDefaultAccelerator();
  if (!table) return FALSE;
  // The translation swallows commands whose menu item is grey: bring the item's state up to date
  // first, as opening its popup would.
  if (UINT cmd = accel_command(table, pMsg)) {
    HMENU popup = nullptr;
    int index = 0;
    HMENU bar = ::GetMenu(m_hWnd);
    // The message leads to OnInitMenuPopup, which runs the update handlers for the popup holding
    // the command. The zero high word says that it is not the system menu.
    if (bar && m_bAutoMenuEnable && find_popup(bar, cmd, &popup, &index))
      SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup), MAKELPARAM(index, FALSE));
  }
  return ::TranslateAccelerator(m_hWnd, table, pMsg) != 0;
}

BOOL CFrameWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  if (message == WM_IDLEUPDATECMDUI) {
    OnIdleUpdateCmdUI();
    *pResult = 0;
    return TRUE;
  }
  if (message == WM_SETMESSAGESTRING) {
    // The text pointer travels in lParam; a null one leaves the current message in place.
    if (lParam) SetMessageText(reinterpret_cast<LPCSTR>(lParam));
    *pResult = 0;
    return TRUE;
  }
  return CWnd::OnWndMsg(message, wParam, lParam, pResult);
}

void CFrameWnd::OnClose() {
  CDocument* doc = GetActiveDocument();
  if (doc && !doc->CanCloseFrame(this)) return;
  CWinApp* app = AfxGetApp();
  if (app && app->m_pMainWnd == this) {
    // Without an active document CanCloseFrame was not asked, so the application puts the save
    // question instead.
    if (!doc && !app->SaveAllModified()) return;
    app->CloseAllDocuments(FALSE);  // the document's frames go with it, this one among them
    // Closing the documents can destroy and delete this frame, so the test reads only the
    // application object. A null main window is the sign to return without touching any member
    // again.
    if (!app->m_pMainWnd) return;
  }
  if (doc) doc->PreCloseFrame(this);
  DestroyWindow();
}

void CFrameWnd::OnDestroy() {
  if (m_hAccelTable) {
    ::DestroyAcceleratorTable(m_hAccelTable);
    m_hAccelTable = nullptr;
  }
  // The window still exists here. Dropping the bars and the view first means that a layout or
  // command arriving during the teardown finds no stale pointers.
  m_listControlBars.clear();
  m_pViewActive = nullptr;
  // The menu comes off the window before it is destroyed, so the window is not left holding a dead
  // handle.
  if (m_hMenuDefault && ::GetMenu(m_hWnd) == m_hMenuDefault) ::SetMenu(m_hWnd, nullptr);
  if (m_hMenuDefault) {
    ::DestroyMenu(m_hMenuDefault);
    m_hMenuDefault = nullptr;
  }
  CWnd::OnDestroy();
}

void CFrameWnd::OnSize(UINT nType, int cx, int cy) {
  CWnd::OnSize(nType, cx, cy);
  // Minimizing is skipped, so the bars and the view keep their last places instead of being
  // squeezed into an empty client area.
  if (nType != SIZE_MINIMIZED) RecalcLayout();
}

void CFrameWnd::OnSetFocus(CWnd* pOldWnd) {
  // The frame passes the focus on, so that typing reaches the view after a switch back to the
  // window.
  if (CView* view = GetActiveView(); view && view->m_hWnd) view->SetFocus();
  else CWnd::OnSetFocus(pOldWnd);
}

void CFrameWnd::OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized) {
  CWnd::OnActivate(nState, pWndOther, bMinimized);
  // State 0 is deactivation. The view is told only when the frame becomes active and is not
  // minimized.
  if (nState != 0 && !bMinimized)
    if (CView* view = GetActiveView()) view->OnActivateView(TRUE, view, view);
}

void CFrameWnd::OnInitMenuPopup(CMenu* pPopupMenu, UINT, BOOL bSysMenu) {
  if (bSysMenu || !pPopupMenu) return;
  CCmdUI state;
  state.m_pMenu = pPopupMenu;
  state.m_nIndexMax = pPopupMenu->GetMenuItemCount();
  for (state.m_nIndex = 0; state.m_nIndex < state.m_nIndexMax; ++state.m_nIndex) {
    state.m_nID = pPopupMenu->GetMenuItemID(static_cast<int>(state.m_nIndex));
    if (state.m_nID == 0) continue;  // separator
    if (state.m_nID == static_cast<UINT>(-1)) {
      // A cascading popup takes the state of its first item's command.
      state.m_pSubMenu = pPopupMenu->GetSubMenu(static_cast<int>(state.m_nIndex));
      if (!state.m_pSubMenu) continue;
      state.m_nID = state.m_pSubMenu->GetMenuItemID(0);
      // An empty submenu gives -1 and a leading separator gives 0; neither names a command, so the
      // popup keeps its state.
      if (state.m_nID == 0 || state.m_nID == static_cast<UINT>(-1)) continue;
      // FALSE keeps a popup from being greyed merely because its first command has no handler.
      state.DoUpdate(this, FALSE);
    } else {
      state.m_pSubMenu = nullptr;
      state.DoUpdate(this, m_bAutoMenuEnable && state.m_nID < 0xF000);
    }
    // An update may have changed the items (the recent-file list does).
    UINT count = pPopupMenu->GetMenuItemCount();
    if (count < state.m_nIndexMax) {
      state.m_nIndex -= (state.m_nIndexMax - count);
      while (state.m_nIndex < count && pPopupMenu->GetMenuItemID(static_cast<int>(state.m_nIndex)) == state.m_nID)
        ++state.m_nIndex;
    }
    state.m_nIndexMax = count;
  }
}

void CFrameWnd::OnUpdateKeyIndicator(CCmdUI* pCmdUI) {
  int vk = pCmdUI->m_nID == ID_INDICATOR_CAPS ? VK_CAPITAL_KEY
           : pCmdUI->m_nID == ID_INDICATOR_NUM ? VK_NUMLOCK_KEY
                                               : VK_SCROLL_KEY;
  // The low bit is the lock's toggle state, so the pane is enabled while the lock is on and
  // disabled while it is off, whether or not the key is held.
  pCmdUI->Enable((::GetKeyState(vk) & 1) != 0);
}

void CFrameWnd::OnUpdateControlBarMenu(CCmdUI* pCmdUI) {
  CControlBar* bar = GetControlBar(pCmdUI->m_nID);
  if (!bar) {
    // This frame has no such bar, so the next target on the route gets its chance to set the item.
    pCmdUI->ContinueRouting();
    return;
  }
  pCmdUI->SetCheck((bar->GetStyle() & WS_VISIBLE) != 0);
}

BOOL CFrameWnd::OnBarCheck(UINT nID) {
  CControlBar* bar = GetControlBar(nID);
  // FALSE tells the ON_COMMAND_EX dispatch that the command was not handled, so routing goes on.
  if (!bar) return FALSE;
  ShowControlBar(bar, (bar->GetStyle() & WS_VISIBLE) == 0, FALSE);
  return TRUE;
}

// A frame must therefore be allocated with new, and no pointer to it may be used once its window
// has been destroyed.
void CFrameWnd::PostNcDestroy() { delete this; }
