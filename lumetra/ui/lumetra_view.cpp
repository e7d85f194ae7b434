// The editor's form view: construction, first update, document hints, data exchange, the emulation
// side's interface, the document's view services, and its operations handed to its parts.
#include "lumetra/ui/lumetra_view.h"

#include <algorithm>

#include "audio/silence_segment.h"
#include "base/item_property.h"
#include "lumetra/app/lumetra_app.h"
#include "lumetra/app/lumetra_doc.h"
#include "lumetra/emulation/emulator_loader.h"
#include "lumetra/model/curves/lmt_unit_ctrl_curve.h"
#include "lumetra/ui/lumetra_view_ids.h"
#include "lumetra/ui/lumetra_view_resources.h"
#include "platform/fs/fs.h"
#include "platform/module/module.h"
#include "platform/profile/profile.h"

// Forms the hub of the editor window: it owns the form's controls and passes most of the work to
// part objects for playing, pins, events, curves, running, time axis, selection edits and layout.
// Commands and messages enter through the message map or the overrides and go on to one part with
// their arguments unchanged. The document's content manager and curve agent are fetched in
// OnInitialUpdate and shared with the child windows. After that, OnUpdate reacts to document
// hints, rebuilding the view for hint 1 and keeping the scroll position for hint 2.
IMPLEMENT_DYNCREATE(CLumetraView, CFormView)

