// C_LMTCtrlCurveAgent: pins, colour groups, range edits that follow the sound, and pasting between agents.
#include "lumetra/model/curves/lmt_ctrl_curve_agent.h"

#include <algorithm>
#include <cstdio>
#include <new>
#include <stdexcept>

#include "lumetra/model/curves/lmt_color_envelop_ctrl_curve.h"
#include "lumetra/model/curves/lmt_color_flyer_ctrl_curve.h"
#include "lumetra/model/curves/lmt_flash_ctrl_curve.h"
#include "lumetra/model/curves/lmt_level_ctrl_curve.h"
#include "lumetra/model/curves/lmt_new_image_ctrl_curve.h"
#include "lumetra/model/curves/lmt_polyline_ctrl_curve.h"
#include "lumetra/model/curves/lmt_ramp_ctrl_curve.h"
#include "lumetra/model/curves/lmt_sine_ctrl_curve.h"
#include "lumetra/model/curves/lmt_triangle_ctrl_curve.h"
#include "platform/msg/msg.h"

namespace {

const char* const kPasteOutOfRange =
    "Error Pasting color flyer/envelop curve !One or some curves are pasted to curves index which is out of "
    "range(less than 1 or large than 32). Destination curve list:\r\nRed curve:%d\r\nGreen curve:%d\r\nBlue "
    "curve:%d";
const char* const kPasteNeedThreePins =
    "The clipboard contains color envelop/flyer curve. In order to paste to destination correctly, you have to "
    "select extact 3 pins that will be used as the destinations of those color flyer/envelop curves.";

// Guards the casts to C_LMTColorCtrlCurve and sends a curve down the group path, where three
// curves and their group are handled as one.
bool IsColorKind(int kind) { return kind == LMT_CURVE_COLOR_FLYER || kind == LMT_CURVE_COLOR_ENVELOP; }

// The start and end deltas a range edit gives a curve or group over [s, e].
void EditDeltas(int mode, int64_t first, int64_t last, int64_t s, int64_t e, int64_t* ds, int64_t* de) {
  // The length of the edited range. Mode 0 inserts that many samples at first; any other mode
  // deletes first..last.
  const int64_t n = last - first + 1;
  *ds = *de = 0;
  // Inserting 100..149 gives n = 50: a curve at 200..300 gets +50 on both ends, one at 50..150
  // gets +50 on its end alone, and one at 0..80 stays as it is.
  if (mode == 0) {
    if (first < s) {
      *ds = n;
      *de = n;
    } else if (first <= e) {
      *de = n;
    }
    return;
  }
  // Deleting 100..149 moves a curve at 200..300 back by 50. One at 120..200 gets -20 and -50 and
  // so becomes 100..150, and one at 50..200 becomes 50..150. A curve that ends before first keeps
  // both deltas at 0.
  if (s >= last) {
    *ds = -n;
    *de = -n;
  } else if (first <= s) {
    *ds = first - s;
    *de = -n;
  } else if (e >= last) {
    // Ending on the last deleted sample counts as ending behind the range: the curve keeps
    // exactly the samples before it.
    *de = -n;
  } else if (e >= first) {
    *de = first - e;
  }
}

}  // namespace

// Fills all pin slots at once and keeps them filled, which is why the loops over m_pins use the
// pointers without a null check.
C_LMTCtrlCurveAgent::C_LMTCtrlCurveAgent(C_LMTWaveformPresentationData* presentation) : m_presentation(presentation) {
  for (auto& pin : m_pins) pin = std::make_unique<C_LMTPwmPinCtrlCurve>();
}

// Curves go before the groups, because colour curves hold a pointer to the group list and refer to
// it by index.
C_LMTCtrlCurveAgent::~C_LMTCtrlCurveAgent() {
  for (auto& pin : m_pins) pin->DeleteAll();
  m_groups.DeleteAll();
}

// Pins count from 0 here. The other methods leave their range check to this null result, so a new
// method taking a pin number should go through it too.
C_LMTPwmPinCtrlCurve* C_LMTCtrlCurveAgent::GetPinCurve(int pin) {
  if (pin < 0 || pin >= LMT_PIN_COUNT) return nullptr;
  return m_pins[static_cast<size_t>(pin)].get();
}

// Compares addresses, so a list that belongs to another agent gives -1. PasteCurves therefore asks
// the source agent for the number of the source list.
int C_LMTCtrlCurveAgent::PinNumberOf(const C_LMTPwmPinCtrlCurve* pinList) const {
  for (int i = 0; i < LMT_PIN_COUNT; ++i)
    if (m_pins[static_cast<size_t>(i)].get() == pinList) return i;
  return -1;
}

// Without a presentation or samples the count is 0. Callers that work with count - 1 then get -1
// as the last sample, so their range checks refuse every position.
int64_t C_LMTCtrlCurveAgent::GetSoundSampleCount() const {
  return m_presentation && m_presentation->GetSamples() ? m_presentation->GetSampleCount() : 0;
}

