// CDialog over the window layer's dialogs: the C++ object takes the dialog over at WM_INITDIALOG; property sheets and pages.
#include "platform/fw/dialog.h"

#include <algorithm>
#include <cstdio>

#include "platform/fw/win_app.h"

// ---- CDialog --------------------------------------------------------------------------------------
IMPLEMENT_DYNAMIC(CDialog, CWnd)

BEGIN_MESSAGE_MAP(CDialog, CWnd)
  ON_COMMAND(IDOK, OnIdOK)
  ON_COMMAND(IDCANCEL, OnIdCancel)
END_MESSAGE_MAP()

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd) : m_pParentWnd(pParentWnd), m_nIDTemplate(nIDTemplate) {
  // CPropertySheet also uses m_nIDHelp as the template id when a page has no template pointer.
  m_nIDHelp = nIDTemplate;
}

CDialog::CDialog(const ui::DialogTemplate* pTemplate, CWnd* pParentWnd)
    : m_pParentWnd(pParentWnd), m_pTemplate(pTemplate) {
  if (pTemplate) m_nIDTemplate = m_nIDHelp = pTemplate->id;
}

CDialog::~CDialog() = default;

// An explicit template wins, then the numeric id, then an id packed into the template name. The
// application's resources are searched before the null module. A name that is a real string is not
// looked up and gives null.
const ui::DialogTemplate* CDialog::FindTemplate() const {
  if (m_pTemplate) return m_pTemplate;
  UINT id = m_nIDTemplate;
  if (!id && m_lpszTemplateName && IS_INTRESOURCE(m_lpszTemplateName))
    id = static_cast<UINT>(reinterpret_cast<ULONG_PTR>(m_lpszTemplateName));
  if (!id) return nullptr;
  const ui::DialogTemplate* t = ui::find_dialog(AfxGetResourceHandle(), id);
  if (!t) t = ui::find_dialog(nullptr, id);
  return t;
}

HWND CDialog::ParentHwnd() const {
  // An explicit parent decides even if it has no window yet; the main window is used only when no
  // parent was given.
  if (m_pParentWnd) return m_pParentWnd->m_hWnd;
  CWnd* main = AfxGetMainWnd();
  return main && ::IsWindow(main->m_hWnd) ? main->m_hWnd : nullptr;
}

// The returned procedure captures this, so the CDialog object must outlive the window it is
// attached to.
ui::DialogProc CDialog::MakeProc() {
  return [this](HWND h, UINT m, WPARAM w, LPARAM l) -> INT_PTR {
    // Messages before WM_INITDIALOG are left to default handling. Once m_hWnd is set, the object
    // gets messages through its subclass, and this procedure only reports them as not handled.
    if (m != WM_INITDIALOG || m_hWnd) return FALSE;
    // From here on the object sees every message first; the dialog's own procedure is below it.
    if (!SubclassWindow(h)) return FALSE;
    // The current WM_INITDIALOG arrived before the subclass was in place, so it is passed on by
    // hand; this is how OnInitDialog gets called through OnWndMsg.
    return AfxWndProc(h, m, w, l);
  };
}

INT_PTR CDialog::DoModal() {
  const ui::DialogTemplate* t = FindTemplate();
  if (!t) {
    std::fprintf(stderr, "dialog template %u not found\n", m_nIDTemplate);
    return -1;
  }
  m_pTemplate = t;
  m_bModal = true;
  INT_PTR r = ui::run_modal(*t, ParentHwnd(), MakeProc(), 0);
  m_bModal = false;
  if (m_hWnd) Detach();  // a dialog that never got WM_INITDIALOG through us
  return r;
}

BOOL CDialog::Create(UINT nIDTemplate, CWnd* pParentWnd) {
  m_nIDTemplate = nIDTemplate;
  // Clears a template from earlier use, since FindTemplate would prefer it over the new id.
  m_pTemplate = nullptr;
  if (pParentWnd) m_pParentWnd = pParentWnd;
  return CreateIndirect(FindTemplate(), m_pParentWnd);
}

