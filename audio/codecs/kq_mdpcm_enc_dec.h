// The noise-shaped block coder pipeline and the KQ MDPCM codecs (block stream and free-frame pair stream).
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "audio/codecs/mdpcm_codec_free_frame_size.h"
#include "audio/codecs/mdpcm_enc_dec.h"
#include "audio/codecs/speech_kernels.h"

// The delayed block pipeline: 48 samples of history before the oldest pending block, blocks coded once
// 112 samples from their start are buffered, an order-10 LPC analysis over the first 160 buffer samples.
// Each coder object has its own pipeline, so several encodings may run at once.
class C_BlockPipeline {
 public:
  static constexpr int kSize = 240;
  static constexpr int kHistory = 48;
  static constexpr int kReady = 160;
  static constexpr int kQueue = 10;
  static constexpr int kOrder = 10;

  struct S_Pending {
    int length;
    int kind;
    int start;
  };

  explicit C_BlockPipeline(float twoPi);
  void Reset();
  // Appends a block's samples when they fit (and the queue has room); false otherwise.
  bool Take(const int16_t* samples, int n, int kind, int start);
  // Whether the oldest block can be coded now.
  bool Ready(bool newSamples) const;
  bool HasPending() const { return m_queued > 0; }
  const S_Pending& Front() const { return m_queue[0]; }
  // The oldest block's samples (16-bit domain) and the samples before it.
  const float* Block() const { return m_buffer.data() + kHistory; }
  // LPC coefficients c[0..10] of the current buffer; the last good set when the analysis fails.
  const float* Analyze();
  // Drops the oldest block: the buffer moves down by its length, the tail is zeroed.
  void Advance();

 private:
  std::array<float, kSize> m_buffer{};
  int m_fill = kHistory;
  std::array<S_Pending, kQueue> m_queue{};
  int m_queued = 0;
  std::array<float, kHammingLength> m_window{};
  std::array<float, kOrder + 1> m_lpc{};
  std::array<float, kOrder + 1> m_lastGood{};
};

// The result of one call of the block coder.
constexpr int kBlockTaken = 1;
constexpr int kBlockProduced = 2;

// The frame shared by the coders that run their blocks through the pipeline: a block of n samples takes
// n + 2 bytes (header byte with bit 0 long and the table index above it, two bytes that give the first
// sample, n - 1 code bytes); the planned long blocks are coded before the short ones, the end byte last.
class C_PipelinedBlockEncDec : public C_MDPCMEncDec {
 public:
  DWORD Encode(int longLength, int shortLength, DWORD count, const WORD* samples, BYTE* output, DWORD outputSize,
               int paddingMode, int initialValue, I_ProgressCallback* progress) override;
  DWORD GetEncodedSize(int longLength, int shortLength, DWORD count, WORD lastSample, int paddingMode) override;
  DWORD CountSamples(int longLength, int shortLength, const BYTE* data, DWORD dataSize,
                     bool* complete = nullptr) override;

 protected:
  C_PipelinedBlockEncDec(int sampleBits, BYTE endByte, float twoPi);
  // Clears the coder's state before an encoding.
  virtual void ResetCoder() = 0;
  // Takes the value before the first sample, once the output is set.
  virtual void StartCoding(int /*initialValue*/) {}
  // Codes and writes the blocks still in the pipeline.
  virtual void DrainCoder() = 0;

  int m_longLength = 0;
  int m_shortLength = 0;
  C_BlockPipeline m_pipeline;
};

// MDPCM blocks that start from an absolute sample, codes chosen through a perceptual weighting filter.
// Stream: header byte (bit 0 long, bits 1-7 table index), the first sample as a 16-bit little-endian value
// in the 16-bit domain ((s - 2048) x 16), then one signed code byte per further sample; the end byte last.
class C_KQMDPCMEncDec : public C_PipelinedBlockEncDec {
 public:
  explicit C_KQMDPCMEncDec(int sampleBits = 9, BYTE endByte = kMdpcmEndByte);

  DWORD Decode(int longLength, int shortLength, const BYTE* data, DWORD dataSize, WORD* output, DWORD outputCount,
               int initialValue, I_ProgressCallback* progress) override;
  void EncodeBlock(const WORD* samples, DWORD count, DWORD first, int blockLength, int longFlag,
                   int paddingMode) override;

  void ResetBlockCoder();
  // Takes n new samples of kind k (n 0: drain); codes the oldest block when the pipeline is ready.
  // Codes come back in 5-bit sign-magnitude; for kind 2 the first entry is the absolute first sample.
  int CodeBlock(int* stepIndex, int* count, int* codes, int* blockLength, const int16_t* samples, int n, int kind,
                const int16_t* thresholds, const int16_t* steps, int precision);

  static const int16_t* Thresholds();
  static const int16_t* Steps();
  void SetLastReconstruction(int value) { m_lastReconstruction = value; }
  // Rounds a 16-bit-domain value to p significant bits (5..12); other p leave it as it is.
  static int RoundToPrecision(int value, int precision);

 protected:
  // Writes the block the coder produced to the output.
  void PutBlock(int stepIndex, int length, const int* codes);
  void ResetCoder() override { ResetBlockCoder(); }
  void StartCoding(int initialValue) override;
  void DrainCoder() override;

  C_WeightingFilter m_filter{10};
  int m_lastReconstruction = 0;  // 16-bit domain
};

// The free-frame codec with the noise-shaped coder: (table index, code) pairs of the scaled free-frame table.
class C_KQMdpcmCodecFreeFrameSize : public C_MdpcmCodecFreeFrameSize {
 public:
  C_KQMdpcmCodecFreeFrameSize();
  DWORD Encode(DWORD count, const WORD* samples, BYTE* output, DWORD outputSize, int initialValue, int fadeOut,
               I_ProgressCallback* progress) override;

  static const int16_t* Thresholds();
  static const int16_t* Steps();

 private:
  C_KQMDPCMEncDec m_coder{16};
};