uint32_t C_LMTCtrlCurveAgent::GetSoundSampleRate() const {
  C_WavData* sound = m_presentation ? m_presentation->GetSound() : nullptr;
  return sound ? sound->GetWavInfo()->GetSampleRate() : 0;
}

const int16_t* C_LMTCtrlCurveAgent::GetSoundSamples() const {
  return m_presentation ? m_presentation->GetSamples() : nullptr;
}

int C_LMTCtrlCurveAgent::AttachSound(bool addBaseCurves) {
  C_WavData* sound = m_presentation ? m_presentation->GetSound() : nullptr;
  int result = 0;
  // A failing pin does not stop the others: all of them get the sound, and the first non-zero code
  // is the one returned.
  for (auto& pin : m_pins) {
    int code = pin->AttachSound(sound, addBaseCurves);
    if (code && !result) result = code;
  }
  m_groups.ResetGroups(GetSoundSampleCount() - 1);
  return result;
}

// Both steps belong together: a colour curve knows its group only by index, so clearing the groups
// alone would leave it without one.
void C_LMTCtrlCurveAgent::ResetAll() {
  m_groups.DeleteAll();
  for (auto& pin : m_pins) pin->DeleteAll();
}

// ---------------------------------------------------------------------------------------------

C_LMTUnitCtrlCurve* C_LMTCtrlCurveAgent::AddLevelCurve(int pin, uint32_t start, uint32_t end, uint8_t level,
                                                       uint8_t invert) {
  C_LMTPwmPinCtrlCurve* p = GetPinCurve(pin);
  return p ? static_cast<C_LMTUnitCtrlCurve*>(p->AddLevel(start, end, level, invert)) : nullptr;
}

C_LMTUnitCtrlCurve* C_LMTCtrlCurveAgent::AddRampCurve(int pin, uint32_t start, uint32_t end, uint32_t minimumLength,
                                                      uint8_t initialLevel, uint8_t finalLevel, uint8_t invert) {
  C_LMTPwmPinCtrlCurve* p = GetPinCurve(pin);
  return p ? static_cast<C_LMTUnitCtrlCurve*>(p->AddRamp(start, end, minimumLength, initialLevel, finalLevel, invert))
           : nullptr;
}

C_LMTUnitCtrlCurve* C_LMTCtrlCurveAgent::AddFlashCurve(int pin, uint32_t start, uint32_t end, uint32_t phase,
                                                       uint16_t frequencyInteger, uint8_t dutyPercent,
                                                       uint8_t highLevel, uint8_t lowLevel,
                                                       uint16_t frequencyFraction, uint8_t fractionDigits,
                                                       uint8_t invert) {
  C_LMTPwmPinCtrlCurve* p = GetPinCurve(pin);
  // The sample rate comes from the attached sound and not from the caller, as for sine and
  // triangle curves; without a sound it is passed as 0.
  return p ? static_cast<C_LMTUnitCtrlCurve*>(p->AddFlash(start, end, phase, GetSoundSampleRate(),
                                                               frequencyInteger, dutyPercent, highLevel, lowLevel,
                                                               frequencyFraction, fractionDigits, invert))
           : nullptr;
}

C_LMTUnitCtrlCurve* C_LMTCtrlCurveAgent::AddSineCurve(int pin, uint32_t start, uint32_t end, uint32_t phase,
                                                      uint8_t highLevel, uint8_t lowLevel, uint16_t frequencyInteger,
                                                      uint16_t frequencyFraction, uint8_t fractionDigits,
                                                      uint8_t invert) {
  C_LMTPwmPinCtrlCurve* p = GetPinCurve(pin);
  return p ? static_cast<C_LMTUnitCtrlCurve*>(p->AddSine(start, end, phase, GetSoundSampleRate(), highLevel,
                                                              lowLevel, frequencyInteger, frequencyFraction,
                                                              fractionDigits, invert))
           : nullptr;
}

C_LMTUnitCtrlCurve* C_LMTCtrlCurveAgent::AddTriangleCurve(int pin, uint32_t start, uint32_t end, uint32_t phase,
                                                          uint32_t peak, uint8_t highLevel, uint8_t lowLevel,
                                                          uint16_t frequencyInteger, uint16_t frequencyFraction,
                                                          uint8_t fractionDigits, uint8_t invert) {
  C_LMTPwmPinCtrlCurve* p = GetPinCurve(pin);
  return p ? static_cast<C_LMTUnitCtrlCurve*>(p->AddTriangle(start, end, phase, peak, GetSoundSampleRate(),
                                                                  highLevel, lowLevel, frequencyInteger,
                                                                  frequencyFraction, fractionDigits, invert))
           : nullptr;
}

C_LMTUnitCtrlCurve* C_LMTCtrlCurveAgent::AddSplineCurve(int pin, uint32_t start, uint32_t end, uint32_t phase,
                                                        const tagLMTCurveCtrlPoint* points, int count,
                                                        uint8_t invert) {
  C_LMTPwmPinCtrlCurve* p = GetPinCurve(pin);
  return p ? p->AddSpline(start, end, phase, points, count, invert) : nullptr;
}

