// The APM sound files of the K744-class chips: ".APM" ("KAPM", older "KNAP") with 4-bit ADPCM codes and
// ".AP6" ("KAP6") with 6-bit codes; beside the codes they keep the decoded stream, the coder's step-index
// trace, the prepared samples and a trailer of silence segments and action events.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "audio/formats/src_file.h"

class C_ADPCMEncDec;
class C_WavData;

constexpr DWORD APM_TYPE_ID = 5;
constexpr DWORD AP6_TYPE_ID = 14;
constexpr DWORD APM_HEADER_SIZE = 76;
constexpr WORD APM_VERSION = 0x110;
constexpr const char* APM_MAGIC = "KAPM";
constexpr const char* APM_MAGIC_NEW_OLD = "KNAP";
constexpr const char* AP6_MAGIC = "KAP6";
constexpr DWORD APM_COMMAND_BLOCK_SIZE = 24;
constexpr DWORD APM_SILENCE_BLOCK_SIZE = 16;
constexpr DWORD APM_EVENT_BLOCK_SIZE = 28;
constexpr DWORD APM_RECORD_SIZE = 8;
constexpr DWORD APM_DEFAULT_SILENCE_THRESHOLD = 1;
constexpr DWORD APM_DEFAULT_SILENCE_MIN_LENGTH = 64;

#pragma pack(push, 1)
struct S_ApmHeader {
  char magic[4];
  uint16_t version;          // 0x110
  uint16_t headerSize;       // 76
  uint16_t channels;
  uint8_t bitsPerCode;       // 4 or 6
  uint8_t zero1;
  uint16_t sampleRate;
  uint16_t cutOff;           // trunc((rate / 2) x 0.85)
  uint32_t fileSize;         // the end of the file
  uint16_t zero2;
  uint16_t startLevel;       // 0 with ADPCM flags 1 or 3, else 2048
  uint16_t bitsPerCode2;
  uint32_t codesOffset;      // 76
  uint32_t decodedCount;     // N
  uint16_t decodedBits;      // 12
  uint32_t decodedOffset;
  uint32_t decodedCount2;    // N
  uint16_t traceBits;        // 6
  uint32_t traceOffset;
  uint32_t traceCount;       // N
  uint16_t preparedBits;     // 12
  uint32_t preparedOffset;
  uint32_t preparedCount;    // M
  uint16_t trailerPresent;
  uint32_t trailerOffset;
  uint16_t silenceThreshold;
  uint16_t silenceMinLength;
  uint16_t constant3;        // 3
};
#pragma pack(pop)
static_assert(sizeof(S_ApmHeader) == APM_HEADER_SIZE, "APM header is 76 bytes on disk");

// The older APM layout: the 4-bit ADPCM codec of (12, 64).
class C_ApmFile : public C_SrcFile {
 public:
  C_ApmFile();
  ~C_ApmFile() override;

  bool Open(LPCSTR path, bool prepare, bool* outFlag) override;
  // Non-zero: the prepared samples; 0: the decoded code stream. Then the trailer, when there is one.
  bool Load(int loadArgument) override;
  bool Save(LPCSTR path) override;

  virtual std::unique_ptr<C_ADPCMEncDec> CreateCodec();
  virtual DWORD GetCodeBytes(DWORD codeCount) { return codeCount / 2; }
  // A 12-bit unsigned mono sound to encode (the caller releases it); null when the sound cannot be prepared.
  virtual C_WavData* PrepareSamples(C_WavData* sound);
  virtual bool DecodeCodes();

  const S_ApmHeader& GetHeader() const { return m_header; }
  const std::string& GetMagic() const { return m_magic; }

 protected:
  C_ApmFile(const char* magic, DWORD typeId, int bitsPerCode);
  virtual bool AcceptsMagic(const BYTE* magic) const;
  // Reads the trailer at the header's offset into the sound's segments, regions and events.
  bool ReadTrailer(const std::vector<BYTE>& file);

  std::string m_magic;
  DWORD m_classTypeId;
  int m_bitsPerCode;
  int m_preparedBits = 12;
  S_ApmHeader m_header{};
};

// The current APM layout: the analysis-by-synthesis ADPCM codec; also opens "KNAP" files.
class C_NewApmFile : public C_ApmFile {
 public:
  C_NewApmFile();
  std::unique_ptr<C_ADPCMEncDec> CreateCodec() override;
  C_WavData* PrepareSamples(C_WavData* sound) override;

 protected:
  bool AcceptsMagic(const BYTE* magic) const override;
};

// AP6: 6-bit ADPCM codes, one per byte.
class C_Apm6BitFile : public C_ApmFile {
 public:
  C_Apm6BitFile();
  std::unique_ptr<C_ADPCMEncDec> CreateCodec() override;
  DWORD GetCodeBytes(DWORD codeCount) override { return codeCount; }
};

I_WavFile* MakeApmFile();
I_WavFile* MakeNewApmFile();
I_WavFile* MakeApm6BitFile();
