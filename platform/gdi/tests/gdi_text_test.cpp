// Text through FreeType: extents, metrics, named faces, TextOut and the DrawText layout flags.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/gdi/font_files.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/tests/canvas.h"

namespace {

// Checks text output by measuring strings and by looking at the pixels they leave on a white
// canvas. MakeFont builds the font, Extent gives the measured size, and Ink finds the box actually
// painted, so the tests can compare layout with drawing. Tests on the Text fixture are skipped
// when the font files cannot be loaded, and the parameterised DrawText test makes the same check
// itself. Fonts are swapped out of their DC before deletion. The last test needs the fonts to be
// missing, so it runs in a child process with its own environment.
const COLORREF kWhite = RGB(255, 255, 255);

// The sign of the height matters: a negative value asks for an em size, a positive one for the
// full cell height. The structure is zeroed first and the copy stops one short of LF_FACESIZE, so
// the face name stays terminated even when it is cut.
HFONT MakeFont(const char* face, int height, int weight = FW_NORMAL) {
  LOGFONT lf{};
  lf.lfHeight = height;
  lf.lfWeight = weight;
  strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
  return CreateFontIndirect(&lf);
}

SIZE Extent(HDC dc, const char* text) {
  SIZE s{};
  GetTextExtentPoint32(dc, text, static_cast<int>(strlen(text)), &s);
  return s;
}

// Bounding box of every pixel that is not white.
RECT Ink(const Canvas& cv) {
  // Starts inverted, with left and top at the far edges and right and bottom at -1, so the first
  // inked pixel sets all four sides. A blank canvas returns it unchanged, with right less than
  // left. Right and bottom are exclusive: ink in column 7 alone gives left 7 and right 8.
  RECT r{cv.w, cv.h, -1, -1};
  for (int y = 0; y < cv.h; ++y)
    for (int x = 0; x < cv.w; ++x)
      if (cv.At(x, y) != kWhite) {
        r.left = std::min<LONG>(r.left, x);
        r.top = std::min<LONG>(r.top, y);
        r.right = std::max<LONG>(r.right, x + 1);
        r.bottom = std::max<LONG>(r.bottom, y + 1);
      }
  return r;
}

class Text : public ::testing::Test {
 protected:
  void SetUp() override {
    // Skipping in SetUp also keeps the test body from running, so a machine without the fonts
    // reports the reason instead of a row of failures.
    if (!gdi::FontError().empty()) GTEST_SKIP() << gdi::FontError();
  }
};

TEST_F(Text, ExtentsGrowWithTheText) {
  Canvas cv(10, 10);
  HFONT f = MakeFont("Arial", -12);
  SelectObject(cv.dc, f);
  const char* texts[] = {"", "T", "Te", "Tex", "Text", "Text Text", "Text Text Text"};
  // Starts below zero because the comparison is strict and the first string is empty, with a width
  // of 0.
  LONG prev = -1;
  for (const char* t : texts) {
    SIZE s = Extent(cv.dc, t);
    EXPECT_GT(s.cx, prev) << '"' << t << '"';
    prev = s.cx;
    TEXTMETRIC tm;
    GetTextMetrics(cv.dc, &tm);
    // The height comes from the font and not from the characters, so it holds for the empty string
    // too.
    EXPECT_EQ(s.cy, tm.tmHeight);
  }
  SelectObject(cv.dc, GetStockObject(SYSTEM_FONT));
  DeleteObject(f);
}

TEST_F(Text, ExtentsGrowWithTheFontSize) {
  Canvas cv(10, 10);
  // Several neighbours differ by a single pixel, and each step must still enlarge both width and
  // height; rounding two sizes to the same result would fail here.
  const int heights[] = {-7, -8, -9, -11, -13, -16, -20, -28};
  SIZE prev{0, 0};
  for (int h : heights) {
    HFONT f = MakeFont("Tahoma", h);
    HGDIOBJ old = SelectObject(cv.dc, f);
    SIZE s = Extent(cv.dc, "Text");
    EXPECT_GT(s.cx, prev.cx) << h;
    EXPECT_GT(s.cy, prev.cy) << h;
    prev = s;
    SelectObject(cv.dc, old);
    DeleteObject(f);
  }
}

TEST_F(Text, NamedFacesMapToTheSameSansFile) {
  Canvas cv(10, 10);
  SIZE ref{};
  for (const char* face : {"Arial", "Tahoma", "MS Shell Dlg", "MS Sans Serif", "ARIAL"}) {
    HFONT f = MakeFont(face, -11);
    HGDIOBJ old = SelectObject(cv.dc, f);
    SIZE s = Extent(cv.dc, "Sample text 123");
    // The first face sets the reference that the others must match, including the upper-case
    // spelling.
    if (ref.cx == 0) ref = s;
    EXPECT_EQ(s.cx, ref.cx) << face;
    EXPECT_EQ(s.cy, ref.cy) << face;
    char name[LF_FACESIZE];
    GetTextFace(cv.dc, LF_FACESIZE, name);
    // The DC reports the name that was asked for, in its own spelling, even though these faces
    // share one font file.
    EXPECT_STREQ(name, face);
    SelectObject(cv.dc, old);
    DeleteObject(f);
  }
  EXPECT_EQ(gdi::FamilyFor("Courier New", 0), gdi::FontFamily::Mono);
  // With no face name to go by, the pitch flag alone picks the monospace family.
  EXPECT_EQ(gdi::FamilyFor("", FIXED_PITCH), gdi::FontFamily::Mono);
  EXPECT_EQ(gdi::FamilyFor("Times New Roman", 0), gdi::FontFamily::Serif);
}

TEST_F(Text, BoldIsWiderAndFixedPitchHasEqualWidths) {
  Canvas cv(10, 10);
  HFONT normal = MakeFont("Arial", 20);
  HFONT bold = MakeFont("Arial", 20, FW_BOLD);
  SelectObject(cv.dc, normal);
  LONG wn = Extent(cv.dc, "Wide Bold Text").cx;
  SelectObject(cv.dc, bold);
  LONG wb = Extent(cv.dc, "Wide Bold Text").cx;
  EXPECT_GT(wb, wn);
  TEXTMETRIC tm;
  GetTextMetrics(cv.dc, &tm);
  EXPECT_EQ(tm.tmWeight, FW_BOLD);
  HFONT mono = MakeFont("Courier New", -12);
  SelectObject(cv.dc, mono);
  // The narrowest and widest letters must measure the same in a fixed-pitch face.
  EXPECT_EQ(Extent(cv.dc, "iiii").cx, Extent(cv.dc, "WWWW").cx);
  SelectObject(cv.dc, GetStockObject(SYSTEM_FONT));
  DeleteObject(normal);
  DeleteObject(bold);
  DeleteObject(mono);
}

// "Consolas" keeps its own advance (1126 of 2048 units of the em), narrower than the installed
// monospace face, so that names laid out for it fit; it stays fixed pitch.
TEST_F(Text, ConsolasKeepsItsNarrowAdvance) {
  Canvas cv(10, 10);
  HFONT consolas = MakeFont("Consolas", -26), courier = MakeFont("Courier New", -26);
  SelectObject(cv.dc, consolas);
  const LONG narrow = Extent(cv.dc, "WWWWWWWWWW").cx;
  EXPECT_EQ(Extent(cv.dc, "iiiiiiiiii").cx, narrow);
  // The expected width works out as 292760 / 2048, or 142 in integer arithmetic. The tolerance of
  // 10 allows each of the ten characters to be off by one pixel through rounding.
  EXPECT_NEAR(narrow, 10 * 26 * 1126 / 2048, 10);
  TEXTMETRIC tm;
  GetTextMetrics(cv.dc, &tm);
  EXPECT_EQ(tm.tmHeight, Extent(cv.dc, "W").cy);
  SelectObject(cv.dc, courier);
  EXPECT_GT(Extent(cv.dc, "WWWWWWWWWW").cx, narrow + 5);
  SelectObject(cv.dc, GetStockObject(SYSTEM_FONT));
  DeleteObject(consolas);
  DeleteObject(courier);
}

// A control character outside tab expansion (a tab in a list entry) is neither drawn nor measured,
// as the system's text output leaves it: no missing-glyph box.
TEST_F(Text, ControlCharactersLeaveNoBox) {
  Canvas plain(120, 30), tabbed(120, 30);
  // The font handles are not stored anywhere; the loop at the end gets each one back as the return
  // value of SelectObject and deletes it.
  for (Canvas* cv : {&plain, &tabbed}) SelectObject(cv->dc, MakeFont("Arial", -16));
  EXPECT_EQ(Extent(tabbed.dc, "Custom\tFx").cx, Extent(plain.dc, "CustomFx").cx);
  RECT r{2, 2, 118, 28};
  DrawText(plain.dc, "CustomFx", -1, &r, DT_SINGLELINE | DT_NOPREFIX);
  DrawText(tabbed.dc, "Custom\tFx", -1, &r, DT_SINGLELINE | DT_NOPREFIX);
  TextOut(plain.dc, 2, 14, "ab", 2);
  // The literal is split because a hex escape takes as many hex digits as follow, and would
  // swallow the b. The length of 4 counts both control characters, which must leave the same
  // pixels as plain "ab".
  TextOut(tabbed.dc, 2, 14, "a\x01\x1f" "b", 4);
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 120; ++x) ASSERT_EQ(tabbed.At(x, y), plain.At(x, y)) << x << "," << y;
  for (Canvas* cv : {&plain, &tabbed}) DeleteObject(SelectObject(cv->dc, GetStockObject(SYSTEM_FONT)));
}

