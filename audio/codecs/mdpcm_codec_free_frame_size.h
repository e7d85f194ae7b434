// Free-frame MDPCM: frames of up to 64 samples, a (table index, signed code) byte pair per sample.
#pragma once

#include <cstdint>

#include "audio/codecs/mdpcm_tables.h"
#include "platform/core/wintypes.h"

class I_ProgressCallback;

constexpr int kFreeFrameMaxLength = 64;

class C_MdpcmCodecFreeFrameSize {
 public:
  C_MdpcmCodecFreeFrameSize();
  virtual ~C_MdpcmCodecFreeFrameSize();
  C_MdpcmCodecFreeFrameSize(const C_MdpcmCodecFreeFrameSize&) = delete;
  C_MdpcmCodecFreeFrameSize& operator=(const C_MdpcmCodecFreeFrameSize&) = delete;

  // Bytes written (2 per pair); 0 when the output cannot hold the stream.
  virtual DWORD Encode(DWORD count, const WORD* samples, BYTE* output, DWORD outputSize, int initialValue,
                       int fadeOut, I_ProgressCallback* progress);
  // Samples decoded from byteLength bytes into at most outputCount samples; stops at a pair whose index
  // lies beyond the table (DecodedToEnd is then false).
  virtual DWORD Decode(const BYTE* pairs, DWORD byteLength, WORD* output, DWORD outputCount, int initialValue,
                       I_ProgressCallback* progress);

  static DWORD GetEncodedSize(DWORD count) { return 2 * count + ((count & 1) ? 66 : 64); }
  static DWORD GetDecodedSize(DWORD count) { return count + ((count & 1) ? 33 : 32); }

  // Samples of the next frame for the remaining count; padLast is set when an odd remainder is rounded up.
  static int FrameSize(DWORD remaining, bool& padLast);
  int ComputeCode(int target, int current, int step) const;
  // Codes n positions (n - 1 real samples and a closing 2048 with padLast) into the output at the current
  // output index; returns the pairs written.
  int EncodeFrame(const WORD* samples, BYTE* output, int n, int& value, bool padLast, bool fade);
  // Drives the value back to 2048 on the 16-grid and pads to a multiple of four pairs; returns the pairs.
  int Terminate(BYTE* output, int& value);

  // Lets EncodeFrame and Terminate be used on their own: the next pair goes to output[0], at most bytes.
  void SetOutputLimit(DWORD bytes) {
    m_outputSize = bytes;
    m_outputIndex = 0;
    m_overflow = false;
  }
  DWORD GetOutputIndex() const { return m_outputIndex; }
  bool Overflowed() const { return m_overflow; }
  bool DecodedToEnd() const { return m_decodedToEnd; }
  const S_MdpcmStep* GetStepTable() const { return m_stepTable; }

 protected:
  // Appends one pair when there is room; false when the output is full.
  bool PutPair(BYTE* output, int index, int code);

  int16_t m_tableEntries;
  const S_MdpcmStep* m_stepTable;
  int m_largestCode = 15;
  int m_smallestCode = -15;
  // Bounds of the stream under construction.
  DWORD m_outputSize = 0;
  DWORD m_outputIndex = 0;
  bool m_overflow = false;
  bool m_decodedToEnd = false;
};