BEGIN_MESSAGE_MAP(CLumetraView, CFormView)
  ON_COMMAND_RANGE(IDC_EDIT_PIN_FIRST, IDC_EDIT_PIN_LAST, OnEditPinButton)
  ON_COMMAND_RANGE(IDC_VIEW_PIN_FIRST, IDC_VIEW_PIN_LAST, OnViewPinButton)
  ON_COMMAND_RANGE(IDC_UNIT_SAMPLE, IDC_UNIT_TIME, OnTimeUnit)
  ON_CONTROL_RANGE(EN_KILLFOCUS, IDC_SEL_START_SAMPLE, IDC_SEL_LENGTH_MS, OnSelectionEditDone)
  ON_BN_CLICKED(IDC_PLAY, OnPlay)
  ON_BN_CLICKED(IDC_PAUSE, OnPause)
  ON_BN_CLICKED(IDC_STOP, OnStop)
  ON_BN_CLICKED(IDC_WITH_SILENCE, OnWithSilence)
  ON_MESSAGE(LMT_MSG_PLAY_PROGRESS, OnPlayProgress)
  ON_MESSAGE(LMT_MSG_PLAY_FINISHED, OnPlayFinished)
  ON_COMMAND(ID_CURVE_LEVEL_HIGH, OnLevelHigh)
  ON_COMMAND(ID_CURVE_LEVEL_LOW, OnLevelLow)
  ON_COMMAND(ID_CURVE_LEVEL_CONTROL, OnLevelControl)
  ON_COMMAND(ID_CURVE_RAMP_UP, OnRampUp)
  ON_COMMAND(ID_CURVE_RAMP_DOWN, OnRampDown)
  ON_COMMAND(ID_CURVE_FLASHING, OnFlashing)
  ON_COMMAND(ID_CURVE_SINE, OnSineCurve)
  ON_COMMAND(ID_CURVE_TRIANGLE, OnTriangleCurve)
  ON_COMMAND(ID_CURVE_SPLINE, OnSplineCurve)
  ON_COMMAND(ID_CURVE_ENVELOPE, OnEnvelope)
  ON_COMMAND(ID_CURVE_COLOR_FLYER, OnColorFlyer)
  ON_COMMAND(ID_CURVE_COLOR_ENVELOP, OnColorEnvelop)
  ON_COMMAND(ID_CURVE_ADJUST, OnAdjustCurve)
  ON_COMMAND(ID_CURVE_DUPLICATE, OnDuplicate)
  ON_COMMAND(ID_CURVE_POINTS_TO_CURVE, OnPointsToCurve)
  ON_COMMAND(ID_CURVE_CURVE_TO_POINTS, OnCurveToPoints)
  ON_COMMAND(ID_EDIT_UNDO, OnUndo)
  ON_COMMAND(ID_EDIT_REDO, OnRedo)
  ON_COMMAND(ID_EDIT_CUT, OnCut)
  ON_COMMAND(ID_EDIT_COPY, OnCopy)
  ON_COMMAND(ID_EDIT_PASTE, PasteAtCursor)
  ON_COMMAND(ID_EDIT_CLEAR, OnDelete)
  ON_COMMAND(ID_EVENT_ADD, OnAddEvent)
  ON_COMMAND(ID_EVENT_ADD_DEFAULT, OnAddDefaultEvent)
  ON_COMMAND(ID_EVENT_BY_CONDITION, OnAddEventsByCondition)
  ON_COMMAND(ID_EVENT_REPEAT, OnRepeatEvents)
  ON_COMMAND(ID_EVENT_EDIT_BY_CONDITION, OnEditEventsByCondition)
  ON_COMMAND(ID_EVENT_DELETE_SELECTED, OnDeleteSelectedEvents)
  ON_COMMAND(ID_EVENT_SELECT_ALL, OnSelectAllEvents)
  ON_COMMAND(ID_EVENT_DELETE_ALL, OnDeleteAllEvents)
  ON_COMMAND(ID_SEGMENT_ADD, OnAddSegmentEvent)
  ON_COMMAND(ID_SEGMENT_REPEAT, OnSegmentRepeatEvents)
  ON_COMMAND(ID_SEGMENT_SELECT_ALL, OnSelectAllSegmentEvents)
  ON_COMMAND(ID_SEGMENT_DELETE_ALL, OnDeleteAllSegmentEvents)
  ON_COMMAND(ID_SILENCE_SET, OnSetSilenceRegion)
  ON_COMMAND(ID_SILENCE_MARK, OnMarkSilence)
  ON_COMMAND(ID_SILENCE_DELETE_SELECTED, OnDeleteSelectedSilence)
  ON_COMMAND(ID_SILENCE_SELECT_ALL, OnSelectAllSilence)
  ON_COMMAND(ID_SILENCE_DELETE_ALL, OnDeleteAllSilence)
  ON_UPDATE_COMMAND_UI(ID_EDIT_UNDO, OnUpdateEditCommand)
  ON_UPDATE_COMMAND_UI(ID_EDIT_REDO, OnUpdateEditCommand)
  ON_UPDATE_COMMAND_UI(ID_EDIT_CUT, OnUpdateEditCommand)
  ON_UPDATE_COMMAND_UI(ID_EDIT_COPY, OnUpdateEditCommand)
  ON_UPDATE_COMMAND_UI(ID_EDIT_PASTE, OnUpdateEditCommand)
  ON_UPDATE_COMMAND_UI(ID_EDIT_CLEAR, OnUpdateEditCommand)
  ON_UPDATE_COMMAND_UI(ID_EVENT_ADD, OnUpdateEventCommand)
  ON_UPDATE_COMMAND_UI(ID_EVENT_BY_CONDITION, OnUpdateEventCommand)
  ON_UPDATE_COMMAND_UI(ID_EVENT_REPEAT, OnUpdateEventCommand)
  ON_UPDATE_COMMAND_UI(ID_EVENT_EDIT_BY_CONDITION, OnUpdateEventCommand)
  ON_UPDATE_COMMAND_UI(ID_EVENT_DELETE_SELECTED, OnUpdateEventCommand)
  ON_UPDATE_COMMAND_UI(ID_EVENT_SELECT_ALL, OnUpdateEventCommand)
  ON_UPDATE_COMMAND_UI(ID_EVENT_DELETE_ALL, OnUpdateEventCommand)
  ON_UPDATE_COMMAND_UI(ID_SILENCE_SET, OnUpdateEventCommand)
  ON_UPDATE_COMMAND_UI(ID_SILENCE_MARK, OnUpdateEventCommand)
  ON_UPDATE_COMMAND_UI(ID_SILENCE_DELETE_SELECTED, OnUpdateEventCommand)
  ON_UPDATE_COMMAND_UI(ID_SILENCE_SELECT_ALL, OnUpdateEventCommand)
  ON_UPDATE_COMMAND_UI(ID_SILENCE_DELETE_ALL, OnUpdateEventCommand)
  ON_UPDATE_COMMAND_UI(ID_CURVE_LEVEL_HIGH, OnUpdateCurveCommand)
  ON_UPDATE_COMMAND_UI(ID_CURVE_LEVEL_LOW, OnUpdateCurveCommand)
  ON_UPDATE_COMMAND_UI(ID_CURVE_LEVEL_CONTROL, OnUpdateCurveCommand)
  ON_UPDATE_COMMAND_UI(ID_CURVE_RAMP_UP, OnUpdateCurveCommand)
  ON_UPDATE_COMMAND_UI(ID_CURVE_RAMP_DOWN, OnUpdateCurveCommand)
  ON_UPDATE_COMMAND_UI(ID_CURVE_FLASHING, OnUpdateCurveCommand)
  ON_UPDATE_COMMAND_UI(ID_CURVE_SINE, OnUpdateCurveCommand)
  ON_UPDATE_COMMAND_UI(ID_CURVE_TRIANGLE, OnUpdateCurveCommand)
  ON_UPDATE_COMMAND_UI(ID_CURVE_SPLINE, OnUpdateCurveCommand)
  ON_UPDATE_COMMAND_UI(ID_CURVE_ENVELOPE, OnUpdateCurveCommand)
  ON_UPDATE_COMMAND_UI(ID_CURVE_COLOR_FLYER, OnUpdateCurveCommand)
  ON_UPDATE_COMMAND_UI(ID_CURVE_COLOR_ENVELOP, OnUpdateCurveCommand)
  ON_UPDATE_COMMAND_UI(ID_CURVE_ADJUST, OnUpdateCurveCommand)
  ON_UPDATE_COMMAND_UI(ID_CURVE_DUPLICATE, OnUpdateDuplicate)
  ON_UPDATE_COMMAND_UI(ID_CURVE_POINTS_TO_CURVE, OnUpdateContentCommand)
  ON_UPDATE_COMMAND_UI(ID_CURVE_CURVE_TO_POINTS, OnUpdateContentCommand)
  ON_UPDATE_COMMAND_UI(ID_SEGMENT_ADD, OnUpdateEventCommand)
  ON_UPDATE_COMMAND_UI(ID_SEGMENT_REPEAT, OnUpdateEventCommand)
  ON_UPDATE_COMMAND_UI(ID_SEGMENT_SELECT_ALL, OnUpdateEventCommand)
  ON_UPDATE_COMMAND_UI(ID_SEGMENT_DELETE_ALL, OnUpdateEventCommand)
  ON_UPDATE_COMMAND_UI(ID_EVENT_ADD_DEFAULT, OnUpdateAlways)
  ON_COMMAND(ID_EDIT_SELECT_ALL, OnSelectAll)
  ON_COMMAND(ID_SELECT_FULL_SCREEN, OnSelectFullScreen)
  ON_COMMAND(ID_SNAP_BY_WAVE, OnSnapByWave)
  ON_COMMAND(ID_SNAP_BY_CURVE, OnSnapByCurve)
  ON_COMMAND(ID_ZOOM_IN, OnZoomIn)
  ON_COMMAND(ID_ZOOM_OUT, OnZoomOut)
  ON_COMMAND(ID_ZOOM_FULL, OnZoomFull)
  ON_COMMAND(ID_ZOOM_TO_SELECTION, OnZoomToSelection)
  ON_COMMAND(ID_OPTIONAL_PINS, OnOptionalPins)
  ON_BN_CLICKED(IDC_EDIT_ENABLE_SETTING, OnOptionalPins)
  ON_BN_CLICKED(IDC_VIEW_ENABLE_SETTING, OnOptionalPins)
  ON_COMMAND(ID_RUN_SIMULATION, OnSimulation)
  ON_COMMAND(ID_RUN_EMULATION, OnEmulation)
  ON_COMMAND(ID_RUN_BATCH_MERGE, OnBatchMergeWizard)
  ON_COMMAND(ID_RUN_LIBRARY_SETTING, OnLibrarySetting)
  ON_COMMAND(ID_RUN_PROPERTY_SETTING, OnPropertySetting)
  ON_UPDATE_COMMAND_UI(ID_FILE_SAVE, OnUpdateContentCommand)
  ON_UPDATE_COMMAND_UI(ID_FILE_SAVE_AS, OnUpdateContentCommand)
  ON_UPDATE_COMMAND_UI(ID_IMPORT_WAVEFORM, OnUpdateContentCommand)
  ON_UPDATE_COMMAND_UI(ID_IMPORT_CURVES, OnUpdateContentCommand)
  ON_UPDATE_COMMAND_UI(ID_IMPORT_EVENTS, OnUpdateContentCommand)
  ON_UPDATE_COMMAND_UI(ID_IMPORT_EVENT_TEXT, OnUpdateContentCommand)
  ON_UPDATE_COMMAND_UI(ID_EXPORT_EVENT_TEXT, OnUpdateContentCommand)
  ON_UPDATE_COMMAND_UI(ID_EDIT_SELECT_ALL, OnUpdateContentCommand)
  ON_UPDATE_COMMAND_UI(ID_SELECT_FULL_SCREEN, OnUpdateContentCommand)
  ON_UPDATE_COMMAND_UI(ID_SNAP_BY_WAVE, OnUpdateSelectionCommand)
  ON_UPDATE_COMMAND_UI(ID_SNAP_BY_CURVE, OnUpdateSnapByCurve)
  ON_UPDATE_COMMAND_UI(ID_ZOOM_IN, OnUpdateContentCommand)
  ON_UPDATE_COMMAND_UI(ID_ZOOM_OUT, OnUpdateContentCommand)
  ON_UPDATE_COMMAND_UI(ID_ZOOM_FULL, OnUpdateContentCommand)
  ON_UPDATE_COMMAND_UI(ID_ZOOM_TO_SELECTION, OnUpdateSelectionCommand)
  ON_UPDATE_COMMAND_UI(ID_OPTIONAL_PINS, OnUpdateOptionalPins)
  ON_UPDATE_COMMAND_UI(ID_RUN_SIMULATION, OnUpdateEmulatorCommand)
  ON_UPDATE_COMMAND_UI(ID_RUN_EMULATION, OnUpdateEmulatorCommand)
  ON_UPDATE_COMMAND_UI(ID_RUN_BATCH_MERGE, OnUpdateAlways)
  ON_UPDATE_COMMAND_UI(ID_RUN_LIBRARY_SETTING, OnUpdateEmulatorCommand)
  ON_UPDATE_COMMAND_UI(ID_RUN_PROPERTY_SETTING, OnUpdateEmulatorCommand)
  ON_UPDATE_COMMAND_UI(ID_EVENT_LIST_EDITOR, OnUpdateEventListEditor)