C_LMTUnitCtrlCurve* C_LMTCtrlCurveAgent::AddPolylineCurve(int pin, uint32_t start, uint32_t end, uint32_t phase,
                                                          const tagLMTCurveCtrlPoint* points, int count,
                                                          uint8_t invert) {
  C_LMTPwmPinCtrlCurve* p = GetPinCurve(pin);
  return p ? static_cast<C_LMTUnitCtrlCurve*>(p->AddPolyline(start, end, phase, points, count, invert))
           : nullptr;
}

C_LMTUnitCtrlCurve* C_LMTCtrlCurveAgent::AddEnvelopCurve(int pin, uint32_t start, uint32_t end, uint32_t phase,
                                                         uint16_t groupSize, uint8_t invert, int count,
                                                         const tagLMTGammaPoint* gammaPoints) {
  C_LMTPwmPinCtrlCurve* p = GetPinCurve(pin);
  // The curve is given the sound's sample pointer. When the sound changes, Fit and
  // AttachSoundObject hand the current pointer to the pins.
  return p ? p->AddEnvelop(start, end, phase, groupSize, GetSoundSamples(), invert, count, gammaPoints) : nullptr;
}

// Makes a group and its three channel curves as one unit: either all four exist afterwards, or
// null is returned and the outputs are null. The group comes first because the curves are created
// with its index.
C_LMTGroupUnitCtrlCurve* C_LMTCtrlCurveAgent::AddColorGroup(int kind, C_LMTUnitCtrlCurve** red,
                                                            C_LMTUnitCtrlCurve** green, C_LMTUnitCtrlCurve** blue,
                                                            int redPin, int greenPin, int bluePin, uint32_t start,
                                                            uint32_t end, uint32_t phase,
                                                            const tagLMTColorEntry* entries, int count,
                                                            uint8_t invert) {
  C_LMTUnitCtrlCurve** outs[3] = {red, green, blue};
  for (auto* o : outs)
    if (o) *o = nullptr;
  int pins[3] = {redPin, greenPin, bluePin};
  // All three pins are checked before anything is made, so a bad number needs no undoing and the
  // narrowing to uint8_t below loses nothing.
  for (int p : pins)
    if (!GetPinCurve(p)) return nullptr;
  C_LMTGroupUnitCtrlCurve* group =
      m_groups.AddColorGroup(kind, static_cast<uint8_t>(redPin), static_cast<uint8_t>(greenPin),
                             static_cast<uint8_t>(bluePin), start, end, entries, count, invert);
  if (!group) return nullptr;
  // Relies on the group list appending new groups at its end; if it inserted elsewhere, the curves
  // would be tied to the wrong group.
  int index = m_groups.GetCount() - 1;
  C_LMTUnitCtrlCurve* made[3] = {nullptr, nullptr, nullptr};
  for (int k = 0; k < 3; ++k) {
    C_LMTPwmPinCtrlCurve* list = GetPinCurve(pins[k]);
    uint8_t pin = static_cast<uint8_t>(pins[k]);
    if (kind == LMT_GROUP_COLOR_FLYER)
      made[k] = list->AddColorFlyer(start, end, phase, pin, index, &m_groups);
    else
      made[k] = list->AddColorEnvelop(start, end, phase, pin, index, &m_groups, GetSoundSamples());
    if (!made[k]) {
      // No half groups: take back what was added.
      for (int j = 0; j < k; ++j) GetPinCurve(pins[j])->RemoveCurve(made[j]);
      // The new group is still the last one, so no other index shifts and the remaining colour
      // curves need no renumbering.
      m_groups.RemoveGroup(group);
      return nullptr;
    }
  }
  // The outputs are filled only once all three curves exist, so a caller cannot be left with a
  // pointer to a curve that was taken back.
  for (int k = 0; k < 3; ++k)
    if (outs[k]) *outs[k] = made[k];
  return group;
}

C_LMTGroupUnitCtrlCurve* C_LMTCtrlCurveAgent::AddColorFlyerGroup(C_LMTUnitCtrlCurve** red, C_LMTUnitCtrlCurve** green,
                                                                 C_LMTUnitCtrlCurve** blue, int redPin, int greenPin,
                                                                 int bluePin, uint32_t start, uint32_t end,
                                                                 uint32_t phase, const tagLMTColorEntry* entries,
                                                                 int count, uint8_t invert) {
  return AddColorGroup(LMT_GROUP_COLOR_FLYER, red, green, blue, redPin, greenPin, bluePin, start, end, phase, entries,
                       count, invert);
}

