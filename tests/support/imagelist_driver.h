// Test driver of the image lists: an image's pixels read back.
#pragma once

#include "platform/ui/imagelist_state.h"

namespace ui::test {

// Image i of the list as 0x00RRGGBB pixels with its transparency; false for no such list or image.
inline bool imagelist_image(HIMAGELIST himl, int i, ImagePixels* out) {
  auto l = find_imagelist(himl);
  if (!l || !out || i < 0 || i >= static_cast<int>(l->images.size())) return false;
  *out = l->images[static_cast<size_t>(i)];
  return true;
}

}  // namespace ui::test
