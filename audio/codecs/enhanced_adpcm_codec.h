// Enhanced ADPCM codecs: 4-bit ADPCM with a per-frame step-index limit and index-adjust table (EAM), and the
// variant with a second-order predictor chosen per frame (E2A).
#pragma once

#include <cstdint>
#include <vector>

#include "audio/codecs/adpcm_enc_dec.h"

constexpr int kEnhancedFrameCodes = 64;
constexpr int kEnhancedFramesPerBlock = 64;
constexpr DWORD kEnhancedBlockCodes = kEnhancedFramesPerBlock * kEnhancedFrameCodes + 1;  // 4097
constexpr BYTE kEnhancedFullBlockHeader = 0xFF;

// The four index-adjust tables a frame header selects.
extern const int16_t kEnhancedIndexAdjust[4][8];

// Coded stream, one code per byte: blocks of a header byte, the block's first code and 64 frames (frame header
// and 64 codes); a shorter last block and a tail carry their own headers.
class C_EnhancedADPCMCodec : public C_ADPCMEncDec {
 public:
  C_EnhancedADPCMCodec(BYTE sampleBits = 12, int adaptiveLimit = 1, int tableSearch = 1);
  ~C_EnhancedADPCMCodec() override;

  DWORD GetEncodedSize(DWORD sampleCount, DWORD flags) override;
  DWORD GetDecodedSize(DWORD sampleCount, DWORD flags) override;
  DWORD Encode(DWORD count, const WORD* samples, BYTE* output, DWORD outputSize, DWORD flags,
               I_ProgressCallback* progress) override;
  DWORD EncodeFrom(const WORD* samples, DWORD ignored, DWORD first, DWORD count, BYTE* output, DWORD outputSize,
                   DWORD flags, I_ProgressCallback* progress) override;
  void ResetEncoder(DWORD sampleCount, DWORD flags) override;
  void ResetDecoder() override;
  bool PutCode(BYTE* output, DWORD outputSize, DWORD codeIndex, int code) override;
  bool GetCode(const BYTE* input, DWORD inputSize, DWORD codeIndex, int& code) override;
  int Dequantize(int prediction, int code, int16_t& stepIndex) override;

  // Encodes the samples in frames; the result is the stream's byte count, 0 when any frame fails.
  DWORD EncodeFrames(const WORD* samples, DWORD ignored1, DWORD ignored2, DWORD count, BYTE* output,
                     DWORD outputSize, DWORD flags, I_ProgressCallback* progress);

  virtual void ChooseStepLimit(const WORD* frameSamples, int count, int previousSample);
  virtual bool ChooseTable(const WORD* frameSamples, int* codes, BYTE* stepIndices, int count);
  virtual int ReadFirstFrameHeader(const BYTE* at);
  virtual int PutFrameHeader(BYTE* at);
  virtual int ReadFrameHeader(const BYTE* at);

  // Layout of the last reset.
  DWORD GetTotalCodes() const { return m_totalCodes; }
  DWORD GetTotalBytes() const { return m_totalBytes; }
  DWORD GetBlocks() const { return m_blocks; }
  DWORD GetFramesInLastBlock() const { return m_framesInLastBlock; }
  DWORD GetTailCodes() const { return m_tailCodes; }
  int GetStepLimit() const { return m_stepLimit; }
  int GetTableSelector() const { return m_tableSelector; }
  void SetStepLimit(int limit) { m_stepLimit = static_cast<int16_t>(limit); }
  void SetTableSelector(int table) {
    m_tableSelector = static_cast<int16_t>(table & 3);
    m_indexAdjust = kEnhancedIndexAdjust[m_tableSelector];
  }
  void SetFirstCodeFlag(bool on) { m_firstCodeFlag = on ? 1 : 0; }

 protected:
  // Where code number index lies: its byte, and whether it opens a block (or the tail) or a frame.
  struct S_CodePlace {
    DWORD byte;        // byte of the code
    DWORD unitStart;   // byte of the block or tail header
    DWORD frameStart;  // byte of the frame header that governs the code
    bool opensUnit;    // first code of a block or of the tail
    bool opensFrame;   // first code of a frame other than a unit's first frame
    bool isTail;
    DWORD unitFrames;  // frames of the block (0 for the tail)
  };
  bool Place(DWORD codeIndex, S_CodePlace& place) const;
  void ComputeLayout(DWORD totalCodes);

  // The frames of the layout in order: first code index and count, and whether the frame opens a unit.
  struct S_Frame {
    DWORD first;
    int count;
    bool opensUnit;
  };
  std::vector<S_Frame> Frames() const;

  // Coder state saved and restored around the trials of a frame.
  struct S_TrialState {
    int16_t stepIndex;
    int prediction;
    int16_t markerRun;
    int firstCodeFlag;
    int16_t y1;
    int16_t y2;
  };
  virtual S_TrialState SaveState() const;
  virtual void RestoreState(const S_TrialState& s);
  // Sets the prediction the next EncodeSample starts from (E2A: the second-order prediction).
  virtual void PrepareSample() {}
  // After a sample was committed (E2A: moves the history).
  virtual void CommitSample() {}
  // Encodes count samples from the current state, recording codes, step indices and the error sum; stops
  // (false) when the sum reaches stopAt or a sample cannot be coded.
  bool TrialEncode(const WORD* frameSamples, int count, int* codes, BYTE* stepIndices, uint64_t stopAt,
                   uint64_t& sum, bool& failed);

