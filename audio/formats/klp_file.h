// The formats coded by outside modules with frame tables: KLP (CorminthCodecDll), SBD (PraxelCodec) and ESB
// (TundrilCodec). Their frame coders: the modules code a segment; their frames are copied into the stream
// with event blocks between them, and silence words with pending events and the overhang carry. Their
// format classes: the MCP container class with the coder of the format.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "audio/formats/cp_file.h"

constexpr DWORD KLP_TYPE_ID = 29;
constexpr DWORD SBD_TYPE_ID = 28;
constexpr DWORD ESB_TYPE_ID = 37;
constexpr DWORD KLP_LONGEST_SILENCE = 16381;
constexpr DWORD SBD_LONGEST_SILENCE = 65520;
constexpr DWORD ESB_LONGEST_SILENCE = 16380;
constexpr DWORD SBD_SAMPLES_PER_FRAME = 1024;
constexpr DWORD ESB_SAMPLES_PER_FRAME = 128;
constexpr DWORD SBD_DEFAULT_BIT_RATE = 16000;
constexpr const char* SBD_RAW_PREFIX = "raw";
constexpr const char* FRAME_TABLE_SUFFIX = ".fpt";
constexpr const char* BIT_RATE_WARNING =
    "Specified bit rate (%f Kbps) could not be achieved while encoding to '%s'.\nActual bit rate = %f Kbps";
constexpr int MAX_EVENTS_PER_TABLE_BLOCK = 3;

class C_KlpcFrameCoder : public C_MclpFrameCoder {
 public:
  // Asks CorminthCodecDll.dll for its samples per frame (no box when the module is missing: then 0).
  C_KlpcFrameCoder();

  DWORD GetFrameSize() override { return m_samplesPerFrame; }
  void BeginSave() override {
    C_MclpFrameCoder::BeginSave();
    m_carry = 0;
  }
  bool EncodeToFile(const short* samples, DWORD count, int mode, const char* codedPath) override;
  bool DecodeFile(const char* codedPath, int mode, short* samples, DWORD* count) override;
  bool ConvertToFrames(const char* codedPath, const char* framePath, int mode, DWORD start, DWORD count,
                       const S_FrameEvent* events, DWORD eventCount) override;
  bool WriteSilenceCommand(int kind, DWORD count, WORD eventWord, LeWriter* output) override;
  bool EncodeRange(const short* samples, DWORD first, DWORD count, const S_FrameEvent* events, DWORD eventCount,
                   LeWriter* output, LeWriter* scratch) override;

  // The frame copy from the coded file to the frame file, events placed before their frames.
  virtual bool CopyFrames(FILE* coded, FILE* frames, DWORD start, DWORD count, const S_FrameEvent* events,
                          DWORD eventCount);

  DWORD GetOverhangCarry() const { return m_carry; }
  const std::string& GetCodedPath() const { return m_codedPath; }

 protected:
  explicit C_KlpcFrameCoder(DWORD typeId, const char* magic, DWORD samplesPerFrame);
  DWORD LongestSilence() const override { return KLP_LONGEST_SILENCE; }
  bool WritePendingEvent(LeWriter* output) override;
  // The silence word of a run, and the bytes that go before the first record of a stream.
  virtual void WriteSilenceWord(DWORD run, LeWriter* output);
  virtual bool BeforeRecord(LeWriter*) { return true; }
  // Event block before a frame (events[0..n-1], n = 1..3).
  bool WriteEventBlock(const S_FrameEvent* events, int n, DWORD frameStart, DWORD samplesPerFrame, FILE* out);

  DWORD m_samplesPerFrame = 0;
  std::string m_codedPath;
  DWORD m_carry = 0;  // overhang of the last coded segment, consumed by the next silence
};

class C_SbdFrameCoder : public C_KlpcFrameCoder {
 public:
  C_SbdFrameCoder();

