// 4-bit ADPCM of 12-bit unsigned samples: eight steps per octave, marker rule, preamble and closing codes.
#include "audio/codecs/adpcm_enc_dec.h"

#include <algorithm>

#include "audio/progress_callback_agent.h"

namespace {
// Step-index change by code magnitude 0..7.
constexpr int16_t kIndexAdjust[8] = {-1, -1, -1, -1, 2, 4, 6, 8};
}  // namespace

// Samples are unsigned around a middle level, while predictions are signed: 12 bits give middle
// 2048, top 4095 and predictions from -2048 to 2047. At least one step is kept so that index
// clamping has a valid range.
C_ADPCMEncDec::C_ADPCMEncDec(BYTE sampleBits, int stepCount)
    : m_sampleBits(sampleBits),
      m_midLevel(1 << (sampleBits - 1)),
      m_topLevel((1 << sampleBits) - 1),
      m_largestDiff((1 << (sampleBits - 1)) - 1),
      m_smallestDiff(-(1 << (sampleBits - 1))),
      m_indexAdjust(kIndexAdjust),
      m_stepCount(stepCount < 1 ? 1 : stepCount) {
  m_steps.resize(static_cast<size_t>(m_stepCount));
  for (int i = 0; i < m_stepCount; ++i) {
    // Each group of eight entries doubles the one before: 8 to 15, then 16, 18 and so on up to 30.
    // The shifts below scale this 12-bit table to other widths.
    int16_t s = static_cast<int16_t>((8 + (i % 8)) << (i / 8));
    if (sampleBits > 12)
      s = static_cast<int16_t>(s << (sampleBits - 12));
    else if (sampleBits < 12)
      s = static_cast<int16_t>(s >> (12 - sampleBits));
    m_steps[static_cast<size_t>(i)] = s;
  }
}

C_ADPCMEncDec::~C_ADPCMEncDec() = default;

// Resets the encoder to read the flags, so it must not be called in the middle of a stream. For
// 1000 samples and flags 0 the result is 500 + 132 = 632 bytes.
DWORD C_ADPCMEncDec::GetEncodedSize(DWORD sampleCount, DWORD flags) {
  ResetEncoder(sampleCount, flags);
  return sampleCount / 2 + (m_terminateFlag ? 132 : 4) + (m_headerFlag ? 3 : 0);
}

// Each encoded byte holds two codes, and each code decodes to a two-byte sample.
DWORD C_ADPCMEncDec::GetDecodedSize(DWORD sampleCount, DWORD flags) { return 4 * GetEncodedSize(sampleCount, flags); }

void C_ADPCMEncDec::ResetEncoder(DWORD, DWORD flags) {
  m_markerRun = 0;
  m_stepIndex = 0;
  m_codeBits = 4;
  m_bytePos = 0;
  m_prediction = 0;
  m_codeMask = 15;
  // Bit 0 of the flags turns the preamble on; bit 1 turns the closing codes off.
  m_headerFlag = (flags & 1) ? 1 : 0;
  m_terminateFlag = (flags & 2) ? 0 : 1;
}

void C_ADPCMEncDec::ResetDecoder() {
  m_codeBits = 4;
  m_codeMask = 15;
  m_prediction = 0;
  m_stepIndex = 0;
}

bool C_ADPCMEncDec::PutCode(BYTE* output, DWORD outputSize, DWORD codeIndex, int code) {
  // Codes must arrive in order: an even one overwrites the whole byte with its high half, and the
  // odd one after it fills in the low half.
  m_bytePos = codeIndex / 2;
  if (!output || m_bytePos >= outputSize) return false;
  if ((codeIndex & 1) == 0)
    output[m_bytePos] = static_cast<BYTE>((code & 15) << 4);
  else
    output[m_bytePos] = static_cast<BYTE>(output[m_bytePos] | (code & 15));
  return true;
}

bool C_ADPCMEncDec::GetCode(const BYTE* input, DWORD inputSize, DWORD codeIndex, int& code) {
  m_bytePos = codeIndex / 2;
  if (!input || m_bytePos >= inputSize) return false;
  code = (codeIndex & 1) == 0 ? (input[m_bytePos] >> 4) & 15 : input[m_bytePos] & 15;
  return true;
}

// Bit 8 is the sign; bits 4, 2 and 1 stand for the step, its half and its quarter. With step 16, a
// difference of 21 leaves 5 after bit 4, skips 8 and passes 4, giving code 5.
int C_ADPCMEncDec::Quantize(int difference, int stepIndex) {
  int step = m_steps[static_cast<size_t>(std::clamp(stepIndex, 0, m_stepCount - 1))];
  int code = 0;
  if (difference < 0) {
    code = 8;
    difference = -difference;
  }
  for (int bit = 4; bit; bit >>= 1) {
    if (difference > step) {
      difference -= step;
      code |= bit;
    }
    step >>= 1;
  }
  return code;
}

