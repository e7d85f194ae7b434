// NSC processing: first-order filtering, then a constant gain or 64-sample blocks with ramped gains.
#include "audio/codecs/nsc_mgr.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "audio/codecs/nve_mgr.h"

namespace {

// Levels a sound in two passes. Process turns the samples into signed 16-bit values, filters them
// chunk by chunk in ComputeNscGain, and only then scales them in ApplyNscGain, because the overall
// gain depends on the peak of the whole sound. The filter value, the peak and the previous block's
// gain are kept in members between chunks, so chunks must go through in order, beginning with
// phase 0.
constexpr int kChunk = 65536;
constexpr int kBlock = 64;
constexpr double kBlockGainLimit = 2.35;
constexpr double kRowA[7] = {0.7731685, 0.7435962, 0.73398304, 0.7296578, 0.7273409, 0.7259548, 0.7250595};
constexpr double kRowB[7] = {0.85355335, 0.8333333, 0.8266407, 0.8236068, 0.82197523, 0.82099706, 0.8203644};

short To16(double v) { return static_cast<short>(std::clamp(static_cast<int>(v), -32768, 32767)); }

int PeakOf(const short* p, int n) {
  int peak = 0;
  for (int i = 0; i < n; ++i) peak = std::max(peak, std::abs(static_cast<int>(p[i])));
  // Returning at least 1 keeps BlockGain from dividing by zero; a silent block then simply gets
  // the 2.35 limit.
  return peak < 1 ? 1 : peak;
}

double BlockGain(const short* p, int n) { return std::min(32767.0 / PeakOf(p, n), kBlockGainLimit); }

}  // namespace

void C_NSCMgr::ComputeNscGain(short* out, double& gain, int phase, int level, const short* in, int count, int mode) {
  if (phase == 0) {
    const int l = level & 15;
    // Levels 0 and 1 use column 0, 2 to 8 use columns 0 to 6, and 9 to 15 stay on column 6. Level
    // 20 is masked to 4 and so uses column 2.
    const int index = l <= 1 ? 0 : (l > 8 ? 6 : l - 2);
    if (mode <= 0)
      m_coefficient = 1.0;
    else if (mode == 1)
      m_coefficient = kRowB[index];
    else if (mode == 2)
      m_coefficient = (kRowA[index] + kRowB[index]) / 2;
    else
      m_coefficient = kRowA[index];
    m_previous = 0.0;
    m_peak = 0;
  }
  const double f = m_coefficient;
  for (int i = 0; i < count; ++i) {
    const double y = (0.4 / f) * in[i] - ((1 - f) / f) * m_previous;
    m_previous = y;
    out[i] = To16(y);
    m_peak = std::max(m_peak, std::abs(static_cast<int>(out[i])));
  }
  // Only the last of several chunks sets the gain: a peak of 20000 gives about 1.638. A sound of
  // one chunk has phase 0 alone, keeps the gain of 1.0 and is therefore scaled block by block.
  if (phase == 2) gain = m_peak > 0 ? std::min(32767.0 / m_peak, 2.5) : 2.5;
}

void C_NSCMgr::ApplyNscGain(short* out, double gain, int phase, const short* in, int count) {
  if (gain >= kBlockGainLimit) {
    for (int i = 0; i < count; ++i) out[i] = To16(in[i] * gain);
    return;
  }
  const int full = count / kBlock;
  double d = BlockGain(in, std::min(count, kBlock));
  if (phase == 0) m_previousBlockGain = d;
  double e = d;
  for (int j = 0; j < full; ++j) {
    const short* next = in + (j + 1) * kBlock;
    const int nextCount = j + 1 < full ? kBlock : count - full * kBlock;
    e = nextCount > 0 ? BlockGain(next, nextCount) : std::min(32767.0, kBlockGainLimit);
    const double h = m_previousBlockGain;
    // In each case below both a and b are at most d, this block's own gain, so the ramp cannot
    // lift the block's peak past 32767.
    double a = d, b = d;
    if (h >= d && e < d) {
      a = e;
      b = d;
    } else if (h < d && e >= d) {
      a = d;
      b = h;
    } else if (h < d && e < d) {
      a = e;
      b = h;
    }
    const short* src = in + j * kBlock;
    short* dst = out + j * kBlock;
    for (int k = 0; k < kBlock; ++k) dst[k] = To16(src[k] * (((kBlock - k) * a + k * b) / kBlock));
    m_previousBlockGain = d;
    d = e;
  }
  // The samples after the last full block get one constant gain, measured on them alone.
  for (int i = full * kBlock; i < count; ++i) out[i] = To16(in[i] * e);
}

void C_NSCMgr::Process(int format, short* samples, int count, int level, int mode) {
  if (!samples || count <= 0) return;
  if (format != kLevelFormat12BitUnsigned && format != kLevelFormat16BitSigned) return;
  const bool twelveBit = format == kLevelFormat12BitUnsigned;
  std::vector<short> in(static_cast<size_t>(count)), filtered(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i)
    in[static_cast<size_t>(i)] =
        twelveBit ? static_cast<short>((static_cast<int>(static_cast<unsigned short>(samples[i]) & 0xFFF) - 2048) * 16)
                  : samples[i];
  const int chunks = (count + kChunk - 1) / kChunk;
  auto phaseOf = [&](int c) { return c == 0 ? 0 : (c == chunks - 1 ? 2 : 1); };
  double gain = 1.0;
  for (int c = 0; c < chunks; ++c) {
    const int at = c * kChunk;
    ComputeNscGain(&filtered[static_cast<size_t>(at)], gain, phaseOf(c), level, &in[static_cast<size_t>(at)],
                   std::min(kChunk, count - at), mode);
  }
  for (int c = 0; c < chunks; ++c) {
    const int at = c * kChunk;
    ApplyNscGain(&in[static_cast<size_t>(at)], gain, phaseOf(c), &filtered[static_cast<size_t>(at)],
                 std::min(kChunk, count - at));
  }
  for (int i = 0; i < count; ++i) {
    const int v = in[static_cast<size_t>(i)];
    // The shift undoes the factor 16: 32767 becomes 2047 and then 4095, while -32768 becomes 0, so
    // the result stays within 12 bits.
    samples[i] = twelveBit ? static_cast<short>((v >> 4) + 2048) : static_cast<short>(v);
  }
}
