// CLumetraView: the editor's form view (template 101): the time-line windows, rulers and letter
// images with the cursor and selection they share; the player box, the pin buttons, the selection
// edits, the time axis, the layout and the edit/event, Curve and Run commands are classes of their
// own that it holds and hands its operations to. It answers the document's view services.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "base/cu_string.h"
#include "lumetra/emulation/view_host.h"
#include "lumetra/model/view_services.h"
#include "lumetra/ui/color_button.h"
#include "lumetra/ui/ctrl_curve_edit_wnd.h"
#include "lumetra/ui/ctrl_curve_view_wnd.h"
#include "lumetra/ui/image_wnd.h"
#include "lumetra/ui/ruler_base_wnd.h"
#include "lumetra/ui/time_line_mouse.h"
#include "lumetra/ui/user_event_wnd.h"
#include "lumetra/ui/view_curves.h"
#include "lumetra/ui/view_events.h"
#include "lumetra/ui/view_layout.h"
#include "lumetra/ui/view_pins.h"
#include "lumetra/ui/view_player.h"
#include "lumetra/ui/view_run.h"
#include "lumetra/ui/view_selection_edits.h"
#include "lumetra/ui/view_time_axis.h"
#include "lumetra/ui/wave_form_wnd.h"
#include "platform/fw/fw.h"

class CLumetraDoc;
class C_ItemProperty;
class C_LMTContentMgr;
class C_LMTCtrlCurveAgent;
class C_LMTPwmPinCtrlCurve;
class C_LMTUnitCtrlCurve;
class C_WavData;
class C_ActionEventMgr;
class I_ActionEvent;
class C_CtrlCurveDlgBase;
class I_EmulatorLoader;
namespace lmtui {
struct ViewInside;
}

// What a curve command works out before it opens its dialog.
struct S_LMTCurveOpening {
  int64_t start = 0, end = 0, last = 0;  // selection and last sample
  int32_t shownStart = 0, shownEnd = 0, shownLast = 0;  // in the view's time unit
  int firstPin = 32;
  int16_t vs = 0, ve = 0;  // the first edit pin's values at the selection's ends
};

// Live key codes (MapLiveKey).
enum {
  LMT_LIVE_NONE = 0,
  LMT_LIVE_EVENT = 1,
  LMT_LIVE_LEVEL_HIGH = 11,
  LMT_LIVE_LEVEL_LOW = 12,
  LMT_LIVE_LEVEL_CENTER = 13,
  LMT_LIVE_RAMP_UP = 14,
  LMT_LIVE_RAMP_DOWN = 15,
  LMT_LIVE_FLASH = 16,
  LMT_LIVE_SINE = 17,
  LMT_LIVE_TRIANGLE = 18,
  LMT_LIVE_ENVELOP = 20,
};

class CLumetraView : public CFormView, public I_LumetraView, public I_LumetraViewServices {
  DECLARE_DYNCREATE(CLumetraView)
 public:
  CLumetraView();
  ~CLumetraView() override;

  CLumetraDoc* GetDocument() const;

  // ---- I_LumetraView
  CFrameWnd* GetTopLevelFrame() override;
  int SaveDocumentAs(const char* path) override;
  int SetDocumentChanged() override;

  // ---- I_LumetraViewServices
  int IsPlaying(bool warn) override;
  int GetSelection(int64_t* first, int64_t* last) override;
  int GetSampleRate() override;
  void RecordUndoStep() override;
  I_EmulatorLoader* GetEmulatorLoader() override { return m_run.GetEmulatorLoader(); }
  I_EmulatorMgr* GetEmulatorMgr() override;
  void MarkSilenceRegions(int threshold, int minimumMs, int64_t first, int64_t last) override;
  void StopPlaying() override;
  void ArrangeControls() override;
  bool HasSound() override;
  bool IsTimeUnitMs() override { return m_nTimeUnit == 1; }
  const char* GetChipItemName() override { return m_run.GetChipItemName(); }
  C_ItemProperty* GetChipItemProperties() override { return m_run.GetChipItemProperties(); }

