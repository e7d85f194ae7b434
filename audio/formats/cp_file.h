// The LPC frame formats CP1, CP2, CP3 (the LPC vocoder), MCP (VashelCodec) and MVC (LodrinCodec). The frame
// coders: a sound segment is coded into a temporary coded file, decoded again for the reconstruction,
// converted into the format's frame stream with its action events and appended to the output; silence words
// and the end of the stream. The format classes: the raw PCM file of the MPM family driving its frame coder.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "audio/byte_order.h"
#include "audio/event_word.h"
#include "audio/formats/pc8_file.h"
#include "audio/vocoder/vcd_to_clp_frame.h"
#include "platform/core/wintypes.h"

constexpr DWORD CP1_TYPE_ID = 22;
constexpr DWORD CP2_TYPE_ID = 23;
constexpr DWORD CP3_TYPE_ID = 16;
constexpr DWORD MCP_TYPE_ID = 27;
constexpr DWORD MVC_TYPE_ID = 46;

// The caption the codec modules are loaded with.
constexpr const char* CLP_MODULE_CALLER = "WaveFileUtil";
constexpr const char* CLP_CODED_PREFIX = "vcd";
constexpr const char* CLP_FRAME_PREFIX = "clp";
constexpr DWORD CLP_SAMPLES_PER_FRAME = 192;
constexpr DWORD CLP_CODEC_KIND = 4;
constexpr DWORD CLP_LONGEST_SILENCE_WORD = 1024;
constexpr DWORD MCLP_LONGEST_SILENCE = 4095;

enum { CLP_SILENCE_PLAIN = 1, CLP_SILENCE_EVENT = 2 };

// CP1, CP2 and CP3: the LPC vocoder of this library.
class C_ClpFrameCoder {
 public:
  C_ClpFrameCoder(DWORD typeId, const char* magic, int mode);
  virtual ~C_ClpFrameCoder() = default;

  DWORD GetTypeId() const { return m_typeId; }
  const char* GetMagic() const { return m_magic; }
  // 1, 2 or 3 (any other mode given counts as 3).
  int GetMode() const { return m_mode; }
  DWORD GetOverhang() const { return m_overhang; }
  // The file object's context value: owner of the module loader's boxes.
  void SetContext(DWORD context) { m_context = context; }
  DWORD GetContext() const { return m_context; }
  // The sound being written: its rate and channels, and the output path (for messages).
  void SetSoundInfo(DWORD rate, WORD channels, const char* outputPath) {
    m_rate = rate;
    m_channels = channels ? channels : 1;
    m_outputPath = outputPath ? outputPath : "";
  }
  // Called when a save starts (stream header and bit-rate totals of the outside-module formats).
  virtual void BeginSave() {}
  // The longest silence run one call of WriteSilenceCommand writes without carrying a rest.
  virtual DWORD GetLongestRun() const { return 65535; }
  // Writes an event left pending by the last silence before the next sound record (nothing for CLP).
  virtual bool FlushPendingEvent(LeWriter*) { return true; }
  // The 32-bit codec value of the write parameters.
  void SetCodecValue(DWORD value) { m_codecValue = value; }
  DWORD GetCodecValue() const { return m_codecValue; }

  // The fields of the MPM header that the family changes: mode, bits, variant (header of 62 bytes).
  void BuildHeaderFields(BYTE* header) const;

  // Codes count samples from first (16-bit signed) with the events of the range: the frames go to output,
  // the decoded samples (16-bit words) to scratch. A count of 0 writes nothing and succeeds.
  virtual bool EncodeRange(const short* samples, DWORD first, DWORD count, const S_FrameEvent* events,
                           DWORD eventCount, LeWriter* output, LeWriter* scratch);
  virtual bool WriteSilenceCommand(int kind, DWORD count, WORD eventWord, LeWriter* output);
  // Nothing for CP1-CP3 (the MPM end marker follows); the word 0xFFFF for the outside-module formats.
  virtual bool WriteEnd(LeWriter* output);
  // Samples per frame, the unit of padding; 0 when it cannot be had.
  virtual DWORD GetFrameSize() { return CLP_SAMPLES_PER_FRAME; }

  virtual bool EncodeToFile(const short* samples, DWORD count, int mode, const char* codedPath);
  // count: in the capacity, out the samples to keep as the reconstruction.
  virtual bool DecodeFile(const char* codedPath, int mode, short* samples, DWORD* count);
  virtual bool ConvertToFrames(const char* codedPath, const char* framePath, int mode, DWORD start, DWORD count,
                               const S_FrameEvent* events, DWORD eventCount);

 protected:
  HWND Owner() const { return reinterpret_cast<HWND>(static_cast<uintptr_t>(m_context)); }

  DWORD m_typeId;
  char m_magic[5] = {};
  int m_mode;
  DWORD m_overhang = 0;
  DWORD m_segmentCount = 0;  // samples of the segment being coded, before padding
  DWORD m_context = 0;
  DWORD m_codecValue = 0;
  DWORD m_rate = 8000;
  WORD m_channels = 1;
  std::string m_outputPath;
};

