// The view's event, silence region and edit commands: cut, copy, paste and delete by active area,
// undo and redo, user and segment events (add, default, repeat, by condition, select, delete) and
// silence regions (set, mark, select, delete).
#include "lumetra/ui/view_events.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "audio/action_event_mgr.h"
#include "audio/silence_segment.h"
#include "audio/wav_data.h"
#include "lumetra/app/lumetra_doc.h"
#include "lumetra/model/curves/lmt_ctrl_curve_agent.h"
#include "lumetra/model/lmt_content_mgr.h"
#include "lumetra/model/lmt_util.h"
#include "lumetra/ui/event_condition_dlgs.h"
#include "lumetra/ui/event_setting_dlgs.h"
#include "lumetra/ui/lumetra_view.h"
#include "lumetra/ui/lumetra_view_ids.h"

namespace {

// Carries out event, silence and clipboard commands on the loaded sound and decides when their
// menu items are enabled. Events and silence regions are reached through the manager of the
// content's wave data. Being selected is a tag on the event or region itself, so the select
// commands set tags and the delete commands later act on them. Positions start as screen columns
// or a sample range, go through the shown time unit where a dialog is involved, and return to
// samples before reaching the manager. Edits to the data are followed by a repaint and an undo
// step, while tagging is followed by a repaint alone.
bool IsSegment(const I_ActionEvent* e) { return e->GetMainIndex() == kSegmentEventIndex; }

}  // namespace

// Null while there is no content manager or it has no wave data, so callers test the result before
// using it.
C_ActionEventMgr* C_LMTViewEvents::GetUserEventMgr() {
  return m_view.m_pContentMgr && m_view.m_pContentMgr->GetWavData() ? m_view.m_pContentMgr->GetWavData()->GetEventMgr()
                                                                    : nullptr;
}

void C_LMTViewEvents::RepaintUserEvents() {
  // The commands can run before the event window exists, hence the handle test. FALSE leaves the
  // background unerased, which avoids flicker.
  if (m_view.m_wndUserEvent.m_hWnd) m_view.m_wndUserEvent.Invalidate(FALSE);
}

// ---- queries ---------------------------------------------------------------------------------------------
int C_LMTViewEvents::HasEvents() {
  // A view whose content is not loaded is treated as having no manager, so the answer is 0 instead
  // of a count from a half-ready document. User and segment events share this one list and are
  // counted together.
  C_ActionEventMgr* mgr = m_view.m_bContentLoaded ? GetUserEventMgr() : nullptr;
  return mgr && mgr->GetEventList()->GetCount() > 0 ? 1 : 0;
}

int C_LMTViewEvents::HasSelectedEvents() {
  C_ActionEventMgr* mgr = m_view.m_bContentLoaded ? GetUserEventMgr() : nullptr;
  // The null manager is tested in the loop condition, so no content simply falls through to 0.
  for (int i = 0; mgr && i < mgr->GetEventList()->GetCount(); ++i)
    if (mgr->GetEventList()->GetAt(i)->GetTag()) return 1;
  return 0;
}

// Both ends count as inside: with 100 to 200, an event at 200 is found. An empty or reversed range
// gives 0 even if an event sits exactly on start.
int C_LMTViewEvents::HasEventsInRange(int64_t start, int64_t end) {
  C_ActionEventMgr* mgr = m_view.m_bContentLoaded ? GetUserEventMgr() : nullptr;
  if (!mgr || start >= end) return 0;
  for (int i = 0; i < mgr->GetEventList()->GetCount(); ++i) {
    const int64_t p = mgr->GetEventList()->GetAt(i)->GetPosition();
    if (p >= start && p <= end) return 1;
  }
  return 0;
}

