// The KMD sound file (".KMD", "KMDM") and its K784 variant KM5 (".KM5", "KMD5"): a 24-byte header and the
// MDPCM stream of one 12-bit channel packed into frames of 5-bit fields.
#pragma once

#include <cstdint>
#include <vector>

#include "audio/formats/wav_file.h"

constexpr DWORD KMD_TYPE_ID = 4;
constexpr DWORD KM5_TYPE_ID = 7;
constexpr DWORD KMD_HEADER_SIZE = 24;
constexpr WORD KMD_VERSION = 2;
constexpr const char* KMD_MAGIC = "KMDM";
constexpr const char* KM5_MAGIC = "KMD5";
constexpr int KMD_LONG_LENGTH = 63;
constexpr int KMD_SHORT_LENGTH = 15;
constexpr int KMD_INITIAL_VALUE = 2047;
constexpr DWORD KMD_DEFAULT_RATE = 6000;
constexpr DWORD KMD_LONG_FRAME_BYTES = 40;
constexpr DWORD KMD_SHORT_FRAME_BYTES = 10;

#pragma pack(push, 1)
struct S_KmdHeader {
  char magic[4];          // "KMDM" or "KMD5"
  uint16_t version;       // 2
  uint16_t headerSize;    // 24
  uint16_t channels;
  uint16_t bits;          // 12
  uint16_t codeWidth;     // 5
  uint16_t sampleRate;    // 0 means 6000
  uint16_t cutOff;        // trunc((rate / 2) x 0.85)
  uint32_t streamLength;  // codes plus the next header byte of every frame: 64 per long, 16 per short frame
  uint16_t firstControl;  // the stream's first header byte
};
#pragma pack(pop)
static_assert(sizeof(S_KmdHeader) == KMD_HEADER_SIZE, "KMD header is 24 bytes on disk");

// Packing of the MDPCM stream into frames and back.
namespace kmd_frames {
// Packs a stream (header byte, codes, header byte ... end byte) into frames; false when the stream is not
// a whole sequence of 63- and 15-code blocks. streamLength receives the header's length field.
bool Pack(const BYTE* stream, DWORD streamSize, std::vector<BYTE>& frames, DWORD& streamLength);
// Unpacks frames from the first control on into a stream of at most capacity bytes; false when a frame is
// cut short or the stream would exceed the capacity. codeCount receives the samples.
bool Unpack(const BYTE* frames, size_t size, BYTE firstControl, size_t capacity, std::vector<BYTE>& stream,
            DWORD& codeCount);
// The samples of the whole frames from the first control on (stops at control 0 or a cut-short frame).
DWORD EstimateSamples(const BYTE* frames, size_t size, BYTE firstControl);
}  // namespace kmd_frames

class C_KmdFile : public C_WavFile {
 public:
  C_KmdFile() = default;
  ~C_KmdFile() override = default;

  bool Open(LPCSTR path, bool prepare, bool* outFlag) override;
  bool Load(int loadArgument) override;
  bool Save(LPCSTR path) override;

  virtual bool OpenWithMagic(LPCSTR path, bool prepare, bool* outFlag, LPCSTR magic);
  virtual bool SaveWithMagic(LPCSTR path, LPCSTR magic);
  // The chip's correction of the 12-bit samples before encoding; none here.
  virtual void AdjustSamples(WORD* samples, DWORD count);

  const BYTE* GetHeader() const { return m_header; }

 protected:
  BYTE m_header[KMD_HEADER_SIZE] = {};
};

class C_K784KmdFile : public C_KmdFile {
 public:
  bool Open(LPCSTR path, bool prepare, bool* outFlag) override;
  bool Save(LPCSTR path) override;
  // Samples of 2048 and above are raised by 16 and held at 4095.
  void AdjustSamples(WORD* samples, DWORD count) override;
};

I_WavFile* MakeKmdFile();
I_WavFile* MakeK784KmdFile();
