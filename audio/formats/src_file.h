// The source sound file (".SRC", "KPCM"): a 22-byte header and 12-bit samples in 16-bit words; also scrambled.
#pragma once

#include <cstdint>

#include "audio/byte_order.h"
#include "audio/formats/wav_file.h"

constexpr DWORD SRC_TYPE_PLAIN = 1;
constexpr DWORD SRC_TYPE_SCRAMBLED = 13;
constexpr DWORD SRC_HEADER_SIZE = 22;
constexpr WORD SRC_FLAGS_PLAIN = 4;
constexpr WORD SRC_FLAGS_SCRAMBLED = 0x84;

#pragma pack(push, 1)
struct S_SrcHeader {
  char magic[4];        // "KPCM"
  uint16_t version;     // 1
  uint16_t headerSize;  // 22
  uint16_t channels;
  uint16_t bits;        // 12
  uint16_t flags;       // 4, or 0x84 when scrambled
  uint16_t sampleRate;
  uint16_t cutOff;      // trunc((rate / 2) x 0.85)
  uint32_t sampleCount;
};
#pragma pack(pop)
static_assert(sizeof(S_SrcHeader) == SRC_HEADER_SIZE, "source header is 22 bytes on disk");

// The header of a 12-bit source sound of count sample words: "KPCM", version 1, the cut-off of the rate.
S_SrcHeader MakeSrcHeader(WORD channels, WORD flags, DWORD rate, DWORD count);
// The header's fields in file order, little-endian; reading needs SRC_HEADER_SIZE bytes.
S_SrcHeader ReadSrcHeader(const BYTE* raw);
void WriteSrcHeader(LeWriter& w, const S_SrcHeader& h);

// The byte substitution of the scrambled variant: b -> (multiplier x b + addend) mod 256. The two constants
// come from the setting "TOOLSET_SRC_SCRAMBLE" ("multiplier,addend", decimal or 0x hex; the multiplier odd),
// by default 0x9D,0x5A.
class C_SrcScrambler {
 public:
  C_SrcScrambler();
  C_SrcScrambler(BYTE multiplier, BYTE addend);
  BYTE Scramble(BYTE b) const { return m_forward[b]; }
  BYTE Unscramble(BYTE s) const { return m_inverse[s]; }
  BYTE GetMultiplier() const { return m_multiplier; }
  BYTE GetAddend() const { return m_addend; }

 private:
  void Build();
  BYTE m_multiplier;
  BYTE m_addend;
  BYTE m_forward[256];
  BYTE m_inverse[256];
};

class C_SrcFile : public C_WavFile {
 public:
  C_SrcFile() = default;
  ~C_SrcFile() override = default;

  // outFlag receives the scrambled flag.
  bool Open(LPCSTR path, bool prepare, bool* outFlag) override;
  // Reads the data size / 2 words from the data offset (also the loading step of the container formats).
  bool Load(int loadArgument) override;
  bool Save(LPCSTR path) override;
  virtual bool IsScrambled() { return false; }
};

class C_EnSrcFile : public C_SrcFile {
 public:
  bool IsScrambled() override { return true; }
};

I_WavFile* MakeSrcFile();
int WriteSrcFile(C_WavData* sound, LPCSTR path);
int WriteEnSrcFile(C_WavData* sound, LPCSTR path);  // scrambled
