// C_LMTPwmPinCtrlCurve: one output pin's ordered curve list, its rendered 16-bit value buffer and presentation.
#pragma once

#include <algorithm>
#include <cstddef>

#include <map>
#include <vector>

#include "audio/wav_data.h"
#include "base/cu_list.h"
#include "lumetra/model/curves/lmt_envelop_ctrl_curve.h"
#include "lumetra/model/curves/lmt_group_pin_ctrl_curve.h"
#include "lumetra/model/curves/lmt_spline_ctrl_curve.h"
#include "lumetra/model/curves/lmt_unit_ctrl_curve.h"
#include "lumetra/model/curves/lmt_zero_block.h"
#include "lumetra/model/waveform/lmt_waveform_presentation_data.h"

class C_LMTLevelCtrlCurve;
class C_LMTRampCtrlCurve;
class C_LMTFlashCtrlCurve;
class C_LMTSineCtrlCurve;
class C_LMTTriangleCtrlCurve;
class C_LMTPolylineCtrlCurve;
class C_LMTNewImageCtrlCurve;
class C_LMTColorFlyerCtrlCurve;
class C_LMTColorEnvelopCtrlCurve;
class C_LMTEnergyCtrlCurve;

class C_LMTPwmPinCtrlCurve : public C_CUList<C_LMTUnitCtrlCurve, C_LMTUnitCtrlCurve, 1> {
 public:
  C_LMTPwmPinCtrlCurve() = default;
  ~C_LMTPwmPinCtrlCurve() override = default;

  // Each add operation refuses (null) a bound not below the buffer's sample count, its own bad
  // parameters, or exhausted memory; the new curve is appended, not rendered.
  virtual C_LMTLevelCtrlCurve* AddLevel(uint32_t start, uint32_t end, uint8_t level, uint8_t invert);
  virtual C_LMTRampCtrlCurve* AddRamp(uint32_t start, uint32_t end, uint32_t minimumLength, uint8_t initialLevel,
                                      uint8_t finalLevel, uint8_t invert);
  virtual C_LMTFlashCtrlCurve* AddFlash(uint32_t start, uint32_t end, uint32_t phase, uint32_t sampleRate,
                                        uint16_t frequencyInteger, uint8_t dutyPercent, uint8_t highLevel,
                                        uint8_t lowLevel, uint16_t frequencyFraction, uint8_t fractionDigits,
                                        uint8_t invert);
  virtual C_LMTSineCtrlCurve* AddSine(uint32_t start, uint32_t end, uint32_t phase, uint32_t sampleRate,
                                      uint8_t highLevel, uint8_t lowLevel, uint16_t frequencyInteger,
                                      uint16_t frequencyFraction, uint8_t fractionDigits, uint8_t invert);
  virtual C_LMTTriangleCtrlCurve* AddTriangle(uint32_t start, uint32_t end, uint32_t phase, uint32_t peak,
                                              uint32_t sampleRate, uint8_t highLevel, uint8_t lowLevel,
                                              uint16_t frequencyInteger, uint16_t frequencyFraction,
                                              uint8_t fractionDigits, uint8_t invert);
  virtual C_LMTSplineCtrlCurve* AddSpline(uint32_t start, uint32_t end, uint32_t phase,
                                          const tagLMTCurveCtrlPoint* points, int count, uint8_t invert);
  virtual C_LMTPolylineCtrlCurve* AddPolyline(uint32_t start, uint32_t end, uint32_t phase,
                                              const tagLMTCurveCtrlPoint* points, int count, uint8_t invert);
  virtual C_LMTNewImageCtrlCurve* AddPointList(uint32_t start, uint32_t end, const tagLMTCurveCtrlPoint* points,
                                               int count);
  virtual C_LMTEnvelopCtrlCurve* AddEnvelop(uint32_t start, uint32_t end, uint32_t phase, uint16_t groupSize,
                                            const int16_t* samples, uint8_t invert, int count,
                                            const tagLMTGammaPoint* gammaPoints);
  virtual C_LMTColorFlyerCtrlCurve* AddColorFlyer(uint32_t start, uint32_t end, uint32_t phase, uint8_t pin,
                                                  int32_t groupIndex, C_LMTGroupPinCtrlCurve* groups);
  virtual C_LMTColorEnvelopCtrlCurve* AddColorEnvelop(uint32_t start, uint32_t end, uint32_t phase, uint8_t pin,
                                                      int32_t groupIndex, C_LMTGroupPinCtrlCurve* groups,
                                                      const int16_t* samples);
  virtual C_LMTEnergyCtrlCurve* AddEnergy(uint32_t start, uint32_t end, uint16_t windowSize, uint8_t lowLevel,
                                          uint8_t highLevel, uint16_t threshold, uint8_t invert,
                                          const int16_t* samples);