TEST_F(Text, MetricsAddUpAndPositiveHeightIsTheCellHeight) {
  Canvas cv(10, 10);
  for (int h : {12, 16, 20, 33}) {
    HFONT f = MakeFont("Arial", h);
    HGDIOBJ old = SelectObject(cv.dc, f);
    TEXTMETRIC tm;
    ASSERT_TRUE(GetTextMetrics(cv.dc, &tm));
    EXPECT_EQ(tm.tmAscent + tm.tmDescent, tm.tmHeight);
    // A positive height asks for the whole cell, ascent plus descent, with one pixel allowed for
    // rounding.
    EXPECT_NEAR(tm.tmHeight, h, 1) << h;
    EXPECT_GT(tm.tmAveCharWidth, 0);
    EXPECT_GE(tm.tmMaxCharWidth, tm.tmAveCharWidth);
    SelectObject(cv.dc, old);
    DeleteObject(f);
  }
  HFONT f = MakeFont("Arial", -20);
  SelectObject(cv.dc, f);
  TEXTMETRIC tm;
  GetTextMetrics(cv.dc, &tm);
  // A negative height asks for the em size, which is the cell height without the internal leading.
  EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, 20);
  SelectObject(cv.dc, GetStockObject(SYSTEM_FONT));
  DeleteObject(f);
}

