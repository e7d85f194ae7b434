// Fuzz entry point: the pin aliases of the "IO Settings" page read from a project's
// "UserSettings.cfg", and a help-file hint filled with a count editor's range.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "fuzz/fuzz_file.h"
#include "wizard/pages/io_setting_rules.h"
#include "wizard/pages/pin_aliases.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::string hint = iopage::FillCountHint(text, -3, 64);
  if (hint.size() > text.size() * 3 + 8) __builtin_trap();
  const std::string path = iopage::UserSettingsPath(FuzzFolder());
  if (FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
  iopage::C_PinAliases aliases;
  aliases.Load(FuzzFolder());
  for (const auto& [key, alias] : aliases.Map()) (void)aliases.Find(key);
  return 0;
}
