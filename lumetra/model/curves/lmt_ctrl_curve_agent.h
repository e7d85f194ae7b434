// C_LMTCtrlCurveAgent: the 32 output pins and the colour groups, the single entry point for curve edits.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "lumetra/model/curves/lmt_group_pin_ctrl_curve.h"
#include "lumetra/model/curves/lmt_pwm_pin_ctrl_curve.h"
#include "lumetra/model/waveform/lmt_waveform_presentation_data.h"

// Sizes m_pins and bounds the pin loops of the payload code. A pin block stores its pin number in
// the low seven bits of one byte, with the top bit marking a disabled pin, so that format has room
// for numbers up to 127. The document form also writes this count as its block count, in one byte.
#define LMT_PIN_COUNT 32

class C_LMTColorCtrlCurve;

// The agent owns the pins, and through them the curves, and holds the colour groups in one list. A
// colour curve names its group by position in that list, so any change that removes or reorders
// groups has to renumber the colour curves on the pins as well.
class C_LMTCtrlCurveAgent {
 public:
  explicit C_LMTCtrlCurveAgent(C_LMTWaveformPresentationData* presentation);
  // The pins sit in unique_ptr members, so a memberwise copy could not compile anyway. Pass the
  // agent by pointer or reference.
  C_LMTCtrlCurveAgent(const C_LMTCtrlCurveAgent&) = delete;
  C_LMTCtrlCurveAgent& operator=(const C_LMTCtrlCurveAgent&) = delete;
  virtual ~C_LMTCtrlCurveAgent();
  // Moves a colour curve's whole group; 0, or 2 for a bad bound or a missing group.
  virtual int MoveColorCurve(C_LMTUnitCtrlCurve* curve, int64_t newStart, int64_t newEnd);
  // Takes signed changes to the two bounds, where MoveColorCurve takes the new bounds themselves.
  // The curve also comes last here, so the two calls are easy to mix up.
  virtual int ResizeColorCurve(int64_t startDelta, int64_t endDelta, C_LMTUnitCtrlCurve* curve);

  // The agent keeps ownership of the pin it returns. The payload code passes 0 to LMT_PIN_COUNT -
  // 1 and uses the result without a null test.
  C_LMTPwmPinCtrlCurve* GetPinCurve(int pin);
  // Points at a member, so it stays valid as long as the agent does. Deserialize appends to this
  // same list.
  C_LMTGroupPinCtrlCurve* GetGroupList() { return &m_groups; }
  C_LMTWaveformPresentationData* GetPresentation() { return m_presentation; }

  int AttachSound(bool addBaseCurves);
  void ResetAll();

  C_LMTUnitCtrlCurve* AddLevelCurve(int pin, uint32_t start, uint32_t end, uint8_t level, uint8_t invert);
  C_LMTUnitCtrlCurve* AddRampCurve(int pin, uint32_t start, uint32_t end, uint32_t minimumLength, uint8_t initialLevel,
                                   uint8_t finalLevel, uint8_t invert);
  C_LMTUnitCtrlCurve* AddFlashCurve(int pin, uint32_t start, uint32_t end, uint32_t phase, uint16_t frequencyInteger,
                                    uint8_t dutyPercent, uint8_t highLevel, uint8_t lowLevel,
                                    uint16_t frequencyFraction, uint8_t fractionDigits, uint8_t invert);
  // The argument order differs between the periodic curves: here both levels come before the
  // frequency, while AddFlashCurve takes the whole frequency, the duty and then the levels. The
  // integer types convert silently, so a swapped pair still compiles.
  C_LMTUnitCtrlCurve* AddSineCurve(int pin, uint32_t start, uint32_t end, uint32_t phase, uint8_t highLevel,
                                   uint8_t lowLevel, uint16_t frequencyInteger, uint16_t frequencyFraction,
                                   uint8_t fractionDigits, uint8_t invert);
  C_LMTUnitCtrlCurve* AddTriangleCurve(int pin, uint32_t start, uint32_t end, uint32_t phase, uint32_t peak,
                                       uint8_t highLevel, uint8_t lowLevel, uint16_t frequencyInteger,
                                       uint16_t frequencyFraction, uint8_t fractionDigits, uint8_t invert);
  C_LMTUnitCtrlCurve* AddSplineCurve(int pin, uint32_t start, uint32_t end, uint32_t phase,
                                     const tagLMTCurveCtrlPoint* points, int count, uint8_t invert);
  C_LMTUnitCtrlCurve* AddPolylineCurve(int pin, uint32_t start, uint32_t end, uint32_t phase,
                                       const tagLMTCurveCtrlPoint* points, int count, uint8_t invert);
  C_LMTUnitCtrlCurve* AddEnvelopCurve(int pin, uint32_t start, uint32_t end, uint32_t phase, uint16_t groupSize,
                                      uint8_t invert, int count, const tagLMTGammaPoint* gammaPoints);
  // A group over [start, end] with one colour curve on each of the three pins; null when refused.
  C_LMTGroupUnitCtrlCurve* AddColorFlyerGroup(C_LMTUnitCtrlCurve** red, C_LMTUnitCtrlCurve** green,
                                              C_LMTUnitCtrlCurve** blue, int redPin, int greenPin, int bluePin,
                                              uint32_t start, uint32_t end, uint32_t phase,
                                              const tagLMTColorEntry* entries, int count, uint8_t invert);
  C_LMTGroupUnitCtrlCurve* AddColorEnvelopGroup(C_LMTUnitCtrlCurve** red, C_LMTUnitCtrlCurve** green,
                                                C_LMTUnitCtrlCurve** blue, int redPin, int greenPin, int bluePin,
                                                uint32_t start, uint32_t end, uint32_t phase,
                                                const tagLMTColorEntry* entries, int count, uint8_t invert);