C_LMTGroupUnitCtrlCurve* C_LMTCtrlCurveAgent::AddColorEnvelopGroup(C_LMTUnitCtrlCurve** red,
                                                                   C_LMTUnitCtrlCurve** green,
                                                                   C_LMTUnitCtrlCurve** blue, int redPin, int greenPin,
                                                                   int bluePin, uint32_t start, uint32_t end,
                                                                   uint32_t phase, const tagLMTColorEntry* entries,
                                                                   int count, uint8_t invert) {
  return AddColorGroup(LMT_GROUP_COLOR_ENVELOP, red, green, blue, redPin, greenPin, bluePin, start, end, phase,
                       entries, count, invert);
}

// ---------------------------------------------------------------------------------------------

void C_LMTCtrlCurveAgent::RenderCurve(int pin, C_LMTUnitCtrlCurve* curve) {
  if (C_LMTPwmPinCtrlCurve* p = GetPinCurve(pin)) p->RenderCurve(curve, true);
}

void C_LMTCtrlCurveAgent::RerenderPin(int pin) {
  if (C_LMTPwmPinCtrlCurve* p = GetPinCurve(pin)) p->Rerender();
}

int C_LMTCtrlCurveAgent::MoveCurve(int pin, C_LMTUnitCtrlCurve* curve, int64_t newStart, int64_t newEnd) {
  C_LMTPwmPinCtrlCurve* p = GetPinCurve(pin);
  return p ? p->MoveCurve(curve, newStart, newEnd) : 2;
}

// Goes from one colour curve to its whole group: the curve's index gives the group, the group
// gives its pins, and on each pin the curve with the same index is searched. It returns 0 only if
// all three are found, and 2 otherwise. The outputs may be null and are written after the last
// check, so a failure leaves them unchanged.
int C_LMTCtrlCurveAgent::FindColorGroup(C_LMTUnitCtrlCurve* colorCurve, int* groupIndex,
                                        C_LMTPwmPinCtrlCurve** redList, C_LMTPwmPinCtrlCurve** greenList,
                                        C_LMTPwmPinCtrlCurve** blueList, C_LMTUnitCtrlCurve** red,
                                        C_LMTUnitCtrlCurve** green, C_LMTUnitCtrlCurve** blue) {
  if (!colorCurve || !IsColorKind(colorCurve->GetKind())) return 2;
  int gi = static_cast<C_LMTColorCtrlCurve*>(colorCurve)->GetGroupIndex();
  C_LMTGroupUnitCtrlCurve* group = m_groups.At(gi);
  if (!group || group->pinCount != 3) return 2;
  C_LMTPwmPinCtrlCurve* lists[3];
  C_LMTUnitCtrlCurve* curves[3];
  for (int k = 0; k < 3; ++k) {
    lists[k] = GetPinCurve(group->pins[k]);
    curves[k] = lists[k] ? lists[k]->FindColorCurve(gi) : nullptr;
    if (!curves[k]) return 2;
  }
  if (groupIndex) *groupIndex = gi;
  if (redList) *redList = lists[0];
  if (greenList) *greenList = lists[1];
  if (blueList) *blueList = lists[2];
  if (red) *red = curves[0];
  if (green) *green = curves[1];
  if (blue) *blue = curves[2];
  return 0;
}

int C_LMTCtrlCurveAgent::GetColorGroupPins(C_LMTUnitCtrlCurve* colorCurve, int* groupIndex, int* redPin,
                                           int* greenPin, int* bluePin) {
  int gi = 0;
  // The full search is made although just the pins are wanted, so that success also means all
  // three curves are present and the group can be used without another check.
  if (FindColorGroup(colorCurve, &gi, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr)) return 2;
  C_LMTGroupUnitCtrlCurve* group = m_groups.At(gi);
  if (groupIndex) *groupIndex = gi;
  if (redPin) *redPin = group->pins[0];
  if (greenPin) *greenPin = group->pins[1];
  if (bluePin) *bluePin = group->pins[2];
  return 0;
}

int C_LMTCtrlCurveAgent::MoveColorCurve(C_LMTUnitCtrlCurve* curve, int64_t newStart, int64_t newEnd) {
  if (!curve) return 2;
  // An unchanged range succeeds before any other test, even without a sound or for a curve that is
  // not a colour curve.
  if (newStart == curve->GetStart() && newEnd == curve->GetEnd()) return 0;
  int64_t n = GetSoundSampleCount();
  // Both ends have to lie within 0..n-1, which also makes the narrowing to uint32_t below
  // lossless.
  if (newStart < 0 || newEnd < 0 || newStart >= n || newEnd >= n) return 2;
  int gi = 0;
  C_LMTUnitCtrlCurve* curves[3];
  if (FindColorGroup(curve, &gi, nullptr, nullptr, nullptr, &curves[0], &curves[1], &curves[2])) return 2;
  // The three curves and the group take the same range together; moving one alone would set the
  // channels of one colour apart. The pins are not redrawn by this method.
  for (C_LMTUnitCtrlCurve* c : curves) {
    c->SetStart(static_cast<uint32_t>(newStart));
    c->SetEnd(static_cast<uint32_t>(newEnd));
  }
  return m_groups.MoveGroup(m_groups.At(gi), newStart, newEnd);
}

