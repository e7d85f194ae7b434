// The Q720 MD4 codecs: blocks of 65 or 15 16-bit samples whose predictor runs on across blocks, packed as
// 10-bit values in 16-bit words: a two-word block head, then five 4-bit codes per two words.
#pragma once

#include <cstdint>
#include <vector>

#include "audio/codecs/md4s_block_search.h"
#include "audio/codecs/mdpcm_enc_dec.h"

constexpr int kQ720LongLength = 65;
constexpr int kQ720ShortLength = 15;
constexpr WORD kQ720BlockHead = 0x200;  // bits 5-9 of a block head are 0x10; a code word never has them so

// The two words of a group of five codes (4-bit two's complement; missing codes 0).
void PackQ720Group(const int* codes, int count, WORD* out);

class C_Q720MD4EncDec : public C_MDPCMEncDec {
 public:
  explicit C_Q720MD4EncDec(int sampleBits = 8);

  // Words written; 0 when the output is smaller than GetEncodedSize, the lengths are unusable, or a block
  // fails its check (the stream would end early).
  DWORD EncodeQ720(int longLength, int shortLength, DWORD count, const WORD* samples, WORD* output,
                   DWORD outputSize, int paddingMode, int initialValue, I_ProgressCallback* progress);
  // The byte slot carries the words little-endian (output size in bytes).
  DWORD Encode(int longLength, int shortLength, DWORD count, const WORD* samples, BYTE* output, DWORD outputSize,
               int paddingMode, int initialValue, I_ProgressCallback* progress) override;
  // Not a decoder: reports progress 0 and 100 and returns 0.
  DWORD Decode(int longLength, int shortLength, const BYTE* data, DWORD dataSize, WORD* output, DWORD outputCount,
               int initialValue, I_ProgressCallback* progress) override;
  // In words: 4 x count.
  DWORD GetEncodedSize(int longLength, int shortLength, DWORD count, WORD lastSample, int paddingMode) override;
  DWORD CountSamples(int, int, const BYTE*, DWORD, bool* complete = nullptr) override {
    if (complete) *complete = false;
    return 0;
  }

  virtual void MakeBlockHeader(WORD* out, int stepIndex, int c1, int c2);
  // 65 or the short length for a chunk of 65 samples, judged from the coder's last two reconstructions.
  int ChooseBlockLength(const int16_t* chunk, const int16_t* thresholds, int constant) const;
  // Replays the chip's decoder on a block with its own predictor state; false when a prediction sum leaves
  // -1022..1023. The reconstructions go to out (when given).
  virtual bool CheckQ720Block(int* out, const int* codes, int count, int stepIndex, int c1, int c2,
                              const int16_t* steps);
  // The reconstruction of the last encoding, one value per sample in order.
  const std::vector<int16_t>& GetReconstruction() const { return m_reconstruction; }

 protected:
  static constexpr int kTypeMd4 = 0;
  static constexpr int kTypeQm4 = 1;

 private:
  int CodeBlock(const int16_t* samples, int n);

  int m_longLength = kQ720LongLength;
  int m_shortLength = kQ720ShortLength;
  WORD* m_words = nullptr;
  DWORD m_wordIndex = 0;
  bool m_checkFailed = false;
  C_Md4sBlockSearch m_search;
  int m_y1 = 0;
  int m_y2 = 0;
  int m_checkY1 = 0;
  int m_checkY2 = 0;
  std::vector<int16_t> m_reconstruction;
};

// The QM4 variant: block heads of type 1.
class C_Q720QM4EncDec : public C_Q720MD4EncDec {
 public:
  explicit C_Q720QM4EncDec(int sampleBits = 8) : C_Q720MD4EncDec(sampleBits) {}
  void MakeBlockHeader(WORD* out, int stepIndex, int c1, int c2) override;
};