int C_LMTViewEvents::HasSelectedPinCurves() {
  if (!m_view.m_bContentLoaded || !m_view.m_pCurveAgent) return 0;
  for (int pin = 0; pin < LMT_PIN_COUNT; ++pin) {
    C_LMTPwmPinCtrlCurve* list = m_view.m_pCurveAgent->GetPinCurve(pin);
    // A pin that is not enabled is passed over, so a curve still selected on it does not enable
    // the edit commands.
    if (list && list->enabled && list->HasSelectedCurve()) return 1;
  }
  return 0;
}

// The answer depends on the active area: 0 takes curves and events, 1 curves only, 2 events only.
// A column range or, failing that, tagged items can satisfy it. CutCopyDelete uses the same area
// numbers, so the two must change together.
int C_LMTViewEvents::CanCutCopyDelete() {
  if (!m_view.m_bContentLoaded) return 0;
  int lo = 0, hi = 0;
  m_view.GetColumnSelection(&lo, &hi);
  switch (m_view.m_nActiveArea) {
    case 0:
      // A column range is enough by itself here, even if nothing lies under it; the tags matter
      // only when there is no range.
      return lo < hi || HasSelectedPinCurves() || HasSelectedEvents() ? 1 : 0;
    case 1:
      return lo < hi || HasSelectedPinCurves() ? 1 : 0;
    case 2: {
      // In the event area a range must really hold an event. Without a range the tagged events
      // decide.
      if (lo >= hi) return HasSelectedEvents();
      int64_t s = 0, e = 0;
      m_view.GetSelection(&s, &e);
      return HasEventsInRange(s, e);
    }
    default:
      return 0;
  }
}

// ---- enable rules ----------------------------------------------------------------------------------------
void C_LMTViewEvents::OnUpdateEditCommand(CCmdUI* pCmdUI) {
  const bool content = m_view.m_bContentLoaded && m_view.m_pContentMgr;
  bool on = false;
  switch (pCmdUI->m_nID) {
    case ID_EDIT_UNDO: on = content && m_view.m_pContentMgr->CanUndo(); break;
    case ID_EDIT_REDO: on = content && m_view.m_pContentMgr->CanRedo(); break;
    case ID_EDIT_PASTE: on = content && m_view.m_pContentMgr->HasClipboardData(); break;
    default:
      // Cut, copy and delete arrive here. CanCutCopyDelete makes its own check for loaded content,
      // so the content flag is not needed.
      on = CanCutCopyDelete() != 0;
      break;
  }
  pCmdUI->Enable(on ? TRUE : FALSE);
}

void C_LMTViewEvents::OnUpdateEventCommand(CCmdUI* pCmdUI) {
  const bool content = m_view.m_bContentLoaded && GetUserEventMgr();
  // Null pointers ask only whether a selection exists, without fetching its ends.
  const bool selection = content && m_view.GetSelection(nullptr, nullptr) == 1;
  bool on = false;
  // Stays null without content, and the silence cases below test it before reading the list.
  C_ActionSilenceRegionList* regions = content ? GetUserEventMgr()->GetRegionList() : nullptr;
  switch (pCmdUI->m_nID) {
    case ID_EVENT_ADD:
    case ID_EVENT_BY_CONDITION:
    case ID_EVENT_REPEAT:
      on = content;
      break;
    case ID_SEGMENT_ADD:
    case ID_SEGMENT_REPEAT: on = content && m_view.m_run.SegmentEvents(); break;
    case ID_SEGMENT_SELECT_ALL:
    case ID_SEGMENT_DELETE_ALL: on = m_view.m_run.SegmentEvents() && HasEvents() != 0; break;
    case ID_EVENT_DELETE_SELECTED:
      on = HasSelectedEvents() != 0;
      break;
    case ID_EVENT_SELECT_ALL:
    case ID_EVENT_DELETE_ALL:
    case ID_EVENT_EDIT_BY_CONDITION:
      on = HasEvents() != 0;
      break;
    case ID_SILENCE_SET:
    case ID_SILENCE_MARK:
      on = selection;
      break;
    case ID_SILENCE_SELECT_ALL:
    case ID_SILENCE_DELETE_ALL:
      on = regions && regions->GetCount() > 0;
      break;
    case ID_SILENCE_DELETE_SELECTED:
      // Stops at the first tagged region, since one is enough to enable the command.
      for (int i = 0; regions && i < regions->GetCount() && !on; ++i) on = regions->GetAt(i)->GetTag() != 0;
      break;
    default:
      break;
  }
  pCmdUI->Enable(on ? TRUE : FALSE);
}

