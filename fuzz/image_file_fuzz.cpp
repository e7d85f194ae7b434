// Any byte string as a BMP image (with or without its file header) or a PNG file gives a bitmap or a reason.
#include <string>

#include "fuzz/fuzz_file.h"
#include "platform/gdi/bitmap_file.h"
#include "platform/gdi/gdi.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string error;
  if (HBITMAP bitmap = gdi::CreateBitmapFromBmp(data, size, &error)) DeleteObject(bitmap);
  if (size > 14)
    if (HBITMAP bitmap = gdi::CreateBitmapFromBmp(data + 14, size - 14, &error)) DeleteObject(bitmap);
  FuzzFile file(data, size, ".png");
  if (!file.ok()) return 0;
  gdi::Surface surface;
  gdi::ReadPng(file.path(), &surface, &error);
  return 0;
}