// Encoder and decoder both use this, which keeps their predictions equal. Code 5 at step 16 gives
// 2 + 16 + 4 = 22. The step is read before the index moves, and the index is changed in the
// caller's variable.
int C_ADPCMEncDec::Dequantize(int prediction, int code, int16_t& stepIndex) {
  int step = m_steps[static_cast<size_t>(std::clamp<int>(stepIndex, 0, m_stepCount - 1))];
  int diff = (step >> 3);
  if (code & 4) diff += step;
  if (code & 2) diff += step >> 1;
  if (code & 1) diff += step >> 2;
  if (code & 8) diff = -diff;
  int16_t i = static_cast<int16_t>(stepIndex + m_indexAdjust[code & (m_codeMask >> 1)]);
  if (i < 0) i = 0;
  if (i > m_stepCount - 1) i = static_cast<int16_t>(m_stepCount - 1);
  stepIndex = i;
  int r = static_cast<int16_t>(prediction) + diff;
  return std::clamp(r, m_smallestDiff, m_largestDiff);
}

bool C_ADPCMEncDec::EncodeSample(WORD sample, int& codeOut) { return EncodeSampleWith(sample, 8, 15, codeOut); }

bool C_ADPCMEncDec::EncodeSampleWith(WORD sample, int signBit, int markerCode, int& codeOut) {
  const int magnitudeMask = m_codeMask >> 1;
  int code = Quantize(static_cast<int>(sample) - m_midLevel - m_prediction, m_stepIndex);
  auto accepted = [&](int c, int value) {
    // After 15, 0, 15 the run count is 3 and a code of 0 is refused; flipping its sign bit turns
    // it into 8, a small move down instead of up.
    const bool blocked = m_markerRun == 3 && (c & m_codeMask) == 0;
    return value >= m_smallestDiff && value <= m_largestDiff && !blocked;
  };
  // Trials work on a copy of the index, so a refused code leaves the encoder state as it was.
  int16_t index = m_stepIndex;
  int r = Dequantize(m_prediction, code, index);
  while (!accepted(code, r)) {
    int magnitude = code & magnitudeMask;
    bool last = false;
    if (magnitude == 0) {
      code ^= signBit;
      last = true;
    } else {
      --magnitude;
      code = (code & signBit) | magnitude;
      if (magnitude < m_codeBits / 2) last = true;
    }
    index = m_stepIndex;
    r = Dequantize(m_prediction, code, index);
    if (last) break;
  }
  if (!accepted(code, r)) return false;
  // Follows the codes 15, 0, 15 one at a time; a code that does not continue the run sets the
  // count back to 0.
  if (code == markerCode && (m_markerRun == 0 || m_markerRun == 2))
    ++m_markerRun;
  else if (code == 0 && m_markerRun == 1)
    m_markerRun = 2;
  else
    m_markerRun = 0;
  m_prediction = r;
  m_stepIndex = index;
  codeOut = code;
  return true;
}

WORD C_ADPCMEncDec::DecodeSample(int code) {
  m_prediction = Dequantize(m_prediction, code, m_stepIndex);
  return static_cast<WORD>(std::clamp(m_midLevel + m_prediction, 0, m_topLevel));
}

// Appends codes that steer the prediction and step index to 0 and stops at a multiple of four
// codes, which is two whole bytes. With closing turned off it only pads to that multiple.
int C_ADPCMEncDec::Terminate(int* codes, DWORD codeIndex) {
  DWORD n = codeIndex;
  if ((!m_terminateFlag || (m_stepIndex == 0 && m_prediction == 0)) && n % 4 == 0) return 0;
  int count = 0;
  while (true) {
    if (n % 4 == 0) {
      if (!m_terminateFlag) return count;
      if (m_stepIndex == 0) {
        if (m_prediction == 0) return count;
        if (m_prediction == 1 || m_prediction == -1) {
          static constexpr int kUp[4] = {4, 10, 9, 8};
          static constexpr int kDown[4] = {12, 2, 1, 0};
          // From prediction 1 at index 0 with 12-bit steps, the first tail goes 10, 4, 1, 0 while
          // the index goes 2, 1, 0, 0; the second mirrors it from -1.
          const int* tail = m_prediction == 1 ? kUp : kDown;
          if (count + 4 > kAdpcmMaxClosingCodes) return 0;
          for (int k = 0; k < 4; ++k) {
            m_prediction = Dequantize(m_prediction, tail[k], m_stepIndex);
            SetTrace(n, m_stepIndex);
            codes[count++] = tail[k];
            ++n;
          }
          return count;
        }
      }
    }
    // The caller's array has exactly this many entries, so the count is checked before each write.
    if (count >= kAdpcmMaxClosingCodes) return 0;
    int code = Quantize(-m_prediction, m_stepIndex);
    m_prediction = Dequantize(m_prediction, code, m_stepIndex);
    SetTrace(n, m_stepIndex);
    codes[count++] = code;
    ++n;
  }
}

