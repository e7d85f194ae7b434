// Any byte string as a vocoder frame file decodes in every mode within the output, or is refused; the CLP
// frame converter takes it too.
#include <vector>

#include "audio/vocoder/vcd_decoder.h"
#include "audio/vocoder/vcd_to_clp_frame.h"
#include "fuzz/fuzz_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzFile file(data, size, ".vcd");
  if (!file.ok()) return 0;
  std::vector<int16_t> samples(8000);
  for (int mode = 0; mode <= 4; ++mode) VcdDecodeFile(file.path(), mode, samples.data(), 8000);
  const S_FrameEvent events[2] = {{0, 1, 2}, {400, 3, 4}};
  const std::string out = FuzzFolder() + "/frames.clp";
  C_VcdToClpFrame converter;
  converter.ConvertFile(file.path(), out.c_str(), size > 0 ? data[0] % 4 : 1, 0, events, 2);
  return 0;
}
