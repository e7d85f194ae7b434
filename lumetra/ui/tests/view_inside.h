// The form view's inner state for the tests (and the time-line benchmark) that set it up or check what
// an operation left there: lmtui::Inside(v).m_nEditPins.
#pragma once

#include "lumetra/ui/lumetra_view.h"

namespace lmtui {

// Gives tests direct read and write access to state spread over the view and its parts. The
// constructor binds a reference to each field, so an assignment through a short-lived ViewInside
// changes the view itself and outlasts the object. Tests make one with Inside wherever they need
// it. References kept longer must not be used after the view is destroyed.
struct ViewInside {
  // v must not be null, since it is dereferenced for every binding. Members bind in the order of
  // their declarations below, so keep both lists in the same order.
  explicit ViewInside(CLumetraView* v)
      : m_editStartMs(v->m_edits.m_editStartMs),
        m_editStartSample(v->m_edits.m_editStartSample),
        m_playSlider(v->m_play.m_playSlider),
        m_timeScroll(v->m_timeScroll),
        m_wndWaveForm(v->m_wndWaveForm),
        m_wndCurveEdit(v->m_wndCurveEdit),
        m_wndCurveView(v->m_wndCurveView),
        m_wndUserEvent(v->m_wndUserEvent),
        m_wndRuler(v->m_wndRuler),
        m_bWithSilence(v->m_play.m_bWithSilence),
        m_btnStop(v->m_play.m_btnStop),
        m_btnPlay(v->m_play.m_btnPlay),
        m_btnEditPin(v->m_pins.m_btnEditPin),
        m_btnViewPin(v->m_pins.m_btnViewPin),
        m_pEmulatorLoader(v->m_run.m_pEmulatorLoader),
        m_pContentMgr(v->m_pContentMgr),
        m_pCurveAgent(v->m_pCurveAgent),
        m_nEnabledPins(v->m_pins.m_nEnabledPins),
        m_nEditPins(v->m_pins.m_nEditPins),
        m_nViewPins(v->m_pins.m_nViewPins),
        m_nCursorColumn(v->m_nCursorColumn),
        m_nHoverColumn(v->m_nHoverColumn),
        m_nSelAnchorColumn(v->m_nSelAnchorColumn),
        m_nSelEndColumn(v->m_nSelEndColumn),
        m_nSelAnchorSample(v->m_nSelAnchorSample),
        m_nSelEndSample(v->m_nSelEndSample),
        m_bDragging(v->m_bDragging),
        m_bContentLoaded(v->m_bContentLoaded),
        m_nActiveArea(v->m_nActiveArea),
        m_nAutoScrollTimer(v->m_axis.m_nAutoScrollTimer),
        m_nAutoScrollDir(v->m_axis.m_nAutoScrollDir),
        m_pMainSettings(v->m_run.m_pMainSettings),
        m_scrollRequest(v->m_axis.m_scrollRequest),
        m_bSegmentEvents(v->m_run.m_bSegmentEvents),
        m_pLiveCurve(v->m_play.m_pLiveCurve),
        m_player(v->m_play.m_player),
        m_pPlayData(v->m_play.m_pPlayData),
        m_nLiveStart(v->m_play.m_nLiveStart),
        m_nLiveEnd(v->m_play.m_nLiveEnd),
        m_nLiveKey(v->m_play.m_nLiveKey) {}

