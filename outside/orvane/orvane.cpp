// Orvane stand-in: ConvertWIOToRBF reads the sound of a .wio (or any sound file the audio library
// opens), mixes it to one channel and writes an MDM binary of its samples at 8 bits of precision in
// raw blocks, which the audio library's decoders read back. Every call is appended to $ORVANE_LOG.
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "audio/formats/wav_file_format.h"
#include "audio/wav_data.h"
#include "audio/wav_info.h"
#include "lumetra/model/emulator_interfaces.h"
#include "platform/core/wintypes.h"

namespace {

void Log(const char* format, ...) {
  const char* path = std::getenv("ORVANE_LOG");
  if (!path || !*path) return;
  FILE* f = std::fopen(path, "a");
  if (!f) return;
  va_list args;
  va_start(args, format);
  std::vfprintf(f, format, args);
  va_end(args);
  std::fputc('\n', f);
  std::fclose(f);
}

constexpr BYTE kRawBlock = 6;
constexpr BYTE kEnd = 255;
constexpr size_t kRawRun = 255;  // samples after a block's first one

// 16-bit signed to the top 8 bits of the coding's 12-bit offset-binary words.
BYTE Coded(int16_t s) { return static_cast<BYTE>((s >> 8) + 128); }

bool Encode(const int16_t* samples, size_t count, DWORD rate, std::vector<BYTE>& out) {
  if (rate == 0 || rate > 0xFFFF) return false;
  out = {'K', 'M', 'd', 'M', static_cast<BYTE>(rate & 0xFF), static_cast<BYTE>(rate >> 8)};
  for (size_t at = 0; at < count;) {
    const size_t run = count - at - 1 < kRawRun ? count - at - 1 : kRawRun;
    out.push_back(kRawBlock);
    out.push_back(Coded(samples[at]));
    out.push_back(static_cast<BYTE>(run));
    for (size_t i = 1; i <= run; ++i) out.push_back(Coded(samples[at + i]));
    at += run + 1;
  }
  out.push_back(kEnd);
  return true;
}

}  // namespace

TOOLSET_EXPORT int ConvertWIOToRBF(const char* wio, const char* rbf, const char* chip, int zero, void* chipObject,
                                   void* settings, int fileType) {
  Log("ConvertWIOToRBF %s %s %s %d %s %s %d", wio ? wio : "", rbf ? rbf : "", chip ? chip : "", zero,
      chipObject ? "chip" : "none", settings ? "settings" : "none", fileType);
  if (!wio || !rbf) return 0;
  C_WavFileFormat factory;
  I_WavFile* file = factory.Open(wio, 1, 1);
  if (!file) return 0;
  std::vector<BYTE> bytes;
  bool ok = false;
  if (C_WavData* data = file->GetData()) {
    data->MixToMono();
    if (data->ConvertInPlace(16, 16, TRUE, nullptr) && data->GetWavInfo() && data->GetData()) {
      const DWORD count = data->GetWavInfo()->GetSampleCount();
      ok = count > 0 &&
           Encode(reinterpret_cast<const int16_t*>(data->GetData()), count, data->GetWavInfo()->GetSampleRate(), bytes);
    }
  }
  file->Release();
  if (!ok) return 0;
  FILE* f = std::fopen(rbf, "wb");
  if (!f) return 0;
  ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  ok = std::fclose(f) == 0 && ok;
  if (!ok) std::remove(rbf);
  return ok ? 1 : 0;
}
