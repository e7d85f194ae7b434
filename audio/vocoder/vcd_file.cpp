// The VCD frame files of the vocoder: encoding into and decoding from a file.
#include <cstdio>

#include "audio/vocoder/vcd_decoder.h"
#include "audio/vocoder/vcd_encoder.h"
#include "platform/fs/fs.h"

// Connects the encoder and decoder, which work through callbacks, to files on disk. Encoding takes
// the vocoder lock inside VcdEncode, while decoding takes it here around DecodeFrames.
bool VcdEncodeFile(const int16_t* samples, uint32_t count, int mode, const char* path) {
  if (mode < 1 || mode > 3 || !path) return false;
  FILE* f = pfs::OpenFile(path, "wb");
  if (!f) return false;
  bool ok = vocoder::VcdEncode(samples, count, mode, [f](const uint8_t* bytes, size_t size) {
    return std::fwrite(bytes, 1, size, f) == size;
  });
  // Buffered bytes may reach the disk only at the close, so its failure counts as a write error;
  // the file is closed before it is deleted.
  if (std::fclose(f) != 0) ok = false;
  if (!ok) DeleteFile(path);
  return ok;
}

bool VcdDecodeFile(const char* path, int mode, int16_t* output, uint32_t capacity) {
  if (mode < 1 || mode > 3 || !path) return false;
  FILE* f = pfs::OpenFile(path, "rb");
  if (!f) return false;
  bool result;
  {
    std::lock_guard<std::mutex> hold(vocoder::VocoderLock());
    uint32_t written = 0;
    result = vocoder::DecodeFrames(
        mode, [f](uint8_t* buffer, size_t want) { return std::fread(buffer, 1, want, f); },
        [&](int16_t v) {
          // A full or missing output buffer refuses the sample.
          if (written >= capacity || !output) return false;
          output[written++] = v;
          return true;
        });
  }
  std::fclose(f);
  return result;
}
