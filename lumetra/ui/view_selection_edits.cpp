// The view's selection edits.
#include "lumetra/ui/view_selection_edits.h"

#include <algorithm>
#include <cstdio>

#include "lumetra/model/lmt_content_mgr.h"
#include "lumetra/model/lmt_util.h"
#include "lumetra/ui/lumetra_view.h"
#include "lumetra/ui/lumetra_view_ids.h"

namespace {

// Keeps six number edits in step with the view's selection, in both directions.
// RefreshSelectionInfo writes the selection out, and OnSelectionEditDone reads a start and end
// back for ApplySampleEdits or ApplyTimeEdits. Those two limit and order the values, store the
// selection in the view, rewrite the edits of the other unit and repaint the time windows. Ranges
// include both ends, so a length is end minus start plus one. Typed values have no effect until
// MakeWritable has run.
void SetEditNumber(CWnd* view, int id, int64_t value, bool unset) {
  char text[32];
  std::snprintf(text, sizeof text, "%d", unset ? 0 : static_cast<int>(value));
  view->SetDlgItemText(id, text);
}

}  // namespace

void C_LMTSelectionEdits::DoDataExchange(CDataExchange* pDX) {
  DDX_Control(pDX, IDC_SEL_LENGTH_MS, m_editLengthMs);
  DDX_Control(pDX, IDC_SEL_END_MS, m_editEndMs);
  DDX_Control(pDX, IDC_SEL_START_MS, m_editStartMs);
  DDX_Control(pDX, IDC_SEL_LENGTH_SAMPLE, m_editLengthSample);
  DDX_Control(pDX, IDC_SEL_END_SAMPLE, m_editEndSample);
  DDX_Control(pDX, IDC_SEL_START_SAMPLE, m_editStartSample);
}

void C_LMTSelectionEdits::MakeWritable() {
  if (m_bSelectionEditsWritable) return;
  for (CEdit* e :
       {&m_editStartSample, &m_editEndSample, &m_editLengthSample, &m_editStartMs, &m_editEndMs, &m_editLengthMs})
    e->SetReadOnly(FALSE);
  // The flag also opens OnSelectionEditDone, which ignores the edits until it is set.
  m_bSelectionEditsWritable = true;
}

void C_LMTSelectionEdits::RefreshSelectionInfo() {
  if (!m_view.m_hWnd) return;
  const int rate = m_view.GetSampleRate();
  int64_t start, end;
  m_view.GetSelection(&start, &end);
  UpdateSampleEdits(start, end);
  // With no selection both samples are -1 and the times made from them mean nothing;
  // UpdateTimeEdits tests the samples and shows 0 instead.
  UpdateTimeEdits(start, end, SamplesToMsec(start, rate, true), SamplesToMsec(end, rate, true));
}

void C_LMTSelectionEdits::UpdateSampleEdits(int64_t a, int64_t b) {
  SetEditNumber(&m_view, IDC_SEL_START_SAMPLE, a, a == -1);
  SetEditNumber(&m_view, IDC_SEL_END_SAMPLE, b, b == -1);
  // Samples 100 to 199 give a length of 100. The unset test is needed because -1 and -1 would
  // otherwise show a length of 1.
  SetEditNumber(&m_view, IDC_SEL_LENGTH_SAMPLE, b - a + 1, a == -1 || b == -1);
}

// The sample pair a and b serves only to tell whether an end is unset; the numbers shown come from
// ma and mb.
void C_LMTSelectionEdits::UpdateTimeEdits(int64_t a, int64_t b, int64_t ma, int64_t mb) {
  SetEditNumber(&m_view, IDC_SEL_START_MS, ma, a == -1);
  SetEditNumber(&m_view, IDC_SEL_END_MS, mb, b == -1);
  SetEditNumber(&m_view, IDC_SEL_LENGTH_MS, mb - ma + 1, a == -1 || b == -1);
}

