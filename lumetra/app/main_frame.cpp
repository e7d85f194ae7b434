// The editor's main frame.
#include "lumetra/app/main_frame.h"

#include "lumetra/app/lumetra_doc.h"
#include "lumetra/app/lumetra_resource.h"

// Builds the editor's bars, keeps the sample rate and length on show, questions the user before
// closing, and passes activation and emulator notices on to the document and view. The document is
// found by searching the application's templates, the view through its I_LumetraViewServices
// interface. Both status values exist twice, as pane text and as a static window laid over the
// pane, so SetStatusPanes writes both and PlacePaneWindows realigns the windows after each resize.
IMPLEMENT_DYNCREATE(CMainFrame, CFrameWnd)

namespace {
const UINT kIndicators[] = {ID_SEPARATOR, ID_INDICATOR_CAPS, ID_INDICATOR_NUM, ID_INDICATOR_SCRL, ID_INDICATOR_RATE,
                            ID_INDICATOR_LENGTH};
// Zero-based places in kIndicators: the separator is 0 and the three lock keys 1 to 3. An
// indicator inserted before the rate shifts both numbers.
constexpr int kRatePane = 4, kLengthPane = 5;

// Gives null for a null view as well as for one without the interface, so callers need a single
// test.
I_LumetraViewServices* ServicesOf(CView* view) { return dynamic_cast<I_LumetraViewServices*>(view); }
}  // namespace

CMainFrame::~CMainFrame() = default;

BOOL CMainFrame::PreCreateWindow(CREATESTRUCT& cs) {
  if (!CFrameWnd::PreCreateWindow(cs)) return FALSE;
  // Cleared after the base call, so that styles set there are removed too; without WS_THICKFRAME
  // the border cannot be dragged.
  cs.style &= ~(WS_THICKFRAME | WS_HSCROLL | WS_VSCROLL);
  return TRUE;
}

// Returning -1 at any step makes the window's creation fail.
int CMainFrame::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  if (CFrameWnd::OnCreate(lpCreateStruct) == -1) return -1;
  if (!m_wndToolBar.CreateEx(this, 0, WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_TOOLTIPS | CBRS_FLYBY | CBRS_SIZE_DYNAMIC) ||
      !m_wndToolBar.LoadToolBar(IDR_MAINFRAME))
    return -1;
  if (!m_wndStatusBar.Create(this, WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, AFX_IDW_STATUS_BAR) ||
      !m_wndStatusBar.SetIndicators(kIndicators, static_cast<int>(std::size(kIndicators))))
    return -1;
  m_wndStatusBar.SetPaneInfo(kRatePane, ID_INDICATOR_RATE, SBPS_NORMAL, kStatusPaneWidth);
  m_wndStatusBar.SetPaneInfo(kLengthPane, ID_INDICATOR_LENGTH, SBPS_NORMAL, kStatusPaneWidth);
  const RECT none{0, 0, kStatusPaneWidth, 16};
  if (!m_wndRate.Create("Sample Rate: 0", WS_CHILD | WS_VISIBLE, none, &m_wndStatusBar, ID_INDICATOR_RATE) ||
      !m_wndLength.Create("File Size: 0", WS_CHILD | WS_VISIBLE, none, &m_wndStatusBar, ID_INDICATOR_LENGTH))
    return -1;
  m_pMenuBar.reset(new CMenuBar);
  if (!m_pMenuBar->LoadMenu(this, IDR_MAINFRAME)) return -1;
  EnableDocking(CBRS_ALIGN_ANY);
  m_wndToolBar.EnableDocking(CBRS_ALIGN_ANY);
  DockControlBar(&m_wndToolBar);
  // The layout must be settled first, because PlacePaneWindows reads the pane rectangles from the
  // status bar.
  RecalcLayout();
  PlacePaneWindows();
  return 0;
}

