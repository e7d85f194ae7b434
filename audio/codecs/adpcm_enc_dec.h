// The 4-bit ADPCM codec of the chip sound formats and the base of its derived codecs.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/wintypes.h"

class I_ProgressCallback;

// Flags of GetEncodedSize / Encode / ResetEncoder.
constexpr DWORD kAdpcmFlagHeader = 1;   // the stream begins with the 3-byte preamble 0x77 0x77 0x77
constexpr DWORD kAdpcmFlagPadOnly = 2;  // close by padding toward silence instead of terminating
constexpr int kAdpcmMaxClosingCodes = 132;

class C_ADPCMEncDec {
 public:
  C_ADPCMEncDec(BYTE sampleBits = 12, int stepCount = 64);
  virtual ~C_ADPCMEncDec();
  C_ADPCMEncDec(const C_ADPCMEncDec&) = delete;
  C_ADPCMEncDec& operator=(const C_ADPCMEncDec&) = delete;

  virtual DWORD GetEncodedSize(DWORD sampleCount, DWORD flags);
  virtual DWORD GetDecodedSize(DWORD sampleCount, DWORD flags);
  // Encodes count unsigned samples; the result is the stream's byte count, 0 on any failure.
  virtual DWORD Encode(DWORD count, const WORD* samples, BYTE* output, DWORD outputSize, DWORD flags,
                       I_ProgressCallback* progress);
  virtual DWORD EncodeFrom(const WORD* samples, DWORD ignored, DWORD first, DWORD count, BYTE* output,
                           DWORD outputSize, DWORD flags, I_ProgressCallback* progress);
  // Decodes into outputBytes / 2 unsigned samples at most; returns the bytes written.
  virtual DWORD Decode(const BYTE* input, DWORD inputSize, WORD* output, DWORD outputBytes,
                       I_ProgressCallback* progress);
  virtual const BYTE* GetStepIndexTrace();
  virtual void ResetEncoder(DWORD sampleCount, DWORD flags);
  virtual void ResetDecoder();
  virtual bool PutCode(BYTE* output, DWORD outputSize, DWORD codeIndex, int code);
  virtual bool GetCode(const BYTE* input, DWORD inputSize, DWORD codeIndex, int& code);
  virtual int Terminate(int* codes, DWORD codeIndex);
  virtual int Quantize(int difference, int stepIndex);
  virtual int Dequantize(int prediction, int code, int16_t& stepIndex);

  bool EncodeSample(WORD sample, int& code);
  WORD DecodeSample(int code);

  // The number of step indices the trace holds (the file formats store them).
  DWORD GetTraceSize() const { return static_cast<DWORD>(m_trace.size()); }

 protected:
  friend struct AdpcmInside;

  // One sample through quantizer, range check and marker rule, with the code width's sign bit and the
  // marker code (the magnitude is the code mask below the sign).
  bool EncodeSampleWith(WORD sample, int signBit, int markerCode, int& code);
  // The stream of Encode: the preamble, the samples and the closing codes. Wide: the sign bit and the
  // marker code follow the code mask; else the 4-bit ones. The number of codes put, 0 on any failure.
  DWORD EncodeStream(DWORD count, const WORD* samples, BYTE* output, DWORD outputSize, DWORD flags,
                     I_ProgressCallback* progress, bool wide);

  void SetTrace(DWORD codeIndex, int stepIndex) {
    if (codeIndex < m_trace.size()) m_trace[codeIndex] = static_cast<BYTE>(stepIndex);
  }

  BYTE m_sampleBits;
  int m_midLevel;
  int m_topLevel;
  int m_largestDiff;
  int m_smallestDiff;
  const int16_t* m_indexAdjust;
  std::vector<int16_t> m_steps;
  int m_stepCount;
  DWORD m_bytePos = 0;
  int16_t m_codeBits = 4;
  BYTE m_codeMask = 0;
  int m_headerFlag = 0;
  int m_terminateFlag = 0;
  int16_t m_stepIndex = 0;
  int m_prediction = 0;
  int16_t m_markerRun = 0;
  std::vector<BYTE> m_trace;
};
