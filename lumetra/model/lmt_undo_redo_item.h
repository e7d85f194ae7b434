// C_LMTUndoRedoItem: one undo snapshot (samples, curves and groups, events and regions) and its copy operations.
#pragma once

#include "audio/action_event_mgr.h"
#include "audio/wav_data.h"
#include "base/cu_list.h"
#include "lumetra/model/curves/lmt_ctrl_curve_agent.h"
#include "lumetra/model/waveform/lmt_waveform_presentation_data.h"

class C_LMTUndoRedoItem {
 public:
  C_LMTUndoRedoItem();
  C_LMTUndoRedoItem(const C_LMTUndoRedoItem&) = delete;
  C_LMTUndoRedoItem& operator=(const C_LMTUndoRedoItem&) = delete;
  virtual ~C_LMTUndoRedoItem();

  // Appends clones of the source's groups and of every pin's curves (new ids, nothing rendered); 1, or 0
  // when either agent is missing. Clones that cannot be made are skipped.
  static int CopyCurves(C_LMTCtrlCurveAgent* source, C_LMTCtrlCurveAgent* destination);
  // The sample rate, then every event and region of the source in order; 1, or 0 when either is missing.
  static int CopyEvents(C_ActionEventMgr* source, C_ActionEventMgr* destination);

  C_WavData* GetWavData() { return &m_wavData; }
  C_LMTCtrlCurveAgent* GetAgent() { return &m_agent; }
  C_LMTWaveformPresentationData* GetPresentation() { return &m_presentation; }
  C_ActionEventMgr* GetEventMgr() { return &m_events; }

  int32_t id = 0;

 private:
  C_WavData m_wavData;
  // The presentation is built before the agent that refers to it.
  C_LMTWaveformPresentationData m_presentation;
  C_LMTCtrlCurveAgent m_agent;
  C_ActionEventMgr m_events;
};

template <>
struct CU_ListIDTraits<C_LMTUndoRedoItem> {
  static int Get(const C_LMTUndoRedoItem* c) { return c->id; }
  static void Set(C_LMTUndoRedoItem* c, int value) { c->id = value; }
};
