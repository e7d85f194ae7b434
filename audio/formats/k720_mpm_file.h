// The K720 and Q720H speech formats: 16-bit command and data words in the MPM container. 20M (".20M", "K20M")
// carries KQ free-frame MDPCM code pairs; 20P, 20R, Q20P and Q20R carry 9-bit raw samples.
#pragma once

#include <memory>
#include <vector>

#include "audio/formats/mpm_file.h"

class C_KQMdpcmCodecFreeFrameSize;

constexpr DWORD K20M_TYPE_ID = 43;
constexpr DWORD K20P_TYPE_ID = 44;
constexpr DWORD K20R_TYPE_ID = 49;
constexpr DWORD Q20P_TYPE_ID = 57;
constexpr DWORD Q20R_TYPE_ID = 58;

// Command words.
constexpr WORD K720_REPEAT = 0x0201;
constexpr WORD K720_TABLE_EVENT = 0x0202;
constexpr WORD K720_PWM_EVENT_1 = 0x0204;
constexpr WORD K720_END = 0x0208;
constexpr WORD K720_MODE = 0x0210;
constexpr WORD Q720H_TABLE_EVENT = 0x0227;
constexpr WORD Q720H_REPEAT = 0x0237;
constexpr WORD Q720H_END = 0x023F;
constexpr WORD K720_RAW_MID = 0x0100;  // the data word of a mid-level sample

constexpr const char* K720_METHOD_WARNING = "An unexpected convert format %d found. Use normal way instead. (%s:%d)";

// The code word of an event's first number; false for the refused numbers 36..217.
bool K720EventCode(int a, bool q720h, WORD* code);

class C_K720MpmFile : public C_MpmFile {
 public:
  enum E_Variant { V_20M, V_20P, V_20R, V_Q20P, V_Q20R };

  C_K720MpmFile();
  ~C_K720MpmFile() override;

  bool Save(LPCSTR path) override;
  // Methods 1 and 2 as in the container; any other method keeps the action events, which WriteEvent then
  // writes in the table form after its warning.
  bool MakeEventRecords(C_WavData* sound, std::vector<S_MpmEventRecord>& out) override;
  void BuildHeader(BYTE* header, BYTE* frameBlock, DWORD rate, DWORD count, DWORD eventCount) override;
  bool WriteFrames(const WORD* samples, DWORD count, const std::vector<S_MpmEventRecord>& events,
                   const std::vector<S_MpmCommand>& commands, C_MpmStream* file, C_MpmStream* scratch) override;
  bool EncodeRange(const WORD* samples, DWORD start, DWORD length, int previous, int* out,
                   const S_MpmEventRecord* events, DWORD eventCount, C_MpmStream* file, C_MpmStream* scratch) override;
  bool WriteRawRange(const WORD* samples, DWORD start, DWORD length, int previous, int* out, bool withEvent,
                     DWORD eventOffset, WORD eventWord, C_MpmStream* file, C_MpmStream* scratch) override;
  bool WriteSilenceRun(bool* pending, DWORD position, DWORD run, const S_MpmEventRecord* events, DWORD index,
                       C_MpmStream* file) override;
  bool WriteEnd(C_MpmStream* file) override;

  // kind 1 plain, 2 with the event of the given index.
  virtual bool WriteSilence(int kind, DWORD count, const S_MpmEventRecord* event, C_MpmStream* file,
                            DWORD eventIndex);
  virtual bool WriteEvent(BYTE a, BYTE b, C_MpmStream* file, DWORD eventIndex);
  virtual bool WriteTableEvent(BYTE a, BYTE b, C_MpmStream* file);
  virtual bool WritePwmEvent(BYTE a, BYTE b, C_MpmStream* file, DWORD eventIndex);

  E_Variant GetVariant() const { return m_variant; }

 protected:
  C_K720MpmFile(const char* magic, DWORD typeId, E_Variant variant);
  bool IsRaw() const { return m_variant != V_20M; }
  bool IsQ720H() const { return m_variant == V_Q20P || m_variant == V_Q20R; }
  bool IsFramed() const { return m_variant == V_20R || m_variant == V_Q20R; }
  // The handler's entry for event record i: kind 0 or 1 with its flags; false for a pass-through event.
  bool PwmEntry(DWORD index, int* kind, DWORD* x, DWORD* y) const;
  bool TakesEvent(const S_MpmEventRecord& e, DWORD index) const;
  bool Encode20M(const WORD* samples, DWORD start, DWORD length, const S_MpmEventRecord* events, DWORD eventCount,
                 C_MpmStream* file, C_MpmStream* scratch);
  bool EncodeRaw(const WORD* samples, DWORD start, DWORD length, const S_MpmEventRecord* events, DWORD eventCount,
                 C_MpmStream* file, C_MpmStream* scratch);
  void WriteRawSamples(const WORD* samples, DWORD first, DWORD end, C_MpmStream* file, C_MpmStream* scratch);

  E_Variant m_variant;
  std::unique_ptr<C_KQMdpcmCodecFreeFrameSize> m_kqCodec;
  BYTE m_mode = 255;
  WORD m_heldWord;
  bool m_soundStarted = false;
  bool m_silenceStarted = false;  // Q20R's own flag for its silence writer
  bool m_skipNextTableEvent;
  bool m_methodTwo = false;
};

class C_K720PcmFile : public C_K720MpmFile {
 public:
  C_K720PcmFile() : C_K720MpmFile("K20P", K20P_TYPE_ID, V_20P) {}
};
class C_K720PcrFile : public C_K720MpmFile {
 public:
  C_K720PcrFile() : C_K720MpmFile("K20R", K20R_TYPE_ID, V_20R) {}
};
class C_Q720HPcmFile : public C_K720MpmFile {
 public:
  C_Q720HPcmFile() : C_K720MpmFile("Q20P", Q20P_TYPE_ID, V_Q20P) {}
};
class C_Q720HPcrFile : public C_K720MpmFile {
 public:
  C_Q720HPcrFile() : C_K720MpmFile("Q20R", Q20R_TYPE_ID, V_Q20R) {}
};

I_WavFile* MakeK720MpmFile();
I_WavFile* MakeK720PcmFile();
I_WavFile* MakeK720PcrFile();
I_WavFile* MakeQ720HPcmFile();
I_WavFile* MakeQ720HPcrFile();