TEST_F(Text, TextOutInksInsideItsCellInTheTextColour) {
  Canvas cv(80, 30);
  HFONT f = MakeFont("Arial", -14);
  SelectObject(cv.dc, f);
  SetBkMode(cv.dc, TRANSPARENT);
  SetTextColor(cv.dc, RGB(0, 0, 255));
  TextOut(cv.dc, 5, 4, "Text", 4);
  SIZE s = Extent(cv.dc, "Text");
  RECT ink = Ink(cv);
  EXPECT_GE(ink.left, 4);  // anti-aliasing may reach one pixel left of the pen
  EXPECT_GE(ink.top, 4);
  // The extra pixel on the right allows for anti-aliasing, as on the left. No such slack is given
  // vertically.
  EXPECT_LE(ink.right, 5 + s.cx + 1);
  EXPECT_LE(ink.bottom, 4 + s.cy);
  // Edge pixels are blends with the background, so this asks for enough fully covered ones to
  // prove that the exact text colour was used.
  EXPECT_GT(cv.Count(RGB(0, 0, 255)), 10);
  // Opaque mode paints the whole cell in the background colour.
  Canvas op(80, 30);
  SelectObject(op.dc, f);
  SetBkMode(op.dc, OPAQUE);
  SetBkColor(op.dc, RGB(255, 255, 0));
  TextOut(op.dc, 5, 4, "Text", 4);
  EXPECT_EQ(op.At(5, 4), RGB(255, 255, 0));
  EXPECT_EQ(op.At(5 + s.cx - 1, 4 + s.cy - 1), RGB(255, 255, 0));
  // The cell excludes its right edge: the last painted column is 5 + s.cx - 1, and the next one is
  // still canvas white.
  EXPECT_EQ(op.At(5 + s.cx, 4), kWhite);
  SelectObject(cv.dc, GetStockObject(SYSTEM_FONT));
  // The font sits in two DCs, so both must let go of it before the deletion.
  SelectObject(op.dc, GetStockObject(SYSTEM_FONT));
  DeleteObject(f);
}