BOOL CDialog::CreateIndirect(const ui::DialogTemplate* pTemplate, CWnd* pParentWnd) {
  if (!pTemplate || m_hWnd) return FALSE;
  m_pTemplate = pTemplate;
  if (pParentWnd) m_pParentWnd = pParentWnd;
  HWND h = ui::create_dialog(*pTemplate, ParentHwnd(), MakeProc(), 0);
  // The handles match only if WM_INITDIALOG arrived during creation and SubclassWindow succeeded,
  // so a window without its object counts as failure.
  return h && m_hWnd == h;
}

void CDialog::EndDialog(int nResult) {
  if (m_hWnd) ::EndDialog(m_hWnd, nResult);
}

BOOL CDialog::OnInitDialog() {
  // Loads the members into the controls. Returning TRUE lets the system set the focus to the
  // default control.
  UpdateData(FALSE);
  return TRUE;
}

void CDialog::OnOK() {
  // A failed save leaves the dialog open so the user can correct the input.
  if (!UpdateData(TRUE)) return;
  EndDialog(IDOK);
}

// Closes without UpdateData, so edits still in the controls do not reach the members.
void CDialog::OnCancel() { EndDialog(IDCANCEL); }

BOOL CDialog::PreTranslateMessage(MSG* pMsg) {
  // Only keyboard and mouse messages are offered to IsDialogMessage; others go on to normal
  // dispatch.
  bool input = (pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST) ||
               (pMsg->message >= WM_MOUSEFIRST && pMsg->message <= WM_MOUSELAST);
  if (!input || !m_hWnd) return FALSE;
  return ::IsDialogMessage(m_hWnd, pMsg);
}

BOOL CDialog::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  if (message == WM_INITDIALOG) {
    *pResult = OnInitDialog();
    return TRUE;
  }
  return CWnd::OnWndMsg(message, wParam, lParam, pResult);
}

BOOL CDialog::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  // Of the commands the dialog did not handle, only ids from 0x8000 to 0xEFFF are forwarded. IDOK
  // and IDCANCEL, being 1 and 2, stop here.
  if ((nCode != CN_COMMAND && nCode != CN_UPDATE_COMMAND_UI) || nID < 0x8000 || nID >= 0xF000) return FALSE;
  // Application commands (About, ...) still reach the application from a dialog.
  CWinThread* thread = AfxGetThread();
  return thread && thread->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

// ---- property pages ----------------------------------------------------------------------------------
IMPLEMENT_DYNAMIC(CPropertyPage, CDialog)

CPropertyPage::CPropertyPage(const ui::DialogTemplate* pTemplate, UINT nIDCaption) : CDialog(pTemplate) {
  // A nonzero string id takes precedence over the template's own caption.
  if (nIDCaption) m_strCaption.LoadString(nIDCaption);
  else if (pTemplate) m_strCaption = pTemplate->caption;
}

BOOL CPropertyPage::OnSetActive() { return TRUE; }
// Leaving a page saves it; FALSE on invalid input makes the sheet stay on the page.
BOOL CPropertyPage::OnKillActive() { return UpdateData(TRUE); }

BOOL CPropertyPage::OnApply() {
  OnOK();
  m_bModified = FALSE;
  return TRUE;
}

void CPropertyPage::SetModified(BOOL bChanged) {
  m_bModified = bChanged;
  // A page has no sheet to notify until AddPage has set the pointer.
  if (m_pSheet) m_pSheet->PageChanged();
}

BOOL CPropertyPage::PreTranslateMessage(MSG*) {
  return FALSE;  // the sheet's dialog keys serve the page
}

// ---- property sheets ------------------------------------------------------------------------------------
namespace {

// The sheet's own window: a dialog holding the page area and the buttons.
class SheetDialog : public CDialog {
 public:
  SheetDialog(const ui::DialogTemplate* t, CWnd* parent, std::function<BOOL()> onInit, std::function<void(int)> onEnd,
              std::function<BOOL(WPARAM)> onCommand)
      : CDialog(t, parent), m_onInit(std::move(onInit)), m_onEnd(std::move(onEnd)), m_onCommand(std::move(onCommand)) {}
  // The three overrides replace the CDialog behaviour: no UpdateData runs for the frame, and OK or
  // Cancel closes it only if the callback calls EndDialog.
  BOOL OnInitDialog() override { return m_onInit(); }
  void OnOK() override { m_onEnd(IDOK); }
  void OnCancel() override { m_onEnd(IDCANCEL); }
  BOOL OnCommand(WPARAM w, LPARAM l) override {
    // A nonzero l means a control sent the command. What the callback does not take, such as the
    // OK button, falls through to CDialog and its message map.
    if (!l || !m_onCommand(w)) return CDialog::OnCommand(w, l);
    return TRUE;
  }

