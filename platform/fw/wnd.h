// CWnd over a window handle (attach, subclass, message dispatch, reflection, pre-translation) and CMenu over a menu.
#pragma once

#include "platform/fw/cmd_target.h"
#include "platform/fw/geometry.h"
#include "platform/fw/string_class.h"
#include "platform/gdi/gdi_classes.h"
#include "platform/ui/dialog.h"
#include "platform/ui/menu.h"
#include "platform/ui/window_dc.h"

// Wraps window and menu handles in C++ objects whose inline methods mostly pass the stored handle
// straight to the Win32 function of the same name. Calls that yield another window turn its handle
// into an object through FromHandle, which prefers the attached object and otherwise supplies a
// temporary wrapper. Messages arrive at AfxWndProc, go to the attached CWnd and end in virtual
// handlers that default to the old procedure, while control notifications can be offered to the
// child before its parent. An object therefore needs a handle, by creation, Attach or subclassing,
// before its forwarding methods have a window or menu to act on.
class CDataExchange;
class CFrameWnd;
class CScrollBar;
class CWnd;

// ---- menus -----------------------------------------------------------------------------------
class CMenu : public CObject {
  DECLARE_DYNAMIC(CMenu)
 public:
  CMenu() = default;
  ~CMenu() override;  // destroys a menu it made or loaded (not one it was only given)
  // Copying is barred because two wrappers holding one handle could both destroy the same menu.
  CMenu(const CMenu&) = delete;
  CMenu& operator=(const CMenu&) = delete;

  // Public and null until a menu is attached; the forwarding methods below pass it on without
  // testing it.
  HMENU m_hMenu = nullptr;

  HMENU GetSafeHmenu() const { return m_hMenu; }
  operator HMENU() const { return m_hMenu; }
  BOOL Attach(HMENU h);
  HMENU Detach();
  // A wrapper that lives as long as the process; it never destroys the menu.
  static CMenu* FromHandle(HMENU h);

  // The leading :: is needed because the member name hides the Win32 function. If creation fails,
  // it is the null handle that reaches Attach.
  BOOL CreateMenu() { return Attach(::CreateMenu()); }
  BOOL CreatePopupMenu() { return Attach(::CreatePopupMenu()); }
  BOOL LoadMenu(UINT nIDResource);
  BOOL LoadMenu(LPCSTR name);
  BOOL DestroyMenu();

  // id is pointer-sized because with MF_POPUP it carries a submenu handle instead of a command id.
  // The defaults let a separator be added with the flags alone.
  BOOL AppendMenu(UINT flags, UINT_PTR id = 0, LPCSTR text = nullptr) { return ::AppendMenu(m_hMenu, flags, id, text); }
  // pos is a zero-based position only when flags contain MF_BYPOSITION; otherwise it is the
  // command id of the item to insert before. ModifyMenu and DeleteMenu read pos the same way.
  BOOL InsertMenu(UINT pos, UINT flags, UINT_PTR id = 0, LPCSTR text = nullptr) {
    return ::InsertMenu(m_hMenu, pos, flags, id, text);
  }
  BOOL ModifyMenu(UINT pos, UINT flags, UINT_PTR id = 0, LPCSTR text = nullptr) {
    return ::ModifyMenu(m_hMenu, pos, flags, id, text);
  }
  BOOL DeleteMenu(UINT pos, UINT flags) { return ::DeleteMenu(m_hMenu, pos, flags); }
  // Returns the item's previous state, not success; a missing item gives -1, which reads as
  // 0xFFFFFFFF in this unsigned type. CheckMenuItem reports the same way.
  UINT EnableMenuItem(UINT id, UINT enable) { return ::EnableMenuItem(m_hMenu, id, enable); }
  UINT CheckMenuItem(UINT id, UINT check) { return ::CheckMenuItem(m_hMenu, id, check); }
  // The Win32 call reports failure as -1, which the cast turns into 0xFFFFFFFF, so compare against
  // that before using the result as a loop bound.
  UINT GetMenuItemCount() const { return static_cast<UINT>(::GetMenuItemCount(m_hMenu)); }
  // An item that opens a submenu has no command id and yields 0xFFFFFFFF; a separator yields 0.
  UINT GetMenuItemID(int pos) const { return ::GetMenuItemID(m_hMenu, pos); }
  // For an item that opens a submenu, the low byte holds the flags and the high byte the number of
  // items in that submenu, so mask before comparing.
  UINT GetMenuState(UINT id, UINT flags) const { return ::GetMenuState(m_hMenu, id, flags); }
  // max includes the terminating null, so a buffer of 16 receives at most 15 characters; the
  // return value leaves the null out.
  int GetMenuString(UINT id, LPSTR text, int max, UINT flags) const {
    return ::GetMenuString(m_hMenu, id, text, max, flags);
  }
  int GetMenuString(UINT id, CString& text, UINT flags) const;
  // Win32 returns null for an item that opens no submenu, and that null is what FromHandle
  // receives. The submenu still belongs to its parent menu.
  CMenu* GetSubMenu(int pos) const { return FromHandle(::GetSubMenu(m_hMenu, pos)); }
  BOOL TrackPopupMenu(UINT flags, int x, int y, CWnd* pWnd, LPCRECT rect = nullptr);

