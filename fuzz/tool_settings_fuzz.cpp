// Any text as the shell stand-in's "SvIDETools.ini": the tool modules of each family read or are refused.
#include "fuzz/fuzz_file.h"
#include "outside/svide/host_tool_settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzFile file(data, size, ".ini");
  if (!file.ok()) return 0;
  C_HostToolSettings tools;
  tools.LoadToolModules(file.path());
  for (const char* chip : {"K720A050", "Q720H001", "k720", "", "X"}) (void)tools.ModulesFor(chip);
  return 0;
}
