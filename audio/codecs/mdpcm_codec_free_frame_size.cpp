// Free-frame MDPCM coder: per-frame step, rounding codes, optional fade-out and the closing sequence.
#include "audio/codecs/mdpcm_codec_free_frame_size.h"

#include <algorithm>
#include <cstdlib>

#include "audio/progress_callback_agent.h"

namespace {
// Codes 12-bit samples as byte pairs against a running value that carries over from frame to
// frame. Encode cuts the input into frames, and EncodeFrame picks one table step per frame and
// writes through PutPair. A faded last frame may hand over to Terminate, which walks the value
// back to 2048. PutPair's overflow flag stays set until SetOutputLimit, which has to run before
// any pair is written. Decode adds up the same products, so it needs the encoder's starting value.
constexpr int kTop = 4095;
constexpr int kMid = 2048;
constexpr int kTerminateStep = 24;  // the step of table entry 1
constexpr int kSilenceStep = 16;    // the step of table entry 0
// A value off the 8-grid can never reach the 16-grid with steps of 24; the loops stop there instead of hanging.
constexpr int kMaxGridPairs = 32;
constexpr int kMaxSettlePairs = 300;
}  // namespace

C_MdpcmCodecFreeFrameSize::C_MdpcmCodecFreeFrameSize()
    : m_tableEntries(static_cast<int16_t>(mdpcm_tables::kFreeFrame.size())),
      m_stepTable(mdpcm_tables::kFreeFrame.data()) {}

C_MdpcmCodecFreeFrameSize::~C_MdpcmCodecFreeFrameSize() = default;

// Pairs per frame stay even: 63 remaining samples give a frame of 64 with padLast set, 62 give a
// frame of 62.
int C_MdpcmCodecFreeFrameSize::FrameSize(DWORD remaining, bool& padLast) {
  padLast = false;
  if (remaining >= static_cast<DWORD>(kFreeFrameMaxLength)) return kFreeFrameMaxLength;
  if ((remaining & 1) == 0) return static_cast<int>(remaining);
  padLast = true;
  return static_cast<int>(remaining) + 1;
}

int C_MdpcmCodecFreeFrameSize::ComputeCode(int target, int current, int step) const {
  if (step <= 0) return 0;
  const int d = target - current;
  // Half a step is added away from zero because integer division truncates: with step 24, a
  // difference of 36 gives 2 and -36 gives -2.
  const int q = d >= 0 ? (d + step / 2) / step : (d - step / 2) / step;
  return std::clamp(q, m_smallestCode, m_largestCode);
}

bool C_MdpcmCodecFreeFrameSize::PutPair(BYTE* output, int index, int code) {
  // Testing for a size below 2 first keeps the unsigned subtraction from wrapping.
  if (!output || m_outputSize < 2 || m_outputIndex > m_outputSize - 2) {
    m_overflow = true;
    return false;
  }
  output[m_outputIndex++] = static_cast<BYTE>(index);
  output[m_outputIndex++] = static_cast<BYTE>(static_cast<int8_t>(code));
  return true;
}

int C_MdpcmCodecFreeFrameSize::EncodeFrame(const WORD* samples, BYTE* output, int n, int& value, bool padLast,
                                           bool fade) {
  if (n <= 0) return 0;
  int targets[kFreeFrameMaxLength];
  n = std::min(n, kFreeFrameMaxLength);
  for (int i = 0; i < n; ++i) {
    // The padded position has no sample behind it, so samples[i] must not be read there.
    int t = (padLast && i == n - 1) ? kMid : (samples ? samples[i] : kMid);
    if (fade && n > 1) {
      // The factor falls from 1 to exactly 0, so the last target is 2048. A single-sample frame
      // would divide by zero here and goes straight to 2048 instead.
      const double f = static_cast<double>(n - 1 - i) / (n - 1);
      t = kMid + static_cast<int>((t - kMid) * f);
    } else if (fade) {
      t = kMid;
    }
    targets[i] = t;
  }
  // The jump from the carried value to the first target counts too, or the step could be too small
  // for the frame's start.
  int largest = 0, previous = value;
  for (int i = 0; i < n; ++i) {
    largest = std::max(largest, std::abs(targets[i] - previous));
    previous = targets[i];
  }
  int index = m_tableEntries - 1;
  for (int i = 0; i < m_tableEntries; ++i) {
    if (m_stepTable[i].threshold >= largest) {
      index = i;
      break;
    }
  }
  const int step = m_stepTable[index].step;
  int pairs = 0;
  for (int i = 0; i < n; ++i) {
    int code = ComputeCode(targets[i], value, step);
    value += code * step;
    // Rounding can overshoot the range: from 4050 with step 64, target 4095 gives code 1 and 4114,
    // so the code drops to 0. Code and value move together to match what the decoder will compute.
    while (value > kTop) {
      --code;
      value -= step;
    }
    while (value < 0) {
      ++code;
      value += step;
    }
    if (!PutPair(output, index, code)) return pairs;
    ++pairs;
  }
  // A frame that already ends on 2048 gets no closing pairs.
  if (fade && targets[n - 1] == kMid && value != kMid) {
    pairs += Terminate(output, value);
    value = kMid;
  }
  return pairs;
}

