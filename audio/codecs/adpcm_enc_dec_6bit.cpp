// 6-bit ADPCM: own step and index tables, five magnitude bits, marker codes 63 and 0, one code per byte.
#include "audio/codecs/adpcm_enc_dec_6bit.h"

#include <algorithm>
#include <array>

#include "audio/progress_callback_agent.h"

namespace {

// Changing the width means changing the mask, the sign bit, the length of the index table and the
// shifts in Quantize and Dequantize together.
constexpr int kCodeBits = 6;
constexpr BYTE kCodeMask = 63;
constexpr int kSignBit = 32;

// Step-index change by the 5-bit magnitude.
constexpr std::array<int16_t, 32> kIndexAdjust6 = {-2, -2, -2, -2, -1, -1, -1, -1, -1, -1, -1, -1, 2,  2,  2,  2,
                                                   4,  4,  4,  4,  6,  6,  6,  6,  8,  8,  8,  8,  10, 10, 10, 10};

}  // namespace

C_ADPCMEncDec6Bit::C_ADPCMEncDec6Bit() : C_ADPCMEncDec(12, 64) {
  // 2^(i div 8) x (8 + i mod 8) + 8: 16, 17, ... 1928.
  for (int i = 0; i < m_stepCount; ++i)
    m_steps[static_cast<size_t>(i)] = static_cast<int16_t>(((8 + (i % 8)) << (i / 8)) + 8);
  // The table needs 32 entries because Dequantize indexes it with the low five bits of a code.
  m_indexAdjust = kIndexAdjust6.data();
}

DWORD C_ADPCMEncDec6Bit::GetEncodedSize(DWORD sampleCount, DWORD flags) {
  // The reset comes first because the size depends on the two flags, so asking for a size also
  // resets the encoder.
  ResetEncoder(sampleCount, flags);
  return sampleCount + (m_terminateFlag ? 264 : 8) + (m_headerFlag ? 6 : 0);
}

DWORD C_ADPCMEncDec6Bit::GetDecodedSize(DWORD sampleCount, DWORD flags) {
  return 2 * GetEncodedSize(sampleCount, flags);
}

void C_ADPCMEncDec6Bit::ResetEncoder(DWORD sampleCount, DWORD flags) {
  C_ADPCMEncDec::ResetEncoder(sampleCount, flags);
  // The width is set after the base reset, so six bits stand whatever the base leaves in these
  // fields.
  m_codeBits = kCodeBits;
  m_codeMask = kCodeMask;
}

void C_ADPCMEncDec6Bit::ResetDecoder() {
  C_ADPCMEncDec::ResetDecoder();
  m_codeBits = kCodeBits;
  m_codeMask = kCodeMask;
}

bool C_ADPCMEncDec6Bit::PutCode(BYTE* output, DWORD outputSize, DWORD codeIndex, int code) {
  // The position is recorded before the range check; Encode later derives the stream length from
  // the last value left here.
  m_bytePos = codeIndex;
  if (!output || m_bytePos >= outputSize) return false;
  output[m_bytePos] = static_cast<BYTE>(code & kCodeMask);
  return true;
}

bool C_ADPCMEncDec6Bit::GetCode(const BYTE* input, DWORD inputSize, DWORD codeIndex, int& code) {
  m_bytePos = codeIndex;
  if (!input || m_bytePos >= inputSize) return false;
  code = input[m_bytePos] & kCodeMask;
  return true;
}

// Successive approximation against step, step/2 ... step/16, with a strict comparison. With step
// 16 a difference of 20 gives 16 + 2 + 1 = code 19, since the remainder 4 does not exceed the
// steps 8 and 4.
int C_ADPCMEncDec6Bit::Quantize(int difference, int stepIndex) {
  int step = m_steps[static_cast<size_t>(std::clamp(stepIndex, 0, m_stepCount - 1))];
  int code = 0;
  if (difference < 0) {
    code = kSignBit;
    difference = -difference;
  }
  for (int bit = 16; bit; bit >>= 1) {
    if (difference > step) {
      difference -= step;
      code |= bit;
    }
    step >>= 1;
  }
  return code;
}

int C_ADPCMEncDec6Bit::Dequantize(int prediction, int code, int16_t& stepIndex) {
  const int step = m_steps[static_cast<size_t>(std::clamp<int>(stepIndex, 0, m_stepCount - 1))];
  // The constant step/32 stands for the part below the lowest bit. Code 19 at step 16 gives 0 + 16
  // + 2 + 1 = 19.
  int diff = step >> 5;
  if (code & 16) diff += step;
  if (code & 8) diff += step >> 1;
  if (code & 4) diff += step >> 2;
  if (code & 2) diff += step >> 3;
  if (code & 1) diff += step >> 4;
  if (code & kSignBit) diff = -diff;
  // The index moves after the step has been used, so the change takes effect with the next code.
  int i = stepIndex + m_indexAdjust[code & 31];
  stepIndex = static_cast<int16_t>(std::clamp(i, 0, m_stepCount - 1));
  return std::clamp(static_cast<int16_t>(prediction) + diff, m_smallestDiff, m_largestDiff);
}

bool C_ADPCMEncDec6Bit::EncodeWideSample(WORD sample, int& codeOut) {
  // With mask 63 the sign bit is 64 >> 1 = 32 and the marker code is 63.
  return EncodeSampleWith(sample, (m_codeMask + 1) >> 1, m_codeMask, codeOut);
}

DWORD C_ADPCMEncDec6Bit::Encode(DWORD count, const WORD* samples, BYTE* output, DWORD outputSize, DWORD flags,
                                I_ProgressCallback* progress) {
  // One code takes one byte, so the last position plus one is the byte count.
  return EncodeStream(count, samples, output, outputSize, flags, progress, true) == 0 ? 0 : m_bytePos + 1;
}
