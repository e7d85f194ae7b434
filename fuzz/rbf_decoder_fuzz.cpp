// Any RBF byte string decodes to samples and events or is refused, never a crash.
#include <vector>

#include "audio/codecs/rbf_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<BYTE> file(data, data + size);
  std::vector<BYTE> samples;
  std::vector<S_RbfEvent> events;
  WORD rate = 0, bits = 0;
  DWORD flag = 0;
  C_RBFDecoder::DecodeBytes(file, samples, events, rate, bits, flag);
  return 0;
}
