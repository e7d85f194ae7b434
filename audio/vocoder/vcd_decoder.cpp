// The LPC vocoder decoder.
#include "audio/vocoder/vcd_decoder.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>

#include "audio/vocoder/fixed_point.h"
#include "audio/vocoder/lsf_quantizer.h"
#include "audio/vocoder/pitch_search.h"
#include "audio/vocoder/vcd_encoder.h"
#include "audio/vocoder/vocoder_tables.h"

namespace vocoder {
namespace {

constexpr int kExcitationLength = kHistorySamples + kSubframeSamples;
// Lags the excitation history can serve; damaged or foreign frames are held to them.
constexpr int kLowestLag = 16;
constexpr int kHighestLag = 143;

struct S_DecoderState {
  int mode = 3;
  int frameSize = 26;
  uint8_t frame[26] = {};
  bool firstFrame = true;
  int16_t lsf[kOrder] = {};
  int16_t previousLsf[kOrder] = {};
  int16_t coefficients[kOrder + 1] = {};
  int16_t excitation[kExcitationLength] = {};
  int16_t output[kOrder + kFrameSamples] = {};  // 10 samples of synthesis memory, then the frame
  int lag = 0;
  int previousLag = 0;
  int fraction = 0;
  int16_t gain = 0;
  bool readOk = true;
};

// One state serves the whole process, so decoding runs must not overlap.
S_DecoderState g_decoder;

void ResetDecoder(int mode) {
  g_decoder = S_DecoderState();
  // The first frame is predicted too and has no predecessor, so the mean LSF take that place.
  std::copy(kMeanLsf.begin(), kMeanLsf.end(), g_decoder.previousLsf);
  g_decoder.mode = mode;
  g_decoder.frameSize = VcdFrameSize(mode);
}

uint16_t Word(int i) {
  return static_cast<uint16_t>(g_decoder.frame[2 * i] | (g_decoder.frame[2 * i + 1] << 8));
}

void DecodeFrame() {
  S_DecoderState& s = g_decoder;
  uint16_t w0 = Word(0);
  // Returning here also leaves the LSF, lag and excitation history untouched; before any
  // synthesized frame the repeated samples are zeros.
  if ((w0 & 1) == 0) return;  // not synthesized: the previous samples are used again
  uint8_t indices[3] = {s.frame[2], s.frame[3], s.frame[4]};
  DecodeLsf(indices, s.previousLsf, s.lsf);
  uint16_t w2 = Word(2);
  uint16_t w3 = Word(3);
  for (int k = 0; k < 3; ++k) {
    int16_t lsf[kOrder];
    // Without a real previous frame there is nothing to interpolate from, so all three subframes
    // use the new LSF.
    if (s.firstFrame)
      std::copy(s.lsf, s.lsf + kOrder, lsf);
    else
      InterpolateLsf(k, s.previousLsf, s.lsf, lsf);
    LsfToLpc(lsf, s.coefficients);

    if (k == 0) {
      // Nine bits hold the lag above 16 in quarters, the value 3 meaning one third less: c = 99
      // gives lag 24 + 16 = 40 and fraction -1.
      int c = (w0 >> 1) & 511;
      s.lag = (c >> 2) + 16;
      int f = c & 3;
      s.fraction = f == 3 ? -1 : f;
    } else {
      int c = k == 1 ? (w0 >> 10) & 31 : (w2 >> 8) & 31;
      DecodeSubframeLag(c, s.previousLag, &s.lag, &s.fraction);
    }
    // A relative code can step outside the range, and a longer lag would make AdaptiveVector read
    // before the history.
    s.lag = std::clamp(s.lag, kLowestLag, kHighestLag);
    s.previousLag = s.lag;
    s.gain = kAdaptiveGain[(w3 >> (5 * k)) & 31];

    int16_t* exc = s.excitation + kHistorySamples;
    AdaptiveVector(exc, s.lag, s.fraction);
    // Only the adaptive part is scaled; the pulses added next already carry their own amplitude.
    for (int i = 0; i < 64; ++i) exc[i] = High16(Shift32(Mul32(exc[i], s.gain), 1));
    for (int st = 0; st < s.mode; ++st) {
      // Words are grouped by stage, then subframe; stage 2 of subframe 2 is word 12, the last of
      // the 26 bytes.
      uint16_t word = Word(4 + 3 * st + k);
      AddPulseExcitation(exc, (word >> 12) & 15, kPulseSet[word & 63].data(), kPulseAmplitude[(word >> 6) & 63],
                         s.gain, s.lag);
    }
    int16_t* out = s.output + kOrder + 64 * k;
    // The ten samples before out are the previous output, so no separate memory has to be saved.
    SynthesisFilter(s.coefficients, exc, out, out - kOrder, 64, false);
    std::memmove(s.excitation, s.excitation + 64, kHistorySamples * sizeof(int16_t));
  }
  // Must wait until all subframes are done, as each interpolation reads the old values.
  std::copy(s.lsf, s.lsf + kOrder, s.previousLsf);
  std::copy(s.output + kFrameSamples, s.output + kFrameSamples + kOrder, s.output);
  s.firstFrame = false;
}

}  // namespace

void DecodeSubframeLag(int code, int previousLag, int* lag, int* fraction) {
  int v = (code & 31) - 16;
  // 342 / 1024 is just over a third; with the correction for negatives this divides by 3 towards
  // zero. Code 11 gives v = -5, e = -1, f = -2, which becomes lag - 2 with fraction +1, again
  // -5/3.
  int e = (v * 342) >> 10;
  if (v < 0) e += 1;
  int f = v - 3 * e;
  int l = previousLag + e;
  if (f == 2) {
    f = -1;
    l += 1;
  } else if (f == -2) {
    f = 1;
    l -= 1;
  }
  *lag = l;
  *fraction = f;
}

bool DecodeFrames(int mode, const std::function<size_t(uint8_t*, size_t)>& read,
                  const std::function<bool(int16_t)>& put) {
  ResetDecoder(mode);
  S_DecoderState& s = g_decoder;
  bool result = true;
  for (;;) {
    size_t got = read(s.frame, static_cast<size_t>(s.frameSize));
    if (got < static_cast<size_t>(s.frameSize)) s.readOk = false;
    if (!s.readOk) break;  // a trailing partial frame is not decoded
    DecodeFrame();
    for (int i = 0; i < kFrameSamples; ++i) {
      if (!put(s.output[kOrder + i])) {
        result = false;
        // Leaves only this frame's loop; further frames are still read and decoded, and put is
        // asked again.
        break;
      }
    }
  }
  return result;
}

std::vector<int16_t> VcdDecode(const uint8_t* frames, size_t size, int mode) {
  std::vector<int16_t> out;
  if (mode < 1 || mode > 3) return out;
  std::lock_guard<std::mutex> hold(VocoderLock());
  size_t position = 0;
  DecodeFrames(
      mode,
      [&](uint8_t* buffer, size_t want) {
        size_t n = std::min(want, size - position);
        // Skipping the empty copy allows a null frames pointer with size 0.
        if (n) std::memcpy(buffer, frames + position, n);
        position += n;
        return n;
      },
      [&](int16_t v) {
        out.push_back(v);
        return true;
      });
  return out;
}

}  // namespace vocoder
