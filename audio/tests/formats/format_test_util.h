// Helpers of the WAVE, factory and chip-file tests: sounds made in memory and files opened through the factory.
#pragma once

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "audio/formats/wav_file_format.h"
#include "audio/wav_data.h"
#include "audio/formats/wav_file.h"

namespace format_test {

// A sound that the caller releases.
inline C_WavData* MakeSound(DWORD rate, WORD channels, WORD bits, WORD container, BOOL isSigned,
                            const std::vector<BYTE>& bytes) {
  C_WavData* d = new C_WavData();
  d->SetData(bytes.data(), static_cast<DWORD>(bytes.size()));
  d->SetFormat(rate, static_cast<DWORD>(bytes.size()), channels, bits, container, isSigned);
  return d;
}

inline std::vector<BYTE> Words(const std::vector<int>& values) {
  std::vector<BYTE> b;
  for (int v : values) {
    b.push_back(static_cast<BYTE>(v));
    b.push_back(static_cast<BYTE>(v >> 8));
  }
  return b;
}

inline std::vector<int16_t> AsInt16(const BYTE* data, DWORD bytes) {
  std::vector<int16_t> v(bytes / 2);
  if (bytes) std::memcpy(v.data(), data, v.size() * 2);
  return v;
}

// Releases a file object from the factory when the test ends.
struct FileDeleter {
  void operator()(I_WavFile* f) const {
    if (f) f->Release();
  }
};
using FilePtr = std::unique_ptr<I_WavFile, FileDeleter>;

inline FilePtr OpenThroughFactory(const std::string& path, int loadFlag = 1) {
  C_WavFileFormat factory;
  return FilePtr(factory.Open(path.c_str(), loadFlag, 1));
}

struct SoundDeleter {
  void operator()(C_WavData* d) const {
    if (d) d->Release();
  }
};
using SoundPtr = std::unique_ptr<C_WavData, SoundDeleter>;

}  // namespace format_test
