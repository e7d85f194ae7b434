// The MD4 codec: blocks with an absolute first sample, a second-order predictor and 4-bit codes.
#pragma once

#include <array>
#include <cstdint>

#include "audio/codecs/kq_mdpcm_enc_dec.h"

// Stream: per block of n samples, a header byte (bit 0 long, bits 1-7 step index), a coefficient byte (low
// nibble: code of the coefficient of y[n-1], high nibble: of y[n-2]), the first sample's high byte in
// sign-magnitude, then n - 1 code bytes 2|c| + (c < 0); the end byte after the last block.
class C_MD4EncDec : public C_PipelinedBlockEncDec {
 public:
  explicit C_MD4EncDec(int sampleBits = 8, BYTE endByte = kMdpcmEndByte);

  DWORD Decode(int longLength, int shortLength, const BYTE* data, DWORD dataSize, WORD* output, DWORD outputCount,
               int initialValue, I_ProgressCallback* progress) override;
  void EncodeBlock(const WORD* samples, DWORD count, DWORD first, int blockLength, int longFlag,
                   int paddingMode) override;

  void ResetMd4Coder();
  // Takes n new samples (0: drain) and codes the oldest block when the pipeline is ready.
  int CodeMd4Block(int* stepIndex, int* count, int* codes, int* blockLength, const int16_t* samples, int n,
                   int* coefficientCode1, int* coefficientCode2);

  static const int16_t* Thresholds();
  static const int16_t* Steps();
  // The code byte of coefficient index k (1..7) and back (unlisted codes read as index 1).
  static int CoefficientCode(int index);
  static int CoefficientIndex(int code);
  // Halves rounding halves away from zero.
  static int Round2(int v) { return v >= 0 ? (v + 1) / 2 : (v - 1) / 2; }

  // Tests: the one-trial-at-a-time search in place of the lanes (the reference of the lanes).
  void UseSingleTrials(bool on) { m_lanesOff = on; }
  // Whether the search runs its trials in lanes on this machine.
  bool LanesApply() const;

 private:
  struct S_Trial {
    int i = 0, j = 0, stepIndex = 0;
    double error = 0.0;
  };
  // Codes the block with one coefficient pair and step; false when the trial is dropped or its error passes
  // the bound. With codes given, the winner is written out and the filter keeps its state.
  bool RunTrial(const float* x, int n, int first, int i, int j, int step, double bound, double* error, int* codes);
  void PutBlock(int stepIndex, int length, int code1, int code2, const int* codes);
  void ResetCoder() override { ResetMd4Coder(); }
  void DrainCoder() override;
  // The trials of the block with the seven second coefficients as lanes: winner of the smallest error, the
  // first in (i, j, step) order among equal ones; false when no trial completes.
  bool SearchByLanes(const float* x, int n, int first, int fromStep, int toStep, S_Trial& winner);

 private:
  C_IirWeightingFilter m_filter;
  bool m_lanesOff = false;
  std::array<float, 11> m_g1Powers{};
  std::array<float, 11> m_g2Powers{};
};
