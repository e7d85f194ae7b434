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
#include "outside/orvane/mdm_raw_writer.h"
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
           orvane::EncodeMdmRaw(reinterpret_cast<const int16_t*>(data->GetData()), count,
                                data->GetWavInfo()->GetSampleRate(), bytes);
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