int C_LMTCtrlCurveAgent::ResizeColorCurve(int64_t startDelta, int64_t endDelta, C_LMTUnitCtrlCurve* curve) {
  if (!curve) return 2;
  int64_t s = 0, e = 0;
  // When ResizedRange yields no range to use, the call counts as done without a change and returns
  // 0, not 2.
  if (!ResizedRange(curve->GetStart(), curve->GetEnd(), startDelta, endDelta, GetSoundSampleCount() - 1, &s, &e))
    return 0;
  return MoveColorCurve(curve, s, e);
}

// Deletes the listed groups and closes the gaps in the numbering. With four groups and group 1
// gone, the map is 0, -1, 1, 2: old group 2 is now 1 and old group 3 is now 2. Duplicates and
// numbers outside the list do no harm, since they are first turned into flags.
void C_LMTCtrlCurveAgent::RemoveGroupsAndRenumber(const std::vector<int>& gone) {
  if (gone.empty()) return;
  int count = m_groups.GetCount();
  std::vector<int> map(static_cast<size_t>(count), -1);
  std::vector<bool> removed(static_cast<size_t>(count), false);
  for (int g : gone)
    if (g >= 0 && g < count) removed[static_cast<size_t>(g)] = true;
  int next = 0;
  for (int i = 0; i < count; ++i)
    if (!removed[static_cast<size_t>(i)]) map[static_cast<size_t>(i)] = next++;
  // Runs from the back so that the indices still to be visited stay valid while groups are taken
  // out. RemoveAt hands the group over, and it is deleted here.
  for (int i = count - 1; i >= 0; --i)
    if (removed[static_cast<size_t>(i)]) delete m_groups.RemoveAt(i);
  // All pins have to be told, as a colour curve on any of them may carry an index that has just
  // shifted.
  for (auto& pin : m_pins) pin->RenumberColorCurves(map);
}

int C_LMTCtrlCurveAgent::DeleteColorGroup(C_LMTUnitCtrlCurve* colorCurve) {
  int gi = 0;
  C_LMTPwmPinCtrlCurve* lists[3];
  C_LMTUnitCtrlCurve* curves[3];
  if (FindColorGroup(colorCurve, &gi, &lists[0], &lists[1], &lists[2], &curves[0], &curves[1], &curves[2]))
    return 2;
  // The curves go first, while their indices still match. After the renumbering, gi may already
  // name the group that followed.
  for (int k = 0; k < 3; ++k) lists[k]->RemoveCurve(curves[k]);
  RemoveGroupsAndRenumber({gi});
  return 0;
}

// Deletes a pin's curves, or just the selected ones, but keeps the curve at index 0. A colour
// curve takes its whole group with it, including the curves on the other pins.
int C_LMTCtrlCurveAgent::DeletePinCurves(int pin, bool selectedOnly) {
  C_LMTPwmPinCtrlCurve* list = GetPinCurve(pin);
  if (!list) return 2;
  bool removedOther = false;
  // The index moves on only past a curve that is kept; after a removal the next curve has slid
  // into the same place.
  int i = 1;
  while (i < list->GetCount()) {
    C_LMTUnitCtrlCurve* c = list->At(i);
    if (selectedOnly && !c->IsSelected()) {
      ++i;
      continue;
    }
    if (IsColorKind(c->GetKind())) {
      int pins[3] = {-1, -1, -1};
      // If the group is not complete, the curve falls through to the plain removal below, so the
      // loop still gets past it.
      if (GetColorGroupPins(c, nullptr, &pins[0], &pins[1], &pins[2]) == 0 && DeleteColorGroup(c) == 0) {
        // The group's other two pins have lost a curve as well, so all three are redrawn.
        for (int p : pins) RerenderPin(p);
        continue;
      }
    }
    list->RemoveCurve(c);
    removedOther = true;
  }
  // Plain removals share one redraw at the end instead of one for each curve.
  if (removedOther) list->Rerender();
  return 0;
}

// Removes curves reported as hidden, apart from the first and last of each pin, which are not
// tested. Colour curves stay even when hidden: without one of its three curves FindColorGroup
// would no longer find the group. The count is read anew on each pass because removals shorten the
// list.
void C_LMTCtrlCurveAgent::DropHiddenCurves() {
  for (auto& pin : m_pins) {
    int i = 1;
    while (i < pin->GetCount() - 1) {
      C_LMTUnitCtrlCurve* c = pin->At(i);
      if (!IsColorKind(c->GetKind()) && pin->IsCurveHidden(i))
        pin->RemoveCurve(c);
      else
        ++i;
    }
  }
}

