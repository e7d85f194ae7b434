// The raster and its PNG files: round trip, errors, and no half-written file on failure.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/gdi/surface.h"
#include "tests/support/temp_folder.h"

namespace {

// The names of the files in a folder.
std::vector<std::string> Names(const std::string& folder) {
  std::vector<std::string> names;
  // Directory order is unspecified, so comparing the result with a list is reliable for at most
  // one entry unless it is sorted first.
  for (const auto& e : std::filesystem::directory_iterator(folder)) names.push_back(e.path().filename().string());
  return names;
}

TEST(Surface, PngRoundTripKeepsEveryPixel) {
  gdi::Surface s(7, 5);
  // Each channel gets its own pattern, so swapped channels or axes would show. The largest values
  // are 222, 204 and 168, all below 256, so none spills into the next channel.
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 7; ++x) s.Set(x, y, static_cast<uint32_t>((x * 37) << 16 | (y * 51) << 8 | (x * y * 7)));
  testsupport::TempFolder dir("gdi_surface");
  const std::string path = dir.Path("round.png");
  std::string err;
  ASSERT_TRUE(gdi::WritePng(s, path, &err)) << err;
  gdi::Surface back;
  ASSERT_TRUE(gdi::ReadPng(path, &back, &err)) << err;
  EXPECT_TRUE(back == s);
}

TEST(Surface, PngErrorsAreReportedAndLeaveNoFile) {
  gdi::Surface s(2, 2);
  std::string err;
  EXPECT_FALSE(gdi::WritePng(s, "/nonexistent-folder/x.png", &err));
  EXPECT_FALSE(err.empty());
  testsupport::TempFolder dir("gdi_surface");
  // A default-made surface has no pixels to write, so this must fail even though the folder
  // exists.
  EXPECT_FALSE(gdi::WritePng(gdi::Surface(), dir.Path("never.png"), &err));
  // The signature is intact, so the reader gets past the file type check and has to fail on what
  // follows.
  const std::string bad = dir.Write("bad.png", std::string("\x89PNG\r\n\x1a\n") + "truncated");
  gdi::Surface out;
  EXPECT_FALSE(gdi::ReadPng(bad, &out, &err));
  EXPECT_FALSE(gdi::ReadPng(dir.Path("missing.png"), &out, &err));
  // No temporary or half-written file was left behind.
  EXPECT_EQ(Names(dir.Path()), std::vector<std::string>{"bad.png"});
}

// A header that reads well followed by damaged image data: refused, and (under the leak checker) nothing made
// before the error stays behind.
TEST(Surface, PngDamagedAfterItsHeaderIsRefusedWithoutLeaving) {
  const unsigned char png[] = {
      0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00,
      0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x02, 0x00, 0x00, 0x00, 0x90, 0x77, 0x53, 0xde, 0x00, 0x00, 0x00,
      0x0c, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0xf8, 0xcf, 0xc0, 0x00, 0x00, 0x03, 0x01, 0x01, 0x00, 0xc9,
      0xfe, 0x92, 0xef, 0x00, 0x08, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};
  testsupport::TempFolder dir("gdi_surface");
  // The length is passed explicitly because the data contains zero bytes, which would end a C
  // string early.
  const std::string path = dir.Write("damaged.png", std::string(reinterpret_cast<const char*>(png), sizeof png));
  gdi::Surface out;
  std::string err;
  EXPECT_FALSE(gdi::ReadPng(path, &out, &err));
  EXPECT_NE(err.find("damaged PNG file"), std::string::npos) << err;
}

TEST(Surface, CropFillsOutsidePartsWithTheGivenValue) {
  gdi::Surface s(4, 4, 0x111111);
  // The rectangle is 4 wide and 3 high but overlaps the source just in columns and rows 2 and 3.
  // Those land at 0 and 1 in the result; column 2 and row 2 would come from source index 4,
  // outside the surface, and take the fill value.
  gdi::Surface c = s.Crop(RECT{2, 2, 6, 5}, 0xABCDEF);
  EXPECT_EQ(c.Width(), 4);
  EXPECT_EQ(c.Height(), 3);
  EXPECT_EQ(c.At(0, 0), 0x111111u);
  EXPECT_EQ(c.At(2, 0), 0xABCDEFu);
  EXPECT_EQ(c.At(0, 2), 0xABCDEFu);
}

TEST(Surface, BoundsOfAValueSpanItsPixelsOrAreEmpty) {
  gdi::Surface s(6, 5, 0);
  // Neither pixel is a corner of the expected box, so each side must be tracked separately.
  // Columns 1 to 4 and rows 1 to 3 give exclusive edges of 5 and 4.
  s.Set(1, 3, 7);
  s.Set(4, 1, 7);
  const RECT r = s.BoundsOf(7);
  EXPECT_EQ(r.left, 1);
  EXPECT_EQ(r.top, 1);
  EXPECT_EQ(r.right, 5);
  EXPECT_EQ(r.bottom, 4);
  // A value that does not occur gives a rectangle of zero size.
  const RECT none = s.BoundsOf(9);
  EXPECT_EQ(none.right - none.left, 0);
  EXPECT_EQ(none.bottom - none.top, 0);
}

}  // namespace
