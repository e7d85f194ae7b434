// The MPM container (chip byte stream, reconstruction, prepared samples, events, silence) and the MPM sound file.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "audio/byte_order.h"
#include "audio/codecs/mdpcm_enc_dec.h"
#include "audio/codecs/mf_pwm_handler.h"
#include "audio/event_word.h"
#include "audio/formats/src_file.h"
#include "audio/wav_data.h"

constexpr DWORD MPM_TYPE_ID = 6;
constexpr DWORD MPM_HEADER_SIZE = 62;
constexpr DWORD MPM_FRAME_BLOCK_SIZE = 14;
constexpr DWORD MPM_FRAME_STREAM_OFFSET = MPM_HEADER_SIZE + MPM_FRAME_BLOCK_SIZE;  // 76
constexpr DWORD MPM_EVENT_BLOCK_SIZE = 14;
constexpr DWORD MPM_EVENT_RECORD_SIZE = 6;
constexpr DWORD MPM_SILENCE_BLOCK_SIZE = 16;
constexpr DWORD MPM_SILENCE_RECORD_SIZE = 8;
constexpr DWORD MPM_SCRATCH_HEADER_SIZE = 22;
constexpr WORD MPM_FORMAT_VERSION = 0x110;
constexpr int MPM_START_VALUE = 2047;

// Header field offsets.
namespace mpm_header {
constexpr int kMagic = 0, kVersion = 4, kHeaderSize = 6, kChannels = 8, kCodingWidth = 10, kRate = 12,
              kCutOff = 14, kSilenceOffset = 16, kEventOffset = 20, kEventPartSize = 24, kFrameOffset = 28,
              kFramePartSize = 32, kReconBits = 36, kPreparedOffset = 38, kSampleCount = 42, kPreparedBits = 46,
              kReconOffset = 48, kReconCount = 52, kSilenceThreshold = 56, kSilenceLength = 58, kVariant = 60;
}
// Field offsets of the frame block ("MFRM") and of the silence block ("KSIL").
namespace mpm_frame_block {
constexpr int kSize = 4, kStreamOffset = 6, kStreamLength = 10;
}
namespace mpm_silence_block {
constexpr int kSize = 4, kRecordSize = 6, kFirstRecord = 8, kCount = 12;
}

// Frame kinds of the stream (the byte written for each comes from GetKindCode).
enum {
  MPM_KIND_END = 0,
  MPM_KIND_SILENCE = 1,
  MPM_KIND_SILENCE_EVENT = 2,
  MPM_KIND_RAW = 3,
  MPM_KIND_RAW_EVENT = 4,
  MPM_KIND_SHORT = 5,
  MPM_KIND_SHORT_EVENT = 6,
  MPM_KIND_LONG = 7,
  MPM_KIND_LONG_EVENT = 8,
};

// Commands of the writer's command list.
enum { MPM_CMD_CODE = 1, MPM_CMD_RAW = 2, MPM_CMD_SILENCE = 3 };

// The "Wrong Converting Method" box: source name and number.
constexpr const char* MPM_METHOD_ERROR_TEXT = "Wrong Converting Method:%d(%s:%d)";

#pragma pack(push, 1)
// An event record as stored in the event block.
struct S_MpmEventRecord {
  uint32_t position;
  uint8_t first;
  uint8_t second;
};
// A command of the writer's list (9 bytes).
struct S_MpmCommand {
  uint8_t kind;
  uint32_t start;
  uint32_t length;
};
#pragma pack(pop)
static_assert(sizeof(S_MpmEventRecord) == MPM_EVENT_RECORD_SIZE, "event record is 6 bytes");
static_assert(sizeof(S_MpmCommand) == 9, "command is 9 bytes");

// Reading of every MPM-family container: header check, prepared samples or reconstruction, events, silence.
template <class Base>
class T_MpmFormatBase : public Base {
 public:
  T_MpmFormatBase(const char* magic, DWORD typeId, DWORD codecKind);