  // 0, or 2 for a null curve or one that is not valid (then deleted).
  int AddCurve(C_LMTUnitCtrlCurve* curve);
  void RemoveCurve(C_LMTUnitCtrlCurve* curve);
  void BringCurveToTop(C_LMTUnitCtrlCurve* curve);
  void RenderCurve(C_LMTUnitCtrlCurve* curve, bool refresh);
  void Rerender();
  // Rerender that keeps the values when they already show these curves over this sound; with
  // soundMayHaveChanged, curves that read the sound's samples are always rendered again.
  void RerenderIfChanged(bool soundMayHaveChanged);
  int GetValue(uint32_t sample, uint16_t* out);
  int MoveCurve(C_LMTUnitCtrlCurve* curve, int64_t newStart, int64_t newEnd);
  int ResizeCurve(int64_t startDelta, int64_t endDelta, C_LMTUnitCtrlCurve* curve);
  int PlaceCurveAt(C_LMTUnitCtrlCurve* curve, int64_t position);
  C_LMTUnitCtrlCurve* FindColorCurve(int32_t groupIndex);
  bool HasSelectedCurve();
  bool IsCurveHidden(int index);
  // Every colour curve's group index i becomes map[i] (indices outside the map are left alone).
  void RenumberColorCurves(const std::vector<int>& map);
  // 0, 7 when the sound has no samples, 1 when memory runs out or the base curve cannot be added.
  int AttachSound(C_WavData* sound, bool addBaseCurve);
  void SetSampleCount(uint32_t count, uint32_t sampleRate, const int16_t* samples);
  // SetSampleCount whose render keeps unchanged values (see RerenderIfChanged).
  void FitToSound(uint32_t count, uint32_t sampleRate, const int16_t* samples, bool soundMayHaveChanged);
  void ScaleCurves(double f);

  int IndexOf(const C_LMTUnitCtrlCurve* curve) const;
  uint32_t GetSampleCount() const;
  // The values and the presentation are made when first asked for (see EnsureValues).
  const uint16_t* GetValues() const;
  C_LMTWaveformPresentationData* GetPresentation();
  C_WavData* GetValueBuffer();
  // The view's width and column count, passed to the presentation now or when it is made.
  int SetViewWidth(int width);
  void SetColumnCount(int columns);
  // True while the value buffer exists (a window or a reader has asked for it).
  bool HasValueBuffer() const { return m_block.Data() != nullptr; }

  int32_t enabled = 0;
  int32_t pinSelected = 0;
  int32_t viewFlag = 0;
  int32_t wizardPinValue = 0;

 private:
  bool InRange(uint32_t start, uint32_t end) const;
  template <class T>
  T* Append(T* curve, uint8_t invert);
  bool SizeBuffer(uint32_t count, uint32_t sampleRate);
  // Makes the value buffer (zeroed, attached to the presentation), at the sound's length when asked,
  // and does a render that is due; null without samples or memory.
  uint16_t* EnsureValues(bool wholeSound);
  // The buffer keeps at least the first `samples` values (its written values stay).
  bool Reserve(uint32_t samples);
  // Binds the block to the value buffer and the presentation for the present length.
  void BindValues();
  void ReleaseValues();
  // Zeroes what was written; the buffer then shows no curve.
  void ClearValues();
  void RenderAll();
  void RenderOne(C_LMTUnitCtrlCurve* curve);
  // What a full render depends on: the sound's length and rate and every curve's record.
  bool RenderKey(std::vector<uint8_t>& key, bool* readsSound) const;

  C_LMTWaveformPresentationData m_presentation;
  C_WavData m_values;

  // The buffer follows the sound's length but is only made when read, and keeps values only up
  // to the last curve that makes other levels than 0. Until it is read a render is only noted;
  // batch runs never read values, so they never take memory for them.
  C_LMTZeroBlock m_block;
  uint32_t m_count = 0;
  uint32_t m_capacity = 0;  // values the block can keep
  uint32_t Stored() const { return std::min(m_capacity, m_count); }  // values kept; those after them are 0
  uint32_t m_rate = 8000;
  uint32_t m_soundRate = 0;
  const int16_t* m_soundSamples = nullptr;
  bool m_renderDue = false;
  // Spans that may hold other values than 0 (first -> last, disjoint and apart); every other sample
  // is known to be 0, so a clear or a zero level writes only these.
  std::map<int64_t, int64_t> m_written;
  void MarkWritten(int64_t first, int64_t last);
  void ZeroWritten(int64_t first, int64_t last);
  std::vector<uint8_t> m_renderedKey;  // key of the last full render, empty when no longer true
  int m_viewWidth = -1;                // -1: not set yet
  int m_viewColumns = 0;
  bool m_viewColumnsSet = false;
};
