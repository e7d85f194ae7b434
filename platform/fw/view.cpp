// Views: the link to the document, first and later updates, drawing; form views made from dialog templates.
#include "platform/fw/view.h"

#include "platform/fw/frame_wnd.h"
#include "platform/fw/win_app.h"

// ---- CView ------------------------------------------------------------------------------------------
IMPLEMENT_DYNAMIC(CView, CWnd)

CView::~CView() {
  // Without this the document would keep a pointer to a deleted view.
  if (m_pDocument) m_pDocument->RemoveView(this);
}

BOOL CView::PreCreateWindow(CREATESTRUCT& cs) {
  // Fills in a class only when the caller named none; CS_DBLCLKS is what makes the window receive
  // double-click messages.
  if (!cs.lpszClass) cs.lpszClass = AfxRegisterWndClass(CS_DBLCLKS, LoadCursor(nullptr, IDC_ARROW));
  return TRUE;
}

BOOL CView::Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                   UINT nID, CCreateContext* pContext) {
  return CWnd::Create(lpszClassName, lpszWindowName, dwStyle, rect, pParentWnd, nID, pContext);
}

int CView::OnCreate(LPCREATESTRUCT lpcs) {
  if (CWnd::OnCreate(lpcs) == -1) return -1;
  // The creation parameter is cast unchecked, so whoever creates a view must pass a CCreateContext
  // or null there.
  auto* context = lpcs ? static_cast<CCreateContext*>(lpcs->lpCreateParams) : nullptr;
  if (context && context->m_pCurrentDoc) context->m_pCurrentDoc->AddView(this);
  return 0;
}

void CView::OnInitialUpdate() { OnUpdate(nullptr, 0, nullptr); }

void CView::OnUpdate(CView*, LPARAM, CObject*) { Invalidate(TRUE); }

void CView::OnDraw(CDC*) {}

void CView::OnActivateView(BOOL, CView*, CView*) {}

void CView::OnPaint() {
  CPaintDC dc(m_hWnd);
  OnDraw(&dc);
}

BOOL CView::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  // Reached only when the view did not handle the command; a view without a document reports it as
  // unhandled.
  return m_pDocument && m_pDocument->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

BOOL CView::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  // Lets the first update be requested by message, without the sender knowing the view's type.
  if (message == WM_INITIALUPDATE) {
    OnInitialUpdate();
    *pResult = 0;
    return TRUE;
  }
  return CWnd::OnWndMsg(message, wParam, lParam, pResult);
}

// The view must therefore come from new, and nothing may touch it once its window has ended.
void CView::PostNcDestroy() { delete this; }

// ---- CFormView ----------------------------------------------------------------------------------------
IMPLEMENT_DYNAMIC(CFormView, CView)

CFormView::CFormView(UINT nIDTemplate) : m_nIDTemplate(nIDTemplate) { m_nIDHelp = nIDTemplate; }

CFormView::~CFormView() = default;