  bool Open(LPCSTR path, bool prepare, bool* outFlag) override;
  // Non-zero: the prepared samples; 0: the reconstruction. Then the events and the silence segments.
  bool Load(int loadArgument) override;
  virtual bool LoadReconstruction();
  // The channels of the prepared samples and the reconstruction of a file whose header gives these.
  virtual WORD PreparedChannels(WORD headerChannels) { return headerChannels; }

  const char* GetMagic() const { return m_magic; }
  const BYTE* GetHeader() const { return m_header; }

 protected:
  bool LoadEventsAndSilence();

  char m_magic[5] = {};
  DWORD m_classTypeId;
  DWORD m_classCodecKind;
  BYTE m_header[MPM_HEADER_SIZE] = {};
  LONG m_openedLength = -1;
};

// The in-memory stand-ins for the output file and the scratch file of a save: bytes appended in order.
typedef LeWriter C_MpmStream;

// Writing: the frame-writing framework; derived formats replace the operations that differ.
class C_MpmFile : public T_MpmFormatBase<C_SrcFile> {
 public:
  explicit C_MpmFile(const char* magic = "KMPM", int codecGuard = 1);
  ~C_MpmFile() override;

  bool Save(LPCSTR path) override;

  // The writer's steps, in slot order.
  virtual std::unique_ptr<C_MDPCMEncDec> CreateCodec();
  virtual bool WriteScratchHeader(C_MpmStream* scratch, DWORD rate, DWORD count);
  // A converted copy (the caller releases it), or null.
  virtual C_WavData* PrepareSamples(C_WavData* sound);
  virtual bool MixDown(C_WavData* copy);
  virtual bool WriteFrames(const WORD* samples, DWORD count, const std::vector<S_MpmEventRecord>& events,
                           const std::vector<S_MpmCommand>& commands, C_MpmStream* file, C_MpmStream* scratch);
  virtual void BuildHeader(BYTE* header, BYTE* frameBlock, DWORD rate, DWORD count, DWORD eventCount);
  virtual bool EncodeRange(const WORD* samples, DWORD start, DWORD length, int previous, int* out,
                           const S_MpmEventRecord* events, DWORD eventCount, C_MpmStream* file, C_MpmStream* scratch);
  // The index-th record; flag tells whether it lies in [rangeStart, rangeEnd].
  virtual bool GetEvent(const S_MpmEventRecord* events, DWORD count, DWORD index, DWORD rangeStart, DWORD rangeEnd,
                        DWORD* position, WORD* word, bool* flag);
  virtual int GetFrameStartValue(const WORD* reconstruction, int index, int defaultValue);
  virtual BYTE GetKindCode(int kind);
  virtual DWORD GetMaxRawRun();
  virtual int GetFrameLength(int kind);
  // block: the codec's block bytes after its header byte.
  virtual bool WriteCodedFrame(const BYTE* block, int startValue, int tableIndex, int kind, int groups,
                               bool withEvent, WORD eventWord, C_MpmStream* file);
  virtual bool WriteRawFrame(const WORD* samples, DWORD index, DWORD count, int kind, WORD eventWord,
                             C_MpmStream* file, C_MpmStream* scratch);
  virtual bool WriteSilenceCommand(int kind, DWORD run, WORD eventWord, C_MpmStream* file);
  virtual bool WriteEnd(C_MpmStream* file);
  virtual bool WriteCodedFrames(const WORD* samples, DWORD start, DWORD count, int previous, int* out,
                                WORD eventWord, int paddingMode, bool withEvent, C_MpmStream* file,
                                C_MpmStream* scratch);
  virtual bool WriteRawRange(const WORD* samples, DWORD start, DWORD length, int previous, int* out,
                             bool withEvent, DWORD eventOffset, WORD eventWord, C_MpmStream* file,
                             C_MpmStream* scratch);
  virtual bool WriteSilenceRun(bool* pending, DWORD position, DWORD run, const S_MpmEventRecord* events,
                               DWORD index, C_MpmStream* file);