// From 2056 the pairs are (1,-1) to 2032, (1,0) as filler, (0,1) to 2048 and (0,0) as filler, then
// four zero pairs: 8 pairs in all.
int C_MdpcmCodecFreeFrameSize::Terminate(BYTE* output, int& value) {
  int count = 0;
  for (int guard = 0; value % 16 != 0 && guard < kMaxGridPairs; ++guard) {
    // 2056 and 2040 lie only 8 from the middle, which rounds to code 0 at step 24 and would never
    // move. Aiming 24 away, past the middle, gives a code of one and lands on the 16-grid.
    const int target = value == 2056 ? 2032 : (value == 2040 ? 2064 : kMid);
    const int code = ComputeCode(target, value, kTerminateStep);
    value += code * kTerminateStep;
    if (!PutPair(output, 1, code)) return count;
    ++count;
  }
  if (count & 1) {
    if (!PutPair(output, 1, 0)) return count;
    ++count;
  }
  for (int guard = 0; value != kMid && guard < kMaxSettlePairs; ++guard) {
    const int code = ComputeCode(kMid, value, kSilenceStep);
    // A value less than 8 from the middle rounds to code 0 and can get no closer.
    if (code == 0) break;
    value += code * kSilenceStep;
    if (!PutPair(output, 0, code)) return count;
    ++count;
  }
  while (count % 4 != 0) {
    if (!PutPair(output, 0, 0)) return count;
    ++count;
  }
  // Eight zero bytes close the stream.
  for (int i = 0; i < 4; ++i) {
    if (!PutPair(output, 0, 0)) return count;
    ++count;
  }
  return count;
}

DWORD C_MdpcmCodecFreeFrameSize::Encode(DWORD count, const WORD* samples, BYTE* output, DWORD outputSize,
                                        int initialValue, int fadeOut, I_ProgressCallback* progress) {
  if (!output || (count && !samples)) return 0;
  C_ProgressCallbackAgent agent(progress);
  agent.Begin();
  SetOutputLimit(outputSize);
  int value = std::clamp(initialValue, 0, kTop);
  const double even = static_cast<double>(count + (count & 1));
  DWORD pos = 0, pairs = 0;
  while (pos < count) {
    bool padLast = false;
    const DWORD remaining = count - pos;
    const int n = FrameSize(remaining, padLast);
    const DWORD real = static_cast<DWORD>(padLast ? n - 1 : n);
    // Only the frame that uses up the input fades.
    const bool fade = fadeOut && real == remaining;
    pairs += static_cast<DWORD>(EncodeFrame(samples + pos, output, n, value, padLast, fade));
    if (m_overflow) break;
    pos += real;
    agent.Advance(n * 100.0 / even);
  }
  agent.Finish();
  // A stream cut short by a full output is no stream.
  if (m_overflow) return 0;
  return 2 * pairs;
}

DWORD C_MdpcmCodecFreeFrameSize::Decode(const BYTE* pairs, DWORD byteLength, WORD* output, DWORD outputCount,
                                        int initialValue, I_ProgressCallback* progress) {
  m_decodedToEnd = false;
  if (!pairs || !output) return 0;
  C_ProgressCallbackAgent agent(progress);
  agent.Begin();
  const DWORD total = byteLength / 2;
  const double perPair = total ? 100.0 / total : 0.0;
  int value = initialValue;
  DWORD done = 0;
  for (; done < total && done < outputCount; ++done) {
    const BYTE index = pairs[2 * done];
    if (index >= m_tableEntries) break;
    value += m_stepTable[index].step * static_cast<int8_t>(pairs[2 * done + 1]);
    output[done] = static_cast<WORD>(value);
    agent.Advance(perPair);
  }
  // False as well when the output fills up before the pairs run out. Closing pairs are not
  // recognised as such and come out as samples.
  m_decodedToEnd = done == total;
  agent.Finish();
  return done;
}
