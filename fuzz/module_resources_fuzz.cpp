// Any module string table and bitmap or accelerator resource registered for a module is found, cut to the
// caller's buffer and decoded, or refused, never a crash.
#include <string>
#include <vector>

#include "platform/gdi/bitmap_file.h"
#include "platform/gdi/gdi.h"
#include "platform/module/resources.h"
#include "platform/ui/accel.h"
#include "platform/ui/window.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Layout: one byte n, then n strings (2-byte id, 1-byte length, text), then a blob for the rest.
  HMODULE module = reinterpret_cast<HMODULE>(static_cast<uintptr_t>(0x5a17));
  std::vector<std::string> texts;
  std::vector<UINT> ids;
  size_t at = 0;
  const size_t n = size > 0 ? data[at++] % 16 : 0;
  for (size_t i = 0; i < n && at + 3 <= size; ++i) {
    const UINT id = static_cast<UINT>(data[at] | (data[at + 1] << 8));
    size_t length = data[at + 2];
    at += 3;
    if (length > size - at) length = size - at;
    ids.push_back(id);
    texts.emplace_back(reinterpret_cast<const char*>(data + at), length);
    at += length;
  }
  std::vector<sys::StringEntry> table;
  for (size_t i = 0; i < ids.size(); ++i) table.push_back({ids[i], texts[i].c_str()});
  sys::RegisterStrings(module, table.data(), table.size());
  const std::vector<uint8_t> blob(data + at, data + size);
  sys::RegisterResource(module, RT_BITMAP, 7, blob.data(), blob.size());
  sys::RegisterResource(module, RT_ACCELERATOR, 7, blob.data(), blob.size());
  for (UINT id : ids) {
    char small[5], big[300];
    LoadString(reinterpret_cast<HINSTANCE>(module), id, small, sizeof small);
    LoadString(reinterpret_cast<HINSTANCE>(module), id, big, sizeof big);
    LoadString(reinterpret_cast<HINSTANCE>(module), id, big, 0);
  }
  if (HBITMAP b = LoadBitmap(reinterpret_cast<HINSTANCE>(module), MAKEINTRESOURCE(7))) DeleteObject(b);
  if (HACCEL a = LoadAccelerators(reinterpret_cast<HINSTANCE>(module), MAKEINTRESOURCE(7))) DestroyAcceleratorTable(a);
  sys::UnregisterModuleResources(module);
  return 0;
}
