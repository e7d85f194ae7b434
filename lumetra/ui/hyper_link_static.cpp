// The link static.
#include "lumetra/ui/hyper_link_static.h"

#include "platform/process/process.h"

// Turns a static control into a clickable link: PreSubclassWindow prepares font, cursor and
// tooltip, mouse moves drive the hover state, and CtlColor picks the text colour from the visited
// and hover flags. A click goes either to the parent as a message or to the m_open function with
// the stored target, and then marks the link visited.
BEGIN_MESSAGE_MAP(C_HyperLinkStatic, CStatic)
  ON_WM_CTLCOLOR_REFLECT()
  ON_CONTROL_REFLECT(STN_CLICKED, OnClicked)
END_MESSAGE_MAP()

namespace {

constexpr UINT_PTR kToolId = 1001;

// Only web and mail links are handed on, as one argument and without a shell: a target that names a
// file or a program is not started.
void OpenWithDesktop(const std::string& target) {
  const bool link = target.rfind("http://", 0) == 0 || target.rfind("https://", 0) == 0 || target.rfind("mailto:", 0) == 0;
  if (!link) return;
  if (HANDLE h = sys::SpawnProcess({"/usr/bin/xdg-open", target})) CloseHandle(h);
}

}  // namespace

C_HyperLinkStatic::C_HyperLinkStatic() : m_open(OpenWithDesktop) {}

void C_HyperLinkStatic::PreSubclassWindow() {
  CStatic::PreSubclassWindow();
  // Without SS_NOTIFY a static control sends no STN_CLICKED, and OnClicked would not run.
  ModifyStyle(0, SS_NOTIFY);
  // An underlined copy of the control's font.
  LOGFONT lf{};
  if (CFont* f = GetFont()) f->GetLogFont(&lf);
  else GetObject(GetStockObject(DEFAULT_GUI_FONT), sizeof lf, &lf);
  lf.lfUnderline = TRUE;
  m_font.CreateFontIndirect(&lf);
  SetFont(&m_font, FALSE);
  m_hCursor = LoadCursor(nullptr, IDC_HAND);
  if (m_tip.Create(this)) {
    RECT client;
    GetClientRect(&client);
    m_tip.AddTool(this, "", &client, kToolId);
    m_tip.Activate(FALSE);
  }
}

BOOL C_HyperLinkStatic::PreTranslateMessage(MSG* pMsg) {
  if (m_tip.m_hWnd) m_tip.RelayEvent(pMsg);
  return CStatic::PreTranslateMessage(pMsg);
}

void C_HyperLinkStatic::OnMouseMove(UINT nFlags, CPoint point) {
  RECT client;
  GetClientRect(&client);
  if (!m_bHover) {
    m_bHover = 1;
    Invalidate(TRUE);
    UpdateWindow();
    // Capture keeps mouse moves coming after the pointer has left the control; the branch below
    // needs such a move to end the hover state.
    SetCapture();
  } else if (!PtInRect(&client, point)) {
    m_bHover = 0;
    ReleaseCapture();
    Invalidate(TRUE);
    UpdateWindow();
  }
  CStatic::OnMouseMove(nFlags, point);
}

BOOL C_HyperLinkStatic::OnSetCursor(CWnd*, UINT, UINT) {
  if (m_hCursor) ::SetCursor(m_hCursor);
  return TRUE;
}

HBRUSH C_HyperLinkStatic::CtlColor(CDC* pDC, UINT) {
  // Visited outranks hover, so a visited link no longer changes colour under the pointer.
  pDC->SetTextColor(m_bVisited ? m_crVisited : m_bHover ? m_crHover : m_crLink);
  pDC->SetBkMode(TRANSPARENT);
  return static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
}

void C_HyperLinkStatic::OnClicked() {
  if (m_bNotifyParent) {
    if (CWnd* parent = GetParent()) parent->SendMessage(WM_LMT_HYPERLINK_CLICKED, static_cast<WPARAM>(GetDlgCtrlID()));
  } else if (m_open) {
    m_open(m_strURL);
  }
  m_bVisited = 1;
  Invalidate(TRUE);
}

void C_HyperLinkStatic::SetTipTextColor(COLORREF c) {
  if (m_tip.m_hWnd) m_tip.SetTipTextColor(c);
}

void C_HyperLinkStatic::SetTipBkColor(COLORREF c) {
  if (m_tip.m_hWnd) m_tip.SetTipBkColor(c);
}