 private:
  bool m_owned = false;
};

// ---- windows -----------------------------------------------------------------------------------
class CWnd : public CCmdTarget {
  DECLARE_DYNCREATE(CWnd)
 public:
  CWnd() = default;
  // Stores the handle without calling Attach, so this alone neither registers the object for
  // FromHandlePermanent nor routes the window's messages to it.
  explicit CWnd(HWND h) { m_hWnd = h; }
  ~CWnd() override;  // destroys a window still attached to it
  CWnd(const CWnd&) = delete;
  CWnd& operator=(const CWnd&) = delete;

  HWND m_hWnd = nullptr;

  HWND GetSafeHwnd() const { return m_hWnd; }
  operator HWND() const { return m_hWnd; }
  // Compares handles, not objects: a temporary wrapper equals the attached object of the same
  // window, and two objects without a window are equal too.
  bool operator==(const CWnd& o) const { return m_hWnd == o.m_hWnd; }

  // The object attached to the handle; otherwise a wrapper kept until DeleteTempMap (null for null).
  static CWnd* FromHandle(HWND h);
  // Only an attached object, or null.
  static CWnd* FromHandlePermanent(HWND h);
  // FromHandle for a control class: the attached object when it is of that class, otherwise a
  // wrapper of that class kept until DeleteTempMap (a plain CWnd wrapper is never cast to it).
  template <class T>
  static T* FromHandleAs(HWND h) {
    if (!h) return nullptr;
    // dynamic_cast gives null both when nothing is attached and when the attached object is of
    // another class, so either case falls through to a temporary of class T.
    if (T* p = dynamic_cast<T*>(FromHandlePermanent(h))) return p;
    // The static_cast relies on TemporaryOfClass returning only an object that passed the isClass
    // test or came from make. Both lambdas capture nothing, so they convert to plain function
    // pointers and the shared routine need not be a template. T must be default constructible.
    return static_cast<T*>(
        TemporaryOfClass(h, [](CWnd* w) { return dynamic_cast<T*>(w) != nullptr; }, []() -> CWnd* { return new T; }));
  }
  // Pointers to temporary wrappers must not be kept past this call. Store the HWND instead and
  // look it up again, as m_hWndOwner does for the owner.
  static void DeleteTempMap();
  static CWnd* TemporaryOfClass(HWND h, bool (*isClass)(CWnd*), CWnd* (*make)());
  BOOL Attach(HWND h);
  HWND Detach();
  // Routes the window's messages to this object (the old procedure answers what it leaves).
  BOOL SubclassWindow(HWND h);
  BOOL SubclassDlgItem(UINT nID, CWnd* pParent);
  HWND UnsubclassWindow();

