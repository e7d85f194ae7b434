// The KAM sound file (".KAM", "KADM"): a 22-byte header and the 4-bit ADPCM codes of one 12-bit channel.
#pragma once

#include <cstdint>

#include "audio/formats/wav_file.h"

constexpr DWORD KAM_TYPE_ID = 3;
constexpr DWORD KAM_HEADER_SIZE = 22;
constexpr WORD KAM_VERSION = 101;
constexpr const char* KAM_MAGIC = "KADM";

#pragma pack(push, 1)
struct S_KamHeader {
  char magic[4];         // "KADM"
  uint16_t version;      // 101
  uint16_t headerSize;   // 22
  uint16_t channels;
  uint16_t bits;         // 12
  uint16_t codeBits;     // 4
  uint16_t sampleRate;
  uint16_t cutOff;       // trunc((rate / 2) x 0.85)
  uint32_t codeCount;    // 2 x the code bytes that follow
};
#pragma pack(pop)
static_assert(sizeof(S_KamHeader) == KAM_HEADER_SIZE, "KAM header is 22 bytes on disk");

class C_KamFile : public C_WavFile {
 public:
  C_KamFile() = default;
  ~C_KamFile() override = default;

  bool Open(LPCSTR path, bool prepare, bool* outFlag) override;
  bool Load(int loadArgument) override;
  bool Save(LPCSTR path) override;
};

I_WavFile* MakeKamFile();
