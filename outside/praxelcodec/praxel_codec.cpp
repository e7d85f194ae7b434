// Stand-in of the SBD codec module PraxelCodec.dll: a 20-byte header ("PRXL", rate, sample count, samples per
// frame, bits, bit rate / 100, flag), frames of 1024 samples, and the frame table "<coded>.fpt" of 16-bit
// frame lengths in words (the last entry 0: the rest). Every call is logged to $PRAXELCODEC_LOG when it is set.
#include "outside/praxelcodec/block_standin_codec.h"
#include "platform/core/wintypes.h"

namespace {

constexpr unsigned kSamplesPerFrame = 1024;
constexpr size_t kHeaderSize = 20;

int EncodeFile(const char* wav, const char* coded, int bitRate, int flag) {
  std::vector<int16_t> samples;
  uint32_t rate = 0;
  if (!coded || !block_standin::ReadWave(wav, samples, rate)) return -1;
  int bits = block_standin::BitsPerSample(bitRate > 0 ? static_cast<uint32_t>(bitRate) : 16000u, rate);
  std::vector<uint8_t> out = {'P', 'R', 'X', 'L'};
  block_standin::Put32(out, rate);
  block_standin::Put32(out, static_cast<uint32_t>(samples.size()));
  mclp_standin::PutWord(out, kSamplesPerFrame);
  mclp_standin::PutWord(out, static_cast<unsigned>(bits));
  mclp_standin::PutWord(out, static_cast<unsigned>(bitRate / 100));
  mclp_standin::PutWord(out, static_cast<unsigned>(flag));
  std::vector<uint8_t> table;
  int frames = 0;
  for (size_t start = 0; start < samples.size(); start += kSamplesPerFrame) {
    unsigned n = static_cast<unsigned>(std::min<size_t>(kSamplesPerFrame, samples.size() - start));
    std::vector<uint8_t> frame = block_standin::EncodeFrame(&samples[start], n, kSamplesPerFrame, bits);
    out.insert(out.end(), frame.begin(), frame.end());
    bool last = start + kSamplesPerFrame >= samples.size();
    mclp_standin::PutWord(table, last ? 0u : static_cast<unsigned>(frame.size() / 2));
    ++frames;
  }
  std::string tablePath = std::string(coded) + ".fpt";
  if (!block_standin::WriteAll(coded, out) || !block_standin::WriteAll(tablePath.c_str(), table)) return -1;
  return frames;
}

int DecodeFile(const char* coded, const char* wav) {
  return block_standin::DecodeToWave(coded, wav, "PRXL", kHeaderSize);
}

}  // namespace

TOOLSET_EXPORT int EncodeByBitRate(const char* wavPath, const char* codedPath, int bitRate, int thirteen, int flag) {
  mclp_standin::Log("PRAXELCODEC_LOG", "EncodeByBitRate %s %s %d %d %d", wavPath ? wavPath : "(null)",
                    codedPath ? codedPath : "(null)", bitRate, thirteen, flag);
  try {
    return EncodeFile(wavPath, codedPath, bitRate, flag);
  } catch (...) {
    return -1;
  }
}

TOOLSET_EXPORT int Decode(const char* codedPath, const char* wavPath, int zero) {
  mclp_standin::Log("PRAXELCODEC_LOG", "Decode %s %s %d", codedPath ? codedPath : "(null)",
                    wavPath ? wavPath : "(null)", zero);
  try {
    return DecodeFile(codedPath, wavPath);
  } catch (...) {
    return -1;
  }
}