BOOL CFormView::Create(LPCSTR, LPCSTR, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID,
                       CCreateContext* pContext) {
  const ui::DialogTemplate* source = ui::find_dialog(AfxGetResourceHandle(), m_nIDTemplate);
  // The second search, with a null module, is the fallback when the resource module lacks the
  // template.
  if (!source) source = ui::find_dialog(nullptr, m_nIDTemplate);
  if (!source || !pParentWnd) {
    PostNcDestroy();  // a failed creation cleans up as a window's end would
    return FALSE;
  }
  // The form is a child without caption or frame of its own; its size is the template's.
  m_childTemplate = std::make_unique<ui::DialogTemplate>(*source);
  // Visibility is stripped here and applied at the end, so the form does not appear before it has
  // been moved to its place. Of the caller's styles only the border and scroll bars are added.
  m_childTemplate->style =
      (source->style & ~(WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | DS_MODALFRAME | WS_VISIBLE)) | WS_CHILD |
      DS_CONTROL | (dwStyle & (WS_BORDER | WS_VSCROLL | WS_HSCROLL));
  m_childTemplate->x = m_childTemplate->y = 0;
  // The template measures in dialog units, which depend on its font, hence the conversion before
  // the size is kept for ResizeParentToFit.
  RECT size = ui::dialog_units_to_pixels(RECT{0, 0, source->cx, source->cy}, *source);
  m_totalSize = CSize(size.right, size.bottom);
  CCreateContext* context = pContext;
  ui::DialogProc proc = [this, context](HWND h, UINT m, WPARAM w, LPARAM l) -> INT_PTR {
    // Attaches once, on the dialog's first WM_INITDIALOG; everything else is left to the default
    // handling.
    if (m != WM_INITDIALOG || m_hWnd) return FALSE;
    if (!SubclassWindow(h)) return FALSE;
    // WM_CREATE has passed by the time the dialog is subclassed, so CView::OnCreate cannot make
    // this link. It is made before the next line leads to OnInitDialog, which can then use the
    // document.
    if (context && context->m_pCurrentDoc) context->m_pCurrentDoc->AddView(this);
    return AfxWndProc(h, m, w, l);
  };
  // Shared with the callback and not stored in the view, because the view may already be deleted
  // when create_dialog returns.
  auto attached = std::make_shared<bool>(false);
  HWND h = ui::create_dialog(*m_childTemplate, pParentWnd->m_hWnd,
                             [proc, attached](HWND hh, UINT m, WPARAM w, LPARAM l) -> INT_PTR {
                               if (m == WM_INITDIALOG) *attached = true;
                               return proc(hh, m, w, l);
                             },
                             0);
  if (!h) {
    if (!*attached) PostNcDestroy();  // otherwise the window's end has run it
    return FALSE;
  }
  ::SetWindowLongPtr(h, GWLP_ID, static_cast<LONG_PTR>(nID));
  ::MoveWindow(h, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, FALSE);
  if (dwStyle & WS_VISIBLE) ::ShowWindow(h, SW_SHOW);
  return TRUE;
}

BOOL CFormView::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  if (message == WM_INITDIALOG) {
    *pResult = OnInitDialog();
    return TRUE;
  }
  return CView::OnWndMsg(message, wParam, lParam, pResult);
}

void CFormView::OnInitialUpdate() {
  // The controls are filled before the base class calls OnUpdate, so an override finds them
  // holding the members' values.
  UpdateData(FALSE);
  CView::OnInitialUpdate();
}

void CFormView::ResizeParentToFit(BOOL bShrinkOnly) {
  CFrameWnd* frame = GetParentFrame();
  if (!frame) return;
  RECT now;
  ::GetClientRect(m_hWnd, &now);
  RECT frameRect;
  frame->GetWindowRect(&frameRect);
  // The frame is changed by the difference between template and current client size. A template of
  // 300 by 200 in a form of 400 by 150 gives dx = -100 and dy = 50; with bShrinkOnly dy becomes 0
  // and only the width changes.
  int dx = m_totalSize.cx - now.right, dy = m_totalSize.cy - now.bottom;
  if (bShrinkOnly) {
    dx = dx < 0 ? dx : 0;
    dy = dy < 0 ? dy : 0;
  }
  if (dx == 0 && dy == 0) return;
  frame->SetWindowPos(nullptr, 0, 0, frameRect.right - frameRect.left + dx, frameRect.bottom - frameRect.top + dy,
                      SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

BOOL CFormView::PreTranslateMessage(MSG* pMsg) {
  bool input = (pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST) ||
               (pMsg->message >= WM_MOUSEFIRST && pMsg->message <= WM_MOUSELAST);
  // Other messages, such as timers and paints, skip both the accelerators and the dialog keys.
  if (!input || !m_hWnd) return FALSE;
  // The frame's accelerators come before the form's dialog keys.
  CFrameWnd* frame = GetParentFrame();
  if (frame && frame->PreTranslateMessage(pMsg)) return TRUE;
  return ::IsDialogMessage(m_hWnd, pMsg);
}
