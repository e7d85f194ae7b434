// Stand-in of the audio service module Sonwick.dll: files opened through the sound-file factory answer their
// length and sample rate. Calls are logged to $SONWICK_LOG.
#include "interfaces/sonwick.h"
#include "audio/formats/wav_file_format.h"
#include "audio/wav_data.h"
#include "outside/resmods/standin_log.h"
#include "platform/core/wintypes.h"

namespace {

// Lives inside its C_File, so the pointer from GetFormat ends with that file's Release and is not
// released on its own.
class C_Format final : public I_AudioFormatInfo {
 public:
  uint16_t GetSampleRate() override { return rate; }
  uint16_t rate = 0;
};

class C_File final : public I_AudioFile {
 public:
  C_File(uint32_t length, uint16_t rate) : m_length(length) { m_format.rate = rate; }
  void Release() override {
    AppendLog("SONWICK_LOG", "Release file");
    delete this;
  }
  uint32_t GetLength() override { return m_length; }
  I_AudioFormatInfo* GetFormat() override { return &m_format; }

 private:
  ~C_File() override = default;
  uint32_t m_length;
  C_Format m_format;
};

class C_Service final : public I_AudioService {
 public:
  void Release() override {
    AppendLog("SONWICK_LOG", "Release service");
    delete this;
  }
  // Length and rate are copied out and the source released before the return, so the result keeps
  // no hold on the opened file. Null means the path is null or the factory gave no file; a file
  // without sound data gives 0 for both.
  I_AudioFile* Open(const char* path, int, int) override {
    AppendLog("SONWICK_LOG", "Open %s", path ? path : "");
    C_WavFileFormat factory;
    I_WavFile* file = path ? factory.Open(path, 1, 1) : nullptr;
    if (!file) return nullptr;
    C_WavData* data = file->GetData();
    uint32_t length = data ? data->GetDataSize() : 0;
    uint32_t rate = data ? data->GetWavInfo()->GetSampleRate() : 0;
    file->Release();
    // The interface gives the rate in 16 bits. A rate of 96000 becomes 65535; a bare cast would
    // wrap it to 30464.
    return new C_File(length, static_cast<uint16_t>(rate > 0xFFFF ? 0xFFFF : rate));
  }

 private:
  ~C_Service() override = default;
};

}  // namespace

TOOLSET_EXPORT int CreateAudioServiceInstance(int, int, I_AudioService** out) {
  AppendLog("SONWICK_LOG", "CreateAudioServiceInstance");
  if (!out) return 0;
  *out = new C_Service;
  return 1;
}
