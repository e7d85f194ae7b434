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

TEST(Surface, CropFillsOutsidePartsWithTheGivenValue) {
  gdi::Surface s(4, 4, 0x111111);
  gdi::Surface c = s.Crop(RECT{2, 2, 6, 5}, 0xABCDEF);
  EXPECT_EQ(c.Width(), 4);
  EXPECT_EQ(c.Height(), 3);
  EXPECT_EQ(c.At(0, 0), 0x111111u);
  EXPECT_EQ(c.At(2, 0), 0xABCDEFu);
  EXPECT_EQ(c.At(0, 2), 0xABCDEFu);
}

}  // namespace
