// The Enhanced ADPCM container formats in the MPM layout: EAM (".EAM", "KEAM") and the shared writer of the
// family (AD4, SAM and PAM derive from it): record stream of silence runs, coded blocks and event markers.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "audio/formats/mpm_file.h"

class C_ADPCMEncDec;

constexpr DWORD EAM_TYPE_ID = 18;
constexpr WORD EAM_CODING_VARIANT = 3;
constexpr DWORD EAM_MAX_SILENCE_RUN = 4095;
constexpr DWORD EAM_SILENCE_THRESHOLD = 1;
constexpr DWORD EAM_SILENCE_MIN_LENGTH = 64;

// Record kinds in the two low bits of a record's first byte.
enum { EAM_REC_SILENCE = 0, EAM_REC_PARTIAL = 1, EAM_REC_EVENT = 2, EAM_REC_FULL = 3 };
// Segment table kinds.
enum { EAM_SEG_SOUND = 1, EAM_SEG_SILENCE = 3 };

#pragma pack(push, 1)
struct S_EamEvent {
  uint32_t position;
  uint8_t first;
  uint8_t second;
};
struct S_EamSegment {
  uint8_t kind;
  uint32_t start;
  uint32_t length;
};
#pragma pack(pop)
static_assert(sizeof(S_EamEvent) == 6, "event entry is 6 bytes");
static_assert(sizeof(S_EamSegment) == 9, "segment entry is 9 bytes");

// Silence preparation of the speech writers: the threshold and minimum length of the write parameters (else
// 1 and 64), detection when the sound has no segments, and a merge with a fresh (1, 64) detection when it had
// some, the threshold is 0 or the minimum length exceeds 64. The result goes to out; the sound keeps its own
// list as it was.
void PrepareSpeechSilence(C_WavData* sound, std::vector<std::pair<DWORD, DWORD>>& out);
// Sound records for the gaps and silence records for the segments, in order.
std::vector<S_EamSegment> BuildSpeechSegments(DWORD count, const std::vector<std::pair<DWORD, DWORD>>& silence);

class C_EamFile : public T_MpmFormatBase<C_SrcFile> {
 public:
  C_EamFile();
  ~C_EamFile() override;

  bool Save(LPCSTR path) override;
  // The whole file a save would write, in memory; false as Save.
  bool BuildFile(std::vector<BYTE>& out);

  // Codec of a sound segment and the sample preparation (the caller releases the copy).
  virtual std::unique_ptr<C_ADPCMEncDec> CreateCodec();
  virtual C_WavData* PrepareSamples(C_WavData* sound);
  virtual void ApplyLevelProcessing(WORD* samples, DWORD words);

  // The writer's steps, in slot order.
  virtual void BeforeEncode(C_ADPCMEncDec* codec);
  virtual void AfterEncode(C_ADPCMEncDec* codec);
  virtual void BuildHeader(BYTE* header, BYTE* frameBlock, DWORD rate, DWORD count, DWORD eventCount);
  virtual bool WriteFrames(const WORD* samples, DWORD count, const std::vector<S_EamEvent>& events,
                           const std::vector<S_EamSegment>& segments, C_MpmStream* file, C_MpmStream* scratch);
  virtual bool WriteSoundSegment(DWORD first, DWORD count);
  virtual bool WriteSilenceSegment(DWORD first, DWORD count);
  // Event i: position, marker value (first << 8 | (second & 0x3F) << 2), present flag.
  virtual bool GetEvent(size_t index, DWORD* position, WORD* marker, bool* present);
  virtual bool WriteFullBlocks(const BYTE* record, int blocks, const WORD* decoded, const BYTE* steps);
  virtual bool WritePartialBlock(const BYTE* record, int codes, const WORD* decoded, const BYTE* steps);
  virtual bool WriteEventMarker(const S_EamEvent& event, const WORD* frame);
  virtual bool WriteSilenceRecords(DWORD count);
  virtual bool WriteEnd();
  // Codes samples [first, first + count); with an event the last one goes into the event's marker.
  virtual bool EncodeSegment(DWORD first, DWORD count, const S_EamEvent* event, DWORD flags);
  virtual bool WriteSilentEventMarker(const S_EamEvent& event);

  int GetSampleBits() const { return m_sampleBits; }
  WORD GetChannelCount() const { return m_channels; }

 protected:
  C_EamFile(const char* magic, DWORD typeId, int sampleBits, WORD channels, int blockHeaderBytes);
  WORD PreparedChannels(WORD headerChannels) override { return headerChannels; }

  // The reconstruction and the held value(s) of silence.
  void PutReconstruction(const WORD* values, size_t n);
  void PutHeld(DWORD count);
  // The mid level the chip holds in silence after an event marker, at the format's width.
  WORD SilentMarkerValue() const { return static_cast<WORD>(1u << (m_sampleBits - 1)); }

  int m_sampleBits;
  WORD m_channels;
  int m_blockHeaderBytes;  // frame header bytes of the codec (1 EAM, 2 E2A)
  WORD m_codingWidth = 5;
  DWORD m_endBytes = 2;

  // State of the current save.
  std::unique_ptr<C_ADPCMEncDec> m_codec;
  const WORD* m_curSamples = nullptr;
  DWORD m_curCount = 0;
  DWORD m_lastIndex = 0;
  const std::vector<S_EamEvent>* m_curEvents = nullptr;
  std::vector<std::pair<DWORD, DWORD>> m_curSilence;
  C_MpmStream* m_file = nullptr;
  C_MpmStream* m_scratch = nullptr;
  WORD m_held[2] = {2047, 2047};
};

I_WavFile* MakeEamFile();