TEST_F(Text, TextAlignRightAndBottomAnchorAtThePoint) {
  Canvas cv(100, 40);
  HFONT f = MakeFont("Arial", -14);
  SelectObject(cv.dc, f);
  SetBkMode(cv.dc, TRANSPARENT);
  // The point given to TextOut now names the bottom right corner of the cell, so the text extends
  // left and up from 90,35.
  SetTextAlign(cv.dc, TA_RIGHT | TA_BOTTOM);
  TextOut(cv.dc, 90, 35, "Right", 5);
  RECT ink = Ink(cv);
  EXPECT_LE(ink.right, 91);
  // The lower limit leaves room for the blank margin after the last letter while still proving
  // that the text ends near the point.
  EXPECT_GE(ink.right, 85);
  EXPECT_LE(ink.bottom, 35);
  SelectObject(cv.dc, GetStockObject(SYSTEM_FONT));
  DeleteObject(f);
}

// One layout to try: the DrawText flags, and where the ink should end up on each axis.
struct DrawTextCase {
  const char* name;
  UINT format;
  // Expected ink position inside the 120 x 30 box at (10, 10): -1 left/top, 0 centre, 1 right/bottom.
  int h, v;
};

class DrawTextLayout : public ::testing::TestWithParam<DrawTextCase> {};