DWORD C_ADPCMEncDec::Encode(DWORD count, const WORD* samples, BYTE* output, DWORD outputSize, DWORD flags,
                            I_ProgressCallback* progress) {
  const DWORD codes = EncodeStream(count, samples, output, outputSize, flags, progress, false);
  // Rounds an odd code count up to a whole byte, 7 codes to 4 bytes; 0 is kept apart because the
  // unsigned subtraction would wrap.
  return codes == 0 ? 0 : (codes - 1) / 2 + 1;
}

DWORD C_ADPCMEncDec::EncodeStream(DWORD count, const WORD* samples, BYTE* output, DWORD outputSize, DWORD flags,
                                  I_ProgressCallback* progress, bool wide) {
  C_ProgressCallbackAgent agent(progress);
  agent.Begin();
  ResetEncoder(count, flags);
  // One entry for each code the output can hold, two per byte.
  m_trace.assign(static_cast<size_t>(outputSize) * 2, 0);
  auto encode = [&](WORD sample, int& code) {
    return wide ? EncodeSampleWith(sample, (m_codeMask + 1) >> 1, m_codeMask, code) : EncodeSample(sample, code);
  };
  DWORD codeIndex = 0;
  auto put = [&](int code) {
    if (!PutCode(output, outputSize, codeIndex, code)) return false;
    // Records the index as it stands after the code.
    SetTrace(codeIndex, m_stepIndex);
    ++codeIndex;
    return true;
  };
  // A failure anywhere means a truncated stream: report it as 0 so no writer stores it.
  auto fail = [&]() {
    agent.Finish();
    return DWORD{0};
  };
  if (m_headerFlag) {
    // Six codes of the top level make the three preamble bytes counted in GetEncodedSize, and they
    // move the predictor before the first real sample.
    for (int i = 0; i < 6; ++i) {
      int code;
      if (!encode(static_cast<WORD>(m_topLevel), code) || !put(code)) return fail();
    }
  }
  if (count && !samples) return fail();
  const double step = count ? 100.0 / count : 0.0;
  for (DWORD i = 0; i < count; ++i) {
    int code;
    if (!encode(samples[i], code) || !put(code)) return fail();
    agent.Advance(step);
  }
  int closing[kAdpcmMaxClosingCodes];
  // Terminate has already traced these codes, so they are written with PutCode rather than put.
  const int n = Terminate(closing, codeIndex);
  for (int i = 0; i < n; ++i)
    if (!PutCode(output, outputSize, codeIndex++, closing[i])) return fail();
  agent.Finish();
  return codeIndex;
}

// The offset and count are in samples and are not checked against the unnamed total. Each call
// starts a fresh stream.
DWORD C_ADPCMEncDec::EncodeFrom(const WORD* samples, DWORD, DWORD first, DWORD count, BYTE* output,
                                DWORD outputSize, DWORD flags, I_ProgressCallback* progress) {
  return Encode(count, samples ? samples + first : nullptr, output, outputSize, flags, progress);
}

DWORD C_ADPCMEncDec::Decode(const BYTE* input, DWORD inputSize, WORD* output, DWORD outputBytes,
                            I_ProgressCallback* progress) {
  C_ProgressCallbackAgent agent(progress);
  agent.Begin();
  ResetDecoder();
  // The output size is in bytes, so an odd last byte stays unused.
  DWORD total = output ? outputBytes / 2 : 0;
  const double step = total ? 100.0 / total : 0.0;
  DWORD done = 0;
  for (; done < total; ++done) {
    int code;
    // Running out of input ends the loop normally, and the return value tells how many bytes were
    // filled. Preamble and closing codes are decoded like any others.
    if (!GetCode(input, inputSize, done, code)) break;
    output[done] = DecodeSample(code);
    agent.Advance(step);
  }
  agent.Finish();
  return 2 * done;
}

// The pointer goes into the encoder's own vector, which the next encode refills.
const BYTE* C_ADPCMEncDec::GetStepIndexTrace() { return m_trace.empty() ? nullptr : m_trace.data(); }