// ---- cut, copy, paste, delete, undo, redo ------------------------------------------------------------------
void C_LMTViewEvents::CutCopyDelete(int mode) {
  if (!m_view.HasSound()) return;
  int lo = 0, hi = 0;
  m_view.GetColumnSelection(&lo, &hi);
  int64_t s = 0, e = 0;
  if (lo < hi) m_view.GetSelection(&s, &e);
  const int a = m_view.m_nActiveArea;
  // Area 0 gives curves 1 and events 1, area 1 gives 1 and 0, area 2 gives 0 and 1.
  int curves = a != 2 ? 1 : 0, events = a == 0 || a == 2 ? 1 : 0;
  // The copy has to come before the delete below, or a cut would have nothing left to put on the
  // clipboard.
  if (mode == 0 || mode == 1) {
    if (lo < hi)
      m_view.m_pContentMgr->CopyRangeToClipboard(static_cast<int>(s), static_cast<int>(e), curves, 1, events);
    else
      m_view.m_pContentMgr->CopyToClipboard(curves, curves, 1, events);
    // A plain copy changes nothing in the document, so it leaves before the repaint and the undo
    // step.
    if (mode == 0) return;
  } else {
    // Deleting names the areas that hold curves outright, so an area number other than 0 or 1
    // leaves curves alone, whereas the copy flags exclude only area 2.
    curves = a == 0 || a == 1 ? 1 : 0;
  }
  if (lo < hi)
    m_view.m_pContentMgr->DeleteRange(static_cast<int>(s), static_cast<int>(e), curves, 1, events);
  else
    m_view.m_pContentMgr->DeleteAll(curves, 1, 1, events, 1);
  m_view.InvalidateTimeWindows();
  m_view.RecordUndoStep();
}

void C_LMTViewEvents::OnCut() { CutCopyDelete(1); }
void C_LMTViewEvents::OnCopy() { CutCopyDelete(0); }
void C_LMTViewEvents::OnDelete() { CutCopyDelete(2); }

void C_LMTViewEvents::PasteAtCursor() {
  if (!m_view.HasSound()) return;
  int64_t p = 0;
  // The cursor column can be negative, so it is raised to 0 first; the resulting sample is then
  // held at 0 or above as well.
  m_view.ColumnToSamples(std::max(m_view.m_nCursorColumn, 0), &p, nullptr);
  p = std::max<int64_t>(p, 0);
  // Curves go first and the window handle goes with them. Events follow only if that call reports
  // success, so a refused curve paste does not leave events behind on their own.
  if (m_view.m_pContentMgr->PasteCurves(static_cast<int>(p), m_view.m_hWnd))
    m_view.m_pContentMgr->PasteClipboardEvents(static_cast<int>(p));
  m_view.InvalidateTimeWindows();
  m_view.RecordUndoStep();
}

void C_LMTViewEvents::OnUndo() { StepUndo(true); }
void C_LMTViewEvents::OnRedo() { StepUndo(false); }

// Serves both directions. The can-undo or can-redo test is repeated here, so a call that does not
// come through an enabled menu item does nothing.
void C_LMTViewEvents::StepUndo(bool back) {
  if (!m_view.m_pContentMgr || !m_view.m_bContentLoaded) return;
  if (back ? !m_view.m_pContentMgr->CanUndo() : !m_view.m_pContentMgr->CanRedo()) return;
  if (back)
    m_view.m_pContentMgr->Undo();
  else
    m_view.m_pContentMgr->Redo();
  if (CLumetraDoc* doc = m_view.GetDocument()) {
    // A null sender means no view is left out of the update, so this view is refreshed too.
    doc->UpdateAllViews(nullptr, 2);
    doc->UpdateStatusBar();
    doc->UpdateTitle();
  }
}