 private:
  std::function<BOOL()> m_onInit;
  std::function<void(int)> m_onEnd;
  std::function<BOOL(WPARAM)> m_onCommand;
};

// Owns the adjusted page templates. A page keeps a raw pointer to its copy in m_pTemplate, so the
// copies must stay alive after the page's window has gone.
struct PageTemplates {
  std::vector<std::unique_ptr<ui::DialogTemplate>> copies;
};

}  // namespace

IMPLEMENT_DYNAMIC(CPropertySheet, CWnd)

CPropertySheet::CPropertySheet(LPCSTR pszCaption, CWnd* pParentWnd, UINT iSelectPage)
    : m_strCaption(pszCaption), m_pParentWnd(pParentWnd), m_nActive(static_cast<int>(iSelectPage)) {}

// The handle is borrowed from the frame dialog in DoModal, so it is dropped before the base
// destructor runs.
CPropertySheet::~CPropertySheet() { m_hWnd = nullptr; }

// Pages are held by plain pointer and not deleted here; the caller must keep them alive while the
// sheet uses them. The order of the calls gives the page index.
void CPropertySheet::AddPage(CPropertyPage* pPage) {
  if (!pPage) return;
  pPage->m_pSheet = this;
  m_pages.push_back(pPage);
}

CPropertyPage* CPropertySheet::GetPage(int nPage) const {
  return nPage >= 0 && nPage < GetPageCount() ? m_pages[static_cast<size_t>(nPage)] : nullptr;
}

BOOL CPropertySheet::IsApplyEnabled() const {
  HWND b = m_hWnd ? ::GetDlgItem(m_hWnd, kApplyId) : nullptr;
  return b && ::IsWindowEnabled(b);
}

void CPropertySheet::PageChanged() {
  bool any = std::any_of(m_pages.begin(), m_pages.end(), [](CPropertyPage* p) { return p->IsModified(); });
  if (HWND b = m_hWnd ? ::GetDlgItem(m_hWnd, kApplyId) : nullptr) ::EnableWindow(b, any);
}

BOOL CPropertySheet::SetActivePage(int nPage) {
  CPropertyPage* next = GetPage(nPage);
  if (!next) return FALSE;
  // Before the frame exists only the index is recorded; DoModal opens that page first.
  if (!m_hWnd) {
    m_nActive = nPage;
    return TRUE;
  }
  CPropertyPage* cur = GetActivePage();
  if (cur && cur != next && cur->m_hWnd) {
    // The current page may refuse to be left, for example on invalid input. This is asked before
    // anything is hidden or created, so a refusal changes nothing.
    if (!cur->OnKillActive()) return FALSE;
    cur->ShowWindow(SW_HIDE);
  }
  // A page's window is created on its first activation, so pages never visited have no m_hWnd and
  // are skipped by apply and cancel.
  if (!next->m_hWnd) {
    // Pages are children of the sheet, placed under its top margin.
    static PageTemplates* copies = new PageTemplates;
    const ui::DialogTemplate* source = next->GetTemplate();
    if (!source) {
      source = ui::find_dialog(AfxGetResourceHandle(), next->m_nIDHelp);
      if (!source) source = ui::find_dialog(nullptr, next->m_nIDHelp);
    }
    if (!source) return FALSE;
    auto copy = std::make_unique<ui::DialogTemplate>(*source);
    // The page must be a child without a frame of its own. WS_VISIBLE is removed so that it stays
    // hidden until OnSetActive has agreed, and DS_CONTROL lets the Tab key move between page and
    // frame.
    copy->style = (copy->style & ~(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | WS_VISIBLE)) | WS_CHILD | DS_CONTROL;
    copy->x = 4;
    copy->y = kPageAreaTop;
    // Taken before the move empties copy; the template itself stays at the same address.
    const ui::DialogTemplate* made = copy.get();
    copies->copies.push_back(std::move(copy));
    CWnd sheet(m_hWnd);
    BOOL ok = next->CreateIndirect(made, &sheet);
    sheet.m_hWnd = nullptr;
    if (!ok) return FALSE;
  }
  // Set before OnSetActive, so that the handler already finds its page as the active one.
  m_nActive = nPage;
  if (!next->OnSetActive()) return FALSE;
  next->ShowWindow(SW_SHOW);
  return TRUE;
}

