// C_LMTGroupPinCtrlCurve: adding, trimming, moving and resizing colour groups.
#include "lumetra/model/curves/lmt_group_pin_ctrl_curve.h"

#include <algorithm>
#include <new>

bool ResizedRange(int64_t start, int64_t end, int64_t startDelta, int64_t endDelta, int64_t lastSample,
                  int64_t* newStart, int64_t* newEnd) {
  if (startDelta == 0 && endDelta == 0) return false;
  int64_t s = start, e = end;
  // Two deltas shift or reshape the range with no minimum length; one delta is stopped two samples
  // short of the opposite end. For 100..200, a start delta of 150 gives 198..200, and an end delta
  // of -150 gives 100..102.
  if (startDelta != 0 && endDelta != 0) {
    s = start + startDelta;
    e = end + endDelta;
  } else if (startDelta != 0) {
    s = std::min(start + startDelta, end - 2);
  } else {
    e = std::max(start + 2, end + endDelta);
  }
  // Each end is held on one side only, so a shift past an edge shortens the range: 100..200 moved
  // by -150 becomes 0..50. Moved by -300 it becomes 0..-100, which MoveGroup refuses.
  s = std::max<int64_t>(s, 0);
  e = std::min(e, lastSample);
  *newStart = s;
  *newEnd = e;
  return true;
}

C_LMTGroupUnitCtrlCurve* C_LMTGroupPinCtrlCurve::AddColorGroup(int kind, uint8_t redPin, uint8_t greenPin,
                                                               uint8_t bluePin, uint32_t start, uint32_t end,
                                                               const tagLMTColorEntry* entries, int count,
                                                               uint8_t invert) {
  C_LMTGroupColorCtrlCurve* g = nullptr;
  // Add comes last, so a failure while pins or colours are set deletes a group the list has not
  // yet taken.
  try {
    if (kind == LMT_GROUP_COLOR_FLYER)
      g = new C_LMTGroupColorFlyerCtrlCurve(start, end);
    else if (kind == LMT_GROUP_COLOR_ENVELOP)
      g = new C_LMTGroupColorEnvelopCtrlCurve(start, end);
    else
      return nullptr;
    uint8_t pinNumbers[3] = {redPin, greenPin, bluePin};
    g->SetPins(3, pinNumbers);
    g->SetColors(count, entries);
    g->SetInvert(invert);
    Add(g);
  } catch (const std::bad_alloc&) {
    delete g;
    return nullptr;
  }
  return g;
}

int C_LMTGroupPinCtrlCurve::AddUnknownGroup(uint32_t start, uint32_t end) {
  auto* g = new (std::nothrow) C_LMTGroupUnknownCtrlCurve(start, end);
  if (!g) return 1;
  try {
    Add(g);
  } catch (const std::bad_alloc&) {
    delete g;
    return 1;
  }
  return 0;
}

int C_LMTGroupPinCtrlCurve::IndexOf(const C_LMTGroupUnitCtrlCurve* group) const {
  for (size_t i = 0; i < m_elements.size(); ++i)
    if (m_elements[i] == group) return static_cast<int>(i);
  return -1;
}

// Groups are matched by pointer, not by range; one that is not in the list is neither removed nor
// deleted.
void C_LMTGroupPinCtrlCurve::RemoveGroup(C_LMTGroupUnitCtrlCurve* group) {
  int i = IndexOf(group);
  if (i < 0) return;
  delete RemoveAt(i);
}

void C_LMTGroupPinCtrlCurve::ResetGroups(int64_t lastSample) {
  DeleteAll();
  // MoveGroup checks against this bound, so with -1 it refuses every range.
  m_lastSample = lastSample;
}

void C_LMTGroupPinCtrlCurve::ScaleGroups(double f) {
  for (C_LMTGroupUnitCtrlCurve* g : m_elements) g->Scale(f);
}

void C_LMTGroupPinCtrlCurve::TrimGroups(uint32_t count) {
  // Walking backwards keeps the indexes still to be visited valid after a removal. With a count of
  // 1000, a group at 900..1200 ends at 999 and one starting at 1000 is deleted; a count of 0
  // deletes all groups. The colour entries are not rescaled and m_lastSample stays as it is.
  for (int i = GetCount() - 1; i >= 0; --i) {
    C_LMTGroupUnitCtrlCurve* g = At(i);
    if (g->GetStart() >= count)
      delete RemoveAt(i);
    else if (count > 0 && g->GetEnd() >= count)
      g->SetEnd(count - 1);
  }
}

int C_LMTGroupPinCtrlCurve::MoveGroup(C_LMTGroupUnitCtrlCurve* group, int64_t newStart, int64_t newEnd) {
  if (!group || newStart < 0 || newEnd < 0 || newStart > m_lastSample || newEnd > m_lastSample) return 2;
  // The old range is saved before the setters overwrite it, because RescaleColors needs both
  // ranges to carry the colours over.
  uint32_t oldStart = group->GetStart(), oldEnd = group->GetEnd();
  if (newStart == oldStart && newEnd == oldEnd) return 0;
  group->SetStart(static_cast<uint32_t>(newStart));
  group->SetEnd(static_cast<uint32_t>(newEnd));
  group->RescaleColors(oldStart, oldEnd, static_cast<uint32_t>(newStart), static_cast<uint32_t>(newEnd));
  return 0;
}

int C_LMTGroupPinCtrlCurve::ResizeGroup(int64_t startDelta, int64_t endDelta, C_LMTGroupUnitCtrlCurve* group) {
  if (!group) return 2;
  int64_t s = 0, e = 0;
  // Zero deltas count as success. Otherwise MoveGroup makes the change, so its bounds check and
  // colour rescaling apply to resizing too.
  if (!ResizedRange(group->GetStart(), group->GetEnd(), startDelta, endDelta, m_lastSample, &s, &e)) return 0;
  return MoveGroup(group, s, e);
}
