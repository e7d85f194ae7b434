// IMA/DVI ADPCM block decoding: per-channel header, then groups of eight codes per channel.
#include "audio/codecs/dvi_adpcm_codec.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "audio/byte_order.h"
#include "audio/codecs/wave_adpcm_tables.h"
#include "audio/codecs/wav_file_codec_info.h"

namespace {

// Per step index and code: the signed difference and the next step index (from the published tables).
struct S_ImaTables {
  int16_t diff[89][16];
  uint8_t next[89][16];
  S_ImaTables() {
    for (int index = 0; index < 89; ++index) {
      const int step = kImaStepTable[static_cast<size_t>(index)];
      for (int code = 0; code < 16; ++code) {
        int d = step >> 3;
        if (code & 4) d += step;
        if (code & 2) d += step >> 1;
        if (code & 1) d += step >> 2;
        diff[index][code] = static_cast<int16_t>((code & 8) ? -d : d);
        next[index][code] = static_cast<uint8_t>(std::clamp(index + kImaIndexTable[static_cast<size_t>(code)], 0, 88));
      }
    }
  }
};
const S_ImaTables kIma;

constexpr DWORD kMaxImaChannels = 16;

inline void Store(BYTE* out, int v) {
  const int16_t s = static_cast<int16_t>(v);
  std::memcpy(out, &s, 2);
}

inline int NextSample(int code, int& value, int& index) {
  value = std::clamp(value + kIma.diff[index][code], -32768, 32767);
  index = kIma.next[index][code];
  return value;
}

// Decodes frames after the header frame; each group holds 4 bytes (8 codes, low nibble first) per channel.
// kChannels 0 means a channel count known only at run time.
template <DWORD kChannels>
void DecodeGroups(const BYTE* codes, BYTE* out, DWORD frames, int* value, int* index, DWORD channels) {
  const DWORD n = kChannels ? kChannels : channels;
  uint32_t words[kMaxImaChannels];
  for (DWORD frame = 0; frame < frames; frame += 8, codes += 4 * n) {
    for (DWORD ch = 0; ch < n; ++ch) words[ch] = LeReader::U32At(codes + 4 * ch);
    const DWORD inGroup = std::min<DWORD>(8, frames - frame);
    for (DWORD k = 0; k < inGroup; ++k) {
      for (DWORD ch = 0; ch < n; ++ch, out += 2) {
        Store(out, NextSample(static_cast<int>((words[ch] >> (4 * k)) & 15), value[ch], index[ch]));
      }
    }
  }
}

}  // namespace

int C_DVIADPCMCodec::DecodeBlock(const C_WavFileCodecInfo& record, const BYTE* block, BYTE* output,
                                 DWORD blockBytes, DWORD outputBytes, DWORD* written) {
  if (written) *written = 0;
  const DWORD channels = record.GetChannels();
  if (channels == 0 || blockBytes < 4 * channels) return 1;
  const DWORD stride = 2 * channels;
  const DWORD capacityFrames = outputBytes / stride;
  if (capacityFrames == 0) return 1;
  const DWORD perBlock = record.GetSamplesPerBlock();
  DWORD groups = perBlock ? (perBlock - 1) / 8 : 0;
  groups = std::min(groups, (blockBytes - 4 * channels) / (4 * channels));
  // Frames after the header frame that fit the output.
  const DWORD frames = std::min(8 * groups, capacityFrames - 1);

  int value[kMaxImaChannels], index[kMaxImaChannels];
  if (channels > kMaxImaChannels) return 1;
  for (DWORD ch = 0; ch < channels; ++ch) {
    const BYTE* h = block + 4 * ch;
    value[ch] = LeReader::I16At(h);
    // A step index beyond the table is taken as 0, as other readers do.
    index[ch] = h[2] > 88 ? 0 : h[2];
    Store(output + 2 * ch, value[ch]);
  }
  // Group by group, channels side by side, so the channels' independent chains overlap.
  if (channels == 1)
    DecodeGroups<1>(block + 4, output + stride, frames, value, index, 1);
  else if (channels == 2)
    DecodeGroups<2>(block + 8, output + stride, frames, value, index, 2);
  else
    DecodeGroups<0>(block + 4 * channels, output + stride, frames, value, index, channels);
  if (written) *written = (frames + 1) * stride;
  return 1;
}
