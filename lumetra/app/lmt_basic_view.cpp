// The document's plain view.
#include "lumetra/app/lmt_basic_view.h"

#include <algorithm>
#include <memory>

#include "audio/silence_segment.h"
#include "base/chip_prop_loader.h"
#include "lumetra/app/lumetra_app.h"
#include "lumetra/app/lumetra_doc.h"
#include "platform/fs/fs.h"
#include "platform/module/module.h"

// Answers the view services from the document's content manager and a few fields of the view
// itself. The methods that need a sound test the document and then its wave data, and fall back to
// a default or do nothing when either is absent. The chip item name is copied from the application
// in OnInitialUpdate, so GetChipItemProperties returns null until that has run.
IMPLEMENT_DYNCREATE(C_LMTBasicView, CView)

CLumetraDoc* C_LMTBasicView::GetDocument() const { return static_cast<CLumetraDoc*>(m_pDocument); }

int C_LMTBasicView::IsPlaying(bool warn) {
  if (!m_bPlaying) return 0;
  if (warn) {
    CWnd* main = AfxGetMainWnd();
    ::MessageBox(main ? main->m_hWnd : nullptr, LMT_BUSY_TEXT, LMT_BUSY_CAPTION, MB_OK);
  }
  return 1;
}

int C_LMTBasicView::GetSelection(int64_t* first, int64_t* last) {
  int64_t a = m_selFirst, b = m_selLast;
  // A negative end means unset, and two equal ends select nothing. Both outputs are then -1;
  // either pointer may be null.
  if (a < 0 || b < 0 || a == b) {
    if (first) *first = -1;
    if (last) *last = -1;
    return 0;
  }
  // Ends stored backwards are put in order: 500 and 200 come out as 200 and 500.
  if (a > b) std::swap(a, b);
  if (first) *first = a;
  if (last) *last = b;
  return 1;
}

int C_LMTBasicView::GetSampleRate() {
  CLumetraDoc* doc = GetDocument();
  // Without a sound the caller still gets a non-zero rate to calculate with.
  if (!doc || !doc->GetContentMgr()->GetWavData()) return 8000;
  return doc->GetContentMgr()->GetSampleRate();
}

bool C_LMTBasicView::HasSound() {
  CLumetraDoc* doc = GetDocument();
  return doc && doc->GetContentMgr()->GetWavData() && doc->GetContentMgr()->GetSampleCount() > 0;
}

void C_LMTBasicView::RecordUndoStep() {
  CLumetraDoc* doc = GetDocument();
  if (!doc || !HasSound()) return;
  doc->GetContentMgr()->PushUndoSnapshot();
  doc->UpdateTitle();
}

void C_LMTBasicView::MarkSilenceRegions(int threshold, int minimumMs, int64_t first, int64_t last) {
  CLumetraDoc* doc = GetDocument();
  if (!doc || !HasSound()) return;
  C_LMTContentMgr* mgr = doc->GetContentMgr();
  C_WavData* data = mgr->GetWavData();
  const int rate = mgr->GetSampleRate();
  // The product is formed in 64 bits so it cannot overflow, and the result is at least one sample:
  // 100 ms at 8000 Hz gives 100 * 8000 / 1000 = 800.
  const DWORD minimum = static_cast<DWORD>(std::max<int64_t>(1, static_cast<int64_t>(minimumMs) * rate / 1000));
  // Negative values are raised to 0 first, because the cast to DWORD would turn them into huge
  // ones.
  S_SilenceDetectSettings s{static_cast<DWORD>(std::max(0, threshold)), minimum, static_cast<DWORD>(std::max<int64_t>(0, first)),
                            static_cast<DWORD>(std::max<int64_t>(0, last)), 0, 0, nullptr};
  // The list is the sound's own (replaced by the next detection).
  C_SilenceSegmentList* found = data->DetectSilenceIn(&s);
  if (!found) return;
  C_ActionEventMgr* events = data->GetEventMgr();
  for (int i = 0; i < found->GetCount(); ++i) {
    C_SilenceSegment* seg = found->GetAt(i);
    events->AddRegion(seg->GetStart(), seg->GetLength());
  }
}

C_ItemProperty* C_LMTBasicView::GetChipItemProperties() {
  if (m_strChipItem.empty()) return nullptr;
  const std::string cfg = pfs::JoinPath(sys::ProgramFolder(), kChipPropertyFileName);
  if (!pfs::FileExists(cfg)) return nullptr;
  // Read from the file, the loader hands out its own item objects.
  I_ItemProperty* item = CU_GetChipPropLoader().LoadItemProperty(cfg.c_str(), m_strChipItem.c_str());
  if (!item || !item->Exists()) return nullptr;
  return static_cast<C_ItemProperty*>(item);
}

void C_LMTBasicView::OnInitialUpdate() {
  // Copied before the base class call, so whatever that call triggers already sees the chip name.
  if (CLumetraApp* app = dynamic_cast<CLumetraApp*>(AfxGetApp())) m_strChipItem = app->m_strChipItem.str();
  CView::OnInitialUpdate();
}
