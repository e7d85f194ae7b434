// The shell's node pictures: one for every image index a tree node answers, each its own.
#include "outside/svide/host_node_images.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "tests/support/imagelist_driver.h"

// Builds the node image list once, checks its size and count, then reads each picture into memory
// so that coverage and pairwise difference can be judged from the pixels.
TEST(HostNodeImages, EveryIndexHasAPictureOfItsOwn) {
  HIMAGELIST list = CreateNodeImageList();
  ASSERT_NE(list, nullptr);
  int cx = 0, cy = 0;
  ASSERT_TRUE(ImageList_GetIconSize(list, &cx, &cy));
  EXPECT_EQ(cx, 16);
  EXPECT_EQ(cy, 16);
  // Fatal on mismatch, since the loops below use kNodeImageCount as the bound for list indexes.
  ASSERT_EQ(ImageList_GetImageCount(list), kNodeImageCount);
  std::vector<ui::ImagePixels> pictures(kNodeImageCount);
  for (int i = 0; i < kNodeImageCount; ++i) {
    ASSERT_TRUE(ui::test::imagelist_image(list, i, &pictures[static_cast<size_t>(i)]));
    const auto& t = pictures[static_cast<size_t>(i)].transparent;
    const auto opaque = std::count(t.begin(), t.end(), false);
    // Of 16 x 16 = 256 pixels, more than a quarter must be drawn and at least one left
    // transparent.
    EXPECT_GT(opaque, 64) << "picture " << i << " is hardly drawn";
    EXPECT_LT(opaque, 256) << "picture " << i << " hides the tree's background";
  }
  // Starting j at i + 1 compares each pair once; two pictures count as the same only if both
  // colours and mask match.
  for (int i = 0; i < kNodeImageCount; ++i)
    for (int j = i + 1; j < kNodeImageCount; ++j)
      EXPECT_FALSE(pictures[static_cast<size_t>(i)].pixels == pictures[static_cast<size_t>(j)].pixels &&
                   pictures[static_cast<size_t>(i)].transparent == pictures[static_cast<size_t>(j)].transparent)
          << "pictures " << i << " and " << j << " are the same";
  ImageList_Destroy(list);
}
