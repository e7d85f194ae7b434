// The MD4S codec: adaptive blocks of 65 or 17 16-bit samples, a companded absolute first sample, a second-order
// predictor in quarters, 4-bit codes in one of two ranges, and a companded raw tail.
#pragma once

#include <cstdint>
#include <vector>

#include "audio/codecs/md4s_block_search.h"
#include "audio/codecs/mdpcm_enc_dec.h"

// The 8-bit compander of the MD4S formats: sign in bit 7, a magnitude on five segments of rising grain.
BYTE CompandSample(int value);
int ExpandSample(BYTE code);

constexpr int kMd4sLongLength = 65;
constexpr int kMd4sShortLength = 17;
constexpr BYTE kMd4sRawTail = 0x20;  // a header whose step field is 0 starts the raw tail
constexpr DWORD kMd4sMaxRawRun = 256;

// Stream (no end byte): blocks of a header byte (bits 0-4 step index + 1, bit 5 code range -7..8, bit 6 long
// block, bit 7 extra value follows), a coefficient byte (c1 + 8 low, c2 + 8 high), the companded first sample,
// [extra value, low byte first], then the codes two per byte, the earlier in the low nibble, (code + 8) & 15:
// 32 bytes for a long block, 8 for a short one. Then, for samples left over, the raw tail: 0x20, the companded
// first leftover sample, leftover count - 1, the other leftover samples companded.
class C_MD4SEncDec : public C_MDPCMEncDec {
 public:
  explicit C_MD4SEncDec(int sampleBits = 8);

  // Bytes written; 0 when the output is smaller than GetEncodedSize, the lengths are unusable, or a coder call
  // limit is set that would leave samples uncoded (the stream would be cut short). The stream itself holds a
  // sound of any length, so by default there is no limit.
  DWORD Encode(int longLength, int shortLength, DWORD count, const WORD* samples, BYTE* output, DWORD outputSize,
               int paddingMode, int initialValue, I_ProgressCallback* progress) override;
  // Decodes a stream by the reconstruction rule into 16-bit signed samples; stops after the raw tail, at a
  // record that is not a block, or at a block cut short.
  DWORD Decode(int longLength, int shortLength, const BYTE* data, DWORD dataSize, WORD* output, DWORD outputCount,
               int initialValue, I_ProgressCallback* progress) override;
  DWORD GetEncodedSize(int longLength, int shortLength, DWORD count, WORD lastSample, int paddingMode) override;
  DWORD CountSamples(int longLength, int shortLength, const BYTE* data, DWORD dataSize,
                     bool* complete = nullptr) override;

  // The value and flag the format sets before encoding: the first block written carries the value.
  void SetExtraValue(WORD value, bool enabled) {
    m_extraValue = value;
    m_extraEnabled = enabled;
  }
  void SetLimit(BYTE limit) { m_endByte = limit; }
  BYTE Compand(int value) const { return CompandSample(value); }
  // 65 or the short length for a chunk of 65 samples: short when the prediction error of the chunk's best pair
  // varies much between its four quarters.
  int ChooseBlockLength(const int16_t* chunk, const int16_t* thresholds, int constant) const;
  // The reconstruction of the blocks of the last Encode, in stream order (the raw tail not included).
  const std::vector<int16_t>& GetReconstruction() const { return m_reconstruction; }
  DWORD GetCoderCalls() const { return m_calls; }

 protected:
  // The most coder calls one encoding may make; 0: no limit. A sound whose chunks alone pass the limit is
  // refused before any coding.
  DWORD m_callLimit = 0;

 private:
  // Takes n new samples (0: drain) and codes the oldest block when the pipeline is ready; flags as the block
  // coder of the KQ family.
  int CodeBlock(const int16_t* samples, int n);
  void PutBlock(int length, const S_Md4sChoice& choice, BYTE firstCode, const int* codes);

  int m_longLength = kMd4sLongLength;
  int m_shortLength = kMd4sShortLength;
  WORD m_extraValue = 0;
  bool m_extraEnabled = false;
  bool m_extraWritten = false;
  C_Md4sBlockSearch m_search;
  int m_y1 = 0;
  int m_y2 = 0;
  DWORD m_calls = 0;
  DWORD m_coded = 0;  // samples of the blocks written
  std::vector<int16_t> m_reconstruction;
};