END_MESSAGE_MAP()

CRuntimeClass* LMTFormViewClass() { return RUNTIME_CLASS(CLumetraView); }

// The base constructor only notes the template id; the window is created from it later, so
// registering the resources in the body is early enough. The button images are loaded here too,
// because OnInitialUpdate sizes the player buttons to them.
CLumetraView::CLumetraView() : CFormView(IDD_LUMETRA_FORM) {
  LMTRegisterViewResources();
  m_play.LoadButtonImages();
  // The chip item shown in the title until the emulator names one.
  m_run.ReadDefaultChipItem();
}

// The emulator is released in the destructor body, while m_run and the other parts still exist;
// members are destroyed only after the body has finished.
CLumetraView::~CLumetraView() { m_run.ReleaseEmulator(); }

// Gives null when no document is attached or it is of another class, so callers test the result
// before they use it.
CLumetraDoc* CLumetraView::GetDocument() const { return dynamic_cast<CLumetraDoc*>(m_pDocument); }

// ---- the emulation side's interface ----------------------------------------------------------------
CFrameWnd* CLumetraView::GetTopLevelFrame() { return m_hWnd ? CWnd::GetTopLevelFrame() : nullptr; }

// Returns 1 only when SaveToFile reports success. A null or empty path, or a view without a
// document, gives 0 before the file system is touched.
int CLumetraView::SaveDocumentAs(const char* path) {
  CLumetraDoc* doc = GetDocument();
  if (!doc || !path || !*path) return 0;
  // Only the read-only bit is cleared; the save then says whether the file was written.
  const DWORD attributes = ::GetFileAttributes(path);
  // INVALID_FILE_ATTRIBUTES has all bits set, so for a path that does not exist yet the read-only
  // test alone would succeed. It is ruled out first, and a new file goes straight to the save.
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
    ::SetFileAttributes(path, attributes & ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY));
  return doc->SaveToFile(path) ? 1 : 0;
}

int CLumetraView::SetDocumentChanged() {
  // The return value is 1 even when there is no document, so it does not tell the caller that a
  // change was recorded.
  if (CLumetraDoc* doc = GetDocument()) doc->SetChanged(1);
  return 1;
}

// ---- the document's view services ---------------------------------------------------------------
int CLumetraView::GetSampleRate() {
  // Without wave data, or with a rate of 0 or less, the answer is 8000. Callers therefore get a
  // positive rate and can divide by it even before a sound is loaded.
  if (!m_pContentMgr || !m_pContentMgr->GetWavData()) return 8000;
  const int rate = m_pContentMgr->GetSampleRate();
  return rate > 0 ? rate : 8000;
}

// Wave data with no samples counts as no sound, and the tests run in this order so that a null
// manager is not followed.
bool CLumetraView::HasSound() { return m_pContentMgr && m_pContentMgr->GetWavData() && m_pContentMgr->GetSampleCount() > 0; }

void CLumetraView::RecordUndoStep() {
  CLumetraDoc* doc = GetDocument();
  // An undo step needs both a document and a sound; without either, nothing is pushed and the
  // title is left alone. A command that calls this on an empty view thus has no effect on the undo
  // history.
  if (!doc || !HasSound()) return;
  m_pContentMgr->PushUndoSnapshot();
  doc->UpdateTitle();
}