// Makes groups and curves follow samples inserted into the sound (mode 0) or deleted from it (mode
// 1). For a deletion, whatever lies wholly inside the range is removed first, and what remains is
// then shifted or shortened. The range is inclusive, so first equal to last edits one sample.
void C_LMTCtrlCurveAgent::EditRange(int mode, int64_t first, int64_t last) {
  if (last < first || first < 0) return;
  if (mode == 1) {
    std::vector<int> gone;
    for (int g = 0; g < m_groups.GetCount(); ++g) {
      C_LMTGroupUnitCtrlCurve* group = m_groups.At(g);
      if (group->GetStart() >= first && group->GetEnd() <= last) gone.push_back(g);
    }
    // Has to come before the curves are touched, so that the surviving colour curves already carry
    // their new group numbers.
    RemoveGroupsAndRenumber(gone);
    // Goes backwards because removing a curve shifts those behind it. Index 0 is spared, even when
    // its whole range is deleted.
    for (auto& pin : m_pins)
      for (int i = pin->GetCount() - 1; i >= 1; --i) {
        C_LMTUnitCtrlCurve* c = pin->At(i);
        if (c->GetStart() >= first && c->GetEnd() <= last) pin->RemoveCurve(c);
      }
  }
  const int64_t n = last - first + 1;
  for (int g = 0; g < m_groups.GetCount(); ++g) {
    C_LMTGroupUnitCtrlCurve* group = m_groups.At(g);
    int64_t ds = 0, de = 0;
    // Groups and curves take their deltas from the same function, so a colour curve with its
    // group's range is given the same change as the group.
    EditDeltas(mode, first, last, group->GetStart(), group->GetEnd(), &ds, &de);
    m_groups.ResizeGroup(ds, de, group);
  }
  for (auto& pin : m_pins) {
    for (int i = 0; i < pin->GetCount(); ++i) {
      C_LMTUnitCtrlCurve* c = pin->At(i);
      int64_t s = c->GetStart(), e = c->GetEnd();
      // A point list holds positions of its own, so new start and end values are not enough and
      // its points have to move too. For a list at 100..200, inserting 150..159 opens a gap inside
      // it, inserting 40..49 shifts it by 10, and inserting from 200 on leaves it alone.
      if (c->GetKind() == LMT_CURVE_NEW_IMAGE) {
        auto* list = static_cast<C_LMTNewImageCtrlCurve*>(c);
        if (mode == 0) {
          if (first >= s && first < e)
            list->InsertGap(static_cast<uint32_t>(first), static_cast<uint32_t>(last));
          else if (first < s)
            list->ShiftPoints(n);
        } else {
          if (s < last)
            list->DeleteRange(static_cast<uint32_t>(first), static_cast<uint32_t>(last));
          else
            list->ShiftPoints(-n);
        }
        continue;
      }
      int64_t ds = 0, de = 0;
      EditDeltas(mode, first, last, s, e, &ds, &de);
      pin->ResizeCurve(ds, de, c);
    }
  }
}

// Stretches groups and curves by the same factor, so that they stay aligned, and then fits them to
// the sound, since scaling can push ends past the last sample. Without scale only the fitting is
// done.
void C_LMTCtrlCurveAgent::Rescale(bool scale, double f) {
  if (scale) {
    m_groups.ScaleGroups(f);
    for (auto& pin : m_pins) pin->ScaleCurves(f);
  }
  Fit(true);
}

void C_LMTCtrlCurveAgent::FitToSound(bool soundMayHaveChanged) { Fit(soundMayHaveChanged); }

// Brings everything inside the current sound. With 1000 samples, a group starting at 1000 or later
// is deleted, while one that merely ends beyond is left to TrimGroups. Without a sound the count
// is 0, so all groups go.
void C_LMTCtrlCurveAgent::Fit(bool soundMayHaveChanged) {
  int64_t count = GetSoundSampleCount();
  std::vector<int> gone;
  for (int g = 0; g < m_groups.GetCount(); ++g)
    if (m_groups.At(g)->GetStart() >= count) gone.push_back(g);
  RemoveGroupsAndRenumber(gone);
  // Trimming follows the deletion, so each group that gets here still starts inside the sound.
  m_groups.TrimGroups(static_cast<uint32_t>(std::max<int64_t>(count, 0)));
  m_groups.SetLastSample(count - 1);
  for (auto& pin : m_pins)
    pin->FitToSound(static_cast<uint32_t>(std::max<int64_t>(count, 0)), GetSoundSampleRate(), GetSoundSamples(),
                    soundMayHaveChanged);
}

int C_LMTCtrlCurveAgent::SetColumnCount(int columns) {
  // Pins not drawn yet take the zoom when their presentation is made.
  for (auto& pin : m_pins) pin->SetColumnCount(columns);
  return 0;
}

int C_LMTCtrlCurveAgent::SetViewWidth(int width) {
  int result = 0;
  // As in AttachSound, every pin gets the width and the first non-zero code is reported.
  for (auto& pin : m_pins) {
    int code = pin->SetViewWidth(width);
    if (code && !result) result = code;
  }
  return result;
}

const tagLMTWaveColumn* C_LMTCtrlCurveAgent::GetPinColumns(int pin, int firstColumn) {
  C_LMTPwmPinCtrlCurve* p = GetPinCurve(pin);
  return p ? p->GetPresentation()->GetVisibleColumns(firstColumn) : nullptr;
}

