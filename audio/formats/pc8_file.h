// The raw PCM sound files in the MPM container: PC8, S08, LP8, P10, P16 and S16.
#pragma once

#include "audio/formats/mpm_file.h"

constexpr DWORD PC8_TYPE_ID = 8;
constexpr DWORD S08_TYPE_ID = 39;
constexpr DWORD LP8_TYPE_ID = 21;
constexpr DWORD P10_TYPE_ID = 12;
constexpr DWORD P16_TYPE_ID = 30;
constexpr DWORD S16_TYPE_ID = 40;

// One signed byte per sample (trunc(s / 256), -128 written as -127), closed by the end marker 0x80 0 0.
class C_Pc8File : public C_MpmFile {
 public:
  C_Pc8File(DWORD typeId = PC8_TYPE_ID, const char* magic = "KPC8");

  bool Open(LPCSTR path, bool prepare, bool* outFlag) override;
  C_WavData* PrepareSamples(C_WavData* sound) override;
  bool MixDown(C_WavData* copy) override;
  bool WriteFrames(const WORD* samples, DWORD count, const std::vector<S_MpmEventRecord>& events,
                   const std::vector<S_MpmCommand>& commands, C_MpmStream* file, C_MpmStream* scratch) override;
  void BuildHeader(BYTE* header, BYTE* frameBlock, DWORD rate, DWORD count, DWORD eventCount) override;
  virtual bool WriteEndMarker(C_MpmStream* file);

  static BYTE Pc8Byte(int16_t sample);

 protected:
  // Two channels written (S08, S16): a mono sound is duplicated.
  bool m_stereo = false;
};

// Both channels interleaved, no end marker.
class C_S08File : public C_Pc8File {
 public:
  C_S08File();
  bool WriteEndMarker(C_MpmStream*) override { return true; }
  WORD PreparedChannels(WORD) override { return 2; }
};

// One companded byte per sample.
class C_Lp8File : public C_Pc8File {
 public:
  C_Lp8File();
  bool WriteFrames(const WORD* samples, DWORD count, const std::vector<S_MpmEventRecord>& events,
                   const std::vector<S_MpmCommand>& commands, C_MpmStream* file, C_MpmStream* scratch) override;

  static int8_t Compand(int16_t sample);
  static int16_t Expand(int8_t code);
};

// 10-bit samples, four in five bytes, with event markers in the stream.
class C_P10File : public C_Pc8File {
 public:
  C_P10File();
  bool WriteFrames(const WORD* samples, DWORD count, const std::vector<S_MpmEventRecord>& events,
                   const std::vector<S_MpmCommand>& commands, C_MpmStream* file, C_MpmStream* scratch) override;
};

// The 16-bit samples as they are.
class C_P16File : public C_Pc8File {
 public:
  C_P16File(DWORD typeId = P16_TYPE_ID, const char* magic = "KP16");
  bool WriteFrames(const WORD* samples, DWORD count, const std::vector<S_MpmEventRecord>& events,
                   const std::vector<S_MpmCommand>& commands, C_MpmStream* file, C_MpmStream* scratch) override;
  bool WriteEndMarker(C_MpmStream*) override { return true; }
};

// 16-bit samples of both channels interleaved.
class C_S16File : public C_P16File {
 public:
  C_S16File();
  WORD PreparedChannels(WORD) override { return 2; }
};

I_WavFile* MakePc8();
I_WavFile* MakeS08();
I_WavFile* MakeLp8();
I_WavFile* MakeP10();
I_WavFile* MakeP16();
I_WavFile* MakeS16();