I_EmulatorMgr* CLumetraView::GetEmulatorMgr() {
  // The loader can be absent, in which case the result is null; callers have to allow for a view
  // without an emulator.
  I_EmulatorLoader* loader = m_run.GetEmulatorLoader();
  return loader ? loader->GetEmulatorMgr() : nullptr;
}

// ---- the player box ---------------------------------------------------------------------------------
int CLumetraView::IsPlaying(bool warn) { return m_play.IsPlaying(warn); }
int CLumetraView::IsPlayerButtonEnabled(int id) { return m_play.IsPlayerButtonEnabled(id); }
void CLumetraView::UpdatePlayerButtons() { m_play.UpdatePlayerButtons(); }
void CLumetraView::StopPlaying() { m_play.StopPlaying(); }
void CLumetraView::OnPlay() { m_play.OnPlay(); }
void CLumetraView::OnPause() { m_play.OnPause(); }
void CLumetraView::OnStop() { m_play.OnStop(); }
// Runs the whole exchange of DoDataExchange in the saving direction, which copies the check box
// into m_play.m_bWithSilence. Fields exchanged by m_edits are read in the same pass, so this click
// also picks up what stands in those controls.
void CLumetraView::OnWithSilence() { UpdateData(TRUE); }
// Progress and finish arrive as window messages, and m_play has no entry in the message map, so
// the view receives them and passes both parameters on. The returned LRESULT is the part's own
// answer.
LRESULT CLumetraView::OnPlayProgress(WPARAM wParam, LPARAM lParam) { return m_play.OnPlayProgress(wParam, lParam); }
LRESULT CLumetraView::OnPlayFinished(WPARAM wParam, LPARAM lParam) { return m_play.OnPlayFinished(wParam, lParam); }
void CLumetraView::OnPlaySlider(UINT code) { m_play.OnPlaySlider(code); }
void CLumetraView::CreatePlaySource(I_PCMData** out) { m_play.CreatePlaySource(out); }
void CLumetraView::StartPlaying(int withSilence) { m_play.StartPlaying(withSilence); }
int CLumetraView::MapLiveKey(UINT key) { return m_play.MapLiveKey(key); }
void CLumetraView::UpdateLiveCurve(bool commit) { m_play.UpdateLiveCurve(commit); }
void CLumetraView::AddLiveEvent() { m_play.AddLiveEvent(); }
void CLumetraView::ResetLiveKey() { m_play.ResetLiveKey(); }

// ---- the pin buttons --------------------------------------------------------------------------------
void CLumetraView::SetPinButtonColors() { m_pins.SetPinButtonColors(); }
// Both button rows share one handler in m_pins; the flag tells them apart, true for the edit row
// and false for the view row. The id is passed as received, so the part has to use the row's own
// first id to get a pin number.
void CLumetraView::OnEditPinButton(UINT id) { m_pins.OnPinButton(id, true); }
void CLumetraView::OnViewPinButton(UINT id) { m_pins.OnPinButton(id, false); }
void CLumetraView::ApplyPinSelection() { m_pins.ApplyPinSelection(); }
// The mask holds one bit per pin, bit 0 for pin 0, as OnUpdate builds it.
void CLumetraView::EnableOptionalPins(int32_t mask) { m_pins.EnableOptionalPins(mask); }

