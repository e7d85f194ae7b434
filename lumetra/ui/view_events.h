// The view's event, silence region and edit commands: cut, copy, paste and delete by active area,
// undo and redo, user and segment events (add, default, repeat, by condition, select, delete) and
// silence regions (set, mark, select, delete).
#pragma once

#include <cstdint>

#include "platform/fw/fw.h"

// Groups the editing commands around a reference to the view, the object's only data member, so
// whatever the commands read or change lives outside this class. Apart from the two update
// handlers, which get a CCmdUI, the On... entry points take no arguments, while other methods take
// the choice as a parameter: a mode, a direction, a segment flag or a filter. The functions that
// test, select, delete and modify by condition share the same leading filter parameters.
class CLumetraView;
class C_ActionEventMgr;
class I_ActionEvent;

class C_LMTViewEvents {
 public:
  // Only a reference is kept, so the view must outlive this object.
  explicit C_LMTViewEvents(CLumetraView& view) : m_view(view) {}
  C_LMTViewEvents(const C_LMTViewEvents&) = delete;
  C_LMTViewEvents& operator=(const C_LMTViewEvents&) = delete;

  C_ActionEventMgr* GetUserEventMgr();
  void RepaintUserEvents();
  int HasEvents();
  int HasSelectedEvents();
  int HasEventsInRange(int64_t start, int64_t end);
  int HasSelectedPinCurves();
  int CanCutCopyDelete();
  void OnUpdateEditCommand(CCmdUI* pCmdUI);
  void OnUpdateEventCommand(CCmdUI* pCmdUI);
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
  // Adds to the shared filter a separate replace flag and new value for main and for sub.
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
  void MarkSilenceRegions(int threshold, int minimumMs, int64_t first, int64_t last);
  void OnDeleteSelectedSilence();
  void OnSelectAllSilence();
  void OnDeleteAllSilence();

 private:
  CLumetraView& m_view;
};
