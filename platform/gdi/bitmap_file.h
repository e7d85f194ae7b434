// Bitmaps from BMP images (resources and files): uncompressed 1, 4, 8, 24 and 32 bits per pixel.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/gdi/surface.h"
#include "platform/module/resources.h"

namespace gdi {

// With or without the 14-byte file header. Null (and the reason) for a damaged image.
HBITMAP CreateBitmapFromBmp(const void* data, size_t size, std::string* error = nullptr);

// A 24-bit BMP image (with its file header) of the raster, for bitmap resources made at run time.
std::vector<uint8_t> EncodeBmp(const Surface& image);

// Bitmap resources by name ("PLAYU"): the module's table of named BMP images, found by LoadBitmap
// with a text name (compared without regard to case). The data must outlive the registration.
void RegisterNamedBitmap(HMODULE module, const char* name, const void* data, size_t size);
bool FindNamedBitmap(HMODULE module, const char* name, sys::ResourceBlob* out);

}  // namespace gdi
