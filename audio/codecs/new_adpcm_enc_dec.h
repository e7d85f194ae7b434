// The analysis-by-synthesis 4-bit ADPCM coder: every code chosen by its perceptually weighted error.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "audio/codecs/adpcm_enc_dec.h"
#include "audio/codecs/speech_kernels.h"

constexpr int kNewAdpcmBufferSize = 2210;
constexpr int kNewAdpcmHistory = 48;
constexpr int kNewAdpcmChunk = 512;
constexpr int kNewAdpcmQueueSize = 100;
constexpr int kNewAdpcmOrder = 12;
constexpr int kNewAdpcmSegment = 64;

// AnalyzeBlock flags.
constexpr int kNewAdpcmTookSamples = 1;
constexpr int kNewAdpcmBlockOut = 2;

// The block pipeline: a history of 48 samples, queued blocks, and the coder and weighting state.
// Each codec object keeps its own, so two encodings may run at once in one process.
struct S_NewAdpcmAnalysisState {
  std::array<int16_t, kNewAdpcmBufferSize> buffer{};
  int fill = kNewAdpcmHistory;
  std::array<int, kNewAdpcmQueueSize> queueLength{};
  std::array<int16_t, kNewAdpcmQueueSize> queueKind{};
  int queueHead = 0;
  int queueCount = 0;
  int lastReconstruction = 0;
  int stepIndex = 0;
  std::array<float, kNewAdpcmOrder + 1> coefficients{};
  std::array<float, kNewAdpcmOrder + 1> lastGoodCoefficients{};
  C_WeightingFilter filter{kNewAdpcmOrder};
  std::array<float, kHammingLength> window{};

  void Reset();
};

class C_NewADPCMEncDec : public C_ADPCMEncDec {
 public:
  C_NewADPCMEncDec();
  ~C_NewADPCMEncDec() override;

  // Large enough for every code of an encoded stream of sampleCount samples, small counts included.
  DWORD GetDecodedSize(DWORD sampleCount, DWORD flags) override;
  // Bytes written; 0 on any failure, so no writer stores a truncated stream.
  DWORD Encode(DWORD count, const WORD* samples, BYTE* output, DWORD outputSize, DWORD flags,
               I_ProgressCallback* progress) override;
  // Decodes at most outputBytes / 2 codes; returns the bytes written.
  DWORD Decode(const BYTE* input, DWORD inputSize, WORD* output, DWORD outputBytes,
               I_ProgressCallback* progress) override;
  void ResetEncoder(DWORD sampleCount, DWORD flags) override;
  void ResetDecoder() override;

  // Codes count unsigned samples into the code buffer (values -8..7) and the step-index buffer.
  void AnalyzeSamples(DWORD count, const WORD* samples);
  // Reconstructs count values from codes with the decoder state; the step index after each code goes to
  // the step-index buffer when recordSteps is set.
  void ReconstructCodes(int16_t* output, DWORD count, const int16_t* codes, bool recordSteps);
  // One pipeline step: takes the new run when it fits (flag 1) and emits the oldest block once 160 samples
  // from its start are there, or while draining (flag 2, outCount codes in outCodes).
  int AnalyzeBlock(int& outCount, int16_t* outCodes, int& outStepIndex, int16_t& kind, int count,
                   const int16_t* newSamples);

  const std::vector<int16_t>& GetCodeBuffer() const { return m_codes; }
  const std::vector<BYTE>& GetStepIndexBuffer() const { return m_stepIndices; }
  const S_NewAdpcmAnalysisState& GetAnalysisState() const { return m_state; }

 private:
  // The difference a 4-bit code adds at a step.
  static int CodeDifference(int code, int step);
  void ResetAnalysis();

  int16_t m_blockKind = 0;
  int16_t m_returnedKind = 0;
  int16_t m_decoderStepIndex = 0;
  int16_t m_decoderValue = 0;
  DWORD m_tracePos = 0;
  std::vector<int16_t> m_codes;
  std::vector<BYTE> m_stepIndices;
  S_NewAdpcmAnalysisState m_state;
};