// MCP: frames of the outside module VashelCodec.dll (MVC derives and names LodrinCodec.dll).
class C_MclpFrameCoder : public C_ClpFrameCoder {
 public:
  C_MclpFrameCoder(DWORD typeId = MCP_TYPE_ID, const char* magic = "KMCP");

  bool EncodeToFile(const short* samples, DWORD count, int mode, const char* codedPath) override;
  bool DecodeFile(const char* codedPath, int mode, short* samples, DWORD* count) override;
  bool ConvertToFrames(const char* codedPath, const char* framePath, int mode, DWORD start, DWORD count,
                       const S_FrameEvent* events, DWORD eventCount) override;
  bool WriteSilenceCommand(int kind, DWORD count, WORD eventWord, LeWriter* output) override;
  bool WriteEnd(LeWriter* output) override;
  // Asks the module anew for every segment.
  DWORD GetFrameSize() override;
  void BeginSave() override { ClearPending(); }
  DWORD GetLongestRun() const override { return LongestSilence(); }
  // The pending event's block, then the pending state is cleared.
  bool FlushPendingEvent(LeWriter* output) override;

  // The pending-event state of the silence writer.
  bool HasPendingEvent() const { return m_pending; }
  DWORD GetPendingRun() const { return m_pendingRun; }
  void ClearPending() {
    m_pending = false;
    m_pendingRun = 0;
  }

 protected:
  virtual const char* ModuleName() const { return "VashelCodec.dll"; }
  virtual const char* FunctionPrefix() const { return "MCP_"; }
  virtual DWORD LongestSilence() const { return MCLP_LONGEST_SILENCE; }
  // The codec value as the modules' option: 0 or 1, else 0.
  int Option() const { return m_codecValue <= 1 ? static_cast<int>(m_codecValue) : 0; }
  // Writes the pending event block of a silence (nothing when none is pending); adds its run.
  virtual bool WritePendingEvent(LeWriter* output);

  bool m_pending = false;
  WORD m_pendingWord = 0;
  DWORD m_pendingRun = 0;
};

class C_MvclpFrameCoder : public C_MclpFrameCoder {
 public:
  C_MvclpFrameCoder() : C_MclpFrameCoder(MVC_TYPE_ID, "KMVP") {}

 protected:
  const char* ModuleName() const override { return "LodrinCodec.dll"; }
  const char* FunctionPrefix() const override { return "MVP_"; }
};

// The coder of one of the five formats above by type id (null for another id); the caller deletes it.
C_ClpFrameCoder* CreateClpFrameCoder(DWORD typeId);

// The common base of the frame-coded formats: the MPM container with 16-bit signed prepared samples whose
// coded ranges and silence commands go through the object's frame coder.
class C_ClpFile : public C_Pc8File {
 public:
  ~C_ClpFile() override;

  bool Open(LPCSTR path, bool prepare, bool* outFlag) override;
  bool Save(LPCSTR path) override;
  bool WriteFrames(const WORD* samples, DWORD count, const std::vector<S_MpmEventRecord>& events,
                   const std::vector<S_MpmCommand>& commands, C_MpmStream* file, C_MpmStream* scratch) override;
  void BuildHeader(BYTE* header, BYTE* frameBlock, DWORD rate, DWORD count, DWORD eventCount) override;
  bool EncodeRange(const WORD* samples, DWORD start, DWORD length, int previous, int* out,
                   const S_MpmEventRecord* events, DWORD eventCount, C_MpmStream* file,
                   C_MpmStream* scratch) override;
  bool WriteSilenceCommand(int kind, DWORD run, WORD eventWord, C_MpmStream* file) override;
  bool WriteSilenceRun(bool* pending, DWORD position, DWORD run, const S_MpmEventRecord* events, DWORD index,
                       C_MpmStream* file) override;
  // The coder's end, then the MPM end marker.
  bool WriteEnd(C_MpmStream* file) override;

  C_ClpFrameCoder* GetCoder() const { return m_coder.get(); }
  int GetMode() const { return m_coder->GetMode(); }
  DWORD GetOverhang() const { return m_coder->GetOverhang(); }

 protected:
  // Takes the coder; the type id, magic and mode are the coder's.
  explicit C_ClpFile(C_ClpFrameCoder* coder);

  std::unique_ptr<C_ClpFrameCoder> m_coder;
  // Per event record of the current save: already carried by the frame stream.
  std::vector<bool> m_eventWritten;
};

class C_Clp1File : public C_ClpFile {
 public:
  C_Clp1File();
};

class C_Clp2File : public C_ClpFile {
 public:
  C_Clp2File();
};

class C_Clp3File : public C_ClpFile {
 public:
  C_Clp3File();
};

// MCP and the formats of the outside modules: the stream ends with 0xFFFF instead of the MPM end marker.
class C_MclpFile : public C_ClpFile {
 public:
  C_MclpFile();
  bool WriteEnd(C_MpmStream* file) override;

 protected:
  explicit C_MclpFile(C_MclpFrameCoder* coder);
};

class C_MvclpFile : public C_MclpFile {
 public:
  C_MvclpFile();
};

I_WavFile* MakeClp1();
I_WavFile* MakeClp2();
I_WavFile* MakeClp3();
I_WavFile* MakeMclp();
I_WavFile* MakeMvclp();
