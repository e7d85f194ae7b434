// What an image list keeps: its image size, flags, background and the images' pixels. Inside the
// image lists and the test driver, which reads an image back.
#pragma once

#include <memory>
#include <vector>

#include "platform/ui/imagelist.h"

namespace ui {

struct ImageList {
  int cx = 16, cy = 16;
  UINT flags = 0;
  COLORREF bk = CLR_NONE;
  std::vector<ImagePixels> images;
  int overlays[16] = {};
};

// The list behind a handle; null for one that is not a live list.
std::shared_ptr<ImageList> find_imagelist(HIMAGELIST himl);

}  // namespace ui