// ---- user and segment events -----------------------------------------------------------------------------
void C_LMTViewEvents::AddEventAtCursor(bool segment) {
  C_ActionEventMgr* mgr = GetUserEventMgr();
  if (!mgr) return;
  int64_t p = 0;
  m_view.ColumnToSamples(std::max(m_view.m_nCursorColumn, 0), &p, nullptr);
  C_UserEventDlg d(&m_view);
  d.m_nMainIndex = segment ? kSegmentEventIndex : 0;
  d.m_nSubIndex = 0;
  d.m_bIndexFixed = segment ? 1 : 0;
  d.m_nPosition = static_cast<uint32_t>(m_view.ToShown(std::max<int64_t>(p, 0)));
  d.m_nUnit = m_view.m_nTimeUnit;
  d.m_nLowestPos = 0;
  // The last valid position is the sample count less one, converted to the shown unit because the
  // dialog works in that unit.
  d.m_nHighestPos = m_view.ToShown(m_view.m_pContentMgr->GetSampleCount() - 1);
  if (d.DoModal() != IDOK) return;
  const int64_t position = m_view.FromShown(static_cast<int32_t>(d.m_nPosition));
  // The manager may refuse the event; then there is no undo step, as nothing changed.
  if (mgr->AddEventAtSample(d.m_nMainIndex, static_cast<DWORD>(position), nullptr, d.m_nSubIndex)) {
    RepaintUserEvents();
    m_view.RecordUndoStep();
  }
}

void C_LMTViewEvents::OnAddEvent() { AddEventAtCursor(false); }
void C_LMTViewEvents::OnAddSegmentEvent() { AddEventAtCursor(true); }

void C_LMTViewEvents::OnAddDefaultEvent() {
  C_ActionEventMgr* mgr = GetUserEventMgr();
  if (!mgr || !m_view.HasSound()) return;
  CWinApp* app = AfxGetApp();
  // The indexes come from the stored settings as text. A missing entry reads as "0", and atoi also
  // turns text that is not a number into 0.
  const int main = app ? std::atoi(app->GetProfileString(LMT_DEFAULT_EVENT_SECTION, LMT_DEFAULT_MAIN_INDEX_KEY, "0").str().c_str()) : 0;
  const int sub = app ? std::atoi(app->GetProfileString(LMT_DEFAULT_EVENT_SECTION, LMT_DEFAULT_SUB_INDEX_KEY, "0").str().c_str()) : 0;
  // During playback the event lands at the play position, so events can be set while listening;
  // otherwise it lands at the cursor.
  const int column = m_view.m_play.Player().IsPlaying() ? m_view.m_wndWaveForm.GetPlayColumn() : m_view.m_nCursorColumn;
  int64_t p = 0;
  m_view.ColumnToSamples(std::max(column, 0), &p, nullptr);
  p = std::max<int64_t>(p, 0);
  const int64_t last = m_view.m_pContentMgr->GetSampleCount() - 1;
  // In this unit the position goes through the shown value and back, so it matches what the add
  // dialog would give for the same displayed time. The limit is applied to the shown values for
  // the same reason.
  if (m_view.m_nTimeUnit == 1)
    p = m_view.FromShown(std::min(m_view.ToShown(p), m_view.ToShown(last)));
  else
    p = std::min(p, last);
  if (mgr->AddEventAtSample(main, static_cast<DWORD>(p), nullptr, sub)) {
    RepaintUserEvents();
    m_view.RecordUndoStep();
  }
}

