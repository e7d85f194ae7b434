// The raster and its PNG files: round trip, errors, and no half-written file on failure.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/gdi/surface.h"

namespace {

std::string TempDir() {
  char tmpl[] = "/tmp/gdi_surface_XXXXXX";
  char* d = mkdtemp(tmpl);
  return d ? d : "/tmp";
}

TEST(Surface, PngRoundTripKeepsEveryPixel) {
  gdi::Surface s(7, 5);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 7; ++x) s.Set(x, y, static_cast<uint32_t>((x * 37) << 16 | (y * 51) << 8 | (x * y * 7)));
  std::string dir = TempDir();
  std::string path = dir + "/round.png";
  std::string err;
  ASSERT_TRUE(gdi::WritePng(s, path, &err)) << err;
  gdi::Surface back;
  ASSERT_TRUE(gdi::ReadPng(path, &back, &err)) << err;
  EXPECT_TRUE(back == s);
  unlink(path.c_str());
  rmdir(dir.c_str());
}

TEST(Surface, PngErrorsAreReportedAndLeaveNoFile) {
  gdi::Surface s(2, 2);
  std::string err;
  EXPECT_FALSE(gdi::WritePng(s, "/nonexistent-folder/x.png", &err));
  EXPECT_FALSE(err.empty());
  EXPECT_FALSE(gdi::WritePng(gdi::Surface(), "/tmp/never.png", &err));
  std::string dir = TempDir();
  std::string bad = dir + "/bad.png";
  {
    std::ofstream f(bad, std::ios::binary);
    f << "\x89PNG\r\n\x1a\n" << "truncated";
  }
  gdi::Surface out;
  EXPECT_FALSE(gdi::ReadPng(bad, &out, &err));
  EXPECT_FALSE(gdi::ReadPng(dir + "/missing.png", &out, &err));
  unlink(bad.c_str());
  rmdir(dir.c_str());  // fails if a temporary file was left behind
  struct stat st;
  EXPECT_NE(stat(dir.c_str(), &st), 0);
}

// A header that reads well followed by damaged image data: refused, and (under the leak checker) nothing made
// before the error stays behind.
TEST(Surface, PngDamagedAfterItsHeaderIsRefusedWithoutLeaving) {
  const unsigned char png[] = {
      0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00,
      0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x02, 0x00, 0x00, 0x00, 0x90, 0x77, 0x53, 0xde, 0x00, 0x00, 0x00,
      0x0c, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0xf8, 0xcf, 0xc0, 0x00, 0x00, 0x03, 0x01, 0x01, 0x00, 0xc9,
      0xfe, 0x92, 0xef, 0x00, 0x08, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};
  const std::string dir = TempDir(), path = dir + "/damaged.png";
  {
    std::ofstream f(path, std::ios::binary);
    f.write(reinterpret_cast<const char*>(png), sizeof png);
  }
  gdi::Surface out;
  std::string err;
  EXPECT_FALSE(gdi::ReadPng(path, &out, &err));
  EXPECT_NE(err.find("damaged PNG file"), std::string::npos) << err;
  unlink(path.c_str());
  rmdir(dir.c_str());
}

TEST(Surface, CropFillsOutsidePartsWithTheGivenValue) {
  gdi::Surface s(4, 4, 0x111111);
  gdi::Surface c = s.Crop(RECT{2, 2, 6, 5}, 0xABCDEF);
  EXPECT_EQ(c.Width(), 4);
  EXPECT_EQ(c.Height(), 3);
  EXPECT_EQ(c.At(0, 0), 0x111111u);
  EXPECT_EQ(c.At(2, 0), 0xABCDEFu);
  EXPECT_EQ(c.At(0, 2), 0xABCDEFu);
}

TEST(Surface, BoundsOfAValueSpanItsPixelsOrAreEmpty) {
  gdi::Surface s(6, 5, 0);
  s.Set(1, 3, 7);
  s.Set(4, 1, 7);
  const RECT r = s.BoundsOf(7);
  EXPECT_EQ(r.left, 1);
  EXPECT_EQ(r.top, 1);
  EXPECT_EQ(r.right, 5);
  EXPECT_EQ(r.bottom, 4);
  const RECT none = s.BoundsOf(9);
  EXPECT_EQ(none.right - none.left, 0);
  EXPECT_EQ(none.bottom - none.top, 0);
}

}  // namespace