  // ---- creation ----
  virtual BOOL Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                      CWnd* pParentWnd, UINT nID, struct CCreateContext* pContext = nullptr);
  // nIDorHMenu has two meanings, as in Win32: the control id for a child window, a menu handle for
  // any other window.
  virtual BOOL CreateEx(DWORD dwExStyle, LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, int x, int y,
                        int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu, LPVOID lpParam = nullptr);
  BOOL CreateEx(DWORD dwExStyle, LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                CWnd* pParentWnd, UINT nID, LPVOID lpParam = nullptr);
  // cs is a non-const reference so that an override can change the creation parameters, not just
  // inspect them.
  virtual BOOL PreCreateWindow(CREATESTRUCT& cs);
  virtual BOOL DestroyWindow();
  virtual void PreSubclassWindow() {}
  // The base does nothing, so it does not free the object; a class whose objects should delete
  // themselves after their window is gone has to do so in an override.
  virtual void PostNcDestroy() {}
  virtual void CalcWindowRect(LPRECT lpClientRect, UINT nAdjustType = 0);

  // ---- message handling ----
  virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  // This member hides the global DefWindowProc, so member code that wants the Win32 function must
  // write ::DefWindowProc.
  virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  // The old procedure with the message being handled now.
  LRESULT Default();
  // Whether the message was handled is the return value and the message's answer goes through
  // pResult, so an answer of 0 stays distinct from "not handled".
  virtual BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
  virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
  virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult);
  // A notification sent to the parent reaches the child here first; TRUE keeps it from the parent.
  virtual BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
  BOOL ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
  static BOOL ReflectLastMsg(HWND hWndChild, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult = nullptr);
  virtual BOOL PreTranslateMessage(MSG* pMsg);
  // PreTranslateMessage of every framework window from the message's window up to hWndStop.
  static BOOL WalkPreTranslateTree(HWND hWndStop, MSG* pMsg);
  virtual BOOL ContinueModal() { return TRUE; }

  // ---- data exchange ----
  virtual BOOL UpdateData(BOOL bSaveAndValidate = TRUE);
  virtual void DoDataExchange(CDataExchange*) {}

  // Update-UI of this window's own controls against pTarget (a dialog's or a form's controls, by
  // control id); with bDisableIfNoHndler a control without a command handler is disabled (check
  // boxes and radio buttons that check themselves are left enabled).
  void UpdateDialogControls(CCmdTarget* pTarget, BOOL bDisableIfNoHndler);

  // ---- geometry ----
  void GetWindowRect(LPRECT r) const { ::GetWindowRect(m_hWnd, r); }
  void GetClientRect(LPRECT r) const { ::GetClientRect(m_hWnd, r); }
  // For a child window x and y are relative to the parent's client area, whereas GetWindowRect
  // reports screen coordinates, so convert with the parent's ScreenToClient before passing such a
  // rectangle back.
  void MoveWindow(int x, int y, int cx, int cy, BOOL bRepaint = TRUE) { ::MoveWindow(m_hWnd, x, y, cx, cy, bRepaint); }
  // Turns edges into a size: {10, 20, 110, 70} becomes x 10, y 20, width 100, height 50. r is
  // dereferenced, so it must not be null.
  void MoveWindow(LPCRECT r, BOOL bRepaint = TRUE) {
    ::MoveWindow(m_hWnd, r->left, r->top, r->right - r->left, r->bottom - r->top, bRepaint);
  }
  // A null pAfter equals HWND_TOP, so the window moves to the top of the Z order unless flags
  // contain SWP_NOZORDER.
  BOOL SetWindowPos(const CWnd* pAfter, int x, int y, int cx, int cy, UINT flags) {
    return ::SetWindowPos(m_hWnd, pAfter ? pAfter->m_hWnd : nullptr, x, y, cx, cy, flags);
  }
  void ScreenToClient(LPPOINT p) const { ::ScreenToClient(m_hWnd, p); }
  void ScreenToClient(LPRECT r) const;
  void ClientToScreen(LPPOINT p) const { ::ClientToScreen(m_hWnd, p); }
  void ClientToScreen(LPRECT r) const;
  // A null pTo means the screen, so the points come back in screen coordinates.
  void MapWindowPoints(CWnd* pTo, LPPOINT p, UINT n) const { ::MapWindowPoints(m_hWnd, pTo ? pTo->m_hWnd : nullptr, p, n); }
  // A RECT is laid out as two consecutive POINTs, hence the cast and the count of 2. With exactly
  // two points, Windows also keeps left and right in order when one of the windows is mirrored.
  void MapWindowPoints(CWnd* pTo, LPRECT r) const {
    ::MapWindowPoints(m_hWnd, pTo ? pTo->m_hWnd : nullptr, reinterpret_cast<LPPOINT>(r), 2);
  }

  // ---- state ----
  BOOL ShowWindow(int nCmdShow) { return ::ShowWindow(m_hWnd, nCmdShow); }
  BOOL IsWindowVisible() const { return ::IsWindowVisible(m_hWnd); }
  // Nonzero means the window was disabled before the call; it is not a success flag.
  BOOL EnableWindow(BOOL bEnable = TRUE) { return ::EnableWindow(m_hWnd, bEnable); }
  BOOL IsWindowEnabled() const { return ::IsWindowEnabled(m_hWnd); }
  BOOL IsWindow() const { return ::IsWindow(m_hWnd); }
  BOOL IsIconic() const { return ::IsIconic(m_hWnd); }
  BOOL IsZoomed() const { return ::IsZoomed(m_hWnd); }
  // Returns the window that had the focus before, or null if there was none. It may be a temporary
  // wrapper.
  CWnd* SetFocus() { return FromHandle(::SetFocus(m_hWnd)); }
  static CWnd* GetFocus() { return FromHandle(::GetFocus()); }
  CWnd* SetCapture() { return FromHandle(::SetCapture(m_hWnd)); }
  static CWnd* GetCapture() { return FromHandle(::GetCapture()); }
  CWnd* SetActiveWindow() { return FromHandle(::SetActiveWindow(m_hWnd)); }
  static CWnd* GetActiveWindow() { return FromHandle(::GetActiveWindow()); }
  DWORD GetStyle() const { return static_cast<DWORD>(::GetWindowLongPtr(m_hWnd, GWL_STYLE)); }
  DWORD GetExStyle() const { return static_cast<DWORD>(::GetWindowLongPtr(m_hWnd, GWL_EXSTYLE)); }
  // Forwards to the static overload, which has no default for nFlags, so a call with three
  // arguments can only select this one.
  BOOL ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags = 0) { return ModifyStyle(m_hWnd, dwRemove, dwAdd, nFlags); }
  BOOL ModifyStyleEx(DWORD dwRemove, DWORD dwAdd, UINT nFlags = 0) {
    return ModifyStyleEx(m_hWnd, dwRemove, dwAdd, nFlags);
  }
  static BOOL ModifyStyle(HWND h, DWORD dwRemove, DWORD dwAdd, UINT nFlags);
  static BOOL ModifyStyleEx(HWND h, DWORD dwRemove, DWORD dwAdd, UINT nFlags);
  void SetWindowText(LPCSTR s) { ::SetWindowText(m_hWnd, s); }
  int GetWindowText(LPSTR s, int n) const { return ::GetWindowText(m_hWnd, s, n); }
  void GetWindowText(CString& s) const;
  // Leaves out the terminating null, so a buffer for GetWindowText needs one character more.
  int GetWindowTextLength() const { return ::GetWindowTextLength(m_hWnd); }
  void SetFont(CFont* pFont, BOOL bRedraw = TRUE);
  CFont* GetFont() const;
  // After drawing is turned back on, call Invalidate or RedrawWindow, because changes made
  // meanwhile were not painted.
  void SetRedraw(BOOL bRedraw = TRUE) { SendMessage(WM_SETREDRAW, bRedraw, 0); }
  // Only marks the client area; painting waits for the next WM_PAINT, which UpdateWindow can force
  // at once.
  void Invalidate(BOOL bErase = TRUE) { ::InvalidateRect(m_hWnd, nullptr, bErase); }
  void InvalidateRect(LPCRECT r, BOOL bErase = TRUE) { ::InvalidateRect(m_hWnd, r, bErase); }
  void ValidateRect(LPCRECT r) { ::ValidateRect(m_hWnd, r); }
  void UpdateWindow() { ::UpdateWindow(m_hWnd); }
  BOOL RedrawWindow(LPCRECT r = nullptr, void* rgn = nullptr, UINT flags = RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE) {
    return ::RedrawWindow(m_hWnd, r, rgn, flags);
  }
  CDC* GetDC();
  int ReleaseDC(CDC* pDC);

  // ---- tree ----
  CWnd* GetParent() const { return FromHandle(::GetParent(m_hWnd)); }
  CWnd* SetParent(CWnd* p) { return FromHandle(::SetParent(m_hWnd, p ? p->m_hWnd : nullptr)); }
  CWnd* GetOwner() const;
  // Records the owner in this object only; the owner that Windows keeps for the window is
  // unchanged.
  void SetOwner(CWnd* p) { m_hWndOwner = p ? p->m_hWnd : nullptr; }
  CWnd* GetDlgItem(int nID) const { return FromHandle(::GetDlgItem(m_hWnd, nID)); }
  // Yields the raw handle without looking up or making a wrapper. phWnd must not be null.
  void GetDlgItem(int nID, HWND* phWnd) const { *phWnd = ::GetDlgItem(m_hWnd, nID); }
  int GetDlgCtrlID() const { return ::GetDlgCtrlID(m_hWnd); }
  int SetDlgCtrlID(int nID) { return static_cast<int>(::SetWindowLongPtr(m_hWnd, GWLP_ID, nID)); }
  CWnd* GetWindow(UINT cmd) const { return FromHandle(::GetWindow(m_hWnd, cmd)); }
  CWnd* GetTopLevelParent() const;
  CWnd* GetNextDlgTabItem(CWnd* pCtl, BOOL bPrevious = FALSE) const {
    return FromHandle(::GetNextDlgTabItem(m_hWnd, pCtl ? pCtl->m_hWnd : nullptr, bPrevious));
  }
  // True for descendants at any depth, but not for the window itself; a null p gives FALSE before
  // Win32 is called.
  BOOL IsChild(const CWnd* p) const { return p && ::IsChild(m_hWnd, p->m_hWnd); }
  // The nearest frame window above this one (frames only, this excluded).
  CFrameWnd* GetParentFrame() const;
  CFrameWnd* GetTopLevelFrame() const;
  CWnd* GetDescendantWindow(int nID, BOOL bOnlyPerm = FALSE) const;
  void SendMessageToDescendants(UINT message, WPARAM wParam = 0, LPARAM lParam = 0, BOOL bDeep = TRUE,
                                BOOL bOnlyPerm = FALSE);
  static CWnd* WindowFromPoint(POINT p) { return FromHandle(::WindowFromPoint(p)); }

  // ---- messages ----
  LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const {
    return ::SendMessage(m_hWnd, message, wParam, lParam);
  }
  // Returns before the message is handled, so anything lParam points to must outlive the caller's
  // stack frame; SendMessage waits for the answer instead.
  BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const {
    return ::PostMessage(m_hWnd, message, wParam, lParam);
  }
  LRESULT SendDlgItemMessage(int nID, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const {
    return ::SendDlgItemMessage(m_hWnd, nID, message, wParam, lParam);
  }
  void SetDlgItemText(int nID, LPCSTR s) { ::SetDlgItemText(m_hWnd, nID, s); }
  int GetDlgItemText(int nID, LPSTR s, int n) const { return static_cast<int>(::GetDlgItemText(m_hWnd, nID, s, n)); }
  int GetDlgItemText(int nID, CString& s) const;
  void SetDlgItemInt(int nID, UINT v, BOOL bSigned = TRUE) { ::SetDlgItemInt(m_hWnd, nID, v, bSigned); }
  // Failure also returns 0, so pass ok when a real zero must be told from text that is not a
  // number.
  UINT GetDlgItemInt(int nID, BOOL* ok = nullptr, BOOL bSigned = TRUE) const {
    return ::GetDlgItemInt(m_hWnd, nID, ok, bSigned);
  }
  void CheckDlgButton(int nID, UINT check) { ::CheckDlgButton(m_hWnd, nID, check); }
  UINT IsDlgButtonChecked(int nID) const { return ::IsDlgButtonChecked(m_hWnd, nID); }
  void CheckRadioButton(int first, int last, int check) { ::CheckRadioButton(m_hWnd, first, last, check); }
  // With no callback the ticks arrive as WM_TIMER and reach OnTimer. Reusing an nIDEvent on the
  // same window replaces the earlier timer, and KillTimer needs that same id.
  UINT_PTR SetTimer(UINT_PTR nIDEvent, UINT nElapse, TIMERPROC fn = nullptr) {
    return ::SetTimer(m_hWnd, nIDEvent, nElapse, fn);
  }
  BOOL KillTimer(UINT_PTR nIDEvent) { return ::KillTimer(m_hWnd, nIDEvent); }
  int MessageBox(LPCSTR text, LPCSTR caption = nullptr, UINT type = MB_OK);
  CMenu* GetMenu() const { return CMenu::FromHandle(::GetMenu(m_hWnd)); }
  // Windows destroys the assigned menu together with the window, so a CMenu that would also
  // destroy it must Detach first. A menu that is replaced or removed with null is not destroyed.
  BOOL SetMenu(CMenu* p) { return ::SetMenu(m_hWnd, p ? p->m_hMenu : nullptr); }

  // ---- standard message handlers (each defaults to the old procedure) ----
  virtual int OnCreate(LPCREATESTRUCT lpCreateStruct);
  virtual void OnDestroy();
  virtual void OnNcDestroy();
  virtual void OnClose();
  virtual void OnSize(UINT nType, int cx, int cy);
  virtual void OnMove(int x, int y);
  virtual void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized);
  virtual void OnTimer(UINT_PTR nIDEvent);
  virtual void OnPaint();
  // Nonzero tells Windows the background is done; zero leaves it marked for erasing at the next
  // paint.
  virtual BOOL OnEraseBkgnd(CDC* pDC);
  virtual void OnLButtonDown(UINT nFlags, CPoint point);
  virtual void OnLButtonUp(UINT nFlags, CPoint point);
  virtual void OnLButtonDblClk(UINT nFlags, CPoint point);
  virtual void OnRButtonDown(UINT nFlags, CPoint point);
  virtual void OnRButtonUp(UINT nFlags, CPoint point);
  virtual void OnRButtonDblClk(UINT nFlags, CPoint point);
  virtual void OnMouseMove(UINT nFlags, CPoint point);
  // pt is in screen coordinates, unlike the client coordinates of the button and move handlers.
  // zDelta is signed and counts 120 per notch, so two notches towards the user give -240.
  virtual BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);
  virtual void OnMouseLeave();
  virtual void OnNcLButtonDown(UINT nHitTest, CPoint point);
  virtual void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  virtual void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
  virtual void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
  virtual void OnSetFocus(CWnd* pOldWnd);
  virtual void OnKillFocus(CWnd* pNewWnd);
  virtual BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
  // pScrollBar is null when the window's own scroll bar sent the message rather than a separate
  // control.
  virtual void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
  virtual void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
  virtual HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
  virtual void OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct);
  virtual void OnMeasureItem(int nIDCtl, LPMEASUREITEMSTRUCT lpMeasureItemStruct);
  virtual void OnContextMenu(CWnd* pWnd, CPoint pos);
  virtual UINT OnGetDlgCode();
  virtual void OnShowWindow(BOOL bShow, UINT nStatus);
  virtual void OnCaptureChanged(CWnd* pWnd);
  virtual void OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu);
  // Windows uses the low four bits of nID internally, so mask before comparing: 0xF012 & 0xFFF0 is
  // 0xF010, SC_MOVE.
  virtual void OnSysCommand(UINT nID, LPARAM lParam);
  // The default procedure is what sends WM_SIZE and WM_MOVE from this message, so an override that
  // skips the base stops OnSize and OnMove from being called.
  virtual void OnWindowPosChanged(WINDOWPOS* lpwndpos);

 protected:
  // Held as a handle, not a CWnd pointer, because SetOwner may be given a temporary wrapper that
  // will not last.
  HWND m_hWndOwner = nullptr;
  WNDPROC m_pfnSuper = nullptr;  // the procedure below ours when subclassed

  DECLARE_MESSAGE_MAP()

 private:
  // Friendship opens the protected and private state, such as m_pfnSuper and m_subclassed, to the
  // window procedure, which is a free function.
  friend LRESULT AfxWndProc(HWND, UINT, WPARAM, LPARAM);
  friend struct CWndAccess;
  bool m_subclassed = false;
};