void C_LMTCtrlCurveAgent::AttachSoundObject(C_WavData* sound) {
  if (!sound) return;
  // The presentation takes the sound first, because GetSoundSamples below reads from it; the other
  // way round the pins would be given the previous sound's samples.
  if (m_presentation) m_presentation->Attach(sound);
  uint32_t n = sound->GetData() ? sound->GetWavInfo()->GetSampleCount() : 0;
  for (auto& pin : m_pins) pin->SetSampleCount(n, sound->GetWavInfo()->GetSampleRate(), GetSoundSamples());
  // The subtraction is done in 64 bits so that an empty sound gives -1; in uint32_t it would wrap
  // to 4294967295.
  m_groups.SetLastSample(static_cast<int64_t>(n) - 1);
}

int C_LMTCtrlCurveAgent::GetPinValue(int pin, uint32_t sample, uint16_t* out) {
  C_LMTPwmPinCtrlCurve* p = GetPinCurve(pin);
  return p ? p->GetValue(sample, out) : 2;
}

int C_LMTCtrlCurveAgent::SetPinEnabled(int pin, int value) {
  C_LMTPwmPinCtrlCurve* p = GetPinCurve(pin);
  if (!p) return 2;
  p->enabled = value;
  return 0;
}

int C_LMTCtrlCurveAgent::IsPinEnabled(int pin) {
  C_LMTPwmPinCtrlCurve* p = GetPinCurve(pin);
  // The answer 2 means there is no such pin, so a caller has to compare with it and not just test
  // for non-zero.
  return p ? p->enabled : 2;
}

int C_LMTCtrlCurveAgent::SetPinWizardValue(int pin, int value) {
  C_LMTPwmPinCtrlCurve* p = GetPinCurve(pin);
  if (!p) return 2;
  p->wizardPinValue = value;
  return 0;
}

int C_LMTCtrlCurveAgent::GetPinWizardValue(int pin) {
  C_LMTPwmPinCtrlCurve* p = GetPinCurve(pin);
  return p ? p->wizardPinValue : 2;
}

int C_LMTCtrlCurveAgent::CountSelectedPins() {
  int n = 0;
  for (auto& pin : m_pins)
    if (pin->pinSelected) ++n;
  return n;
}

// Turns the pin's rendered values over first..last into a point list with a point wherever the
// value changes: values 10, 10, 20, 20, 5 from sample 0 give points at 0, 2 and 4. The new list is
// not added to any pin and belongs to the caller. Null means a bad range, no values or no memory.
C_LMTUnitCtrlCurve* C_LMTCtrlCurveAgent::PointListFromPin(C_LMTPwmPinCtrlCurve* pinList, int64_t first,
                                                          int64_t last) {
  if (!pinList || first < 0 || last > GetSoundSampleCount() - 1 || last < first) return nullptr;
  const uint16_t* values = pinList->GetValues();
  int64_t n = pinList->GetSampleCount();
  // The pin's value buffer has its own length, so it is checked separately from the sound's.
  if (!values || last >= n) return nullptr;
  auto* list = new (std::nothrow) C_LMTNewImageCtrlCurve(static_cast<uint32_t>(first), static_cast<uint32_t>(last));
  if (!list) return nullptr;
  // The first sample is a point in any case, and testing for it first avoids reading values[-1]
  // when the range begins at 0.
  for (int64_t p = first; p <= last; ++p)
    if (p == first || values[p] != values[p - 1])
      if (!list->AddPoint(static_cast<uint32_t>(p), static_cast<uint8_t>(std::min<uint16_t>(values[p], 255)))) {
        // A list with points missing would show wrong levels, so it is given up entirely.
        delete list;
        return nullptr;
      }
  return list;
}

