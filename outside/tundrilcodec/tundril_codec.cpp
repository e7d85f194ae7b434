// Stand-in of the ESB codec module TundrilCodec.dll: a 44-byte header ("TNDR", rate, sample count, samples per
// frame, bits, bit rate, parameter, flag, zeros), frames of 128 samples, and a frame table whose byte 0 is
// the version and whose 8-bit entries (frame lengths in words) start at byte 1. Every call is logged to
// $TUNDRILCODEC_LOG when it is set.
#include "outside/praxelcodec/block_standin_codec.h"
#include "platform/core/wintypes.h"

namespace {

constexpr unsigned kSamplesPerFrame = 128;
constexpr size_t kHeaderSize = 44;

void PutFloat(std::vector<uint8_t>& out, float v) {
  uint32_t bits;
  std::memcpy(&bits, &v, 4);
  block_standin::Put32(out, bits);
}

int EncodeFile(const char* wav, const char* coded, const char* table, int bitRate, float parameter, float flag) {
  std::vector<int16_t> samples;
  uint32_t rate = 0;
  if (!coded || !table || !block_standin::ReadWave(wav, samples, rate)) return -1;
  int bits = block_standin::BitsPerSample(bitRate > 0 ? static_cast<uint32_t>(bitRate) : 16000u, rate);
  std::vector<uint8_t> out = {'T', 'N', 'D', 'R'};
  block_standin::Put32(out, rate);
  block_standin::Put32(out, static_cast<uint32_t>(samples.size()));
  mclp_standin::PutWord(out, kSamplesPerFrame);
  mclp_standin::PutWord(out, static_cast<unsigned>(bits));
  block_standin::Put32(out, static_cast<uint32_t>(bitRate));
  PutFloat(out, parameter);
  PutFloat(out, flag);
  out.resize(kHeaderSize, 0);
  std::vector<uint8_t> entries = {1};
  int frames = 0;
  for (size_t start = 0; start < samples.size(); start += kSamplesPerFrame) {
    unsigned n = static_cast<unsigned>(std::min<size_t>(kSamplesPerFrame, samples.size() - start));
    std::vector<uint8_t> frame = block_standin::EncodeFrame(&samples[start], n, kSamplesPerFrame, bits);
    out.insert(out.end(), frame.begin(), frame.end());
    entries.push_back(static_cast<uint8_t>(frame.size() / 2));
    ++frames;
  }
  if (!block_standin::WriteAll(coded, out) || !block_standin::WriteAll(table, entries)) return -1;
  return frames;
}

int DecodeFile(const char* coded, const char* wav) {
  return block_standin::DecodeToWave(coded, wav, "TNDR", kHeaderSize);
}

}  // namespace

TOOLSET_EXPORT int ESB_Encode(const char* wavPath, const char* codedPath, const char* tablePath, int bitRate,
                              float parameter, float flag) {
  mclp_standin::Log("TUNDRILCODEC_LOG", "ESB_Encode %s %s %s %d %g %g", wavPath ? wavPath : "(null)",
                    codedPath ? codedPath : "(null)", tablePath ? tablePath : "(null)", bitRate, parameter, flag);
  try {
    return EncodeFile(wavPath, codedPath, tablePath, bitRate, parameter, flag);
  } catch (...) {
    return -1;
  }
}

TOOLSET_EXPORT int ESB_Decode(const char* codedPath, const char* wavPath, int zero) {
  mclp_standin::Log("TUNDRILCODEC_LOG", "ESB_Decode %s %s %d", codedPath ? codedPath : "(null)",
                    wavPath ? wavPath : "(null)", zero);
  try {
    return DecodeFile(codedPath, wavPath);
  } catch (...) {
    return -1;
  }
}
