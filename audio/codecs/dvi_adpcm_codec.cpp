// IMA/DVI ADPCM block decoding: per-channel header, then groups of eight codes per channel.
#include "audio/codecs/dvi_adpcm_codec.h"

#include <algorithm>

#include "audio/codecs/wave_adpcm_tables.h"
#include "audio/codecs/wav_file_codec_info.h"

int C_DVIADPCMCodec::DecodeBlock(const C_WavFileCodecInfo& record, const BYTE* block, BYTE* output,
                                 DWORD blockBytes, DWORD outputBytes) {
  const DWORD channels = record.GetChannels();
  if (channels == 0 || blockBytes < 4 * channels) return 1;
  const DWORD stride = 2 * channels;
  const DWORD capacityFrames = outputBytes / stride;
  if (capacityFrames == 0) return 1;
  const DWORD perBlock = record.GetSamplesPerBlock();
  DWORD groups = perBlock ? (perBlock - 1) / 8 : 0;
  groups = std::min(groups, (blockBytes - 4 * channels) / (4 * channels));
  // Frames after the header frame that fit the output.
  const DWORD roomAfterHeader = capacityFrames - 1;

  for (DWORD ch = 0; ch < channels; ++ch) {
    const BYTE* h = block + 4 * ch;
    int value = static_cast<int16_t>(h[0] | (h[1] << 8));
    int index = h[2];
    // A step index beyond the table is taken as 0, as other readers do.
    if (index > 88) index = 0;
    BYTE* out = output + 2 * ch;
    out[0] = static_cast<BYTE>(value);
    out[1] = static_cast<BYTE>(value >> 8);
    out += stride;
    DWORD frame = 0;
    for (DWORD g = 0; g < groups && frame < roomAfterHeader; ++g) {
      const BYTE* codes = block + 4 * channels + g * 4 * channels + 4 * ch;
      for (int k = 0; k < 8 && frame < roomAfterHeader; ++k, ++frame) {
        const int code = (k & 1) ? (codes[k >> 1] >> 4) : (codes[k >> 1] & 15);
        const int step = kImaStepTable[static_cast<size_t>(index)];
        int diff = step >> 3;
        if (code & 4) diff += step;
        if (code & 2) diff += step >> 1;
        if (code & 1) diff += step >> 2;
        value = (code & 8) ? std::max(value - diff, -32768) : std::min(value + diff, 32767);
        index = std::clamp(index + kImaIndexTable[static_cast<size_t>(code)], 0, 88);
        out[0] = static_cast<BYTE>(value);
        out[1] = static_cast<BYTE>(value >> 8);
        out += stride;
      }
    }
  }
  return 1;
}