void C_LMTSelectionEdits::OnSelectionEditDone(UINT id) {
  if (!m_bSelectionEditsWritable) return;
  auto value = [this](int item) {
    // GetDlgItemInt returns an unsigned value even for signed input, so it goes through int first;
    // widened directly, a typed -1 would become 4294967295.
    return static_cast<int64_t>(static_cast<int>(m_view.GetDlgItemInt(item, nullptr, TRUE)));
  };
  switch (static_cast<int>(id)) {
    case IDC_SEL_START_SAMPLE:
    case IDC_SEL_END_SAMPLE: ApplySampleEdits(value(IDC_SEL_START_SAMPLE), value(IDC_SEL_END_SAMPLE)); break;
    case IDC_SEL_LENGTH_SAMPLE:
      // A new length keeps the start and moves the end: start 100 with length 50 ends at 149.
      ApplySampleEdits(value(IDC_SEL_START_SAMPLE), value(IDC_SEL_START_SAMPLE) + value(IDC_SEL_LENGTH_SAMPLE) - 1);
      break;
    case IDC_SEL_START_MS:
    case IDC_SEL_END_MS: ApplyTimeEdits(value(IDC_SEL_START_MS), value(IDC_SEL_END_MS)); break;
    case IDC_SEL_LENGTH_MS:
      ApplyTimeEdits(value(IDC_SEL_START_MS), value(IDC_SEL_START_MS) + value(IDC_SEL_LENGTH_MS) - 1);
      break;
    default: break;
  }
}

void C_LMTSelectionEdits::ApplySampleEdits(int64_t s, int64_t e) {
  const int64_t n = m_view.m_pContentMgr ? m_view.m_pContentMgr->GetSampleCount() : 0;
  // With 1000 samples a typed 5000 becomes 999, the last valid index.
  if (s >= n) s = n - 1;
  if (e >= n) e = n - 1;
  // An end typed before the start is accepted and the two change places.
  if (e < s) std::swap(s, e);
  SetEditNumber(&m_view, IDC_SEL_START_SAMPLE, s, false);
  SetEditNumber(&m_view, IDC_SEL_END_SAMPLE, e, false);
  SetEditNumber(&m_view, IDC_SEL_LENGTH_SAMPLE, e - s + 1, false);
  m_view.m_nSelAnchorColumn = m_view.SampleToColumn(s);
  m_view.m_nSelEndColumn = m_view.SampleToColumn(e);
  // The typed samples are stored as they are. Deriving them from the columns would lose precision
  // when one column covers many samples.
  m_view.m_nSelAnchorSample = s;
  m_view.m_nSelEndSample = e;
  const int rate = m_view.GetSampleRate();
  UpdateTimeEdits(s, e, SamplesToMsec(s, rate, true), SamplesToMsec(e, rate, true));
  m_view.InvalidateTimeWindows();
}

void C_LMTSelectionEdits::ApplyTimeEdits(int64_t s, int64_t e) {
  const int64_t n = m_view.m_pContentMgr ? m_view.m_pContentMgr->GetSampleCount() : 0;
  const int rate = m_view.GetSampleRate();
  // The limit is the time of the last sample: the time of the sample count itself lies one past it.
  const int64_t limit = SamplesToMsec(n - 1, rate, true);
  if (s >= limit) s = limit;
  if (e >= limit) e = limit;
  if (e < s) std::swap(s, e);
  SetEditNumber(&m_view, IDC_SEL_START_MS, s, false);
  SetEditNumber(&m_view, IDC_SEL_END_MS, e, false);
  SetEditNumber(&m_view, IDC_SEL_LENGTH_MS, e - s + 1, false);
  const int64_t last = std::max<int64_t>(0, n - 1);
  // Converting back from milliseconds can land past the last sample, so both ends are limited
  // again in samples.
  const int64_t s2 = std::min(MsecToSamples(static_cast<double>(s), rate), last);
  const int64_t e2 = std::min(MsecToSamples(static_cast<double>(e), rate), last);
  m_view.m_nSelAnchorColumn = m_view.SampleToColumn(s2);
  m_view.m_nSelEndColumn = m_view.SampleToColumn(e2);
  // Unlike ApplySampleEdits, the stored samples are derived from the columns here, so the columns
  // must be set first.
  m_view.ColumnsToSampleSelection();
  UpdateSampleEdits(s2, e2);
  m_view.InvalidateTimeWindows();
}
