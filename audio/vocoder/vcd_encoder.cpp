// The LPC vocoder encoder: pre-processing, frame analysis, subframe coding and the VCD frame file.
#include "audio/vocoder/vcd_encoder.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

#include "audio/vocoder/fixed_point.h"
#include "audio/vocoder/lpc_analyzer.h"
#include "audio/vocoder/lsf_quantizer.h"
#include "audio/vocoder/pitch_search.h"
#include "audio/vocoder/vocoder_tables.h"

namespace vocoder {

// Turns 16-bit samples into VCD frames of 8 + 6 x mode bytes for each block of 192. VcdEncode
// holds the lock, resets the one global state and takes each block through level control, one LPC
// and open-loop pitch analysis, three subframe codings and the frame output. The subframes run in
// order, because each codes its lag against the one before and reads the excitation and filter
// memories that one left behind. EndFrame then moves the tails of the speech and the
// reconstruction, and the LSF, into the places where the next frame looks for them.
std::mutex& VocoderLock() {
  static std::mutex lock;
  return lock;
}

namespace {

constexpr int kSpeechLength = 240;
constexpr int kSpeechHistory = 48;
// The last subframe ends at 18 + 192 = 210, so samples 210 to 239 are analysed now but coded in
// the next frame; after EndFrame's shift by 192 they lie at 18 to 47.
constexpr int kSubframeOffset = 18;  // subframe k starts at buffer sample 18 + 64k (30 before the block)
constexpr int kExcitationLength = kHistorySamples + kSubframeSamples;
constexpr int kPitchHistory = 142;
constexpr int kWeightedLength = kPitchHistory + kFrameSamples;

// Level-control and level-tracker constants.
constexpr int16_t kLevelLow = 512;
constexpr int16_t kLevelHigh = 2048;
// The two smoothing weights add up to 32768, that is 15/16 of the old level and 1/16 of the new
// energy.
constexpr int16_t kSmoothOld = 30720;
constexpr int16_t kSmoothNew = 2048;
constexpr int16_t kGainDown = 32512;
// Slightly more than one half (16512 / 32768 = 0.504), because LevelControl doubles the product
// again, through the gain or through the shift; the net step is about +0.8 percent.
constexpr int16_t kGainUp = 16512;
constexpr int16_t kLargestShift = 6;
constexpr int16_t kFloorDecay = 13;
constexpr int16_t kLoudRunThreshold = 2;

// State of the level control, carried from block to block. The gain in force is gain / 32768 x
// 2^shift, so the starting values give 0.5 x 16 = 8, which cancels the division by 8 at the head
// of Preprocess.
struct S_Preprocess {
  int16_t previousSample = 0;
  int32_t filterMemory = 0;
  int16_t chunkCounter = 0;
  int32_t frameEnergy = 0;
  int16_t floorLevel = 3072;
  int16_t hangLength = 2;
  int16_t hangCounter = 0;
  int16_t loudRun = 0;
  bool active = false;
  int16_t gain = 16384;
  int16_t shift = 4;
  int16_t smoothedLevel = (kLevelHigh + kLevelLow) / 2;
  int16_t lastEnergy = 0;
};

// Everything that one encoding carries between frames and subframes. The excitation buffer holds
// 158 past samples followed by the 64 of the current subframe, and the first 10 reconstruction
// samples are the tail of the previous frame.
struct S_EncoderState {
  int mode = 3;
  int frameSize = 26;
  bool firstFrame = true;
  int16_t speech[kSpeechLength] = {};
  int16_t excitation[kExcitationLength] = {};
  int16_t lsf[kOrder] = {};
  int16_t previousLsf[kOrder] = {};
  int16_t previousLsp[kOrder] = {};
  int lag = 0;
  int previousLag = 0;
  int fraction = 0;
  int16_t gain = 0;
  int16_t frameCoefficients[kOrder + 1] = {};
  int16_t subframeCoefficients[kOrder + 1] = {};
  int16_t weightedCoefficients[kOrder + 1] = {};
  int16_t openLoopMemory[kOrder] = {};
  int16_t weightingMemory[kOrder] = {};
  int16_t synthesisMemory[kOrder] = {};
  int16_t pitchHistory[kPitchHistory] = {};
  int openLoopLag = 16;
  // Words 0 to 3 hold the packed LSF, lag and gain fields; words 4 to 12 hold the pulse words,
  // three for each stage, so mode 3 fills all 13.
  uint16_t words[13] = {};
  bool allWritten = true;
  std::unique_ptr<C_LpcAnalyzer> analyzer;
  S_Preprocess pre;
  // Synthesis of the coded excitation with the subframe filters, as the decoder makes it.
  int16_t reconstruction[kOrder + kFrameSamples] = {};
};

S_EncoderState g_encoder;

void ResetEncoder(int mode) {
  g_encoder = S_EncoderState();
  std::copy(kMeanLsf.begin(), kMeanLsf.end(), g_encoder.previousLsf);
  g_encoder.mode = mode;
  g_encoder.frameSize = VcdFrameSize(mode);
  g_encoder.firstFrame = true;
  // The analyzer is given the address of the global speech buffer, so it has to be made after the
  // state assignment above, which would otherwise discard it.
  g_encoder.analyzer = std::make_unique<C_LpcAnalyzer>(kOrder, g_encoder.speech, kAnalysisWindow.data(),
                                                       kWindowLength, kLagWindow.data());
  g_encoder.pre = S_Preprocess();
  g_encoder.allWritten = true;
}

// Decides at the end of a block whether it counts as active. q falls as the energy rises, one step
// of 512 for each normalising shift, so floorLevel follows the quietest level and a block is loud
// when q lies more than 1024 below it. With the floor at 3072, q must be under 2048.
void LevelTracker(S_Preprocess& p) {
  int16_t q = static_cast<int16_t>(Norm16(High16(p.frameEnergy)) * 512 - 512);
  if (q > p.floorLevel) p.floorLevel = q;
  if (q > (p.floorLevel >> 1) && p.floorLevel - 1024 > 10240) p.floorLevel = static_cast<int16_t>(p.floorLevel - kFloorDecay);
  bool loud;
  if (q < p.floorLevel - 1024) {
    ++p.loudRun;
    loud = true;
  } else {
    p.loudRun = 0;
    loud = false;
  }
  // The counter is also used up by the loud block that sets it: a hangLength of 2 keeps one quiet
  // block active after a loud run, and the value 1, set at the first inactive block, keeps none.
  if (p.loudRun >= kLoudRunThreshold) p.hangCounter = p.hangLength;
  p.active = loud || p.hangCounter > 0;
  if (p.hangCounter > 0) --p.hangCounter;
  if (!p.active) p.hangLength = 2 >> 1;
}

// Adjusts the gain from the energy of the block before, which was measured ahead of the gain.
// Inactive blocks only record their energy, so pauses do not pull the gain up.
void LevelControl(S_Preprocess& p) {
  p.lastEnergy = High16(p.frameEnergy);
  if (!p.active) return;
  int16_t levels[2] = {p.smoothedLevel, p.lastEnergy};
  static const int16_t weights[2] = {kSmoothOld, kSmoothNew};
  p.smoothedLevel = High16(MacDot(levels, 1, weights, 1, 2, 0, 0));
  int16_t g2 = MulRound16(p.gain, p.gain);
  // The gain is squared because it acts on an energy, hence twice the shift. The -6 takes out the
  // factor 64 of the starting gain: 16384 squared gives 8192, a quarter, and s = 2 makes it 1.
  int s = 2 * p.shift - 6;
  int16_t level = High16(Add32(Shift32(Mul32(p.smoothedLevel, g2), s), 0x8000));
  int16_t energy = High16(Add32(Shift32(Mul32(p.lastEnergy, g2), s), 0x8000));
  // A single very strong block halves the gain at once, without waiting for the smoothed level to
  // follow.
  if (energy > 16384) {
    --p.shift;
    return;
  }
  if (level > kLevelHigh) {
    p.gain = MulRound16(p.gain, kGainDown);
    // Keeps gain at 16384 or above by trading a doubling against one shift: 16384 drops to 16256,
    // which becomes 32512 with the shift one lower, the same product.
    if (p.gain < 16384) {
      --p.shift;
      p.gain = static_cast<int16_t>(p.gain * 2);
    }
  } else if (level < kLevelLow && p.shift < kLargestShift) {
    p.gain = MulRound16(p.gain, kGainUp);
    if (p.gain < 16384)
      p.gain = static_cast<int16_t>(p.gain * 2);
    else
      ++p.shift;
  }
}

// Filters and scales one block in place, in 24 chunks of 8 samples. The filter state runs on
// across chunks and blocks.
void Preprocess(int16_t* block) {
  S_Preprocess& p = g_encoder.pre;
  for (int c = 0; c < 24; ++c) {
    int16_t* x = block + 8 * c;
    // Leaves three bits of headroom for the filter and the energy sum.
    for (int i = 0; i < 8; ++i) x[i] = static_cast<int16_t>(x[i] >> 3);
    int16_t previous = p.previousSample;
    for (int i = 0; i < 8; ++i) {
      int16_t scaled = x[i];
      int16_t d = Sub16(scaled, previous);
      previous = scaled;
      // A high-pass that removes a constant offset: the sample difference enters the upper half of
      // the 32-bit memory, which decays by 32640 / 32768 at each sample.
      p.filterMemory = To32(Sum(FlooredProduct(32640, p.filterMemory), int32_t(d) * 65536));
      x[i] = static_cast<int16_t>(RoundHigh(p.filterMemory));
    }
    p.previousSample = previous;
    // Runs in the first chunk of the next block, when the energy sum and the active flag of the
    // finished block are both complete. The first block of an encoding therefore keeps the
    // starting gain.
    if (p.chunkCounter == 24) {
      LevelControl(p);
      p.frameEnergy = 0;
      p.chunkCounter = 0;
    }
    ++p.chunkCounter;
    p.frameEnergy = Add32(p.frameEnergy, MacDot(x, 1, x, 1, 8, 0, 0));
    for (int i = 0; i < 8; ++i) x[i] = High16(Add32(Shift32(Mul32(p.gain, x[i]), p.shift), 0x8000));
    if (p.chunkCounter == 24) LevelTracker(p);
  }
}

// Does the work needed once per frame: LPC analysis, LSF quantisation and the open-loop lag from
// which subframe 0 starts its search.
void AnalyzeFrame(S_VcdEncodeTrace* trace) {
  S_EncoderState& s = g_encoder;
  const int16_t* a = s.analyzer->Analyze();
  uint8_t indices[3];
  int16_t unquantised[kOrder];
  ConvertLpcToLsf(a, s.previousLsp, s.previousLsf, indices, s.lsf, s.frameCoefficients, unquantised);
  if (trace && trace->unquantisedLsf) {
    std::array<int16_t, kOrder> v;
    std::copy(unquantised, unquantised + kOrder, v.begin());
    trace->unquantisedLsf->push_back(v);
  }
  s.words[1] = static_cast<uint16_t>(indices[0] | (indices[1] << 8));
  s.words[2] = static_cast<uint16_t>((s.words[2] & 0xFF00) | indices[2]);

  int16_t aw[kOrder + 1];
  WeightCoefficients(s.frameCoefficients, aw, kWeightingFactor);
  int16_t residual[kFrameSamples];
  ResidualFilter(s.frameCoefficients, s.speech + kSubframeOffset, residual, kFrameSamples);
  // Weighted speech for the lag search, 142 samples of the past followed by the 192 new ones. The
  // last 142 of the new ones, from 50 on, become the next frame's past.
  int16_t W[kWeightedLength];
  std::copy(s.pitchHistory, s.pitchHistory + kPitchHistory, W);
  std::fill(s.openLoopMemory, s.openLoopMemory + kOrder, 0);
  SynthesisFilter(aw, residual, W + kPitchHistory, s.openLoopMemory, kFrameSamples, false);
  std::copy(W + kPitchHistory + 50, W + kWeightedLength, s.pitchHistory);
  s.openLoopLag = OpenLoopPitch(W);
}

// Codes 64 samples as a scaled copy of past excitation plus one to three pulse stages, and packs
// the fields into words. At the end it brings the memories up to the coded signal, so that the
// next subframe starts from what was really sent.
void CodeSubframe(int k) {
  S_EncoderState& s = g_encoder;
  const int16_t* sp = s.speech + kSubframeOffset + kSubframeSamples * k;
  int16_t lsf[kOrder];
  // The first frame has only the mean LSF before it, so it uses its own LSF without interpolation.
  if (s.firstFrame)
    std::copy(s.lsf, s.lsf + kOrder, lsf);
  else
    InterpolateLsf(k, s.previousLsf, s.lsf, lsf);
  LsfToLpc(lsf, s.subframeCoefficients);
  int16_t* aw = s.weightedCoefficients;
  WeightCoefficients(s.subframeCoefficients, aw, kWeightingFactor);

  int16_t* exc = s.excitation + kHistorySamples;
  ResidualFilter(s.subframeCoefficients, sp, exc, kSubframeSamples);
  int16_t weighted[64], h[64], zir[64], x[64];
  SynthesisFilter(aw, exc, weighted, s.weightingMemory, 64, true);
  int16_t impulse[64] = {16384};
  int16_t zeroMemory[kOrder] = {};
  SynthesisFilter(aw, impulse, h, zeroMemory, 64, false);
  int16_t zeros[64] = {};
  int16_t memory[kOrder];
  // The ringing of the coded past is computed on a copy, because synthesisMemory itself may move
  // on only after the excitation is final. Taking it off the weighted speech leaves what this
  // subframe has to supply.
  std::copy(s.synthesisMemory, s.synthesisMemory + kOrder, memory);
  SynthesisFilter(aw, zeros, zir, memory, 64, false);
  for (int i = 0; i < 64; ++i) x[i] = Sub16(weighted[i], zir[i]);

  int T = k == 0 ? s.openLoopLag : s.previousLag;
  S_ClosedLoopResult pitch = ClosedLoopPitch(exc, h, x, T);
  s.lag = pitch.lag;
  s.fraction = pitch.fraction;
  // Replaces the residual in exc, which is why it is computed again for the pulse target below.
  AdaptiveVector(exc, s.lag, s.fraction);
  int gainIndex = AdaptiveGainIndex(exc, h, x);
  s.gain = kAdaptiveGain[gainIndex];
  for (int i = 0; i < 64; ++i) exc[i] = High16(Shift32(Mul32(exc[i], s.gain), 1));

  unsigned fractionCode = static_cast<unsigned>(s.fraction) & 3;
  if (k == 0) {
    // Nine bits from bit 1 on, in quarter steps: lag 40 with fraction 1 gives 4 x 24 + 1 = 97. A
    // fraction of -1 is stored as 3.
    s.words[0] = static_cast<uint16_t>((s.words[0] & ~0x03FEu) | (((4 * (s.lag - 16) + fractionCode) & 511) << 1));
    s.words[3] = static_cast<uint16_t>((s.words[3] & ~0x001Fu) | gainIndex);
  } else {
    // Later lags are sent as the distance to the previous subframe's lag in thirds, offset by 16:
    // two samples more with fraction 1 gives 6 + 1 + 16 = 23. previousLag must therefore stay
    // unchanged until the code is made.
    unsigned code = static_cast<unsigned>(3 * (s.lag - s.previousLag) + s.fraction + 16) & 31;
    if (k == 1)
      s.words[0] = static_cast<uint16_t>((s.words[0] & ~0x7C00u) | (code << 10));
    else
      s.words[2] = static_cast<uint16_t>((s.words[2] & ~0x1F00u) | (code << 8));
    s.words[3] = static_cast<uint16_t>((s.words[3] & ~(0x1Fu << (5 * k))) | (gainIndex << (5 * k)));
  }
  s.previousLag = s.lag;

  // Pulse target: residual less the adaptive vector, periodic for short lags.
  int16_t r[64];
  ResidualFilter(s.subframeCoefficients, sp, r, 64);
  for (int i = 0; i < 64; ++i) r[i] = Sub16(r[i], exc[i]);
  if (s.lag < 64)
    for (int p = 1; p * s.lag < 64; ++p)
      for (int j = p * s.lag; j < std::min(64, p * s.lag + s.lag); ++j)
        r[j] = Sub16(r[j], High16(Shift32(Mul32(s.gain, r[j - p * s.lag]), 1)));

  int16_t R[10];
  ImpulseCorrelations(h, R);
  int32_t d[64];
  S_PulseStage stage;
  // Each further stage works on the correlations left once the pulses of the stage before are
  // taken out.
  for (int st = 0; st < s.mode; ++st) {
    if (st == 0)
      PulseCorrelations(r, R, d);
    else
      RemovePulses(stage, R, d);
    stage = SearchPulses(d, R);
    s.words[4 + 3 * st + k] = stage.Word();
    AddPulseExcitation(exc, stage.signs, kPulseSet[stage.set].data(), kPulseAmplitude[stage.amplitude], s.gain,
                       s.lag);
  }

  int16_t unused[64];
  // Run only for its effect on synthesisMemory; the output is not needed.
  SynthesisFilter(aw, exc, unused, s.synthesisMemory, 64, true);
  int16_t* out = s.reconstruction + kOrder + 64 * k;
  // The ten samples before out serve as the filter memory, so the reconstruction continues
  // seamlessly from the previous subframe.
  SynthesisFilter(s.subframeCoefficients, exc, out, out - kOrder, 64, false);
  std::memmove(s.excitation, s.excitation + 64, kHistorySamples * sizeof(int16_t));
}

// Sets the fixed bits, writes the words low byte first and shifts the buffers for the next frame.
// A failed write stays recorded in allWritten, which VcdEncode tests before it starts another
// frame.
bool EndFrame(const std::function<bool(const uint8_t*, size_t)>& sink, S_VcdEncodeTrace* trace) {
  S_EncoderState& s = g_encoder;
  s.words[0] = static_cast<uint16_t>((s.words[0] | 1u) & 0x7FFFu);
  s.words[2] &= 0x1FFFu;
  s.words[3] &= 0x7FFFu;
  uint8_t bytes[26];
  int wordCount = s.frameSize / 2;
  for (int i = 0; i < wordCount; ++i) {
    bytes[2 * i] = static_cast<uint8_t>(s.words[i] & 0xFF);
    bytes[2 * i + 1] = static_cast<uint8_t>(s.words[i] >> 8);
  }
  if (!sink(bytes, static_cast<size_t>(s.frameSize))) s.allWritten = false;
  if (trace && trace->synthesis)
    trace->synthesis->insert(trace->synthesis->end(), s.reconstruction + kOrder, s.reconstruction + kOrder + kFrameSamples);
  std::copy(s.reconstruction + kFrameSamples, s.reconstruction + kFrameSamples + kOrder, s.reconstruction);
  std::copy(s.lsf, s.lsf + kOrder, s.previousLsf);
  std::copy(s.speech + kFrameSamples, s.speech + kSpeechLength, s.speech);
  s.firstFrame = false;
  return s.allWritten;
}

}  // namespace

// A null samples pointer is accepted with a count of 0, which succeeds without a frame. The sink
// is called with the lock held, so it must not take VocoderLock itself.
bool VcdEncode(const int16_t* samples, uint32_t count, int mode,
               const std::function<bool(const uint8_t*, size_t)>& sink, S_VcdEncodeTrace* trace) {
  if (mode < 1 || mode > 3) return false;
  if (!samples && count > 0) return false;
  std::lock_guard<std::mutex> hold(VocoderLock());
  ResetEncoder(mode);
  S_EncoderState& s = g_encoder;
  // The 64-bit start keeps start + 192 from wrapping when count is near the 32-bit limit.
  for (uint64_t start = 0; start + kFrameSamples <= count; start += kFrameSamples) {
    if (!s.allWritten) break;
    std::copy(samples + start, samples + start + kFrameSamples, s.speech + kSpeechHistory);
    Preprocess(s.speech + kSpeechHistory);
    AnalyzeFrame(trace);
    for (int k = 0; k < 3; ++k) CodeSubframe(k);
    EndFrame(sink, trace);
  }
  bool ok = s.allWritten;
  s.analyzer.reset();
  return ok;
}

}  // namespace vocoder