// ---- edit, event and silence region commands ---------------------------------------------------------
C_ActionEventMgr* CLumetraView::GetUserEventMgr() { return m_events.GetUserEventMgr(); }
void CLumetraView::RepaintUserEvents() { m_events.RepaintUserEvents(); }
int CLumetraView::HasEvents() { return m_events.HasEvents(); }
int CLumetraView::HasSelectedEvents() { return m_events.HasSelectedEvents(); }
int CLumetraView::HasEventsInRange(int64_t start, int64_t end) { return m_events.HasEventsInRange(start, end); }
int CLumetraView::HasSelectedPinCurves() { return m_events.HasSelectedPinCurves(); }
int CLumetraView::CanCutCopyDelete() { return m_events.CanCutCopyDelete(); }
// One handler serves six commands: undo, redo, cut, copy, paste and clear. The decision has to
// come from the id in pCmdUI, so a new edit command needs an entry in the message map as well as a
// case in the part.
void CLumetraView::OnUpdateEditCommand(CCmdUI* pCmdUI) { m_events.OnUpdateEditCommand(pCmdUI); }
// Serves the event, segment and silence commands alike, with one exception: ID_EVENT_ADD_DEFAULT
// is bound to OnUpdateAlways instead.
void CLumetraView::OnUpdateEventCommand(CCmdUI* pCmdUI) { m_events.OnUpdateEventCommand(pCmdUI); }
void CLumetraView::CutCopyDelete(int mode) { m_events.CutCopyDelete(mode); }
void CLumetraView::OnCut() { m_events.OnCut(); }
void CLumetraView::OnCopy() { m_events.OnCopy(); }
void CLumetraView::OnDelete() { m_events.OnDelete(); }
// ID_EDIT_PASTE is bound directly to this method, unlike cut and copy with their On... handlers. A
// change of its signature therefore also breaks the message map.
void CLumetraView::PasteAtCursor() { m_events.PasteAtCursor(); }
void CLumetraView::OnUndo() { m_events.OnUndo(); }
void CLumetraView::OnRedo() { m_events.OnRedo(); }
void CLumetraView::StepUndo(bool back) { m_events.StepUndo(back); }
void CLumetraView::AddEventAtCursor(bool segment) { m_events.AddEventAtCursor(segment); }
void CLumetraView::OnAddEvent() { m_events.OnAddEvent(); }
void CLumetraView::OnAddSegmentEvent() { m_events.OnAddSegmentEvent(); }
void CLumetraView::OnAddDefaultEvent() { m_events.OnAddDefaultEvent(); }
void CLumetraView::RepeatEvents(bool segment) { m_events.RepeatEvents(segment); }
void CLumetraView::OnRepeatEvents() { m_events.OnRepeatEvents(); }
void CLumetraView::OnSegmentRepeatEvents() { m_events.OnSegmentRepeatEvents(); }
void CLumetraView::OnAddEventsByCondition() { m_events.OnAddEventsByCondition(); }
// The five numbers after the event are all ints, and the select, delete and modify calls below
// take them in the same order. The compiler cannot notice two of them swapped, so keep the order
// equal in all four.
bool CLumetraView::EventMatches(const I_ActionEvent* e, int where, int matchMain, int matchSub, int main, int sub) {
  return m_events.EventMatches(e, where, matchMain, matchSub, main, sub);
}
int CLumetraView::SelectEventsWhere(int where, int matchMain, int matchSub, int main, int sub) {
  return m_events.SelectEventsWhere(where, matchMain, matchSub, main, sub);
}
int CLumetraView::DeleteEventsWhere(int where, int matchMain, int matchSub, int main, int sub) {
  return m_events.DeleteEventsWhere(where, matchMain, matchSub, main, sub);
}
// Takes nine ints in a row: first the five that choose the events, then two replace flags and the
// two new values. Check the positions by hand when a call is edited.
int CLumetraView::ModifyEventsWhere(int where, int matchMain, int matchSub, int main, int sub, int replaceMain,
                                    int replaceSub, int newMain, int newSub) {
  return m_events.ModifyEventsWhere(where, matchMain, matchSub, main, sub, replaceMain, replaceSub, newMain, newSub);
}
void CLumetraView::OnEditEventsByCondition() { m_events.OnEditEventsByCondition(); }
void CLumetraView::DeleteSelectedEvents(int segments) { m_events.DeleteSelectedEvents(segments); }
void CLumetraView::SelectAllEvents(int segments) { m_events.SelectAllEvents(segments); }
void CLumetraView::OnDeleteSelectedEvents() { m_events.OnDeleteSelectedEvents(); }
void CLumetraView::OnSelectAllEvents() { m_events.OnSelectAllEvents(); }
void CLumetraView::OnSelectAllSegmentEvents() { m_events.OnSelectAllSegmentEvents(); }
void CLumetraView::OnDeleteAllEvents() { m_events.OnDeleteAllEvents(); }
void CLumetraView::OnDeleteAllSegmentEvents() { m_events.OnDeleteAllSegmentEvents(); }
void CLumetraView::OnSetSilenceRegion() { m_events.OnSetSilenceRegion(); }
void CLumetraView::OnMarkSilence() { m_events.OnMarkSilence(); }
void CLumetraView::MarkSilenceRegions(int threshold, int minimumMs, int64_t first, int64_t last) {
  m_events.MarkSilenceRegions(threshold, minimumMs, first, last);
}
void CLumetraView::OnDeleteSelectedSilence() { m_events.OnDeleteSelectedSilence(); }
void CLumetraView::OnSelectAllSilence() { m_events.OnSelectAllSilence(); }
void CLumetraView::OnDeleteAllSilence() { m_events.OnDeleteAllSilence(); }

// ---- curve commands and the curve-points file -------------------------------------------------------
int32_t CLumetraView::ToShown(int64_t samples) { return m_curves.ToShown(samples); }
// Sample positions are 64-bit while shown values are 32-bit, so values taken from a dialog must
// pass through here before they are used as samples, and through ToShown on the way back.
int64_t CLumetraView::FromShown(int32_t shown) { return m_curves.FromShown(shown); }
bool CLumetraView::CurveOpeningValues(S_LMTCurveOpening* o) { return m_curves.CurveOpeningValues(o); }
void CLumetraView::FillPositionBlock(C_CtrlCurveDlgBase& d, int32_t shownStart, int32_t shownEnd) {
  m_curves.FillPositionBlock(d, shownStart, shownEnd);
}
void CLumetraView::FinishCurveCommand(int changed) { m_curves.FinishCurveCommand(changed); }
int CLumetraView::CanApplyCurve() { return m_curves.CanApplyCurve(); }
// Shared by the commands that create a curve and by ID_CURVE_ADJUST. Duplicate has its own
// handler, and the two conversions between points and curves use the content handler.
void CLumetraView::OnUpdateCurveCommand(CCmdUI* pCmdUI) { m_curves.OnUpdateCurveCommand(pCmdUI); }
void CLumetraView::OnUpdateDuplicate(CCmdUI* pCmdUI) { m_curves.OnUpdateDuplicate(pCmdUI); }
// Also answers for saving, importing, exporting, selecting all and zooming in, out or full. The
// save, import and export ids have no command entry in this map: the view sets their enabled
// state, while the command itself is routed on to another target.
void CLumetraView::OnUpdateContentCommand(CCmdUI* pCmdUI) { m_curves.OnUpdateContentCommand(pCmdUI); }
void CLumetraView::ApplyLevelCurve(int level) { m_curves.ApplyLevelCurve(level); }
void CLumetraView::OnLevelHigh() { m_curves.OnLevelHigh(); }
void CLumetraView::OnLevelLow() { m_curves.OnLevelLow(); }
void CLumetraView::OnLevelControl() { m_curves.OnLevelControl(); }
void CLumetraView::OnRamp(bool up) { m_curves.OnRamp(up); }
void CLumetraView::OnRampUp() { m_curves.OnRampUp(); }
void CLumetraView::OnRampDown() { m_curves.OnRampDown(); }
void CLumetraView::OnFlashing() { m_curves.OnFlashing(); }
void CLumetraView::OnSineCurve() { m_curves.OnSineCurve(); }
void CLumetraView::OnTriangleCurve() { m_curves.OnTriangleCurve(); }
void CLumetraView::OnSplineCurve() { m_curves.OnSplineCurve(); }
void CLumetraView::OnEnvelope() { m_curves.OnEnvelope(); }
void CLumetraView::OnAdjustCurve() { m_curves.OnAdjustCurve(); }
void CLumetraView::EditCurve(C_LMTPwmPinCtrlCurve* pinList, C_LMTUnitCtrlCurve* curve) {
  m_curves.EditCurve(pinList, curve);
}
void CLumetraView::OnColorCurve(int mode) { m_curves.OnColorCurve(mode); }
void CLumetraView::EditColorCurve(C_LMTUnitCtrlCurve* curve) { m_curves.EditColorCurve(curve); }
// The list holds unique_ptr elements, so the caller owns the gathered curves and they are freed
// with its vector. The three pointers are outputs beside the returned int.
int CLumetraView::GatherSelectedCurves(std::vector<std::unique_ptr<C_LMTUnitCtrlCurve>>& list, int* repeatMax,
                                       int64_t* curveLength, int64_t* freeLength) {
  return m_curves.GatherSelectedCurves(list, repeatMax, curveLength, freeLength);
}
void CLumetraView::OnDuplicate() { m_curves.OnDuplicate(); }
// The list comes in as a const reference: the curves stay owned by the caller and must live until
// this returns.
void CLumetraView::DuplicateCurves(const std::vector<std::unique_ptr<C_LMTUnitCtrlCurve>>& list, int times, int64_t gap,
                                   int64_t length) {
  m_curves.DuplicateCurves(list, times, gap, length);
}
int CLumetraView::DuplicateColorGroup(C_LMTUnitCtrlCurve* curve, int64_t start, int64_t end) {
  return m_curves.DuplicateColorGroup(curve, start, end);
}
int CLumetraView::ReadCurvePoints(const char* path) { return m_curves.ReadCurvePoints(path); }
int CLumetraView::WriteCurvePoints(const char* path, int unit, double interval) {
  return m_curves.WriteCurvePoints(path, unit, interval);
}
void CLumetraView::OnPointsToCurve() { m_curves.OnPointsToCurve(); }
void CLumetraView::OnCurveToPoints() { m_curves.OnCurveToPoints(); }

