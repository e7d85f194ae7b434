// Any byte string given to the sound-file factory opens as some format or gives null, never a crash;
// a refused one is described without a crash or a hang.
#include "audio/formats/wav_file_format.h"
#include "audio/sound_refusal.h"
#include "fuzz/fuzz_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzFile file(data, size);
  if (!file.ok()) return 0;
  C_WavFileFormat factory;
  factory.ProbeType(file.path());
  if (I_WavFile* sound = factory.Open(file.path(), 1, 1))
    sound->Release();
  else
    DescribeRefusedSound(file.path());
  return 0;
}