  int m_adaptiveLimit;
  int m_tableSearch;
  DWORD m_totalCodes = 0;
  DWORD m_blocks = 0;
  DWORD m_framesInLastBlock = 0;
  DWORD m_tailCodes = 0;
  DWORD m_totalBytes = 0;
  int16_t m_frameCodes = kEnhancedFrameCodes;
  int16_t m_frameBytes;
  int16_t m_framesPerBlock = kEnhancedFramesPerBlock;
  int16_t m_frameHeaderBytes;
  DWORD m_blockCodes = kEnhancedBlockCodes;
  DWORD m_blockBytes;
  DWORD m_frameCounter = 0;
  DWORD m_remainingCodes = 0;
  DWORD m_analysedCodes = 0;
  int16_t m_stepLimit = 63;
  int16_t m_tableSelector = 0;
  int m_firstCodeFlag = 0;

  // Protected constructor for the variant with a wider frame header.
  C_EnhancedADPCMCodec(BYTE sampleBits, int adaptiveLimit, int tableSearch, int frameHeaderBytes);
};

// E2A: 16-bit samples, second-order predictor with coefficients 0.5 + 0.125 i1 and -0.5 + 0.125 i2 chosen per
// frame; the frame header's second byte holds i2 << 3 | i1.
class C_EnhancedADPCM2Codec final : public C_EnhancedADPCMCodec {
 public:
  C_EnhancedADPCM2Codec(BYTE sampleBits = 16, int adaptiveLimit = 1, int tableSearch = 1, int keepHistory = 1);

  void ResetEncoder(DWORD sampleCount, DWORD flags) override;
  void ResetDecoder() override;
  DWORD Decode(const BYTE* input, DWORD inputSize, WORD* output, DWORD outputBytes,
               I_ProgressCallback* progress) override;
  int Dequantize(int prediction, int code, int16_t& stepIndex) override;
  bool ChooseTable(const WORD* frameSamples, int* codes, BYTE* stepIndices, int count) override;
  int ReadFirstFrameHeader(const BYTE* at) override;
  int PutFrameHeader(BYTE* at) override;
  int ReadFrameHeader(const BYTE* at) override;

  // The shift-and-add product of a coefficient in sixteenths (bit 7 negative) and an operand.
  static int Term(int sixteenths, int operand);
  // The prediction of coefficient indices i1, i2 from the last two reconstructions.
  static int Predict(int i1, int i2, int y1, int y2);

  // Predictor state carried from segment to segment (values relative to the mid level).
  void SetHistory(int y1, int y2, int stepIndex) {
    m_y1 = static_cast<int16_t>(y1);
    m_y2 = static_cast<int16_t>(y2);
    m_stepIndex = static_cast<int16_t>(stepIndex);
  }
  int GetY1() const { return m_y1; }
  int GetY2() const { return m_y2; }
  int GetI1() const { return m_i1; }
  int GetI2() const { return m_i2; }
  // Tests: the trials through the virtual sample path (the reference of the inlined one).
  void UseReferenceTrials(bool on) { m_referenceTrials = on; }
  void SetCoefficients(int i1, int i2) {
    m_i1 = static_cast<BYTE>(i1 & 7);
    m_i2 = static_cast<BYTE>(i2 & 7);
  }
  // Tests: the one-trial-at-a-time search in place of the lanes (the reference of the lanes).
  void UseSingleTrials(bool on) { m_lanesOff = on; }
  // Whether the search runs its trials in lanes on this machine and sample width.
  bool LanesApply() const;

  // What the lane search starts from: the frame and the coder state before its first sample.
  struct S_LaneSetup {
    const WORD* frame;
    int count;
    int mid, lowest, highest, limit;
    int stepIndex, markerRun, firstCode, y1, y2;
    int stepShift;  // steps are (8 + i % 8) << (i / 8 + stepShift)
    int qShift;     // a unit's first reconstruction is a multiple of 1 << qShift
  };

 protected:
  S_TrialState SaveState() const override;
  void RestoreState(const S_TrialState& s) override;
  void PrepareSample() override;
  void CommitSample() override;

 private:
  // TrialEncode of one coefficient pair and table with the sample path of this class inlined: the same codes,
  // step indices and sum, but the state lives in locals and goes back to the members only when asked.
  bool FastTrial(const WORD* frame, int count, const int16_t* indexAdjust, int i1, int i2, int* codes,
                 BYTE* stepIndices, uint64_t stopAt, uint64_t& sum, bool& failed, S_TrialState& end) const;
  // ChooseTable with eight trials at once (the second coefficients as lanes); the same choice and state.
  bool ChooseByLanes(const WORD* frame, int* codes, BYTE* stepIndices, int count);

 protected:
  int16_t m_y1 = 0;
  int16_t m_y2 = 0;
  BYTE m_i1 = 0;
  BYTE m_i2 = 0;
  int m_keepHistory;
  bool m_decoding = false;
  bool m_referenceTrials = false;
  bool m_lanesOff = false;
};
