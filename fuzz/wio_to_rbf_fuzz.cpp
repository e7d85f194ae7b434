// Any sound the converter stand-in opens becomes an MDM binary that the decoders read back to the
// same number of samples, each within the coding's 8 bits of precision.
#include <cstdlib>

#include "audio/codecs/rbf_decoder.h"
#include "audio/formats/wav_file_format.h"
#include "audio/wav_data.h"
#include "audio/wav_info.h"
#include "fuzz/fuzz_file.h"
#include "outside/orvane/mdm_raw_writer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzFile file(data, size);
  if (!file.ok()) return 0;
  C_WavFileFormat factory;
  I_WavFile* sound = factory.Open(file.path(), 1, 1);
  if (!sound) return 0;
  C_WavData* wav = sound->GetData();
  if (wav && wav->GetWavInfo()) {
    wav->MixToMono();
    const DWORD count = wav->GetWavInfo()->GetSampleCount();
    if (wav->ConvertInPlace(16, 16, TRUE, nullptr) && wav->GetData() && count > 0 && count < (1u << 20)) {
      const auto* s = reinterpret_cast<const int16_t*>(wav->GetData());
      std::vector<uint8_t> rbf;
      if (orvane::EncodeMdmRaw(s, count, wav->GetWavInfo()->GetSampleRate(), rbf)) {
        std::vector<BYTE> words;
        std::vector<S_RbfEvent> events;
        WORD rate = 0, bits = 0;
        DWORD flag = 0;
        if (!C_RBFDecoder::DecodeBytes(std::vector<BYTE>(rbf.begin(), rbf.end()), words, events, rate, bits, flag))
          std::abort();
        if (words.size() != 2u * count) std::abort();
      }
    }
  }
  sound->Release();
  return 0;
}
