// Tamberel stand-in: hands out empty PCM objects for the editor's player and decodes the tool set's
// .rbf binaries through the audio library's chip-format decoders into 16-bit signed PCM with events.
#include <cstdio>
#include <new>
#include <vector>

#include "audio/codecs/rbf_decoder.h"
#include "lumetra/emulation/pcm_data.h"
#include "platform/core/wintypes.h"

namespace {

bool ReadAll(const char* path, std::vector<BYTE>& bytes) {
  FILE* f = std::fopen(path, "rb");
  if (!f) return false;
  bytes.clear();
  BYTE buffer[1 << 14];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) bytes.insert(bytes.end(), buffer, buffer + n);
  const bool ok = !std::ferror(f);
  std::fclose(f);
  return ok;
}

}  // namespace

TOOLSET_EXPORT int CreatePCMObject(I_PCMData** out) {
  if (!out) return 0;
  *out = new (std::nothrow) C_PCMData();
  return *out ? 1 : 0;
}

// timing: the chip's output-step period in milliseconds; the events carry their own sample
// positions, so it only has to be a usable period.
TOOLSET_EXPORT int DecodeRbfToPCM(const char* rbf, I_PCMData** out, double timing) {
  if (!out) return 0;
  *out = nullptr;
  if (!rbf || !(timing > 0)) return 0;
  std::vector<BYTE> file, samples;
  std::vector<S_RbfEvent> events;
  WORD rate = 0, bits = 0;
  DWORD flag = 0;
  if (!ReadAll(rbf, file) || !C_RBFDecoder::DecodeBytes(file, samples, events, rate, bits, flag)) return 0;
  if (rate == 0 || bits == 0 || bits > 16 || samples.size() > 0x7FFFFFFFu) return 0;
  auto* pcm = new (std::nothrow) C_PCMData();
  if (!pcm) return 0;
  // The decoders give offset-binary words of the coding's width in 16-bit containers.
  WAVEFORMATEX f{};
  f.wFormatTag = WAVE_FORMAT_PCM;
  f.nChannels = 1;
  f.nSamplesPerSec = rate;
  f.wBitsPerSample = bits;
  f.nBlockAlign = 2;
  f.nAvgBytesPerSec = 2u * rate;
  pcm->SetFormat(&f);
  pcm->SetSigned(0);
  pcm->SetData(samples.data(), static_cast<unsigned>(samples.size()));
  pcm->ConvertSamples(16, 1);
  for (const S_RbfEvent& e : events)
    pcm->Events().Append(static_cast<int32_t>(e.position), static_cast<int32_t>(e.a), static_cast<int32_t>(e.b));
  *out = pcm;
  return 1;
}