// Places one event at each step of an interval, over the whole sound or a region. The dialog works
// in samples or, with time unit 1, in milliseconds, so limits are converted on the way in and the
// answers on the way out.
void C_LMTViewEvents::RepeatEvents(bool segment) {
  C_ActionEventMgr* mgr = GetUserEventMgr();
  if (!mgr || !m_view.HasSound()) return;
  int lo = 0, hi = 0;
  m_view.GetColumnSelection(&lo, &hi);
  const int where = lo < hi ? 1 : 0;
  const int64_t samples = m_view.m_pContentMgr->GetSampleCount();
  // Ends are inclusive, so the whole sound runs from 0 to the sample count less one.
  int64_t s = 0, e = samples - 1;
  if (where) m_view.GetSelection(&s, &e);
  int64_t whole = samples - 1, rs = s, re = e;
  if (m_view.m_nTimeUnit == 1) {
    const int rate = m_view.GetSampleRate();
    whole = SamplesToMsec(whole, rate, true);
    rs = SamplesToMsec(s, rate, true);
    // The end is built from the start plus the converted length instead of being converted by
    // itself, so the region's shown length does not depend on how its two ends happen to round.
    re = rs + SamplesToMsec(e - s, rate, true);
  }
  // Rounding can push an end past the last shown position, so both are held between 0 and whole.
  rs = std::clamp<int64_t>(rs, 0, whole);
  re = std::clamp<int64_t>(re, 0, whole);
  C_RepeatUserEventsDlg d(&m_view);
  d.m_nWhere = where;
  d.m_nRegionStart = static_cast<int32_t>(rs);
  d.m_nRegionEnd = static_cast<int32_t>(re);
  // The preset interval is the region's full length. For samples 100 to 500 it is 400, which would
  // place events at 100 and 500.
  d.m_nInterval = static_cast<int32_t>(re - rs);
  d.m_nMainIndex = segment ? kSegmentEventIndex : 0;
  d.m_bIndexFixed = segment ? 1 : 0;
  d.m_nIntervalFloor = 0;
  d.m_nWholeLength = static_cast<int32_t>(whole);
  if (d.DoModal() != IDOK) return;
  int64_t from = 0, to = samples - 1, interval = d.m_nInterval;
  // Only a region answer replaces the limits; for the whole sound they stay in samples and need no
  // conversion below.
  if (d.m_nWhere == 1) {
    from = d.m_nRegionStart;
    to = d.m_nRegionEnd;
  }
  if (m_view.m_nTimeUnit == 1) {
    interval = MsecToSamples(static_cast<double>(interval), m_view.GetSampleRate());
    if (d.m_nWhere == 1) {
      from = MsecToSamples(static_cast<double>(from), m_view.GetSampleRate());
      to = MsecToSamples(static_cast<double>(to), m_view.GetSampleRate());
    }
  }
  // An interval that converts to no sample would place every event at one position for ever.
  if (interval < 1) interval = 1;
  // The end is included: 0 to 96000 with an interval of 48000 gives events at 0, 48000 and 96000.
  for (int64_t p = from; p <= to; p += interval)
    mgr->AddEventAtSample(d.m_nMainIndex, static_cast<DWORD>(p), nullptr, d.m_nSubIndex);
  // One undo step covers the whole series, so a single undo takes back all of it.
  RepaintUserEvents();
  m_view.RecordUndoStep();
}

void C_LMTViewEvents::OnRepeatEvents() { RepeatEvents(false); }
void C_LMTViewEvents::OnSegmentRepeatEvents() { RepeatEvents(true); }

