// Undo snapshots: deep copies of curves, groups, events and regions.
#include "lumetra/model/lmt_undo_redo_item.h"

#include <new>

C_LMTUndoRedoItem::C_LMTUndoRedoItem() : m_agent(&m_presentation) {}

C_LMTUndoRedoItem::~C_LMTUndoRedoItem() = default;

int C_LMTUndoRedoItem::CopyCurves(C_LMTCtrlCurveAgent* source, C_LMTCtrlCurveAgent* destination) {
  if (!source || !destination) return 0;
  // Groups first and in order: colour curves refer to their group by index.
  C_LMTGroupPinCtrlCurve* from = source->GetGroupList();
  C_LMTGroupPinCtrlCurve* to = destination->GetGroupList();
  for (int i = 0; i < from->GetCount(); ++i) {
    C_LMTGroupUnitCtrlCurve* clone = nullptr;
    try {
      from->At(i)->Clone(&clone);
    } catch (const std::exception&) {
      clone = nullptr;
    }
    if (clone) to->Add(clone);
  }
  for (int p = 0; p < LMT_PIN_COUNT; ++p) {
    C_LMTPwmPinCtrlCurve* src = source->GetPinCurve(p);
    C_LMTPwmPinCtrlCurve* dst = destination->GetPinCurve(p);
    for (int i = 0; i < src->GetCount(); ++i) {
      C_LMTUnitCtrlCurve* clone = nullptr;
      try {
        src->At(i)->Clone(&clone);
      } catch (const std::exception&) {
        clone = nullptr;
      }
      if (clone) dst->Add(clone);
    }
  }
  return 1;
}

int C_LMTUndoRedoItem::CopyEvents(C_ActionEventMgr* source, C_ActionEventMgr* destination) {
  if (!source || !destination) return 0;
  destination->SetSampleRate(source->GetSampleRate());
  // From the last: the sorted insert puts an event before those at the same position, so adding
  // backwards keeps the source's order.
  C_ActionEventList* events = source->GetEventList();
  for (int i = events->GetCount() - 1; i >= 0; --i) {
    C_ActionEvent* e = events->At(i);
    destination->AddEventAtSample(e->GetMainIndex(), e->GetPosition(), e->GetName(), e->GetSubIndex());
  }
  C_ActionSilenceRegionList* regions = source->GetRegionList();
  for (int i = regions->GetCount() - 1; i >= 0; --i) {
    C_ActionSilenceRegion* r = regions->At(i);
    destination->AddRegion(r->GetStart(), r->GetLength());
  }
  return 1;
}
