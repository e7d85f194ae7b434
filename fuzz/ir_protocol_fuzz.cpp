// IR protocol files: any text reads or is refused, and the option, timer and bit-format checks finish quickly.
#include <cstring>

#include "fuzz/fuzz_file.h"
#include "project/ir_protocol.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzFile file(data, size, ".ir");
  if (!file.ok()) return 0;
  C_IRProtocol p;
  if (!p.Load(file.path())) return 0;
  // The last bytes of the input, if there are enough, become the chosen options.
  IROptionsExRecord r{};
  if (size >= sizeof r) std::memcpy(&r, data + size - sizeof r, sizeof r);
  uint32_t clock = static_cast<uint32_t>(r.carrierFreq) ^ 4096000u;
  p.UpdateTimerOptions(clock, &r);
  p.CheckBitFormat(clock, &r);
  p.ValidateOptions(&r, 0);
  p.ValidateOptions(&r, 1);
  for (int l = 0; l < kIROptListCount; ++l)
    for (uint16_t i = 0; i < p.GetOptionCount(l) && i < 64; ++i) p.GetOptionItem(l, i, nullptr);
  return 0;
}