void C_LMTViewEvents::OnAddEventsByCondition() {
  C_ActionEventMgr* mgr = GetUserEventMgr();
  if (!mgr || !m_view.HasSound()) return;
  int lo = 0, hi = 0;
  m_view.GetColumnSelection(&lo, &hi);
  C_UserEventsConditionDlg d(&m_view);
  d.m_nWhere = lo < hi ? 1 : 0;
  if (d.DoModal() != IDOK) return;
  const int64_t samples = m_view.m_pContentMgr->GetSampleCount();
  // The sample count is one past the last sample, so the final column is covered; positions beyond
  // the sound are dropped when the events are added.
  int first = 0, last = m_view.SampleToColumn(samples);
  if (d.m_nWhere == 1) {
    first = lo;
    last = hi;
  }
  if (d.m_nCondition < 0 || d.m_nCondition > 2) return;
  std::vector<int64_t> crests, troughs;
  // The two flags follow from the condition: 0 passes true and false, 1 passes false and true, 2
  // passes true for both. Values outside 0 to 2 have already returned.
  m_view.m_wndCurveEdit.CollectExtrema(first, last, &crests, &troughs, d.m_nCondition != 1, d.m_nCondition != 0);
  for (const std::vector<int64_t>* list : {&crests, &troughs})
    for (int64_t p : *list)
      if (p >= 0 && p <= samples - 1) mgr->AddEventAtSample(d.m_nMainIndex, static_cast<DWORD>(p), nullptr, d.m_nSubIndex);
  RepaintUserEvents();
  m_view.RecordUndoStep();
}

// Combines the tests with "and"; one that is switched off accepts everything. With matchMain 1,
// main 5 and matchSub 0, an event of main index 5 passes whatever its sub index. A where of 1 also
// requires the position to lie in the current selection, both ends included.
bool C_LMTViewEvents::EventMatches(const I_ActionEvent* e, int where, int matchMain, int matchSub, int main, int sub) {
  if (where == 1) {
    int64_t s = 0, t = 0;
    m_view.GetSelection(&s, &t);
    const int64_t p = e->GetPosition();
    if (p < s || p > t) return false;
  }
  if (matchMain && e->GetMainIndex() != main) return false;
  if (matchSub && e->GetSubIndex() != sub) return false;
  return true;
}

// Adds to the existing selection and returns only the number of newly tagged events, so a second
// identical call returns 0. Tagging records no undo step.
int C_LMTViewEvents::SelectEventsWhere(int where, int matchMain, int matchSub, int main, int sub) {
  C_ActionEventMgr* mgr = m_view.m_bContentLoaded ? GetUserEventMgr() : nullptr;
  if (!mgr) return 0;
  int changed = 0;
  for (int i = 0; i < mgr->GetEventList()->GetCount(); ++i) {
    I_ActionEvent* e = mgr->GetEventList()->GetAt(i);
    if (!e->GetTag() && EventMatches(e, where, matchMain, matchSub, main, sub)) {
      e->SetTag(1);
      ++changed;
    }
  }
  if (changed) RepaintUserEvents();
  return changed;
}

int C_LMTViewEvents::DeleteEventsWhere(int where, int matchMain, int matchSub, int main, int sub) {
  C_ActionEventMgr* mgr = m_view.m_bContentLoaded ? GetUserEventMgr() : nullptr;
  if (!mgr) return 0;
  int deleted = 0;
  // Runs from the end, because a removal shifts the later entries down and a forward loop would
  // skip the one after it.
  for (int i = mgr->GetEventList()->GetCount() - 1; i >= 0; --i) {
    I_ActionEvent* e = mgr->GetEventList()->GetAt(i);
    if (EventMatches(e, where, matchMain, matchSub, main, sub) && mgr->RemoveEventById(e->GetId())) ++deleted;
  }
  if (deleted) {
    m_view.RecordUndoStep();
    RepaintUserEvents();
  }
  return deleted;
}

int C_LMTViewEvents::ModifyEventsWhere(int where, int matchMain, int matchSub, int main, int sub, int replaceMain,
                                       int replaceSub, int newMain, int newSub) {
  C_ActionEventMgr* mgr = m_view.m_bContentLoaded ? GetUserEventMgr() : nullptr;
  // With neither index to replace there is nothing to do, so no undo step is recorded.
  if (!mgr || (!replaceMain && !replaceSub)) return 0;
  int changed = 0;
  for (int i = 0; i < mgr->GetEventList()->GetCount(); ++i) {
    I_ActionEvent* e = mgr->GetEventList()->GetAt(i);
    if (!EventMatches(e, where, matchMain, matchSub, main, sub)) continue;
    if (replaceMain)
      if (auto* concrete = dynamic_cast<C_ActionEvent*>(e)) concrete->SetMainIndex(newMain);
    if (replaceSub) e->SetSubIndex(newSub);
    ++changed;
  }
  if (changed) {
    m_view.RecordUndoStep();
    RepaintUserEvents();
  }
  return changed;
}