  // The whole file a save would write, in memory (Save writes it atomically); false as Save.
  bool BuildFile(std::vector<BYTE>& out);
  // The event records of the save's event method (for the derived formats and tests); an unknown method
  // fails. Formats with their own handling of other methods replace it.
  virtual bool MakeEventRecords(C_WavData* sound, std::vector<S_MpmEventRecord>& out);
  static std::vector<S_MpmCommand> BuildCommands(DWORD count, const std::vector<std::pair<DWORD, DWORD>>& segments,
                                                 bool rawFrames);

  int GetLongLength() const { return m_longLength; }
  int GetShortLength() const { return m_shortLength; }

 protected:
  // A family member that reports another type id and codec kind after Open.
  C_MpmFile(const char* magic, int codecGuard, DWORD typeId, DWORD codecKind);

  // The codec's stream of count samples from start (positions past the end of the array repeat nothing:
  // the caller passes a buffer long enough); false when the codec fails.
  bool EncodeWithCodec(const WORD* samples, DWORD count, int previous, int paddingMode, std::vector<BYTE>& stream,
                       std::vector<WORD>& decoded);
  // Length in bytes of a block of the codec's stream (header byte included).
  virtual DWORD CodecBlockBytes(BYTE header) const;
  // The whole-block multiple of n: long x (n div long) + short x ((n mod long) div short).
  DWORD WholeBlocks(DWORD n) const;
  // Writes a silence range [start, start + length) cut at the events inside it.
  bool WriteSilenceRange(DWORD start, DWORD length, int value, C_MpmStream* file, C_MpmStream* scratch);
  // A sample of the current save's array, the last one for positions beyond it.
  WORD SampleAt(DWORD index) const;
  // The reconstruction of a silent run of length samples after the value.
  virtual void PutSilence(C_MpmStream* scratch, int value, DWORD length);
  static void PutWords(C_MpmStream* scratch, const WORD* words, size_t n);
  static void PutWordRun(C_MpmStream* scratch, WORD value, size_t n);

  // Class settings (derived formats change them in their constructors).
  DWORD m_typeIdToReport = MPM_TYPE_ID;
  int m_longLength = 64;
  int m_shortLength = 16;
  bool m_eventOnFirstBlock = false;  // MPM: the last block of a coded part carries the event
  DWORD m_alignment = 1;
  int m_startValue = MPM_START_VALUE;
  WORD m_channelsWritten = 1;
  DWORD m_longestSilence = 65535;
  int m_codecGuard;
  WORD m_codingWidth = 5;
  int m_codecBits = 16;
  int m_nveFormat = 1;  // the level processing's sample format: 12-bit unsigned

  // State of the current save.
  std::unique_ptr<C_MDPCMEncDec> m_codec;
  DWORD m_carry = 0;
  DWORD m_samplePosition = 0;
  DWORD m_lastIndex = 0;
  DWORD m_bytePosition = 0;
  const WORD* m_curSamples = nullptr;
  DWORD m_curCount = 0;
  const std::vector<S_MpmEventRecord>* m_curEvents = nullptr;
  size_t m_scratchHead = 0;
  bool m_rawCommand = false;
  C_MFPwmHandler m_pwm;
};

I_WavFile* MakeMpmFile();

// The trailer of every file of the family: the command block of event records (position and two
// code bytes each), then the silence block of first/last sample pairs.
template <class Events, class Segments>
void WriteMpmTrailer(C_MpmStream& file, DWORD eventOffset, const Events& events, DWORD silenceOffset,
                     const Segments& segments) {
  file.Bytes("MCMD", 4);
  file.U16(MPM_EVENT_BLOCK_SIZE);
  file.U32(eventOffset + MPM_EVENT_BLOCK_SIZE);
  file.U32(static_cast<uint32_t>(events.size()));
  for (const auto& ev : events) {
    file.U32(ev.position);
    file.U8(ev.first);
    file.U8(ev.second);
  }
  file.Bytes("KSIL", 4);
  file.U16(MPM_SILENCE_BLOCK_SIZE);
  file.U16(MPM_SILENCE_RECORD_SIZE);
  file.U32(silenceOffset + MPM_SILENCE_BLOCK_SIZE);
  file.U32(static_cast<uint32_t>(segments.size()));
  for (const auto& [first, last] : segments) {
    file.U32(first);
    file.U32(last);
  }
}
