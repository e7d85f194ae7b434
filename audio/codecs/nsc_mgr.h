// NSC level processing: a first-order filter, then a constant or block-wise ramped normalising gain.
#pragma once

#include "platform/core/wintypes.h"

class C_NSCMgr {
 public:
  C_NSCMgr() = default;
  virtual ~C_NSCMgr() = default;

  // format 1: 12-bit unsigned, 2: 16-bit signed, anything else: nothing happens.
  virtual void Process(int format, short* samples, int count, int level, int mode);

  // Filters a chunk into out; phase 0 first chunk, 1 middle, 2 last of several.
  void ComputeNscGain(short* out, double& gain, int phase, int level, const short* in, int count, int mode);
  // Scales a filtered chunk by the gain, or block by block with ramps when the gain is below 2.35.
  void ApplyNscGain(short* out, double gain, int phase, const short* in, int count);

 private:
  double m_coefficient = 1.0;
  double m_previous = 0.0;
  int m_peak = 0;
  double m_previousBlockGain = 0.0;
};