void C_LMTViewEvents::OnEditEventsByCondition() {
  if (!GetUserEventMgr()) return;
  int lo = 0, hi = 0;
  m_view.GetColumnSelection(&lo, &hi);
  C_EditUserEventsConditionDlg d(&m_view);
  d.m_nWhere = lo < hi ? 1 : 0;
  d.DoModal();
}

// Removes tagged events of one kind: segment events for a nonzero argument, user events for 0.
// Tagged events of the other kind stay, still tagged.
void C_LMTViewEvents::DeleteSelectedEvents(int segments) {
  C_ActionEventMgr* mgr = GetUserEventMgr();
  if (!mgr) return;
  int deleted = 0;
  for (int i = mgr->GetEventList()->GetCount() - 1; i >= 0; --i) {
    I_ActionEvent* e = mgr->GetEventList()->GetAt(i);
    if (e->GetTag() && IsSegment(e) == (segments != 0) && mgr->RemoveEventById(e->GetId())) ++deleted;
  }
  if (deleted) {
    RepaintUserEvents();
    m_view.RecordUndoStep();
  }
}

// Tags one kind of event and leaves the tags of the other kind as they were.
void C_LMTViewEvents::SelectAllEvents(int segments) {
  C_ActionEventMgr* mgr = GetUserEventMgr();
  for (int i = 0; mgr && i < mgr->GetEventList()->GetCount(); ++i) {
    I_ActionEvent* e = mgr->GetEventList()->GetAt(i);
    if (IsSegment(e) == (segments != 0)) e->SetTag(1);
  }
  RepaintUserEvents();
}

void C_LMTViewEvents::OnDeleteSelectedEvents() { DeleteSelectedEvents(0); }
void C_LMTViewEvents::OnSelectAllEvents() { SelectAllEvents(0); }
void C_LMTViewEvents::OnSelectAllSegmentEvents() { SelectAllEvents(1); }

// Tagging first lets the ordinary delete do the work, with its backward loop and single undo step.
// Segment events stay, even tagged ones, because both calls pass 0.
void C_LMTViewEvents::OnDeleteAllEvents() {
  SelectAllEvents(0);
  DeleteSelectedEvents(0);
}

void C_LMTViewEvents::OnDeleteAllSegmentEvents() {
  SelectAllEvents(1);
  DeleteSelectedEvents(1);
}

// ---- silence regions -------------------------------------------------------------------------------------
void C_LMTViewEvents::OnSetSilenceRegion() {
  C_ActionEventMgr* mgr = GetUserEventMgr();
  int64_t s = 0, e = 0;
  if (!mgr || !m_view.HasSound() || !m_view.GetSelection(&s, &e)) return;
  C_UserSilenceRegionDlg d(&m_view);
  d.m_nUnit = m_view.m_nTimeUnit;
  d.m_nLowestPos = 0;
  d.m_nHighestPos = m_view.ToShown(m_view.m_pContentMgr->GetSampleCount() - 1);
  d.m_nStartPos = m_view.ToShown(s);
  d.m_nEndPos = m_view.ToShown(e);
  if (d.DoModal() != IDOK) return;
  const int64_t start = m_view.FromShown(d.m_nStartPos), end = m_view.FromShown(d.m_nEndPos);
  // Both ends belong to the region, so 100 to 199 has length 100. If the end comes back before the
  // start, the length is 1, which also keeps the subtraction from wrapping in the unsigned cast.
  const int64_t length = end < start ? 1 : end - start + 1;
  if (mgr->AddRegion(static_cast<DWORD>(start), static_cast<DWORD>(length))) {
    RepaintUserEvents();
    m_view.RecordUndoStep();
  }
}

