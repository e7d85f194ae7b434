// The MDPCM block coders of 12-bit unsigned samples: plain, 6-bit and enhanced tables.
#pragma once

#include <cstdint>

#include "audio/codecs/mdpcm_tables.h"
#include "platform/core/wintypes.h"

class I_ProgressCallback;

// Padding modes: how the positions after the end of the sound move the value.
constexpr int kMdpcmPadToMid = 0;   // toward 2048
constexpr int kMdpcmPadToZero = 1;  // toward 0
constexpr BYTE kMdpcmEndByte = 0;

// Stream: blocks of a header byte (bit 0 = long block, bits 1-7 = table index) and one signed code byte
// per sample, closed by the end byte 0.
class C_MDPCMEncDec {
 public:
  C_MDPCMEncDec(int zeroHeaderGuard = 1, int sampleBits = 16);
  virtual ~C_MDPCMEncDec();
  C_MDPCMEncDec(const C_MDPCMEncDec&) = delete;
  C_MDPCMEncDec& operator=(const C_MDPCMEncDec&) = delete;

  // Bytes written including the end byte; 0 when the output is smaller than GetEncodedSize or the
  // lengths are unusable.
  virtual DWORD Encode(int longLength, int shortLength, DWORD count, const WORD* samples, BYTE* output,
                       DWORD outputSize, int paddingMode, int initialValue, I_ProgressCallback* progress);
  // Decodes at most outputCount samples from dataSize bytes; stops at the end byte, at a block cut short
  // or at a header whose index lies beyond the table (DecodedToEnd tells whether the end byte was reached).
  virtual DWORD Decode(int longLength, int shortLength, const BYTE* data, DWORD dataSize, WORD* output,
                       DWORD outputCount, int initialValue, I_ProgressCallback* progress);
  virtual DWORD GetEncodedSize(int longLength, int shortLength, DWORD count, WORD lastSample, int paddingMode);
  // Samples of the whole blocks before the end byte; complete (optional) tells whether the end byte was found
  // with every block whole and every header valid.
  virtual DWORD CountSamples(int longLength, int shortLength, const BYTE* data, DWORD dataSize,
                             bool* complete = nullptr);
  virtual void PlanBlocks(DWORD count, WORD lastSample, int longLength, int shortLength, int paddingMode);
  virtual void EncodeBlock(const WORD* samples, DWORD count, DWORD first, int blockLength, int longFlag,
                           int paddingMode);

  bool DecodedToEnd() const { return m_decodedToEnd; }
  DWORD GetLongBlocks() const { return m_longBlocks; }
  DWORD GetShortBlocks() const { return m_shortBlocks; }
  WORD GetPadSamples() const { return m_padSamples; }
  int GetTableEntries() const { return m_tableEntries; }
  const S_MdpcmStep* GetStepTable() const { return m_stepTable; }
  int GetRunningValue() const { return m_runningValue; }

  // The value a padding position takes after the previous one.
  static int PadMove(int previous, int paddingMode);

 protected:
  C_MDPCMEncDec(int zeroHeaderGuard, int sampleBits, const S_MdpcmStep* table, int entries, int largestCode);

  // The value a real sample is coded as (the 6-bit coder snaps the near-silent band to 2048).
  virtual int MapSample(int sample) const { return sample; }
  // The value after the first position of a block, as encoder and decoder both round it.
  virtual int CoarsenFirst(int value) const;
  // The table index a header byte stands for; -1 when it lies beyond the table.
  int HeaderIndex(BYTE header) const;

  DWORD m_longBlocks = 0;
  DWORD m_shortBlocks = 0;
  WORD m_padSamples = 0;
  int16_t m_tableEntries;
  int16_t m_largestCode;
  int16_t m_smallestCode;
  const S_MdpcmStep* m_stepTable;
  int m_zeroHeaderGuard;
  int16_t m_sampleBits;
  BYTE* m_output = nullptr;
  int m_runningValue = 0;
  DWORD m_outputIndex = 0;
  BYTE m_endByte = kMdpcmEndByte;
  bool m_decodedToEnd = false;
};

// 32 fine steps (2 ... 64), codes -31..31, values after a block's first sample kept on multiples of 4.
class C_MDPCMEncDec6Bit : public C_MDPCMEncDec {
 public:
  C_MDPCMEncDec6Bit();

 protected:
  int MapSample(int sample) const override;
  int CoarsenFirst(int value) const override;
};

// 32 steps from 2 to 124 with codes -15..15.
class C_EnhancedMDPCMCodec : public C_MDPCMEncDec {
 public:
  C_EnhancedMDPCMCodec(int zeroHeaderGuard = 1, int sampleBits = 8);
};
