// Any project script goes through the label update: include lines, label marks, DEFINE aliases, stubs.
#include <cstdint>
#include <string>
#include <vector>

#include "wizard/model/input_action_720.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  // The first two bytes choose the key and trigger counts and the generated labels.
  const int keys = data[0] % 65;
  const int triggers = data[1] % (65 - keys);
  std::vector<unsigned char> keyFlags(static_cast<size_t>(keys)), triggerFlags(static_cast<size_t>(triggers));
  for (int i = 0; i < keys; ++i) keyFlags[i] = static_cast<unsigned char>((data[0] >> (i % 8)) & 3);
  for (int j = 0; j < triggers; ++j) triggerFlags[j] = static_cast<unsigned char>((data[1] >> (j % 8)) & 3);
  const std::string script(reinterpret_cast<const char*>(data) + 2, size - 2);
  const std::vector<unsigned char> keyStart = keyFlags, triggerStart = triggerFlags;
  std::string out;
  bool rewrite = false;
  C_InputAction720::UpdateScriptText(script, out, rewrite, keyFlags, triggerFlags, triggers, keys, (data[0] & 1) != 0,
                                     (data[1] & 1) != 0);
  // A second update over the result changes no label.
  std::string again;
  keyFlags = keyStart;
  triggerFlags = triggerStart;
  if (C_InputAction720::UpdateScriptText(out, again, rewrite, keyFlags, triggerFlags, triggers, keys,
                                         (data[0] & 1) != 0, (data[1] & 1) != 0))
    __builtin_trap();
  return 0;
}
