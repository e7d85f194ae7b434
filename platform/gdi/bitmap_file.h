// Bitmaps from BMP images (resources and files): uncompressed 1, 4, 8, 24 and 32 bits per pixel.
#pragma once

#include <cstddef>
#include <string>

#include "platform/gdi/gdi.h"

namespace gdi {

// With or without the 14-byte file header. Null (and the reason) for a damaged image.
HBITMAP CreateBitmapFromBmp(const void* data, size_t size, std::string* error = nullptr);

}  // namespace gdi
