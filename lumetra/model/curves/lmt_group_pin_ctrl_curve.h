// C_LMTGroupPinCtrlCurve: the agent's owning list of colour groups, bound to the sound's last sample.
#pragma once

#include <cstddef>

#include "base/cu_list.h"
#include "lumetra/model/curves/lmt_group_unit_ctrl_curve.h"

class C_LMTGroupPinCtrlCurve : public C_CUList<C_LMTGroupUnitCtrlCurve, C_LMTGroupUnitCtrlCurve, 1> {
 public:
  // Kind 1 or 2; null for another kind or when memory runs out.
  C_LMTGroupUnitCtrlCurve* AddColorGroup(int kind, uint8_t redPin, uint8_t greenPin, uint8_t bluePin, uint32_t start,
                                         uint32_t end, const tagLMTColorEntry* entries, int count, uint8_t invert);
  // 0, or 1 when memory runs out.
  int AddUnknownGroup(uint32_t start, uint32_t end);
  void RemoveGroup(C_LMTGroupUnitCtrlCurve* group);
  // Empties the list and takes the sound's last sample index (-1 without a sound).
  void ResetGroups(int64_t lastSample);
  void ScaleGroups(double f);
  void TrimGroups(uint32_t count);
  int MoveGroup(C_LMTGroupUnitCtrlCurve* group, int64_t newStart, int64_t newEnd);
  int ResizeGroup(int64_t startDelta, int64_t endDelta, C_LMTGroupUnitCtrlCurve* group);

  int IndexOf(const C_LMTGroupUnitCtrlCurve* group) const;
  int64_t GetLastSample() const { return m_lastSample; }
  void SetLastSample(int64_t value) { m_lastSample = value; }

 private:
  int64_t m_lastSample = -1;
};

// The resize rule shared by curves and groups: the new range for the deltas, or false when nothing changes.
// A range resized from one side keeps at least three samples; the result is held to 0 .. lastSample.
bool ResizedRange(int64_t start, int64_t end, int64_t startDelta, int64_t endDelta, int64_t lastSample,
                  int64_t* newStart, int64_t* newEnd);
