// The frame window with our own bars: CFrameWnd (view, layout, command routing, update-UI, close), CControlBar, CToolBar, CStatusBar, CMenuBar.
#pragma once

#include <string>
#include <vector>

#include "platform/fw/view.h"
#include "platform/ui/accel.h"

// Bar styles (kept for the callers; layout is always top for tool bars and bottom for status bars).
constexpr DWORD CBRS_ALIGN_LEFT = 0x1000;
constexpr DWORD CBRS_ALIGN_TOP = 0x2000;
constexpr DWORD CBRS_ALIGN_RIGHT = 0x4000;
constexpr DWORD CBRS_ALIGN_BOTTOM = 0x8000;
constexpr DWORD CBRS_ALIGN_ANY = 0xF000;
constexpr DWORD CBRS_TOP = CBRS_ALIGN_TOP;
constexpr DWORD CBRS_BOTTOM = CBRS_ALIGN_BOTTOM;
constexpr DWORD CBRS_TOOLTIPS = 0x0010;
constexpr DWORD CBRS_FLYBY = 0x0020;
constexpr DWORD CBRS_GRIPPER = 0x00400000;
constexpr DWORD CBRS_SIZE_DYNAMIC = 0x0080;
constexpr DWORD CBRS_SIZE_FIXED = 0x0040;
constexpr UINT SBPS_NORMAL = 0x0000;
constexpr UINT SBPS_NOBORDERS = 0x0100;
constexpr UINT SBPS_POPOUT = 0x0200;
constexpr UINT SBPS_OWNERDRAW = 0x1000;
constexpr UINT SBPS_DISABLED = 0x04000000;
constexpr UINT SBPS_STRETCH = 0x08000000;
constexpr UINT TBBS_BUTTON = 0x0000;
constexpr UINT TBBS_SEPARATOR = 0x0001;
constexpr UINT TBBS_CHECKBOX = 0x0002;
constexpr UINT TBBS_CHECKED = 0x0100;
constexpr UINT TBBS_DISABLED = 0x0400;
constexpr UINT TBBS_PRESSED = 0x0200;
constexpr UINT TBBS_INDETERMINATE = 0x0800;
constexpr DWORD FWS_ADDTOTITLE = 0x00008000;

class CFrameWnd;

namespace fw {
// A tool bar resource: the command ids of its buttons (0 = separator).
struct ToolBarTemplate {
  UINT id;
  std::vector<UINT> buttons;
};
// Registers under a module's resources (RT_TOOLBAR) for LoadToolBar.
void register_toolbar(HMODULE module, const ToolBarTemplate* tmpl);
const ToolBarTemplate* find_toolbar(HMODULE module, UINT id);
// Width of a text in the bars' font (tool bar labels, status bar panes).
int BarTextWidth(const std::string& text);
}  // namespace fw

class CControlBar : public CWnd {
  DECLARE_DYNAMIC(CControlBar)
 public:
  DWORD GetBarStyle() const { return m_dwStyle; }
  void SetBarStyle(DWORD dwStyle) { m_dwStyle = dwStyle; }
  void EnableDocking(DWORD dwDockStyle) { m_dwDockStyle = dwDockStyle; }
  DWORD m_dwDockStyle = 0;
  // Height the frame's layout gives the bar.
  virtual int CalcHeight() const = 0;
  // Runs the update-UI of the bar's items against the frame.
  virtual void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) = 0;
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
  void PostNcDestroy() override {}

 protected:
  BOOL CreateBar(CWnd* pParentWnd, DWORD dwStyle, UINT nID);
  DWORD m_dwStyle = 0;
};

class CToolBar : public CControlBar {
  DECLARE_DYNAMIC(CToolBar)
 public:
  struct Button {
    UINT id = 0;
    UINT style = TBBS_BUTTON;  // TBBS_* (state bits included)
    CString text;
  };

  BOOL CreateEx(CWnd* pParentWnd, DWORD dwCtrlStyle = 0, DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP,
                CRect rcBorders = CRect(0, 0, 0, 0), UINT nID = AFX_IDW_TOOLBAR);
  // The buttons of a registered tool bar resource.
  BOOL LoadToolBar(UINT nIDResource);
  BOOL SetButtons(const UINT* lpIDArray, int nIDCount);
  int GetCount() const { return static_cast<int>(m_buttons.size()); }
  int CommandToIndex(UINT nIDFind) const;
  UINT GetButtonStyle(int nIndex) const;
  void SetButtonStyle(int nIndex, UINT nStyle);
  BOOL IsButtonEnabled(UINT id) const;
  // A click on the button as a user gives it: the command goes to the frame when enabled.
  BOOL PressButton(UINT id);
  // The button's rectangle in the bar's client co-ordinates (laid out from the left).
  void GetItemRect(int nIndex, LPRECT lpRect) const;
  int CalcHeight() const override { return 26; }
  void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;
  void OnPaint() override;
  void OnLButtonDown(UINT nFlags, CPoint point) override;
  void OnLButtonUp(UINT nFlags, CPoint point) override;

 private:
  std::vector<Button> m_buttons;
  int m_nPressed = -1;  // the button held down by the mouse
};

class CStatusBar : public CControlBar {
  DECLARE_DYNAMIC(CStatusBar)
 public:
  struct Pane {
    UINT id = 0;
    UINT style = SBPS_NORMAL;
    int cxWidth = 0;
    CString text;
  };