// ---- Run commands and the emulator check -------------------------------------------------------------
int CLumetraView::CheckEmulator(int* shown) { return m_run.CheckEmulator(shown); }
void CLumetraView::OnEmulation() { m_run.OnEmulation(); }
void CLumetraView::OnPropertySetting() { m_run.OnPropertySetting(); }
void CLumetraView::OnLibrarySetting() { m_run.OnLibrarySetting(); }
void CLumetraView::OnSimulation() { m_run.OnSimulation(); }
void CLumetraView::OnBatchMergeWizard() { m_run.OnBatchMergeWizard(); }
// Three controls lead here: the menu command ID_OPTIONAL_PINS and the setting buttons of the edit
// and view rows. The call carries no id, so all three have the same effect.
void CLumetraView::OnOptionalPins() { m_run.OnOptionalPins(); }
// Used for snapping by wave and zooming to the selection; snapping by curve has a handler of its
// own just below.
void CLumetraView::OnUpdateSelectionCommand(CCmdUI* pCmdUI) { m_run.OnUpdateSelectionCommand(pCmdUI); }
void CLumetraView::OnUpdateSnapByCurve(CCmdUI* pCmdUI) { m_run.OnUpdateSnapByCurve(pCmdUI); }
// Covers simulation, emulation, library setting and property setting. The batch merge command is
// left out and goes to OnUpdateAlways.
void CLumetraView::OnUpdateEmulatorCommand(CCmdUI* pCmdUI) { m_run.OnUpdateEmulatorCommand(pCmdUI); }
void CLumetraView::OnUpdateEventListEditor(CCmdUI* pCmdUI) { m_run.OnUpdateEventListEditor(pCmdUI); }
void CLumetraView::OnUpdateOptionalPins(CCmdUI* pCmdUI) { m_run.OnUpdateOptionalPins(pCmdUI); }
void CLumetraView::OnUpdateAlways(CCmdUI* pCmdUI) { m_run.OnUpdateAlways(pCmdUI); }

// ---- time axis, zoom, scrolling and selection ---------------------------------------------------------
int CLumetraView::GetWaveWidth() { return m_axis.GetWaveWidth(); }
double CLumetraView::GetColumnsPerSample() { return m_axis.GetColumnsPerSample(); }
void CLumetraView::SetColumnScale(int64_t columns, int64_t samples) { m_axis.SetColumnScale(columns, samples); }
int CLumetraView::SampleToColumn(int64_t sample, int* out) { return m_axis.SampleToColumn(sample, out); }
void CLumetraView::ColumnToSamples(int column, int64_t* first, int64_t* second) {
  m_axis.ColumnToSamples(column, first, second);
}
void CLumetraView::ColumnsToSampleSelection() { m_axis.ColumnsToSampleSelection(); }
int CLumetraView::GetSelection(int64_t* start, int64_t* end) { return m_axis.GetSelection(start, end); }
void CLumetraView::GetColumnSelection(int* first, int* second) { m_axis.GetColumnSelection(first, second); }
void CLumetraView::SetColumnSelection(int anchor, int end) { m_axis.SetColumnSelection(anchor, end); }
void CLumetraView::SetColumnSelectionHover(int anchor, int end, int hover) {
  m_axis.SetColumnSelectionHover(anchor, end, hover);
}
void CLumetraView::ClearSelection() { m_axis.ClearSelection(); }
void CLumetraView::SyncCursorToSelection() { m_axis.SyncCursorToSelection(); }
void CLumetraView::SamplesToColumnSelection() { m_axis.SamplesToColumnSelection(); }
void CLumetraView::UpdateTimeScrollBar(int columns, int width, int position) {
  m_axis.UpdateTimeScrollBar(columns, width, position);
}
void CLumetraView::ScrollWindowsTo(int column) { m_axis.ScrollWindowsTo(column); }
void CLumetraView::InvalidateTimeWindows() { m_axis.InvalidateTimeWindows(); }
void CLumetraView::AfterZoom() { m_axis.AfterZoom(); }
void CLumetraView::OnZoomIn() { m_axis.OnZoomIn(); }
void CLumetraView::OnZoomOut() { m_axis.OnZoomOut(); }
void CLumetraView::OnZoomFull() { m_axis.OnZoomFull(); }
void CLumetraView::OnZoomToSelection() { m_axis.OnZoomToSelection(); }
// This override, like OnHScroll, OnNotify, OnTimer and PreTranslateMessage below, does not call
// the CFormView version itself. Whatever default handling is wanted has to be started by m_axis.
BOOL CLumetraView::OnMouseWheel(UINT nFlags, short zDelta, CPoint pt) {
  return m_axis.OnMouseWheel(nFlags, zDelta, pt);
}
void CLumetraView::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) {
  m_axis.OnHScroll(nSBCode, nPos, pScrollBar);
}
void CLumetraView::RequestScroll(double fraction, bool forward) { m_axis.RequestScroll(fraction, forward); }
BOOL CLumetraView::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  return m_axis.OnNotify(wParam, lParam, pResult);
}
void CLumetraView::AutoScrollDrag(UINT flags, int x) { m_axis.AutoScrollDrag(flags, x); }
void CLumetraView::OnTimer(UINT_PTR nIDEvent) { m_axis.OnTimer(nIDEvent); }
// A nonzero result means the message has been dealt with and is not dispatched further, so m_axis
// must return zero for keys the controls still need.
BOOL CLumetraView::PreTranslateMessage(MSG* pMsg) { return m_axis.PreTranslateMessage(pMsg); }
void CLumetraView::SelectVisibleRange() { m_axis.SelectVisibleRange(); }
void CLumetraView::SelectEventsInSelection(int select) { m_axis.SelectEventsInSelection(select); }
void CLumetraView::EnableEditMenuItems(CMenu* menu) { m_axis.EnableEditMenuItems(menu); }
void CLumetraView::OnSelectAll() { m_axis.OnSelectAll(); }
void CLumetraView::OnSelectFullScreen() { m_axis.OnSelectFullScreen(); }
void CLumetraView::OnSnapByWave() { m_axis.OnSnapByWave(); }
void CLumetraView::OnSnapByCurve() { m_axis.OnSnapByCurve(); }
// The two unit radio buttons form one id range, and the id received says which was clicked.
// OnInitialUpdate selects the first one without coming through here.
void CLumetraView::OnTimeUnit(UINT id) { m_axis.OnTimeUnit(id); }