  void BeginSave() override;
  bool EncodeToFile(const short* samples, DWORD count, int mode, const char* codedPath) override;
  bool DecodeFile(const char* codedPath, int mode, short* samples, DWORD* count) override;
  bool CopyFrames(FILE* coded, FILE* frames, DWORD start, DWORD count, const S_FrameEvent* events,
                  DWORD eventCount) override;
  // The achieved bit rate check (a "Warning" box when it differs and the file has a context), then 0xFFFF.
  bool WriteEnd(LeWriter* output) override;

  virtual const char* GetModuleName() const { return "PraxelCodec.dll"; }
  virtual const char* GetEncodeName() const { return "EncodeByBitRate"; }
  virtual const char* GetDecodeName() const { return "Decode"; }
  virtual DWORD GetCodedHeaderSize() const { return 20; }
  virtual bool SkipTableHeader(FILE*) { return true; }
  // A frame length in words; false when the table has no more entries.
  virtual bool ReadTableEntry(FILE* table, DWORD* words);
  virtual bool WriteStreamHeader(LeWriter* output);
  virtual void WriteBytes(const uint8_t* bytes, size_t n, LeWriter* output);
  // The bit rate asked for, in bit/s.
  virtual double RequestedBitRate() const;

  DWORD GetFrameBytes() const { return m_frameBytes; }
  DWORD GetCoveredSamples() const { return m_coveredSamples; }
  bool IsHeaderPending() const { return m_headerPending; }

 protected:
  C_SbdFrameCoder(DWORD typeId, const char* magic, DWORD samplesPerFrame);
  DWORD LongestSilence() const override { return SBD_LONGEST_SILENCE; }
  bool WritePendingEvent(LeWriter* output) override;
  void WriteSilenceWord(DWORD run, LeWriter* output) override;
  bool BeforeRecord(LeWriter* output) override;
  bool WriteEventBlock(const S_FrameEvent* events, int n, DWORD frameStart, FILE* out);
  // The module call that codes the temporary WAVE file.
  virtual int CallEncoder(void* function, const char* wavePath, const char* codedPath);
  DWORD SbdBitRate() const { return (m_codecValue & 0xFFFF) ? (m_codecValue & 0xFFFF) : SBD_DEFAULT_BIT_RATE; }

  bool m_headerPending = false;
  DWORD m_frameBytes = 0;
  DWORD m_coveredSamples = 0;
};

class C_EsbFrameCoder : public C_SbdFrameCoder {
 public:
  C_EsbFrameCoder();

  const char* GetModuleName() const override { return "TundrilCodec.dll"; }
  const char* GetEncodeName() const override { return "ESB_Encode"; }
  const char* GetDecodeName() const override { return "ESB_Decode"; }
  DWORD GetCodedHeaderSize() const override { return 44; }
  bool SkipTableHeader(FILE* table) override;
  bool ReadTableEntry(FILE* table, DWORD* words) override;
  bool WriteStreamHeader(LeWriter*) override { return true; }
  void WriteBytes(const uint8_t* bytes, size_t n, LeWriter* output) override;
  double RequestedBitRate() const override;

 protected:
  DWORD LongestSilence() const override { return ESB_LONGEST_SILENCE; }
  int CallEncoder(void* function, const char* wavePath, const char* codedPath) override;
};

// The coder of KLP, SBD or ESB by type id (null for another id); the caller deletes it.
C_ClpFrameCoder* CreateTableFrameCoder(DWORD typeId);

class C_KlpcFile : public C_MclpFile {
 public:
  C_KlpcFile();

 protected:
  explicit C_KlpcFile(C_KlpcFrameCoder* coder);
};

class C_SbdFile : public C_KlpcFile {
 public:
  C_SbdFile();

 protected:
  explicit C_SbdFile(C_SbdFrameCoder* coder);
};

class C_EsbFile : public C_SbdFile {
 public:
  C_EsbFile();
};

I_WavFile* MakeKlpc();
I_WavFile* MakeSbd();
I_WavFile* MakeEsb();
