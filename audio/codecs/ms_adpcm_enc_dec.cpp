// Microsoft ADPCM block decoding and the block walk shared with the IMA ADPCM decoder.
#include "audio/codecs/ms_adpcm_enc_dec.h"

#include <algorithm>
#include <cstring>

#include "audio/byte_order.h"
#include "audio/codecs/wave_adpcm_tables.h"
#include "audio/codecs/wav_file_codec_info.h"

namespace {

inline void PutSample(BYTE* out, int v) {
  const int16_t s = static_cast<int16_t>(v);
  std::memcpy(out, &s, 2);
}

inline int16_t ReadI16(const BYTE* p) { return LeReader::I16At(p); }

// Frames that one block of the given size holds, per channel; 0 when even its header does not fit.
DWORD FramesInBlock(WORD tag, DWORD channels, DWORD bytes) {
  if (tag == kWaveFormatMsAdpcm) {
    if (bytes < 7 * channels) return 0;
    return 2 * (bytes - 7 * channels) / channels + 2;
  }
  if (bytes < 4 * channels) return 0;
  return 8 * ((bytes - 4 * channels) / (4 * channels)) + 1;
}

// One sample of a channel from its 4-bit code; s1 is the newest sample, s2 the one before.
inline int MsStep(int code, int& s1, int& s2, int& delta, int coef1, int coef2) {
  const int signedCode = code - ((code & 8) << 1);
  const int prediction = static_cast<int>((static_cast<int64_t>(s1) * coef1 + static_cast<int64_t>(s2) * coef2) >> 8);
  const int sample = std::clamp(prediction + signedCode * delta, -32768, 32767);
  // Bounded well above any real delta so a damaged block cannot overflow.
  const int64_t adapted = (static_cast<int64_t>(delta) * kMsAdpcmAdaptation[static_cast<size_t>(code)]) >> 8;
  delta = static_cast<int>(std::clamp<int64_t>(adapted, 16, 0x7FFFFF));
  s2 = s1;
  s1 = sample;
  return sample;
}

}  // namespace

DWORD C_MSADPCMEncDec::GetDecodedSize(const C_WavFileCodecInfo& record, DWORD dataBytes) {
  const WORD tag = record.GetFormatTag();
  const DWORD channels = record.GetChannels();
  const DWORD blockAlign = record.GetBlockAlign();
  const DWORD perBlock = record.GetSamplesPerBlock();
  if ((tag != kWaveFormatMsAdpcm && tag != kWaveFormatImaAdpcm) || channels == 0 || blockAlign == 0 ||
      perBlock == 0)
    return 0;
  // A block must hold the samples its record promises, else the output would have holes.
  if (perBlock > FramesInBlock(tag, channels, blockAlign)) return 0;
  const uint64_t q = dataBytes / blockAlign;
  const DWORD r = dataBytes % blockAlign;
  uint64_t samples = q * channels * perBlock;
  // The partial last block counts what it really holds, capped at a whole block.
  if (r) samples += static_cast<uint64_t>(channels) * std::min<DWORD>(perBlock, FramesInBlock(tag, channels, r));
  const uint64_t bytes = 2 * samples;
  return bytes > 0xFFFFFFFFull ? 0 : static_cast<DWORD>(bytes);
}

int C_MSADPCMEncDec::DecodeBlocks(const C_WavFileCodecInfo& record, const BYTE* input, DWORD inputBytes,
                                  BYTE* output, DWORD outputBytes) {
  const DWORD blockAlign = record.GetBlockAlign();
  const DWORD frameBytes = 2u * record.GetChannels() * record.GetSamplesPerBlock();
  if (!input || !output || blockAlign == 0 || frameBytes == 0) return 1;
  DWORD in = 0, out = 0;
  while (in < inputBytes && out < outputBytes) {
    const DWORD blockBytes = std::min(blockAlign, inputBytes - in);
    const DWORD room = outputBytes - out;
    const DWORD span = blockBytes == blockAlign ? std::min(frameBytes, room) : room;
    DWORD written = 0;
    DecodeBlock(record, input + in, output + out, blockBytes, span, &written);
    // Samples a damaged block cannot deliver are silent rather than undefined.
    if (written < span) std::memset(output + out + written, 0, span - written);
    in += blockBytes;
    out += std::min(frameBytes, room);
  }
  return 1;
}

int C_MSADPCMEncDec::DecodeBlock(const C_WavFileCodecInfo& record, const BYTE* block, BYTE* output,
                                 DWORD blockBytes, DWORD outputBytes, DWORD* writtenBytes) {
  if (writtenBytes) *writtenBytes = 0;
  const int channels = record.GetChannels();
  if (channels <= 0 || blockBytes < 7u * channels) return 1;
  const DWORD limit = std::min<DWORD>(static_cast<DWORD>(channels) * record.GetSamplesPerBlock(), outputBytes / 2);
  const int coefficientCount = record.GetCoefficientCount();

  // Channels beyond 16 are not a WAVE ADPCM layout any reader supports.
  if (channels > 16) return 1;
  int c1[16], c2[16], d[16], a[16], b[16];

  const BYTE* p = block;
  for (int ch = 0; ch < channels; ++ch) {
    int predictor = p[ch];
    // An index beyond the record's pairs is taken as pair 0, as other readers do.
    if (predictor >= coefficientCount) predictor = 0;
    c1[ch] = record.GetCoefficient1(predictor);
    c2[ch] = record.GetCoefficient2(predictor);
  }
  p += channels;
  for (int ch = 0; ch < channels; ++ch) d[ch] = ReadI16(p + 2 * ch);
  p += 2 * channels;
  for (int ch = 0; ch < channels; ++ch) a[ch] = ReadI16(p + 2 * ch);
  p += 2 * channels;
  for (int ch = 0; ch < channels; ++ch) b[ch] = ReadI16(p + 2 * ch);
  p += 2 * channels;

  DWORD written = 0;
  BYTE* out = output;
  for (int ch = 0; ch < channels && written < limit; ++ch, ++written, out += 2) PutSample(out, b[ch]);
  for (int ch = 0; ch < channels && written < limit; ++ch, ++written, out += 2) PutSample(out, a[ch]);

  const DWORD nibbles = static_cast<DWORD>(block + blockBytes - p) * 2;
  const DWORD frames = std::min((limit - std::min(limit, written)) / channels, nibbles / channels);
  if (channels == 1) {
    for (DWORD i = 0; i < frames; ++i, out += 2) {
      const BYTE byte = p[i >> 1];
      PutSample(out, MsStep((i & 1) ? (byte & 15) : (byte >> 4), a[0], b[0], d[0], c1[0], c2[0]));
    }
  } else if (channels == 2) {
    for (DWORD i = 0; i < frames; ++i, out += 4) {
      const BYTE byte = p[i];
      PutSample(out, MsStep(byte >> 4, a[0], b[0], d[0], c1[0], c2[0]));
      PutSample(out + 2, MsStep(byte & 15, a[1], b[1], d[1], c1[1], c2[1]));
    }
  } else {
    DWORD nibble = 0;
    for (DWORD i = 0; i < frames; ++i)
      for (int ch = 0; ch < channels; ++ch, ++nibble, out += 2) {
        const BYTE byte = p[nibble >> 1];
        PutSample(out, MsStep((nibble & 1) ? (byte & 15) : (byte >> 4), a[ch], b[ch], d[ch], c1[ch], c2[ch]));
      }
  }
  written += frames * channels;
  if (writtenBytes) *writtenBytes = 2 * written;
  return 1;
}