// ---- selection edits ---------------------------------------------------------------------------------
void CLumetraView::RefreshSelectionInfo() { m_edits.RefreshSelectionInfo(); }
void CLumetraView::UpdateSampleEdits(int64_t a, int64_t b) { m_edits.UpdateSampleEdits(a, b); }
void CLumetraView::UpdateTimeEdits(int64_t a, int64_t b, int64_t ma, int64_t mb) {
  m_edits.UpdateTimeEdits(a, b, ma, mb);
}
void CLumetraView::ApplySampleEdits(int64_t s, int64_t e) { m_edits.ApplySampleEdits(s, e); }
void CLumetraView::ApplyTimeEdits(int64_t s, int64_t e) { m_edits.ApplyTimeEdits(s, e); }
// Bound to EN_KILLFOCUS for the id range from IDC_SEL_START_SAMPLE to IDC_SEL_LENGTH_MS, so a
// typed value is taken when the focus leaves the field and not at each key. The ids must stay
// consecutive, and the id tells which field was left.
void CLumetraView::OnSelectionEditDone(UINT id) { m_edits.OnSelectionEditDone(id); }

// ---- layout -----------------------------------------------------------------------------------------
void CLumetraView::ArrangeControls() { m_layout.ArrangeControls(); }
void CLumetraView::ResetTimeAxis() { m_axis.ResetTimeAxis(); }

// ---- framework -------------------------------------------------------------------------------------
BOOL CLumetraView::PreCreateWindow(CREATESTRUCT& cs) {
  // Both window scroll bars are removed before the base class uses the styles; scrolling along
  // time goes through the separate m_timeScroll control in the form.
  cs.style &= ~(WS_HSCROLL | WS_VSCROLL);
  return CFormView::PreCreateWindow(cs);
}

// Runs in both directions and many times, for example on each click handled by OnWithSilence.
// DDX_Control attaches a window object on the first pass and leaves an attached one alone later.
// The player buttons are not listed here because OnInitialUpdate attaches them by hand.
void CLumetraView::DoDataExchange(CDataExchange* pDX) {
  CFormView::DoDataExchange(pDX);
  m_edits.DoDataExchange(pDX);
  DDX_Control(pDX, IDC_PLAY_SLIDER, m_play.m_playSlider);
  DDX_Control(pDX, IDC_TIME_SCROLL, m_timeScroll);
  DDX_Control(pDX, IDC_WAVE_FORM_WND, m_wndWaveForm);
  DDX_Control(pDX, IDC_CURVE_EDIT_WND, m_wndCurveEdit);
  DDX_Control(pDX, IDC_CURVE_VIEW_WND, m_wndCurveView);
  DDX_Control(pDX, IDC_USER_EVENT_WND, m_wndUserEvent);
  DDX_Control(pDX, IDC_WAVE_RULER, m_wndRuler[0]);
  DDX_Control(pDX, IDC_EDIT_RULER, m_wndRuler[1]);
  DDX_Control(pDX, IDC_VIEW_RULER, m_wndRuler[2]);
  DDX_Check(pDX, IDC_WITH_SILENCE, m_play.m_bWithSilence);
  // Button i has the id IDC_EDIT_PIN_FIRST + i, so the template needs kPinButtonCount consecutive
  // ids in each row. The same index is the pin number used for the enabled mask in OnUpdate.
  for (int i = 0; i < kPinButtonCount; ++i) DDX_Control(pDX, IDC_EDIT_PIN_FIRST + i, m_pins.m_btnEditPin[i]);
  for (int i = 0; i < kPinButtonCount; ++i) DDX_Control(pDX, IDC_VIEW_PIN_FIRST + i, m_pins.m_btnViewPin[i]);
}