  // decltype takes the type from the owning class, so a changed field type carries over here
  // without an edit. The fields cannot become bit-fields, as a non-const reference cannot bind to
  // one.
  decltype(C_LMTSelectionEdits::m_editStartMs)& m_editStartMs;
  decltype(C_LMTSelectionEdits::m_editStartSample)& m_editStartSample;
  decltype(C_LMTViewPlayer::m_playSlider)& m_playSlider;
  decltype(CLumetraView::m_timeScroll)& m_timeScroll;
  decltype(CLumetraView::m_wndWaveForm)& m_wndWaveForm;
  decltype(CLumetraView::m_wndCurveEdit)& m_wndCurveEdit;
  decltype(CLumetraView::m_wndCurveView)& m_wndCurveView;
  decltype(CLumetraView::m_wndUserEvent)& m_wndUserEvent;
  decltype(CLumetraView::m_wndRuler)& m_wndRuler;
  decltype(C_LMTViewPlayer::m_bWithSilence)& m_bWithSilence;
  decltype(C_LMTViewPlayer::m_btnStop)& m_btnStop;
  decltype(C_LMTViewPlayer::m_btnPlay)& m_btnPlay;
  decltype(C_LMTViewPins::m_btnEditPin)& m_btnEditPin;
  decltype(C_LMTViewPins::m_btnViewPin)& m_btnViewPin;
  decltype(C_LMTViewRun::m_pEmulatorLoader)& m_pEmulatorLoader;
  // This refers to the view's pointer, not to a copy of it, so a later change of the pointer shows
  // here too.
  decltype(CLumetraView::m_pContentMgr)& m_pContentMgr;
  decltype(CLumetraView::m_pCurveAgent)& m_pCurveAgent;
  decltype(C_LMTViewPins::m_nEnabledPins)& m_nEnabledPins;
  // Writing the mask does not apply it: ViewFixture::EditPins calls ApplyPinSelection afterwards.
  decltype(C_LMTViewPins::m_nEditPins)& m_nEditPins;
  decltype(C_LMTViewPins::m_nViewPins)& m_nViewPins;
  // May lie outside the sound: with 8000 samples, adding an event at -1 gives position 0 and at
  // 100000 gives 7999.
  decltype(CLumetraView::m_nCursorColumn)& m_nCursorColumn;
  decltype(CLumetraView::m_nHoverColumn)& m_nHoverColumn;
  // The tests set both columns to -1 for no selection.
  decltype(CLumetraView::m_nSelAnchorColumn)& m_nSelAnchorColumn;
  decltype(CLumetraView::m_nSelEndColumn)& m_nSelEndColumn;
  decltype(CLumetraView::m_nSelAnchorSample)& m_nSelAnchorSample;
  // The end sample is part of the selection: 4000 to 4999 makes a silence region of 1000 samples.
  decltype(CLumetraView::m_nSelEndSample)& m_nSelEndSample;
  decltype(CLumetraView::m_bDragging)& m_bDragging;
  decltype(CLumetraView::m_bContentLoaded)& m_bContentLoaded;
  // 0 is the wave form, 1 the curve edit area and 2 the user event area; cut and delete choose
  // what they act on by it.
  decltype(CLumetraView::m_nActiveArea)& m_nActiveArea;
  decltype(C_LMTViewTimeAxis::m_nAutoScrollTimer)& m_nAutoScrollTimer;
  decltype(C_LMTViewTimeAxis::m_nAutoScrollDir)& m_nAutoScrollDir;
  decltype(C_LMTViewRun::m_pMainSettings)& m_pMainSettings;
  decltype(C_LMTViewTimeAxis::m_scrollRequest)& m_scrollRequest;
  decltype(C_LMTViewRun::m_bSegmentEvents)& m_bSegmentEvents;
  decltype(C_LMTViewPlayer::m_pLiveCurve)& m_pLiveCurve;
  decltype(C_LMTViewPlayer::m_player)& m_player;
  decltype(C_LMTViewPlayer::m_pPlayData)& m_pPlayData;
  decltype(C_LMTViewPlayer::m_nLiveStart)& m_nLiveStart;
  decltype(C_LMTViewPlayer::m_nLiveEnd)& m_nLiveEnd;
  decltype(C_LMTViewPlayer::m_nLiveKey)& m_nLiveKey;
};

inline ViewInside Inside(CLumetraView* v) { return ViewInside(v); }

}  // namespace lmtui