  // ---- framework
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  BOOL PreTranslateMessage(MSG* pMsg) override;
  void DoDataExchange(CDataExchange* pDX) override;
  void OnInitialUpdate() override;
  void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
  void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) override;
  BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt) override;
  void OnTimer(UINT_PTR nIDEvent) override;

  void LoadChipProperty(const char* chipItem);

  // ---- player and live keys
  int IsPlayerButtonEnabled(int id);
  void UpdatePlayerButtons();
  void OnPlay();
  void OnPause();
  void OnStop();
  void OnWithSilence();
  LRESULT OnPlayProgress(WPARAM wParam, LPARAM lParam);
  LRESULT OnPlayFinished(WPARAM wParam, LPARAM lParam);
  void CreatePlaySource(I_PCMData** out);
  void StartPlaying(int withSilence);
  int MapLiveKey(UINT key);
  void UpdateLiveCurve(bool commit);
  void AddLiveEvent();
  void ResetLiveKey();
  void OnPlaySlider(UINT code);

  // ---- edit, event and silence region commands
  C_ActionEventMgr* GetUserEventMgr();
  void RepaintUserEvents();
  int HasEvents();
  int HasSelectedEvents();
  int HasEventsInRange(int64_t start, int64_t end);
  int HasSelectedPinCurves();
  int CanCutCopyDelete();
  // 0 copy, 1 cut, 2 delete.
  void CutCopyDelete(int mode);
  void OnCut();
  void OnCopy();
  void OnDelete();
  void PasteAtCursor();
  void OnUndo();
  void OnRedo();
  void StepUndo(bool back);
  void AddEventAtCursor(bool segment);
  void OnAddEvent();
  void OnAddSegmentEvent();
  void OnAddDefaultEvent();
  void RepeatEvents(bool segment);
  void OnRepeatEvents();
  void OnSegmentRepeatEvents();
  void OnAddEventsByCondition();
  bool EventMatches(const I_ActionEvent* e, int where, int matchMain, int matchSub, int main, int sub);
  int SelectEventsWhere(int where, int matchMain, int matchSub, int main, int sub);
  int DeleteEventsWhere(int where, int matchMain, int matchSub, int main, int sub);
  int ModifyEventsWhere(int where, int matchMain, int matchSub, int main, int sub, int replaceMain, int replaceSub,
                        int newMain, int newSub);
  void OnEditEventsByCondition();
  void DeleteSelectedEvents(int segments);
  void SelectAllEvents(int segments);
  void OnDeleteSelectedEvents();
  void OnSelectAllEvents();
  void OnSelectAllSegmentEvents();
  void OnDeleteAllEvents();
  void OnDeleteAllSegmentEvents();
  void OnSetSilenceRegion();
  void OnMarkSilence();
  void OnDeleteSelectedSilence();
  void OnSelectAllSilence();
  void OnDeleteAllSilence();
  // Enable rules of the edit, event and silence commands.
  void OnUpdateEditCommand(CCmdUI* pCmdUI);
  void OnUpdateEventCommand(CCmdUI* pCmdUI);

  // ---- curve commands and the curve-points file
  int32_t ToShown(int64_t samples);
  int64_t FromShown(int32_t shown);
  bool CurveOpeningValues(S_LMTCurveOpening* out);
  void FillPositionBlock(C_CtrlCurveDlgBase& dialog, int32_t shownStart, int32_t shownEnd);
  void FinishCurveCommand(int changed = 1);
  void ApplyLevelCurve(int level);
  void OnLevelHigh();
  void OnLevelLow();
  void OnLevelControl();
  void OnRamp(bool up);
  void OnRampUp();
  void OnRampDown();
  void OnFlashing();
  void OnSineCurve();
  void OnTriangleCurve();
  void OnSplineCurve();
  void OnEnvelope();
  // Colour Flyer (mode 0) and Color Envelop (mode 1): a colour group on exactly three edit pins.
  void OnColorCurve(int mode);
  void OnColorFlyer() { OnColorCurve(0); }
  void OnColorEnvelop() { OnColorCurve(1); }
  // Re-editing a colour curve edits its whole group.
  void EditColorCurve(C_LMTUnitCtrlCurve* curve);
  void OnAdjustCurve();
  int GatherSelectedCurves(std::vector<std::unique_ptr<C_LMTUnitCtrlCurve>>& list, int* repeatMax,
                           int64_t* curveLength, int64_t* freeLength);
  void OnDuplicate();
  void DuplicateCurves(const std::vector<std::unique_ptr<C_LMTUnitCtrlCurve>>& list, int times, int64_t gap,
                       int64_t length);
  // A colour curve's whole group, copied onto its own three pins over start..end.
  int DuplicateColorGroup(C_LMTUnitCtrlCurve* curve, int64_t start, int64_t end);
  int ReadCurvePoints(const char* path);
  int WriteCurvePoints(const char* path, int unit, double interval);
  void OnPointsToCurve();
  // Enable rules of the Curve menu: content, a selection and the wave form or curve edit area active;
  // Duplicate when the selected curves can be repeated at least once; the points commands with content.
  int CanApplyCurve();
  void OnUpdateCurveCommand(CCmdUI* pCmdUI);
  void OnUpdateDuplicate(CCmdUI* pCmdUI);
  void OnUpdateContentCommand(CCmdUI* pCmdUI);
  void OnCurveToPoints();

  // ---- time axis, zoom, scrolling and selection
  double GetColumnsPerSample();
  void SetColumnScale(int64_t columns, int64_t samples);
  int SampleToColumn(int64_t sample, int* out = nullptr);
  void ColumnToSamples(int column, int64_t* first, int64_t* second);
  void GetColumnSelection(int* first, int* second);
  void SetColumnSelection(int anchor, int end);
  void SetColumnSelectionHover(int anchor, int end, int hover);
  void ClearSelection();
  void SyncCursorToSelection();
  void SamplesToColumnSelection();
  void ColumnsToSampleSelection();
  void UpdateTimeScrollBar(int columns, int width, int position);
  void ScrollWindowsTo(int column);
  void InvalidateTimeWindows();
  void RequestScroll(double fraction, bool forward);
  void AutoScrollDrag(UINT flags, int x);
  void SelectVisibleRange();
  void SelectEventsInSelection(int select);
  // Greys the edit popup's commands that cannot run: undo and redo by the undo list, cut, copy and
  // delete without a selection, paste without clipboard data.
  void EnableEditMenuItems(CMenu* menu);
  void RefreshSelectionInfo();
  void UpdateSampleEdits(int64_t a, int64_t b);
  void UpdateTimeEdits(int64_t a, int64_t b, int64_t ma, int64_t mb);
  void ApplySampleEdits(int64_t s, int64_t e);
  void ApplyTimeEdits(int64_t s, int64_t e);
  void OnSelectionEditDone(UINT id);
  void OnZoomIn();
  void OnZoomOut();
  void OnZoomFull();
  void OnZoomToSelection();
  void OnSelectAll();
  void OnSelectFullScreen();
  void OnSnapByWave();
  void OnSnapByCurve();
  void OnTimeUnit(UINT id);
  int GetWaveWidth();

  // ---- Run commands and the emulator check
  // 1 when a run command may go on; *shown tells whether the property dialog was opened on the way.
  int CheckEmulator(int* shown);
  void OnSimulation();
  void OnEmulation();
  void OnPropertySetting();
  void OnLibrarySetting();
  void OnBatchMergeWizard();
  void OnOptionalPins();
  void OnUpdateSelectionCommand(CCmdUI* pCmdUI);
  void OnUpdateSnapByCurve(CCmdUI* pCmdUI);
  void OnUpdateEmulatorCommand(CCmdUI* pCmdUI);
  void OnUpdateEventListEditor(CCmdUI* pCmdUI);
  void OnUpdateOptionalPins(CCmdUI* pCmdUI);
  void OnUpdateAlways(CCmdUI* pCmdUI);

  // ---- pin buttons and masks
  void SetPinButtonColors();
  void OnEditPinButton(UINT id);
  void OnViewPinButton(UINT id);
  void ApplyPinSelection();
  void EnableOptionalPins(int32_t mask);

  // Re-opens the generator dialog of a curve of the pin, by the curve's kind (double click in the
  // curve edit window).
  virtual void EditCurve(C_LMTPwmPinCtrlCurve* pinList, C_LMTUnitCtrlCurve* curve);

 private:
  // The time-line windows and their shared mouse protocol read and write the time axis and the
  // selection directly; the tests look through their accessor.
  friend class C_WaveFormWnd;
  friend class C_CtrlCurveEditWnd;
  friend class C_CtrlCurveViewWnd;
  friend class C_UserEventWnd;
  friend void lmt_mouse::ButtonDown(CWnd*, CLumetraView*, int, int, const RECT&, int, bool);
  friend int lmt_mouse::MouseMove(CLumetraView*, const int*, const RECT&, UINT, int, bool, bool);
  friend void lmt_mouse::ButtonUp(CLumetraView*, UINT, int);
  friend void lmt_mouse::EndDrag(CLumetraView*);
  friend void lmt_mouse::DoubleClick(CLumetraView*, int);
  friend void lmt_mouse::EditMenu(CWnd*, CLumetraView*, int, CPoint);
  friend struct lmtui::ViewInside;
  // The view's parts work on the windows and the shared state too.
  friend class C_LMTViewPlayer;
  friend class C_LMTViewPins;
  friend class C_LMTSelectionEdits;
  friend class C_LMTViewEvents;
  friend class C_LMTViewCurves;
  friend class C_LMTViewRun;
  friend class C_LMTViewTimeAxis;
  friend class C_LMTViewLayout;

  CScrollBar m_timeScroll;
  C_WaveFormWnd m_wndWaveForm;
  C_CtrlCurveEditWnd m_wndCurveEdit;
  C_CtrlCurveViewWnd m_wndCurveView;
  C_UserEventWnd m_wndUserEvent;
  C_RulerBaseWnd m_wndRuler[3];
  C_ImageWnd m_wndLetter[3];
  C_LMTContentMgr* m_pContentMgr = nullptr;
  C_LMTCtrlCurveAgent* m_pCurveAgent = nullptr;
  int m_nCursorColumn = -1;
  int m_nHoverColumn = -1;
  int m_nSelAnchorColumn = -1;
  int m_nSelEndColumn = -1;
  int64_t m_nSelAnchorSample = -1;
  int64_t m_nSelEndSample = -1;
  int m_bDragging = 0;
  int m_bContentLoaded = 0;
  int m_nActiveArea = 1;
  int m_nTimeUnit = 0;

  void ResetTimeAxis();
  void AfterZoom();

  C_LMTViewPlayer m_play{*this};
  C_LMTViewPins m_pins{*this};
  C_LMTSelectionEdits m_edits{*this};
  C_LMTViewEvents m_events{*this};
  C_LMTViewCurves m_curves{*this};
  C_LMTViewRun m_run{*this};
  C_LMTViewTimeAxis m_axis{*this};
  C_LMTViewLayout m_layout{*this};

  DECLARE_MESSAGE_MAP()
};

// The form view as the document template's view class of the program.
CRuntimeClass* LMTFormViewClass();