TEST_P(DrawTextLayout, PlacesTheLineAsAsked) {
  // This class does not derive from Text, so it has to make the font check itself.
  if (!gdi::FontError().empty()) GTEST_SKIP() << gdi::FontError();
  const DrawTextCase& c = GetParam();
  Canvas cv(140, 50);
  HFONT f = MakeFont("MS Shell Dlg", -11);
  SelectObject(cv.dc, f);
  SetBkMode(cv.dc, TRANSPARENT);
  RECT box{10, 10, 130, 40};
  int height = DrawText(cv.dc, "Middle", -1, &box, c.format);
  EXPECT_GT(height, 0);
  RECT ink = Ink(cv);
  // Stops here if nothing was drawn, since the inverted box from Ink would make the gaps below
  // meaningless.
  ASSERT_GT(ink.right, ink.left);
  // Gaps between the ink and the four sides of the box. They are compared with tolerances because
  // the layout places the text cell, and the ink does not fill that cell. The vertical limits are
  // looser, as the cell keeps room for descenders that "Middle" does not have.
  int leftGap = ink.left - box.left, rightGap = box.right - ink.right;
  int topGap = ink.top - box.top, bottomGap = box.bottom - ink.bottom;
  if (c.h < 0) { EXPECT_LT(leftGap, 3); }
  if (c.h == 0) { EXPECT_NEAR(leftGap, rightGap, 3); }
  if (c.h > 0) { EXPECT_LT(rightGap, 3); }
  if (c.v < 0) { EXPECT_LT(topGap, 5); }
  if (c.v == 0) { EXPECT_NEAR(topGap, bottomGap, 4); }
  if (c.v > 0) { EXPECT_LT(bottomGap, 5); }
  SelectObject(cv.dc, GetStockObject(SYSTEM_FONT));
  DeleteObject(f);
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, DrawTextLayout,
    ::testing::Values(DrawTextCase{"LeftTop", DT_SINGLELINE, -1, -1},
                      DrawTextCase{"Centred", DT_SINGLELINE | DT_CENTER | DT_VCENTER, 0, 0},
                      DrawTextCase{"RightBottom", DT_SINGLELINE | DT_RIGHT | DT_BOTTOM, 1, 1},
                      DrawTextCase{"RightCentred", DT_SINGLELINE | DT_RIGHT | DT_VCENTER, 1, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Text, CalcRectMeasuresWithoutDrawing) {
  Canvas cv(100, 60);
  HFONT f = MakeFont("Arial", -12);
  SelectObject(cv.dc, f);
  RECT r{5, 5, 5, 5};
  // Without DT_SINGLELINE the newline breaks the text. The rectangle starts empty at 5,5 and is
  // grown to two lines high and as wide as the longer line.
  int h = DrawText(cv.dc, "Two\nlines", -1, &r, DT_CALCRECT);
  TEXTMETRIC tm;
  GetTextMetrics(cv.dc, &tm);
  EXPECT_EQ(h, 2 * tm.tmHeight);
  EXPECT_EQ(r.bottom - r.top, 2 * tm.tmHeight);
  EXPECT_EQ(r.right - r.left, Extent(cv.dc, "lines").cx);
  EXPECT_EQ(cv.Count(kWhite), 100 * 60);
  SelectObject(cv.dc, GetStockObject(SYSTEM_FONT));
  DeleteObject(f);
}

TEST_F(Text, PrefixIsDroppedAndDoubledAmpersandKept) {
  Canvas cv(200, 30);
  HFONT f = MakeFont("Arial", -12);
  SelectObject(cv.dc, f);
  RECT a{0, 0, 0, 0}, b{0, 0, 0, 0}, c{0, 0, 0, 0};
  DrawText(cv.dc, "&File", -1, &a, DT_CALCRECT | DT_SINGLELINE);
  DrawText(cv.dc, "File", -1, &b, DT_CALCRECT | DT_SINGLELINE);
  DrawText(cv.dc, "&File", -1, &c, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
  EXPECT_EQ(a.right, b.right);
  // With DT_NOPREFIX the ampersand is an ordinary character and adds its own width.
  EXPECT_GT(c.right, b.right);
  SelectObject(cv.dc, GetStockObject(SYSTEM_FONT));
  DeleteObject(f);
}

TEST_F(Text, EndEllipsisKeepsTheTextInsideTheBox) {
  Canvas cv(200, 30);
  HFONT f = MakeFont("Arial", -12);
  SelectObject(cv.dc, f);
  SetBkMode(cv.dc, TRANSPARENT);
  // A writable array and not a literal, because DT_MODIFYSTRING stores the shortened text back
  // into it.
  char text[] = "A rather long caption that cannot fit";
  RECT box{10, 5, 70, 25};
  DrawText(cv.dc, text, -1, &box, DT_SINGLELINE | DT_END_ELLIPSIS | DT_MODIFYSTRING);
  RECT ink = Ink(cv);
  EXPECT_LE(ink.right, 70);
  std::string now(text);
  // Requires at least one character besides the dots, and guards the subtraction below from
  // wrapping on a shorter string.
  ASSERT_GE(now.size(), 4u);
  EXPECT_EQ(now.substr(now.size() - 3), "...");
  EXPECT_LE(now.size(), strlen("A rather long caption that cannot fit"));
  RECT m{0, 0, 0, 0};
  DrawText(cv.dc, now.c_str(), -1, &m, DT_CALCRECT | DT_SINGLELINE);
  // The box runs from 10 to 70, so the shortened string, measured afresh, must fit in 60 pixels.
  EXPECT_LE(m.right, 60);
  SelectObject(cv.dc, GetStockObject(SYSTEM_FONT));
  DeleteObject(f);
}

TEST_F(Text, WordBreakWrapsIntoSeveralLines) {
  Canvas cv(200, 100);
  HFONT f = MakeFont("Arial", -12);
  SelectObject(cv.dc, f);
  TEXTMETRIC tm;
  GetTextMetrics(cv.dc, &tm);
  // For a wrapped measurement the width is an input: 60 pixels is the limit to break at, while the
  // zero height is filled in by the call.
  RECT r{0, 0, 60, 0};
  int h = DrawText(cv.dc, "one two three four five six", -1, &r, DT_CALCRECT | DT_WORDBREAK);
  EXPECT_GE(h, 3 * tm.tmHeight);
  EXPECT_LE(r.right, 60);
  SelectObject(cv.dc, GetStockObject(SYSTEM_FONT));
  DeleteObject(f);
}

TEST(TextWithoutFont, MissingFontFileGivesAClearErrorAndTextStillMeasures) {
  // The threadsafe style starts the test program again for the child, so font state loaded by
  // earlier tests is not carried into it.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  auto child = [] {
    // Must come before the first font call in the child. Being set there, the variable does not
    // reach the other tests.
    setenv("TOOLSET_FONT_DIR", "/nonexistent-font-folder", 1);
    const std::string& err = gdi::FontError();
    // Each failed check exits with its own code, so the status tells which step went wrong: 2 and
    // 3 for the error text, 4 for the measuring.
    if (err.find("DejaVuSans.ttf") == std::string::npos) exit(2);
    if (err.find("fonts-dejavu-core") == std::string::npos) exit(3);
    Canvas cv(40, 20);
    SIZE a = Extent(cv.dc, "ab"), b = Extent(cv.dc, "abcd");
    if (!(b.cx > a.cx && a.cy > 0)) exit(4);
    TextOut(cv.dc, 0, 0, "abcd", 4);
    exit(0);
  };
  // Besides the clean exit, the child's standard error has to name the missing font file.
  EXPECT_EXIT(child(), ::testing::ExitedWithCode(0), "DejaVuSans.ttf");
}

}  // namespace