// Copies the curves of a source list to a pin of this agent, keeping their distances from
// sourceStart. Single curves that cannot be cloned, placed or added are skipped and the result is
// still 0. A result of 2 can come after some curves were already pasted, and those stay.
int C_LMTCtrlCurveAgent::PasteCurves(C_LMTCtrlCurveAgent* source, C_LMTPwmPinCtrlCurve* sourceList,
                                     int destinationPin, int64_t sourceStart, int64_t position,
                                     bool includeColorCurves) {
  C_LMTPwmPinCtrlCurve* dest = GetPinCurve(destinationPin);
  int64_t n = GetSoundSampleCount();
  if (!source || !sourceList || !dest || position < 0 || position >= n) return 2;
  const int64_t lastSample = n - 1;
  try {
    for (int i = 0; i < sourceList->GetCount(); ++i) {
      C_LMTUnitCtrlCurve* c = sourceList->At(i);
      bool colour = IsColorKind(c->GetKind());
      if (colour && !includeColorCurves) continue;
      // With sourceStart 1000 and position 5000, a curve starting at 1200 goes to 5200; one
      // starting at 1000 or earlier goes to 5000.
      int64_t newStart = static_cast<int64_t>(c->GetStart()) < sourceStart + 1
                             ? position
                             : position + (static_cast<int64_t>(c->GetStart()) - sourceStart);
      if (!colour) {
        C_LMTUnitCtrlCurve* clone = nullptr;
        c->Clone(&clone);
        if (!clone) continue;
        // Until AddCurve is called the clone belongs to this method, so it is deleted here on
        // failure. AddCurve disposes of a refused curve itself, and deleting it again would free
        // it twice.
        if (dest->PlaceCurveAt(clone, newStart) != 0) {
          delete clone;
          continue;
        }
        if (dest->AddCurve(clone) != 0) continue;  // refused and deleted
        dest->RenderCurve(clone, true);
        continue;
      }

      int gi = 0, srcPins[3] = {0, 0, 0};
      // One colour curve stands for its whole group, so the source group must be complete;
      // otherwise the curve is skipped.
      if (source->GetColorGroupPins(c, &gi, &srcPins[0], &srcPins[1], &srcPins[2])) continue;
      C_LMTGroupUnitCtrlCurve* srcGroup = source->GetGroupList()->At(gi);
      if (c->GetKind() == LMT_CURVE_COLOR_ENVELOP && srcGroup->GetKind() != LMT_GROUP_COLOR_ENVELOP) {
        char text[128];
        snprintf(text, sizeof text, "Type Error : %d (%s:%d)", LMT_CURVE_COLOR_ENVELOP, "LMTCtrlCurveAgent", __LINE__);
        // Caught at the end of this method, so the caller sees 2 and no exception.
        throw std::logic_error(text);
      }
      int dst[3];
      int selected = CountSelectedPins();
      if (selected == 1) {
        // With one pin selected the group keeps its pin spacing: copying from pin 4 to pin 10
        // gives a shift of 6, so pins 4, 5, 6 become 10, 11, 12. The source list has to belong to
        // the source agent, or PinNumberOf returns -1 and the shift is wrong.
        int shift = destinationPin - source->PinNumberOf(sourceList);
        for (int k = 0; k < 3; ++k) dst[k] = srcPins[k] + shift;
        if (std::any_of(std::begin(dst), std::end(dst), [](int p) { return p < 0 || p >= LMT_PIN_COUNT; })) {
          char text[512];
          // The message counts pins from 1, hence the + 1.
          snprintf(text, sizeof text, kPasteOutOfRange, dst[0] + 1, dst[1] + 1, dst[2] + 1);
          MessageBox(nullptr, text, nullptr, MB_OK | MB_ICONERROR);
          return 2;
        }
      } else if (selected == 3) {
        // With three pins selected, they take red, green and blue in ascending order, whatever the
        // source pins or destinationPin were: pins 2, 7 and 9 become red, green and blue.
        int k = 0;
        for (int p = 0; p < LMT_PIN_COUNT && k < 3; ++p)
          if (m_pins[static_cast<size_t>(p)]->pinSelected) dst[k++] = p;
      } else {
        MessageBox(nullptr, kPasteNeedThreePins, nullptr, MB_OK | MB_ICONERROR);
        return 2;
      }

      C_LMTGroupUnitCtrlCurve* copy = nullptr;
      srcGroup->Clone(&copy);
      if (!copy) continue;
      // The copy only serves to work out the new range and carry the colours; this agent makes a
      // group of its own from them. Holding the copy frees it on every way out, and keeps it alive
      // while its entries are being read.
      std::unique_ptr<C_LMTGroupUnitCtrlCurve> hold(copy);
      // A start behind the sound is pulled back to the last sample before the range is narrowed to
      // uint32_t.
      copy->MoveTo(static_cast<uint32_t>(std::min(newStart, lastSample)), static_cast<uint32_t>(lastSample));
      auto* colours = dynamic_cast<C_LMTGroupColorCtrlCurve*>(copy);
      if (!colours) continue;
      uint32_t count = 0;
      const tagLMTColorEntry* entries = colours->GetColors(&count);
      C_LMTUnitCtrlCurve* made[3] = {nullptr, nullptr, nullptr};
      uint32_t end = std::min<uint32_t>(copy->GetEnd(), static_cast<uint32_t>(lastSample));
      C_LMTGroupUnitCtrlCurve* added =
          copy->GetKind() == LMT_GROUP_COLOR_FLYER
              ? AddColorFlyerGroup(&made[0], &made[1], &made[2], dst[0], dst[1], dst[2], copy->GetStart(), end,
                                   c->GetPhase(), entries, static_cast<int>(count), copy->GetInvert())
              : AddColorEnvelopGroup(&made[0], &made[1], &made[2], dst[0], dst[1], dst[2], copy->GetStart(), end,
                                     c->GetPhase(), entries, static_cast<int>(count), copy->GetInvert());
      if (!added) continue;
      // Drawn only now that the group and all three curves exist, since a colour curve takes its
      // levels from the group.
      for (int k = 0; k < 3; ++k) GetPinCurve(dst[k])->RenderCurve(made[k], true);
    }
  } catch (const std::exception&) {
    return 2;
  }
  return 0;
}