void C_LMTViewEvents::OnMarkSilence() {
  int64_t s = 0, e = 0;
  if (!GetUserEventMgr() || !m_view.HasSound() || !m_view.GetSelection(&s, &e)) return;
  C_SilenceConditionDlg d(&m_view);
  if (d.DoModal() != IDOK) return;
  MarkSilenceRegions(d.m_nPcmRange, d.m_nLimitLength, s, e);
}

// Finds quiet stretches between two samples and adds each as a silence region. The threshold is
// shifted right by 4 to fit the finder's scale, so 160 becomes 10 and anything under 16 becomes 0.
void C_LMTViewEvents::MarkSilenceRegions(int threshold, int minimumMs, int64_t first, int64_t last) {
  C_ActionEventMgr* mgr = GetUserEventMgr();
  if (!mgr || !m_view.HasSound()) return;
  C_WavData* data = m_view.m_pContentMgr->GetWavData();
  const int rate = m_view.GetSampleRate();
  // Converts milliseconds to samples, rounding to the nearest: at 22050 Hz, 1 ms is 22.05, plus
  // 0.5 is 22.55, cut to 22. A result of 0 would set no minimum length, so the method returns.
  const auto minimum = static_cast<DWORD>(std::trunc(static_cast<double>(rate) * minimumMs / 1000.0 + 0.5));
  if (minimum == 0) return;
  // The settings take the channel count less one; the test for 0 there keeps it from wrapping to
  // 65535.
  const WORD channels = data->GetWavInfo()->GetChannels();
  // The silence finder counts on a 12-bit scale.
  S_SilenceDetectSettings settings{static_cast<DWORD>(std::max(0, threshold) >> 4), minimum,
                                   static_cast<DWORD>(std::max<int64_t>(0, first)),
                                   static_cast<DWORD>(std::max<int64_t>(0, last)), 0,
                                   static_cast<WORD>(channels ? channels - 1 : 0), nullptr};
  C_SilenceSegmentList* found = data->DetectSilenceIn(&settings);
  if (!found) return;
  int added = 0;
  for (int i = 0; i < found->GetCount(); ++i) {
    C_SilenceSegment* seg = found->GetAt(i);
    // Segment ends are inclusive, hence the added 1. A segment whose start and end are the same
    // sample is left out.
    if (seg->GetEnd() > seg->GetStart() && mgr->AddRegion(seg->GetStart(), seg->GetEnd() - seg->GetStart() + 1)) ++added;
  }
  if (added) {
    RepaintUserEvents();
    m_view.RecordUndoStep();
  }
}

void C_LMTViewEvents::OnDeleteSelectedSilence() {
  C_ActionEventMgr* mgr = GetUserEventMgr();
  if (!mgr) return;
  int deleted = 0;
  C_ActionSilenceRegionList* regions = mgr->GetRegionList();
  // Goes backwards so that removing a region does not shift those still to be visited.
  for (int i = regions->GetCount() - 1; i >= 0; --i) {
    I_ActionSilenceRegion* r = regions->GetAt(i);
    if (r->GetTag() && mgr->RemoveRegionById(r->GetId())) ++deleted;
  }
  if (deleted) {
    RepaintUserEvents();
    m_view.RecordUndoStep();
  }
}

void C_LMTViewEvents::OnSelectAllSilence() {
  C_ActionEventMgr* mgr = GetUserEventMgr();
  for (int i = 0; mgr && i < mgr->GetRegionList()->GetCount(); ++i) mgr->GetRegionList()->GetAt(i)->SetTag(1);
  RepaintUserEvents();
}

void C_LMTViewEvents::OnDeleteAllSilence() {
  C_ActionEventMgr* mgr = GetUserEventMgr();
  if (!mgr) return;
  // Clears the list directly, so unlike the delete-all commands for events it needs no tagging
  // first.
  mgr->ClearRegions();
  RepaintUserEvents();
  m_view.RecordUndoStep();
}