  void RenderCurve(int pin, C_LMTUnitCtrlCurve* curve);
  // Deserialize calls this once for each pin with curves, after its reading loops, so a pin with
  // many records is rendered once.
  void RerenderPin(int pin);
  // The bounds are 64-bit and signed, though curves store 32-bit positions, so a target before
  // sample 0 or past the 32-bit range arrives here unwrapped.
  int MoveCurve(int pin, C_LMTUnitCtrlCurve* curve, int64_t newStart, int64_t newEnd);
  int FindColorGroup(C_LMTUnitCtrlCurve* colorCurve, int* groupIndex, C_LMTPwmPinCtrlCurve** redList,
                     C_LMTPwmPinCtrlCurve** greenList, C_LMTPwmPinCtrlCurve** blueList, C_LMTUnitCtrlCurve** red,
                     C_LMTUnitCtrlCurve** green, C_LMTUnitCtrlCurve** blue);
  int GetColorGroupPins(C_LMTUnitCtrlCurve* colorCurve, int* groupIndex, int* redPin, int* greenPin, int* bluePin);
  int DeleteColorGroup(C_LMTUnitCtrlCurve* colorCurve);
  int DeletePinCurves(int pin, bool selectedOnly);
  void DropHiddenCurves();
  // Mode 0 inserts last - first + 1 samples at first; mode 1 deletes first..last.
  void EditRange(int mode, int64_t first, int64_t last);
  void Rescale(bool scale, double f);
  // Rescale without scaling, for a restore: pins whose curves and sound are as they were keep their values.
  void FitToSound(bool soundMayHaveChanged);
  int SetColumnCount(int columns);
  int SetViewWidth(int width);
  const tagLMTWaveColumn* GetPinColumns(int pin, int firstColumn);
  void AttachSoundObject(C_WavData* sound);
  int GetPinValue(int pin, uint32_t sample, uint16_t* out);
  int SetPinEnabled(int pin, int value);
  int IsPinEnabled(int pin);
  int SetPinWizardValue(int pin, int value);
  int GetPinWizardValue(int pin);
  int CountSelectedPins();
  // A new point list over [first, last] from the pin's rendered values (caller owns it).
  C_LMTUnitCtrlCurve* PointListFromPin(C_LMTPwmPinCtrlCurve* pinList, int64_t first, int64_t last);
  int PasteCurves(C_LMTCtrlCurveAgent* source, C_LMTPwmPinCtrlCurve* sourceList, int destinationPin,
                  int64_t sourceStart, int64_t position, bool includeColorCurves);

  int PinNumberOf(const C_LMTPwmPinCtrlCurve* pinList) const;
  // Signed; Deserialize treats zero or less as no sound, and an unscaled read then skips its curve
  // records.
  int64_t GetSoundSampleCount() const;
  uint32_t GetSoundSampleRate() const;
  const int16_t* GetSoundSamples() const;

 private:
  C_LMTGroupUnitCtrlCurve* AddColorGroup(int kind, C_LMTUnitCtrlCurve** red, C_LMTUnitCtrlCurve** green,
                                         C_LMTUnitCtrlCurve** blue, int redPin, int greenPin, int bluePin,
                                         uint32_t start, uint32_t end, uint32_t phase,
                                         const tagLMTColorEntry* entries, int count, uint8_t invert);
  // Removes the groups in `gone` (indices) and renumbers the colour curves of every pin.
  void RemoveGroupsAndRenumber(const std::vector<int>& gone);
  void ForgetGroupIndex(int groupIndex);
  void Fit(bool soundMayHaveChanged);

 public:
  // Layout of the last serialization and the two format bytes of the last payload read.
  uint8_t m_pinBlockCount = 0;
  // Meaningful only after ComputeLayout returned a nonzero size, since the count is narrowed to 16
  // bits before the limit is tested.
  uint16_t m_groupCount = 0;
  uint32_t m_pinTableOffset = 0;
  // 32 plus 4 bytes per block that is really written: three blocks give 44. Serialize works back
  // from this value to the table's entry count.
  uint32_t m_firstPinBlockOffset = 0;
  // Equals the first block's offset after ComputeLayout and the end of the last block once
  // Serialize has written them.
  uint32_t m_pinBlockCursor = 0;
  uint32_t m_pinBlocksEnd = 0;
  uint32_t m_groupRecordsOffset = 0;
  // Bytes 30 and 31 of the payload. Serialize writes the constants 4 and 1 there and does not use
  // these.
  uint8_t m_formatBytes[2] = {0, 0};

 private:
  C_LMTWaveformPresentationData* m_presentation;
  // Declared before m_pins, so the pins and their colour curves are destroyed first, while the
  // group list still exists.
  C_LMTGroupPinCtrlCurve m_groups;
  // The array index is the pin number.
  std::array<std::unique_ptr<C_LMTPwmPinCtrlCurve>, LMT_PIN_COUNT> m_pins;
};