// CtlColor kinds of OnCtlColor.
constexpr UINT CTLCOLOR_MSGBOX = 0;
// The kinds follow the order of the Win32 messages, so a kind is the message number minus
// WM_CTLCOLORMSGBOX: WM_CTLCOLORSTATIC gives 0x0138 - 0x0132 = 6.
constexpr UINT CTLCOLOR_EDIT = 1;
constexpr UINT CTLCOLOR_LISTBOX = 2;
constexpr UINT CTLCOLOR_BTN = 3;
constexpr UINT CTLCOLOR_DLG = 4;
constexpr UINT CTLCOLOR_SCROLLBAR = 5;
constexpr UINT CTLCOLOR_STATIC = 6;

namespace fw {
// Puts the framework's pre-translation among the window layer's message filters (once).
void ensure_message_filter();
}  // namespace fw

// The procedure of windows the framework makes: routes to the attached CWnd.
LRESULT AfxWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
// Registers a class; a class whose procedure is DefWindowProc gets AfxWndProc, so a CWnd created
// on it sees WM_CREATE (AfxWndProc answers like DefWindowProc for windows without an object).
BOOL AfxRegisterClass(WNDCLASS* lpWndClass);
// A class name with the given style, cursor, background and icon, made once per combination.
LPCSTR AfxRegisterWndClass(UINT nClassStyle, HCURSOR hCursor = nullptr, HBRUSH hbrBackground = nullptr,
                           HICON hIcon = nullptr);

