// The pin model reads any "IOMap.ini" text into its register map without a crash or a hang, and
// answers port names from what it read.
#include "fuzz/fuzz_file.h"
#include "wizard/model/pin_mapping.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzFile file(data, size);
  if (!file.ok()) return 0;
  static C_TFPinMapping model;  // binds the chip information once
  model.ReadRegisterMapping(file.path());
  C_CUString text;
  for (int port = 0; port < 4; ++port) model.GetPortName(port, port - 1, text);
  return 0;
}