void CLumetraView::OnInitialUpdate() {
  // The base call performs the first data exchange, which attaches the rulers, child windows and
  // pin buttons. Everything below works on these windows and so has to come after it.
  CFormView::OnInitialUpdate();
  // The frame settles its bars first, so that the resize which follows starts from the final
  // client area. FALSE lets the frame grow as well as shrink to fit the form.
  if (CFrameWnd* frame = GetParentFrame()) frame->RecalcLayout();
  ResizeParentToFit(FALSE);

  const struct {
    CBitmapButton* button;
    int id;
  } players[] = {{&m_play.m_btnPlay, IDC_PLAY}, {&m_play.m_btnPause, IDC_PAUSE}, {&m_play.m_btnStop, IDC_STOP}};
  // An initial update can happen more than once for the same view, so a button that already has a
  // window is skipped. SizeToContent runs only after the subclassing has succeeded, since it
  // resizes a real window.
  for (const auto& p : players)
    if (!p.button->m_hWnd && p.button->SubclassDlgItem(p.id, this)) p.button->SizeToContent();

  for (int i = 0; i < 3; ++i) {
    m_wndRuler[i].SetBkColor(RGB(175, 214, 214));
    m_wndRuler[i].SetStyle(C_RulerBaseWnd::STYLE_VERTICAL | C_RulerBaseWnd::STYLE_RIGHT_BOTTOM | C_RulerBaseWnd::STYLE_RAISED);
    // The first ruler belongs to the waveform and spans 16-bit sample values; using 32768 at both
    // ends puts zero exactly in the middle. The other two, beside the curve windows, run from 0 to
    // 256.
    if (i == 0)
      m_wndRuler[i].SetRange(-32768, 32768);
    else
      m_wndRuler[i].SetRange(0, 256);
  }
  for (int i = 0; i < 3; ++i) {
    // ReplaceControl destroys the placeholder and takes over its id. On a second run GetDlgItem
    // would find the letter window itself, and replacing it would destroy the window being set up,
    // so an existing window is left in place.
    if (!m_wndLetter[i].m_hWnd) m_wndLetter[i].ReplaceControl(GetDlgItem(IDC_WAVE_LETTER + i));
    m_wndLetter[i].LoadBitmapResource(MAKEINTRESOURCE(IDB_LETTER_W + i));
    // Set after ReplaceControl because that call chooses FIT_INSIDE when the placeholder already
    // showed a bitmap; here the letter is to fill its whole window.
    m_wndLetter[i].SetFitMode(C_ImageWnd::FIT_STRETCH);
  }

  if (CLumetraDoc* doc = GetDocument()) {
    // Both pointers are set together, and OnUpdate relies on it: it tests m_pContentMgr alone and
    // then uses m_pCurveAgent. Keep them in step if the content manager is ever exchanged.
    m_pContentMgr = doc->GetContentMgr();
    m_pCurveAgent = m_pContentMgr->GetAgent();
  }
  m_wndWaveForm.m_pView = this;
  m_wndCurveEdit.m_pView = this;
  m_wndCurveView.m_pView = this;
  m_wndUserEvent.m_pView = this;
  m_wndCurveEdit.AttachContent(m_pContentMgr);
  m_wndCurveView.m_pContentMgr = m_pContentMgr;

  UpdatePlayerButtons();
  SetPinButtonColors();
  // The first pin is checked in both rows before ApplyPinSelection runs. That call takes no
  // arguments, so it can work only from state already set, and a check made after it would not be
  // taken into account.
  m_pins.m_btnEditPin[0].SetCheck(1);
  m_pins.m_btnViewPin[0].SetCheck(1);
  ApplyPinSelection();

  m_play.m_playSlider.SetRange(0, 100, FALSE);
  // This sets the button without a click notification, so OnTimeUnit does not run; the view simply
  // starts with samples as the shown unit.
  CheckRadioButton(IDC_UNIT_SAMPLE, IDC_UNIT_TIME, IDC_UNIT_SAMPLE);
  // The scroll bar starts with no columns and no width. Its real range can come only with content,
  // when hint 1 leads to ResetTimeAxis.
  UpdateTimeScrollBar(0, 0, 0);

  // Comes last, when the controls are attached and the content pointers and back pointers are in
  // place, so whatever the binding reaches in the view is ready.
  m_run.BindEmulator();
}

void CLumetraView::LoadChipProperty(const char* chipItem) { m_run.LoadChipProperty(chipItem); }

void CLumetraView::OnUpdate(CView*, LPARAM lHint, CObject*) {
  // The base class's initial update itself calls OnUpdate with hint 0, before OnInitialUpdate has
  // fetched the content manager. The first such call ends here; later ones with hint 0 match
  // neither branch and change nothing.
  if (!m_pContentMgr) return;
  if (lHint == 1) {
    m_bContentLoaded = 1;
    // Playback stops before anything else is changed, so it does not run on across the exchange of
    // content, and the buttons are refreshed afterwards to show the stopped state.
    StopPlaying();
    UpdatePlayerButtons();
    ClearSelection();
    int32_t enabled = 0;
    // Collects the document's enabled pins into a mask: pins 0 and 3 give 1 + 8 = 9. The shift is
    // done on an unsigned 1 and converted afterwards, so the top bit would not cause a signed
    // overflow.
    for (int pin = 0; pin < kPinButtonCount; ++pin)
      if (m_pCurveAgent->IsPinEnabled(pin)) enabled |= static_cast<int32_t>(1u << pin);
    // The pin part is given the mask first, and then the same mask is applied through
    // EnableOptionalPins, so both work from one value.
    m_pins.SetEnabledPins(enabled);
    EnableOptionalPins(enabled);
    ResetTimeAxis();
    m_edits.MakeWritable();
  } else if (lHint == 2) {
    StopPlaying();
    UpdatePlayerButtons();
    ClearSelection();
    // The position is read before the scale changes and handed to ScrollWindowsTo at the end, so
    // the view stays at the same column. Hint 1 has no such step and resets the axis instead.
    const int position = m_timeScroll.GetScrollPos();
    C_LMTWaveformPresentationData* p = m_pContentMgr->GetPresentation();
    SetColumnScale(p->GetColumnCount(), m_pContentMgr->GetSampleCount());
    // The scale above and the content manager get the same column count from the presentation; if
    // only one were updated, columns and samples would no longer match between the view and its
    // content.
    m_pContentMgr->SetColumnCount(p->GetColumnCount());
    ScrollWindowsTo(position);
  }
}