// The active page is validated before any page applies. The first page to refuse ends the loop,
// and pages before it remain applied.
BOOL CPropertySheet::ApplyAll() {
  CPropertyPage* cur = GetActivePage();
  if (cur && cur->m_hWnd && !cur->OnKillActive()) return FALSE;
  for (CPropertyPage* p : m_pages)
    if (p->m_hWnd && !p->OnApply()) return FALSE;
  // Applying clears the modified flags, so the Apply button is brought up to date here.
  PageChanged();
  return TRUE;
}

BOOL CPropertySheet::OnCommand(WPARAM wParam, LPARAM) {
  if (LOWORD(wParam) == kApplyId && HIWORD(wParam) == BN_CLICKED) {
    ApplyAll();
    return TRUE;
  }
  return FALSE;
}

INT_PTR CPropertySheet::DoModal() {
  if (m_pages.empty()) return -1;
  // The frame: the largest page plus a button row.
  short cx = 0, cy = 0;
  for (CPropertyPage* p : m_pages) {
    const ui::DialogTemplate* t = p->GetTemplate();
    if (!t) t = ui::find_dialog(AfxGetResourceHandle(), p->m_nIDHelp);
    if (!t) t = ui::find_dialog(nullptr, p->m_nIDHelp);
    if (!t) return -1;
    cx = std::max(cx, t->cx);
    cy = std::max(cy, t->cy);
  }
  // For a page 200 wide, w is 208: 4 units on each side. The buttons then start at 48, 102 and
  // 156, each 50 wide with gaps of 4. At h - 18 and 14 high, they leave 4 units below.
  short w = static_cast<short>(cx + 8), h = static_cast<short>(cy + kPageAreaTop + 24);
  short by = static_cast<short>(h - 18);
  m_frame = ui::DialogTemplate{0, m_strCaption.GetString(), "MS Shell Dlg", 8, 0, 0, w, h,
                               WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 0,
                               {{IDOK, WC_BUTTON, "OK", static_cast<short>(w - 160), by, 50, 14,
                                 WS_TABSTOP | BS_DEFPUSHBUTTON},
                                {IDCANCEL, WC_BUTTON, "Cancel", static_cast<short>(w - 106), by, 50, 14, WS_TABSTOP},
                                {kApplyId, WC_BUTTON, "&Apply", static_cast<short>(w - 52), by, 50, 14,
                                 WS_TABSTOP | WS_DISABLED}}};
  m_ended = false;
  // The callbacks need the dialog, which is constructed from them, so they capture this pointer by
  // reference. It is filled in before DoModal can call them.
  SheetDialog* self = nullptr;
  auto onInit = [this, &self]() -> BOOL {
    // Must precede SetActivePage, which without a handle would only note the index and create no
    // page.
    m_hWnd = self->m_hWnd;
    int first = m_nActive >= 0 && m_nActive < GetPageCount() ? m_nActive : 0;
    // An invalid start index becomes 0. As the active page is then also the requested one,
    // SetActivePage does not call OnKillActive on it.
    m_nActive = first;
    SetActivePage(first);
    return TRUE;
  };
  auto onEnd = [this, &self](int id) {
    if (id == IDOK) {
      if (!ApplyAll()) return;
    } else {
      // Two passes: each created page can veto the cancel before the first one is reset.
      for (CPropertyPage* p : m_pages)
        if (p->m_hWnd && !p->OnQueryCancel()) return;
      for (CPropertyPage* p : m_pages)
        if (p->m_hWnd) p->OnReset();
    }
    m_ended = true;
    self->EndDialog(id);
  };
  SheetDialog dlg(&m_frame, m_pParentWnd, onInit, onEnd, [this](WPARAM w) { return OnCommand(w, 0); });
  self = &dlg;
  INT_PTR r = dlg.DoModal();
  // The page objects live on after the frame; a handle left behind would pass for an existing
  // window at the next DoModal, and the page would not be created again.
  for (CPropertyPage* p : m_pages)
    if (p->m_hWnd) p->Detach();
  m_hWnd = nullptr;
  return r;
}
