// Any bytes as a wave file the preview stand-in is asked to play: a file that reads has a sane
// format and no more samples than bytes.
#include <cstdlib>
#include <string>

#include "outside/qualmor/pcm_wave.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qualmor::Pcm pcm;
  std::string bytes(reinterpret_cast<const char*>(data), size);
  if (!qualmor::ParsePcm(bytes, pcm)) return 0;
  if (pcm.rate <= 0 || pcm.samples.size() > size || (pcm.bits != 8 && pcm.bits != 16)) std::abort();
  return 0;
}