  BOOL Create(CWnd* pParentWnd, DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, UINT nID = AFX_IDW_STATUS_BAR);
  // Panes from the ids (0 = the stretching message pane); texts from the string table.
  BOOL SetIndicators(const UINT* lpIDArray, int nIDCount);
  int GetCount() const { return static_cast<int>(m_panes.size()); }
  void SetPaneInfo(int nIndex, UINT nID, UINT nStyle, int cxWidth);
  UINT GetPaneStyle(int nIndex) const;
  void SetPaneStyle(int nIndex, UINT nStyle);
  BOOL SetPaneText(int nIndex, LPCSTR lpszNewText, BOOL bUpdate = TRUE);
  CString GetPaneText(int nIndex) const;
  void GetPaneText(int nIndex, CString& s) const { s = GetPaneText(nIndex); }
  // The pane's rectangle in the bar's client co-ordinates (panes laid out from the right).
  void GetItemRect(int nIndex, LPRECT lpRect) const;
  int CalcHeight() const override { return 20; }
  void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;
  void OnSize(UINT nType, int cx, int cy) override;
  void OnPaint() override;

 private:
  std::vector<Pane> m_panes;
};

// The menu bar: the frame's menu, with the choice of a command as a user makes it.
class CMenuBar : public CObject {
 public:
  BOOL LoadMenu(CFrameWnd* pFrame, UINT nIDResource);
  BOOL Attach(CFrameWnd* pFrame, HMENU hMenu);
  CMenu* GetMenu() const { return CMenu::FromHandle(m_hMenu); }

 private:
  CFrameWnd* m_pFrame = nullptr;
  HMENU m_hMenu = nullptr;
};

class CFrameWnd : public CWnd {
  DECLARE_DYNCREATE(CFrameWnd)
 public:
  CFrameWnd();
  ~CFrameWnd() override;

  // Makes the frame: the title from the document string, the menu of that id when there is one,
  // the view from the context.
  virtual BOOL LoadFrame(UINT nIDResource, DWORD dwDefaultStyle = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                         CWnd* pParentWnd = nullptr, CCreateContext* pContext = nullptr);
  BOOL Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle = WS_OVERLAPPEDWINDOW,
              const RECT& rect = RECT{0, 0, 640, 480}, CWnd* pParentWnd = nullptr, LPCSTR lpszMenuName = nullptr,
              DWORD dwExStyle = 0, CCreateContext* pContext = nullptr);
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  virtual BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext);
  CWnd* CreateView(CCreateContext* pContext, UINT nID = AFX_IDW_PANE_FIRST);

  virtual CView* GetActiveView() const { return m_pViewActive; }
  virtual void SetActiveView(CView* pViewNew, BOOL bNotify = TRUE);
  virtual CDocument* GetActiveDocument();
  virtual void InitialUpdateFrame(CDocument* pDoc, BOOL bMakeVisible);
  virtual void ActivateFrame(int nCmdShow = -1);
  virtual void OnUpdateFrameTitle(BOOL bAddToTitle);
  // Bars: top first, then the view; status bar at the bottom.
  virtual void RecalcLayout(BOOL bNotify = TRUE);
  void AddControlBar(CControlBar* pBar);
  void RemoveControlBar(CControlBar* pBar);
  CControlBar* GetControlBar(UINT nID);
  void EnableDocking(DWORD dwDockStyle) { m_dwDockStyle = dwDockStyle; }
  void DockControlBar(CControlBar*, UINT = 0, LPCRECT = nullptr) {}
  void ShowControlBar(CControlBar* pBar, BOOL bShow, BOOL bDelay);
  CWnd* GetMessageBar();
  void SetMessageText(LPCSTR lpszText);
  // Update-UI of every bar (what the idle time does).
  void OnIdleUpdateCmdUI();
  void SetTitle(LPCSTR lpszTitle) { m_strTitle = lpszTitle; }
  CString GetTitle() const { return m_strTitle; }

  // Commands: the active view (and its document) first, then the frame, then the application.
  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
  BOOL PreTranslateMessage(MSG* pMsg) override;
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
  int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
  void OnClose() override;
  void OnDestroy() override;
  void OnSize(UINT nType, int cx, int cy) override;
  void OnSetFocus(CWnd* pOldWnd) override;
  void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized) override;
  // Update-UI of the popup's items; commands without a handler are greyed (m_bAutoMenuEnable).
  void OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu) override;
  void PostNcDestroy() override;  // frames delete themselves

  // Keys of the table become WM_COMMAND to the frame, routed like menu commands (LoadFrame loads
  // the table of its resource id). A table loaded here is the frame's and goes with it.
  BOOL LoadAccelTable(LPCSTR lpszResourceName);
  BOOL LoadAccelTable(UINT nIDResource) { return LoadAccelTable(MAKEINTRESOURCE(nIDResource)); }
  virtual HACCEL GetDefaultAccelerator() { return m_hAccelTable; }
  HACCEL m_hAccelTable = nullptr;

  BOOL m_bAutoMenuEnable = TRUE;
  UINT m_nIDHelp = 0;
  CString m_strTitle;
  HMENU m_hMenuDefault = nullptr;

 protected:
  afx_msg void OnUpdateKeyIndicator(CCmdUI* pCmdUI);
  afx_msg void OnUpdateControlBarMenu(CCmdUI* pCmdUI);
  afx_msg BOOL OnBarCheck(UINT nID);
  DECLARE_MESSAGE_MAP()

  CView* m_pViewActive = nullptr;
  std::vector<CControlBar*> m_listControlBars;
  DWORD m_dwDockStyle = 0;
  CCreateContext* m_pCreatingContext = nullptr;
};
