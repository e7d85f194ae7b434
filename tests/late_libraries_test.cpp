// The platform library opens FreeType, libpng and ALSA at their first use: a process that draws no
// text, makes no picture and looks for no sound card (a batch import) never maps them, and each use
// maps its own library and none of the others still unused.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/audio/wave_device.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/surface.h"
#include "tests/support/temp_folder.h"

namespace {

bool Mapped(const std::string& soname) {
  std::ifstream maps("/proc/self/maps");
  for (std::string line; std::getline(maps, line);)
    if (line.find("/" + soname) != std::string::npos) return true;
  return false;
}

struct Use {
  const char* soname;
  std::function<bool()> first;  // the first call that needs the library; false when it failed
};

bool DrawText() {
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bmp = CreateBitmap(40, 20, 1, 32, nullptr);
  HGDIOBJ oldBitmap = SelectObject(dc, bmp);
  LOGFONT lf{};
  lf.lfHeight = -12;
  std::strcpy(lf.lfFaceName, "Arial");
  HFONT font = CreateFontIndirect(&lf);
  HGDIOBJ oldFont = SelectObject(dc, font);
  const bool drawn = TextOut(dc, 1, 1, "Ag", 2) != FALSE;
  SelectObject(dc, oldFont);
  DeleteObject(font);
  SelectObject(dc, oldBitmap);
  DeleteObject(bmp);
  DeleteDC(dc);
  return drawn;
}

bool WriteAndReadPicture() {
  testsupport::TempFolder tmp("late_png");
  gdi::Surface s(3, 2, 0x00FF8000);
  gdi::Surface back;
  return gdi::WritePng(s, tmp.Path("p.png")) && gdi::ReadPng(tmp.Path("p.png"), &back) && back.Width() == 3 &&
         back.At(2, 1) == 0x00FF8000;
}

TEST(LateLibraries, EachIsMappedAtItsFirstUseAndNotBefore) {
  // A process of its own (the test program started again for this test alone), so that no other
  // test has loaded anything yet.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  auto child = [] {
    const std::vector<Use> uses = {
        // libpng first: FreeType links it, so text drawn first would map both.
        {"libpng16.so", WriteAndReadPicture},
        {"libfreetype.so", DrawText},
        {"libasound.so",
         [] {
           audio::AlsaCardPresent();  // with or without a card, the look needs ALSA
           return true;
         }},
    };
    for (size_t i = 0; i < uses.size(); ++i) {
      for (size_t j = i; j < uses.size(); ++j)
        if (Mapped(uses[j].soname)) {
          std::fprintf(stderr, "%s mapped before its first use\n", uses[j].soname);
          std::exit(1);
        }
      if (!uses[i].first()) {
        std::fprintf(stderr, "the first use of %s failed\n", uses[i].soname);
        std::exit(2);
      }
      if (!Mapped(uses[i].soname)) {
        std::fprintf(stderr, "%s not mapped after its first use\n", uses[i].soname);
        std::exit(3);
      }
    }
    std::fprintf(stderr, "all opened late\n");
    std::exit(0);
  };
  EXPECT_EXIT(child(), ::testing::ExitedWithCode(0), "all opened late");
}

}  // namespace