// Reflected window messages of controls (the handler is a member of the control class).
#define ON_WM_CTLCOLOR_REFLECT()                                                                   \
  ::fw::reflect_message(WM_CTLCOLOR, [](CCmdTarget* t, ::fw::Call& c) {                            \
    HBRUSH b = static_cast<ThisClass*>(t)->CtlColor(CDC::FromHandle(reinterpret_cast<HDC>(c.wParam)), \
                                                    static_cast<UINT>(c.code));                     \
    *c.result = reinterpret_cast<LRESULT>(b);                                                      \
    return b != nullptr ? TRUE : FALSE;                                                            \
  }),
// Splits wParam into scroll code and position: 0x00320005 calls HScroll(5, 50). It always returns
// TRUE, whereas the colour macro above returns FALSE for a null brush so that the parent can still
// answer. It expands to a table entry with its own trailing comma, where ThisClass must name the
// control class.
#define ON_WM_HSCROLL_REFLECT()                                                                          \
  ::fw::reflect_message(WM_HSCROLL, [](CCmdTarget* t, ::fw::Call& c) {                                   \
    static_cast<ThisClass*>(t)->HScroll(LOWORD(c.wParam), HIWORD(c.wParam));                             \
    return TRUE;                                                                                         \
  }),
// The position has only 16 bits, so 70000 would arrive as 4464; a control with a larger range has
// to ask the scroll bar itself. *c.result is left untouched, as in the horizontal case.
#define ON_WM_VSCROLL_REFLECT()                                                                          \
  ::fw::reflect_message(WM_VSCROLL, [](CCmdTarget* t, ::fw::Call& c) {                                   \
    static_cast<ThisClass*>(t)->VScroll(LOWORD(c.wParam), HIWORD(c.wParam));                             \
    return TRUE;                                                                                         \
  }),