void CMainFrame::PlacePaneWindows() {
  // A size message can arrive before OnCreate has made the bars, hence the handle tests.
  if (!m_wndStatusBar.m_hWnd) return;
  RECT r;
  if (m_wndRate.m_hWnd) {
    m_wndStatusBar.GetItemRect(kRatePane, &r);
    m_wndRate.MoveWindow(&r);
  }
  if (m_wndLength.m_hWnd) {
    m_wndStatusBar.GetItemRect(kLengthPane, &r);
    m_wndLength.MoveWindow(&r);
  }
}

void CMainFrame::SetStatusPanes(int sampleRate, int length) {
  CString rate, size;
  rate.Format("Sample Rate: %d", sampleRate < 1 ? 0 : sampleRate);
  size.Format("File Size: %d", length < 1 ? 0 : length);
  m_wndStatusBar.SetPaneText(kRatePane, rate);
  m_wndStatusBar.SetPaneText(kLengthPane, size);
  if (m_wndRate.m_hWnd) m_wndRate.SetWindowText(rate);
  if (m_wndLength.m_hWnd) m_wndLength.SetWindowText(size);
}

// Returns the first CLumetraDoc in template order, or null if none is open.
CLumetraDoc* CMainFrame::GetLumetraDoc() {
  CWinApp* app = AfxGetApp();
  if (!app) return nullptr;
  POSITION pos = app->GetFirstDocTemplatePosition();
  while (pos) {
    CDocTemplate* t = app->GetNextDocTemplate(pos);
    POSITION d = t ? t->GetFirstDocPosition() : nullptr;
    while (d)
      if (auto* doc = dynamic_cast<CLumetraDoc*>(t->GetNextDoc(d))) return doc;
  }
  return nullptr;
}

void CMainFrame::OnClose() {
  I_LumetraViewServices* view = ServicesOf(GetActiveView());
  if (!view || view->IsPlaying(true)) return;
  if (CLumetraDoc* doc = GetLumetraDoc(); doc && doc->IsChanged()) {
    if (LMTMessageBox(LMT_ASK_SAVE_TEXT, LMT_MESSAGE_CAPTION, MB_YESNO | MB_ICONQUESTION) == IDYES) doc->SaveDocument();
    // Reached after a No and also after a Yes whose save left changes behind; only a Yes here goes
    // on to close.
    if (doc->IsChanged() &&
        LMTMessageBox(LMT_CLOSE_WITHOUT_SAVE_TEXT, LMT_MESSAGE_CAPTION, MB_YESNO | MB_ICONQUESTION) != IDYES)
      return;
  }
  CFrameWnd::OnClose();
}

void CMainFrame::OnSize(UINT nType, int cx, int cy) {
  CFrameWnd::OnSize(nType, cx, cy);
  PlacePaneWindows();
  if (I_LumetraViewServices* view = ServicesOf(GetActiveView())) view->ArrangeControls();
}

void CMainFrame::OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized) {
  CFrameWnd::OnActivate(nState, pWndOther, bMinimized);
  if (nState != WA_INACTIVE)
    if (CLumetraDoc* doc = GetLumetraDoc()) doc->ReloadIfChangedOnDisk();
}

BOOL CMainFrame::PreTranslateMessage(MSG* pMsg) {
  if (pMsg && pMsg->message == WM_LMT_EMULATOR_NOTICE && pMsg->wParam == 1 && pMsg->lParam) {
    CLumetraDoc* doc = GetLumetraDoc();
    I_LumetraViewServices* view = doc ? doc->GetView() : nullptr;
    if (view) {
      const auto* notice = reinterpret_cast<const S_LMTEmulatorNotice*>(pMsg->lParam);
      const BYTE* record = notice->record ? *notice->record : nullptr;
      // Either bit of the mask is enough: 0x11 is bits 0 and 4, so 0x10 triggers a refresh and
      // 0x02 does not.
      if (record && (record[kLMTLibConfigFlagOffset] & kLMTLibConfigFlags)) {
        I_EmulatorLoader* loader = view->GetEmulatorLoader();
        if (I_FWLibConfig* config = loader ? loader->GetLibConfig() : nullptr) config->Refresh();
      }
    }
  }
  return CFrameWnd::PreTranslateMessage(pMsg);
}
