// Pixel rules of the raster primitives: end points, fill extents, inversions, gradients, blits, clipping.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/gdi/gdi.h"
#include "platform/gdi/tests/canvas.h"

namespace {

// Pins down which pixels each drawing call touches, by drawing on a small Canvas and comparing
// masks, counts or single pixels. Lines, fills, inversions and gradients run as parameterised
// suites, each from a table of named cases; the rest are single tests. The canvas reads through
// GetPixel, which obeys the DC's window origin and clip, so tests that change either put it back
// before reading pixels outside it. Pens and brushes a test creates are mostly swapped for stock
// or previous objects before they are deleted.
const COLORREF kWhite = RGB(255, 255, 255);
const COLORREF kBlack = RGB(0, 0, 0);
const COLORREF kRed = RGB(255, 0, 0);
const COLORREF kGreen = RGB(0, 255, 0);
const COLORREF kBlue = RGB(0, 0, 255);

// One line from (x0, y0) to (x1, y1). The name becomes the test's suffix and must be unique within
// the suite.
struct LineCase {
  const char* name;
  int x0, y0, x1, y1;
};

class LineEndPoint : public ::testing::TestWithParam<LineCase> {};

TEST_P(LineEndPoint, LeavesOutTheEndPointAndDrawsOnePixelPerStep) {
  const LineCase& c = GetParam();
  Canvas cv(20, 20);
  HPEN pen = CreatePen(PS_SOLID, 1, kRed);
  HGDIOBJ old = SelectObject(cv.dc, pen);
  MoveToEx(cv.dc, c.x0, c.y0, nullptr);
  LineTo(cv.dc, c.x1, c.y1);
  EXPECT_EQ(cv.At(c.x0, c.y0), kRed);
  EXPECT_EQ(cv.At(c.x1, c.y1), kWhite);
  // One pixel for each step along the longer axis, with the end left out: Shallow spans 17 by 5
  // and draws 17 pixels.
  EXPECT_EQ(cv.Count(kRed), std::max(std::abs(c.x1 - c.x0), std::abs(c.y1 - c.y0)));
  POINT cur;
  // The current position still moves to the undrawn end, so a following LineTo starts by drawing
  // that pixel.
  GetCurrentPositionEx(cv.dc, &cur);
  EXPECT_EQ(cur.x, c.x1);
  EXPECT_EQ(cur.y, c.y1);
  SelectObject(cv.dc, old);
  DeleteObject(pen);
}

// Covers both directions along each axis, both diagonals, and slopes where x or y is the longer
// axis.
INSTANTIATE_TEST_SUITE_P(Lines, LineEndPoint,
                         ::testing::Values(LineCase{"Horizontal", 2, 5, 12, 5}, LineCase{"Leftward", 12, 5, 2, 5},
                                           LineCase{"Vertical", 4, 1, 4, 15}, LineCase{"Upward", 4, 15, 4, 1},
                                           LineCase{"Diagonal", 1, 1, 11, 11}, LineCase{"Shallow", 0, 3, 17, 8},
                                           LineCase{"Steep", 6, 0, 9, 19}, LineCase{"AntiDiagonal", 15, 2, 3, 14}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Lines, ConsecutiveSegmentsMeetWithoutGapOrOverlap) {
  Canvas cv(10, 10);
  SelectObject(cv.dc, GetStockObject(WHITE_PEN));
  SetROP2(cv.dc, R2_XORPEN);  // white on white gives black; a pixel drawn twice would come back white
  // The last point repeats the first to close the square. Each side draws 7 pixels and leaves its
  // end to the next side, and the closing (1, 1) was drawn by the first, so 28 pixels are black.
  POINT pts[] = {{1, 1}, {8, 1}, {8, 8}, {1, 8}, {1, 1}};
  Polyline(cv.dc, pts, 5);
  EXPECT_EQ(cv.Mask(kBlack),
            "..........\n"
            ".########.\n"
            ".#......#.\n"
            ".#......#.\n"
            ".#......#.\n"
            ".#......#.\n"
            ".#......#.\n"
            ".#......#.\n"
            ".########.\n"
            "..........\n");
}

TEST(Lines, DottedPenAlternatesThreeOnThreeOffWithBackgroundInGaps) {
  Canvas cv(14, 3);
  HPEN pen = CreatePen(PS_DOT, 1, kBlack);
  SelectObject(cv.dc, pen);
  // In opaque mode the gaps are painted in this colour, so the red mask shows exactly the gaps.
  SetBkColor(cv.dc, kRed);
  MoveToEx(cv.dc, 0, 1, nullptr);
  LineTo(cv.dc, 13, 1);
  // Thirteen pixels are drawn, 3 + 3 + 3 + 3 + 1. Pixel 13 is the end point and stays untouched, a
  // dot in both masks.
  EXPECT_EQ(cv.Mask(kBlack, 0, 1, 14, 2), "###...###...#.\n");
  EXPECT_EQ(cv.Mask(kRed, 0, 1, 14, 2), "...###...###..\n");
  SetBkMode(cv.dc, TRANSPARENT);
  MoveToEx(cv.dc, 0, 2, nullptr);
  LineTo(cv.dc, 13, 2);
  // Now the gaps keep the white canvas, and so does the end point at 13.
  EXPECT_EQ(cv.Mask(kWhite, 0, 2, 14, 3), "...###...###.#\n");
  SelectObject(cv.dc, GetStockObject(BLACK_PEN));
  DeleteObject(pen);
}

TEST(Lines, WidePenCoversItsWidthAcrossTheLine) {
  Canvas cv(12, 8);
  HPEN pen = CreatePen(PS_SOLID, 3, kBlue);
  SelectObject(cv.dc, pen);
  MoveToEx(cv.dc, 2, 4, nullptr);
  LineTo(cv.dc, 9, 4);
  // Three pixels centred on row 4 are rows 3 to 5. Column 5 lies well between the ends, so their
  // shape does not matter here.
  for (int y = 3; y <= 5; ++y) EXPECT_EQ(cv.At(5, y), kBlue) << y;
  EXPECT_EQ(cv.At(5, 2), kWhite);
  EXPECT_EQ(cv.At(5, 6), kWhite);
  SelectObject(cv.dc, GetStockObject(BLACK_PEN));
  DeleteObject(pen);
}

TEST(Lines, NullPenDrawsNothing) {
  Canvas cv(10, 10);
  SelectObject(cv.dc, GetStockObject(NULL_PEN));
  MoveToEx(cv.dc, 0, 0, nullptr);
  LineTo(cv.dc, 9, 9);
  // Every one of the 10 by 10 pixels must still be white.
  EXPECT_EQ(cv.Count(kWhite), 100);
}

// A fill given in logical coordinates, with the pixels it should cover in device coordinates. An
// all-zero box contains no pixel, which is how the empty cases are written.
struct FillCase {
  const char* name;
  RECT rect;
  POINT windowOrg;
  int expectedCount;
  RECT expectedBox;  // device pixels covered
};

class FillExtent : public ::testing::TestWithParam<FillCase> {};

TEST_P(FillExtent, CoversExactlyItsRectangle) {
  const FillCase& c = GetParam();
  Canvas cv(16, 16);
  SetWindowOrgEx(cv.dc, c.windowOrg.x, c.windowOrg.y, nullptr);
  HBRUSH b = CreateSolidBrush(kGreen);
  FillRect(cv.dc, &c.rect, b);
  DeleteObject(b);
  // Back to origin zero first, because the canvas reads in logical coordinates while expectedBox
  // is in device pixels.
  SetWindowOrgEx(cv.dc, 0, 0, nullptr);
  // The count and the box check each other: a mistake in one table entry shows up against the
  // other.
  EXPECT_EQ(cv.Count(kGreen), c.expectedCount);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      bool inside = x >= c.expectedBox.left && x < c.expectedBox.right && y >= c.expectedBox.top &&
                    y < c.expectedBox.bottom;
      ASSERT_EQ(cv.At(x, y) == kGreen, inside) << x << "," << y;
    }
}

// ClippedAtEdges keeps 4 by 3 of its pixels, which is 12. ShiftedWindowOrigin subtracts 8, so x
// from 10 to 14 becomes 2 to 6. An inverted rectangle draws nothing and is not put in order.
INSTANTIATE_TEST_SUITE_P(
    Fills, FillExtent,
    ::testing::Values(FillCase{"Plain", {2, 3, 7, 9}, {0, 0}, 30, {2, 3, 7, 9}},
                      FillCase{"OnePixel", {5, 5, 6, 6}, {0, 0}, 1, {5, 5, 6, 6}},
                      FillCase{"Empty", {5, 5, 5, 9}, {0, 0}, 0, {0, 0, 0, 0}},
                      FillCase{"Inverted", {9, 9, 4, 4}, {0, 0}, 0, {0, 0, 0, 0}},
                      FillCase{"ClippedAtEdges", {-3, -2, 4, 3}, {0, 0}, 12, {0, 0, 4, 3}},
                      FillCase{"PastTheBitmap", {12, 12, 40, 40}, {0, 0}, 16, {12, 12, 16, 16}},
                      FillCase{"ShiftedWindowOrigin", {10, 10, 14, 12}, {8, 8}, 8, {2, 2, 6, 4}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Fills, SystemColourIndexPlusOneWorksAsBrush) {
  Canvas cv(4, 4);
  RECT r{0, 0, 4, 4};
  // FillRect takes a system colour index plus one in place of a brush handle; the added one keeps
  // index 0 from looking like a null handle.
  FillRect(cv.dc, &r, reinterpret_cast<HBRUSH>(static_cast<intptr_t>(COLOR_BTNFACE + 1)));
  EXPECT_EQ(cv.At(3, 3), GetSysColor(COLOR_BTNFACE));
}

TEST(Fills, FrameRectDrawsOnePixelBorderInsideTheRectangle) {
  Canvas cv(8, 6);
  HBRUSH b = CreateSolidBrush(kBlack);
  RECT r{1, 1, 7, 5};
  FrameRect(cv.dc, &r, b);
  DeleteObject(b);
  // Right and bottom are exclusive, so the border runs through columns 1 to 6 and rows 1 to 4.
  EXPECT_EQ(cv.Mask(kBlack),
            "........\n"
            ".######.\n"
            ".#....#.\n"
            ".#....#.\n"
            ".######.\n"
            "........\n");
}

TEST(Fills, HatchBrushLeavesGapsInTransparentMode) {
  Canvas cv(8, 8);
  HBRUSH b = CreateHatchBrush(HS_HORIZONTAL, kBlack);
  SetBkMode(cv.dc, TRANSPARENT);
  RECT r{0, 0, 8, 8};
  FillRect(cv.dc, &r, b);
  DeleteObject(b);
  // The hatch repeats every 8 rows with one row of ink, so an 8 by 8 area gets 8 black pixels and
  // the other 56 keep the canvas.
  EXPECT_EQ(cv.Count(kBlack), 8);
  EXPECT_EQ(cv.Count(kWhite), 56);
}

TEST(Shapes, RectangleOutlinesWithPenAndFillsInsideWithBrush) {
  Canvas cv(8, 7);
  HBRUSH b = CreateSolidBrush(kBlue);
  SelectObject(cv.dc, b);
  SelectObject(cv.dc, GetStockObject(BLACK_PEN));
  Rectangle(cv.dc, 1, 1, 7, 6);
  EXPECT_EQ(cv.Mask(kBlack),
            "........\n"
            ".######.\n"
            ".#....#.\n"
            ".#....#.\n"
            ".#....#.\n"
            ".######.\n"
            "........\n");
  // The outline uses columns 1 and 6 and rows 1 and 5, which leaves 4 by 3 pixels for the brush.
  EXPECT_EQ(cv.Count(kBlue), 4 * 3);
  SelectObject(cv.dc, GetStockObject(WHITE_BRUSH));
  DeleteObject(b);
}

TEST(Shapes, RectangleWithNullPenIsOnePixelSmaller) {
  Canvas cv(8, 8);
  HBRUSH b = CreateSolidBrush(kBlue);
  SelectObject(cv.dc, b);
  SelectObject(cv.dc, GetStockObject(NULL_PEN));
  Rectangle(cv.dc, 1, 1, 5, 4);
  // FillRect would cover 4 by 3 pixels with these numbers. Without a pen, Rectangle also gives up
  // the last column and row and covers x 1 to 3 and y 1 to 2.
  EXPECT_EQ(cv.Count(kBlue), 3 * 2);
  EXPECT_EQ(cv.At(1, 1), kBlue);
  EXPECT_EQ(cv.At(3, 2), kBlue);
  EXPECT_EQ(cv.At(4, 2), kWhite);
  SelectObject(cv.dc, GetStockObject(WHITE_BRUSH));
  SelectObject(cv.dc, GetStockObject(BLACK_PEN));
  DeleteObject(b);
}

TEST(Shapes, PolygonWithoutPenFillsLikeARectangleFill) {
  Canvas cv(12, 12);
  HBRUSH b = CreateSolidBrush(kGreen);
  SelectObject(cv.dc, b);
  SelectObject(cv.dc, GetStockObject(NULL_PEN));
  POINT pts[] = {{2, 3}, {9, 3}, {9, 8}, {2, 8}};
  Polygon(cv.dc, pts, 4);
  // The right and bottom edges are left out, so x runs from 2 to 8 and y from 3 to 7. The four
  // corner checks would catch a fill of the right size in the wrong place.
  EXPECT_EQ(cv.Count(kGreen), 7 * 5);
  EXPECT_EQ(cv.At(2, 3), kGreen);
  EXPECT_EQ(cv.At(8, 7), kGreen);
  EXPECT_EQ(cv.At(9, 7), kWhite);
  EXPECT_EQ(cv.At(8, 8), kWhite);
  SelectObject(cv.dc, GetStockObject(WHITE_BRUSH));
  SelectObject(cv.dc, GetStockObject(BLACK_PEN));
  DeleteObject(b);
}

TEST(Shapes, FilledTriangleWithOutline) {
  Canvas cv(9, 6);
  HBRUSH b = CreateSolidBrush(kBlack);
  SelectObject(cv.dc, b);
  SelectObject(cv.dc, GetStockObject(BLACK_PEN));
  POINT pts[] = {{0, 0}, {8, 0}, {4, 4}};
  Polygon(cv.dc, pts, 3);
  // The pen includes the vertices, so the top row spans all of x 0 to 8; each row below loses one
  // pixel on either side down to the tip at (4, 4).
  EXPECT_EQ(cv.Mask(kBlack),
            "#########\n"
            ".#######.\n"
            "..#####..\n"
            "...###...\n"
            "....#....\n"
            ".........\n");
  SelectObject(cv.dc, GetStockObject(WHITE_BRUSH));
  DeleteObject(b);
}

TEST(Shapes, EllipseStaysInsideItsBoxAndIsSymmetric) {
  Canvas cv(20, 14);
  HBRUSH b = CreateSolidBrush(kBlue);
  HPEN p = CreatePen(PS_SOLID, 1, kRed);
  SelectObject(cv.dc, b);
  SelectObject(cv.dc, p);
  Ellipse(cv.dc, 2, 1, 18, 13);
  for (int y = 0; y < 14; ++y)
    for (int x = 0; x < 20; ++x) {
      // Right and bottom are exclusive: the ellipse may use columns 2 to 17 and rows 1 to 12. The
      // mirror sums below are therefore 2 + 17 = 19 and 1 + 12 = 13.
      bool inBox = x >= 2 && x < 18 && y >= 1 && y < 13;
      if (!inBox) {
        ASSERT_EQ(cv.At(x, y), kWhite) << x << "," << y;
      }
      // Mirror images across the box centre carry the same colour.
      ASSERT_EQ(cv.At(x, y), cv.At(19 - x, y)) << x << "," << y;
      ASSERT_EQ(cv.At(x, y), cv.At(x, 13 - y)) << x << "," << y;
    }
  // The middle has the brush colour, the top and left extremes the pen colour, and the corner of
  // the box stays empty.
  EXPECT_EQ(cv.At(10, 7), kBlue);
  EXPECT_EQ(cv.At(10, 1), kRed);
  EXPECT_EQ(cv.At(2, 7), kRed);
  EXPECT_EQ(cv.At(2, 1), kWhite);
  SelectObject(cv.dc, GetStockObject(WHITE_BRUSH));
  SelectObject(cv.dc, GetStockObject(BLACK_PEN));
  DeleteObject(b);
  DeleteObject(p);
}

TEST(Shapes, DrawEdgeRaisedUsesLightTopLeftAndDarkBottomRight) {
  Canvas cv(10, 10);
  RECT r{0, 0, 10, 10};
  DrawEdge(cv.dc, &r, EDGE_RAISED, BF_RECT | BF_ADJUST);
  // The edge is two pixels deep: columns and rows 0 and 9 are the outer line, 1 and 8 the inner
  // one, each with its own colours.
  EXPECT_EQ(cv.At(0, 5), GetSysColor(COLOR_3DLIGHT));
  EXPECT_EQ(cv.At(5, 0), GetSysColor(COLOR_3DLIGHT));
  EXPECT_EQ(cv.At(9, 5), GetSysColor(COLOR_3DDKSHADOW));
  EXPECT_EQ(cv.At(5, 9), GetSysColor(COLOR_3DDKSHADOW));
  EXPECT_EQ(cv.At(1, 5), GetSysColor(COLOR_BTNHIGHLIGHT));
  EXPECT_EQ(cv.At(8, 5), GetSysColor(COLOR_BTNSHADOW));
  // BF_ADJUST moves the rectangle inside the edge, so left goes from 0 to 2 and bottom from 10 to
  // 8.
  EXPECT_EQ(r.left, 2);
  EXPECT_EQ(r.bottom, 8);
}

// A checked box of DrawFrameControl holds the system's 7x7 tick in the middle of its inside, also
// in a smaller box than the usual 13 pixels (owner-drawn check lists size the box to their rows).
TEST(Shapes, FrameControlCheckBoxHoldsTheTickInItsMiddle) {
  const std::string tick =
      "......#\n.....##\n#...###\n##.###.\n#####..\n.###...\n..#....\n";
  for (int side : {11, 13}) {
    Canvas cv(20, 20);
    RECT r{1, 1, 1 + side, 1 + side};
    DrawFrameControl(cv.dc, &r, DFC_BUTTON, DFCS_BUTTONCHECK | DFCS_CHECKED);
    // The box starts at 1 and its border takes 2 pixels on each side. Side 11 leaves 7 inside, so
    // the tick starts at 3; side 13 leaves 9, so it starts one pixel later, at 4.
    const int inside = side - 4, at = 1 + 2 + (inside - 7) / 2;
    EXPECT_EQ(cv.Mask(GetSysColor(COLOR_WINDOWTEXT), at, at, at + 7, at + 7), tick) << side;
  }
}

// ---- inversion ------------------------------------------------------------------------------

struct InvertCase {
  const char* name;
  void (*draw)(HDC);
};

// Gives the inversions a mix of white, a colour with three different channels, and black to run
// over.
void Scene(HDC dc) {
  HBRUSH b = CreateSolidBrush(RGB(10, 120, 230));
  RECT r{3, 2, 14, 9};
  FillRect(dc, &r, b);
  DeleteObject(b);
  SelectObject(dc, GetStockObject(BLACK_PEN));
  MoveToEx(dc, 0, 15, nullptr);
  LineTo(dc, 19, 0);
}

// Each case draws twice on one canvas and is compared with an untouched copy of the same scene.
class InversionTwice : public ::testing::TestWithParam<InvertCase> {};

TEST_P(InversionTwice, RestoresThePicture) {
  Canvas cv(20, 16);
  Scene(cv.dc);
  Canvas ref(20, 16);
  Scene(ref.dc);
  GetParam().draw(cv.dc);
  // Without this check a call that draws nothing would pass, since the picture would trivially be
  // restored.
  EXPECT_NE(cv.Mask(kWhite), ref.Mask(kWhite)) << "the first pass must change something";
  GetParam().draw(cv.dc);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 20; ++x) ASSERT_EQ(cv.At(x, y), ref.At(x, y)) << x << "," << y;
}

INSTANTIATE_TEST_SUITE_P(
    Inversions, InversionTwice,
    ::testing::Values(
        InvertCase{"InvertRect",
                   [](HDC dc) {
                     RECT r{1, 1, 12, 14};
                     InvertRect(dc, &r);
                   }},
        InvertCase{"NotPenLine",
                   [](HDC dc) {
                     // The old mode is put back, so the second call starts from the same DC state
                     // as the first.
                     int old = SetROP2(dc, R2_NOT);
                     MoveToEx(dc, 0, 3, nullptr);
                     LineTo(dc, 19, 12);
                     SetROP2(dc, old);
                   }},
        InvertCase{"XorPenRectangle",
                   [](HDC dc) {
                     HPEN p = CreatePen(PS_SOLID, 1, RGB(0x5A, 0x33, 0xC3));
                     HGDIOBJ op = SelectObject(dc, p);
                     // The null brush keeps the inside of the rectangle unpainted, leaving only
                     // the outline to be inverted.
                     HGDIOBJ ob = SelectObject(dc, GetStockObject(NULL_BRUSH));
                     int old = SetROP2(dc, R2_XORPEN);
                     Rectangle(dc, 2, 2, 17, 13);
                     SetROP2(dc, old);
                     // The pen must be out of the DC before it is deleted below.
                     SelectObject(dc, op);
                     SelectObject(dc, ob);
                     DeleteObject(p);
                   }},
        InvertCase{"DstInvertPatBlt", [](HDC dc) { PatBlt(dc, 5, 0, 9, 16, DSTINVERT); }},
        InvertCase{"FocusRect",
                   [](HDC dc) {
                     RECT r{1, 1, 18, 15};
                     DrawFocusRect(dc, &r);
                   }},
        InvertCase{"SrcInvertBlit",
                   [](HDC dc) {
                     // Built afresh on each call with the same colour, so both passes XOR the same
                     // value and cancel out.
                     Canvas src(8, 8, RGB(0x12, 0x34, 0x56));
                     BitBlt(dc, 4, 4, 8, 8, src.dc, 0, 0, SRCINVERT);
                   }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RasterOps, BinaryOperationTable) {
  struct Row {
    int rop;
    COLORREF pen, dst, expected;
  };
  // Expected values work channel by channel on bits. For R2_XORPEN, F0 ^ FF = 0F, 0F ^ FF = F0 and
  // FF ^ 00 = FF; R2_NOTXORPEN inverts such a result.
  const Row rows[] = {
      {R2_BLACK, kRed, kWhite, kBlack},
      {R2_WHITE, kRed, kBlack, kWhite},
      {R2_COPYPEN, kRed, kBlue, kRed},
      {R2_NOTCOPYPEN, kRed, kBlue, RGB(0, 255, 255)},
      {R2_NOP, kRed, kBlue, kBlue},
      {R2_NOT, kRed, kBlue, RGB(255, 255, 0)},
      {R2_XORPEN, RGB(0xF0, 0x0F, 0xFF), RGB(0xFF, 0xFF, 0x00), RGB(0x0F, 0xF0, 0xFF)},
      {R2_MASKPEN, RGB(0xF0, 0x0F, 0xFF), RGB(0x3C, 0x3C, 0x3C), RGB(0x30, 0x0C, 0x3C)},
      {R2_MERGEPEN, RGB(0xF0, 0x0F, 0x00), RGB(0x0F, 0x00, 0x01), RGB(0xFF, 0x0F, 0x01)},
      {R2_NOTXORPEN, RGB(0xF0, 0x00, 0x00), RGB(0xFF, 0x00, 0xFF), RGB(0xF0, 0xFF, 0x00)},
  };
  for (const Row& r : rows) {
    Canvas cv(2, 1, r.dst);
    HPEN p = CreatePen(PS_SOLID, 1, r.pen);
    SelectObject(cv.dc, p);
    SetROP2(cv.dc, r.rop);
    // A line from 0 to 1 draws only pixel 0, so exactly one pixel goes through the operation.
    MoveToEx(cv.dc, 0, 0, nullptr);
    LineTo(cv.dc, 1, 0);
    EXPECT_EQ(cv.At(0, 0), r.expected) << "rop " << r.rop;
    SelectObject(cv.dc, GetStockObject(BLACK_PEN));
    DeleteObject(p);
  }
}

// ---- gradients ------------------------------------------------------------------------------

struct GradientCase {
  const char* name;
  ULONG mode;
  RECT rect;
};

class GradientEnds : public ::testing::TestWithParam<GradientCase> {};

TEST_P(GradientEnds, EndsCarryTheGivenColours) {
  const GradientCase& c = GetParam();
  Canvas cv(40, 40);
  // Vertex channels have 16 bits and the high byte is the 8-bit colour: 0x2000 becomes 0x20. That
  // is where first and last below come from.
  TRIVERTEX v[2] = {{c.rect.left, c.rect.top, 0xFF00, 0x2000, 0x0000, 0},
                    {c.rect.right, c.rect.bottom, 0x1000, 0x8000, 0xFF00, 0}};
  GRADIENT_RECT m{0, 1};
  ASSERT_TRUE(GradientFill(cv.dc, v, 2, &m, 1, c.mode));
  COLORREF first = RGB(0xFF, 0x20, 0x00), last = RGB(0x10, 0x80, 0xFF);
  RECT r = c.rect;
  if (c.mode == GRADIENT_FILL_RECT_V) {
    // The last row or column inside the rectangle must have the second colour exactly, not a value
    // one step short of it. The case with two pixels leaves no room between the ends.
    EXPECT_EQ(cv.At(r.left, r.top), first);
    EXPECT_EQ(cv.At(r.right - 1, r.top), first);
    EXPECT_EQ(cv.At(r.left, r.bottom - 1), last);
  } else {
    EXPECT_EQ(cv.At(r.left, r.top), first);
    EXPECT_EQ(cv.At(r.left, r.bottom - 1), first);
    EXPECT_EQ(cv.At(r.right - 1, r.top), last);
  }
  // The far edges are exclusive; these points lie on the canvas just outside the rectangle.
  EXPECT_EQ(cv.At(r.right, r.top), kWhite);
  EXPECT_EQ(cv.At(r.left, r.bottom), kWhite);
  // Monotone in between: red falls and blue rises along the gradient.
  int prevR = 256, prevB = -1;
  int n = c.mode == GRADIENT_FILL_RECT_V ? r.bottom - r.top : r.right - r.left;
  // The previous values start at 256 and -1, outside the channel range, so the first pixel passes
  // both comparisons.
  for (int i = 0; i < n; ++i) {
    COLORREF px = c.mode == GRADIENT_FILL_RECT_V ? cv.At(r.left, r.top + i) : cv.At(r.left + i, r.top);
    EXPECT_LE(GetRValue(px), prevR);
    EXPECT_GE(GetBValue(px), prevB);
    prevR = GetRValue(px);
    prevB = GetBValue(px);
  }
}

INSTANTIATE_TEST_SUITE_P(Gradients, GradientEnds,
                         ::testing::Values(GradientCase{"Vertical", GRADIENT_FILL_RECT_V, {3, 2, 13, 37}},
                                           GradientCase{"Horizontal", GRADIENT_FILL_RECT_H, {1, 5, 39, 9}},
                                           GradientCase{"TwoPixelsVertical", GRADIENT_FILL_RECT_V, {0, 0, 1, 2}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Gradients, BadVertexIndexFails) {
  Canvas cv(4, 4);
  TRIVERTEX v[2] = {{0, 0, 0, 0, 0, 0}, {4, 4, 0, 0, 0, 0}};
  // Only indices 0 and 1 exist, so the call must report failure for vertex 5.
  GRADIENT_RECT m{0, 5};
  EXPECT_FALSE(GradientFill(cv.dc, v, 2, &m, 1, GRADIENT_FILL_RECT_V));
}

// ---- blits ----------------------------------------------------------------------------------

TEST(Blits, BitBltCopiesTheSourceRectangle) {
  Canvas src(6, 6, kBlue);
  SetPixel(src.dc, 2, 3, kRed);
  Canvas dst(10, 10);
  // Source (1, 2) goes to (4, 1), so the red pixel at (2, 3) arrives at (5, 2).
  BitBlt(dst.dc, 4, 1, 3, 3, src.dc, 1, 2, SRCCOPY);
  EXPECT_EQ(dst.Count(kBlue) + dst.Count(kRed), 9);
  EXPECT_EQ(dst.At(5, 2), kRed);
  EXPECT_EQ(dst.At(4, 1), kBlue);
  EXPECT_EQ(dst.At(7, 1), kWhite);
}

TEST(Blits, OverlappingCopyInsideOneBitmapReadsTheOldPicture) {
  Canvas cv(10, 1);
  for (int x = 0; x < 10; ++x) SetPixel(cv.dc, x, 0, RGB(x * 20, 0, 0));
  // Shifts the row right by two within itself. A plain left-to-right copy would read pixels it had
  // already overwritten: x = 4 would get 0 in place of the old value 40 from x = 2.
  BitBlt(cv.dc, 2, 0, 8, 1, cv.dc, 0, 0, SRCCOPY);
  for (int x = 2; x < 10; ++x) EXPECT_EQ(GetRValue(cv.At(x, 0)), (x - 2) * 20) << x;
}

TEST(Blits, StretchEnlargesByRepeatingPixels) {
  Canvas src(2, 1);
  SetPixel(src.dc, 0, 0, kRed);
  SetPixel(src.dc, 1, 0, kBlue);
  Canvas dst(6, 2);
  // Two pixels over six columns and one row over two: each source pixel becomes a block of 3 by 2.
  StretchBlt(dst.dc, 0, 0, 6, 2, src.dc, 0, 0, 2, 1, SRCCOPY);
  EXPECT_EQ(dst.Mask(kRed), "###...\n###...\n");
  EXPECT_EQ(dst.Mask(kBlue), "...###\n...###\n");
}

TEST(Blits, StretchWithOppositeSignMirrors) {
  Canvas src(3, 1);
  SetPixel(src.dc, 0, 0, kRed);
  Canvas dst(3, 1);
  // A width of -3 from x = 2 covers columns 2, 1 and 0 in that order, so source pixel 0 lands in
  // column 2.
  StretchBlt(dst.dc, 2, 0, -3, 1, src.dc, 0, 0, 3, 1, SRCCOPY);
  EXPECT_EQ(dst.Mask(kRed), "..#\n");
}

TEST(Blits, HalftoneShrinkAveragesTheCoveredPixels) {
  Canvas src(2, 2, kBlack);
  SetPixel(src.dc, 0, 0, kWhite);
  SetPixel(src.dc, 1, 1, kWhite);
  Canvas dst(1, 1);
  SetStretchBltMode(dst.dc, HALFTONE);
  StretchBlt(dst.dc, 0, 0, 1, 1, src.dc, 0, 0, 2, 2, SRCCOPY);
  // Two white and two black pixels average to 127.5, and the result is rounded up. Picking a
  // single pixel would give pure black or white.
  EXPECT_EQ(dst.At(0, 0), RGB(128, 128, 128));
}

TEST(Blits, PatCopyUsesTheSelectedBrush) {
  Canvas cv(6, 6);
  HBRUSH b = CreateSolidBrush(kGreen);
  SelectObject(cv.dc, b);
  PatBlt(cv.dc, 1, 1, 3, 2, PATCOPY);
  EXPECT_EQ(cv.Count(kGreen), 6);
  SelectObject(cv.dc, GetStockObject(WHITE_BRUSH));
  DeleteObject(b);
}

// ---- clipping and origins -------------------------------------------------------------------

TEST(Clipping, ClipBoxOfAMemoryDCIsItsBitmap) {
  Canvas cv(33, 17);
  RECT r;
  // SIMPLEREGION says that the clip is one rectangle.
  EXPECT_EQ(GetClipBox(cv.dc, &r), SIMPLEREGION);
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.top, 0);
  EXPECT_EQ(r.right, 33);
  EXPECT_EQ(r.bottom, 17);
}

TEST(Clipping, WindowOriginMovesTheClipBoxAndTheDrawing) {
  // The memory-DC pattern: the clip box of the target becomes the origin of the buffer.
  Canvas cv(10, 10);
  SetWindowOrgEx(cv.dc, 100, 50, nullptr);
  RECT r;
  GetClipBox(cv.dc, &r);
  // The clip box comes back in logical coordinates, so it moves with the origin while keeping its
  // 10 by 10 size.
  EXPECT_EQ(r.left, 100);
  EXPECT_EQ(r.top, 50);
  EXPECT_EQ(r.right, 110);
  EXPECT_EQ(r.bottom, 60);
  SetPixel(cv.dc, 103, 52, kRed);
  SetWindowOrgEx(cv.dc, 0, 0, nullptr);
  // Logical (103, 52) minus the origin (100, 50) is device pixel (3, 2).
  EXPECT_EQ(cv.At(3, 2), kRed);
}

TEST(Clipping, IntersectClipRectLimitsEveryPrimitive) {
  Canvas cv(10, 10);
  IntersectClipRect(cv.dc, 2, 2, 6, 5);
  HBRUSH b = CreateSolidBrush(kRed);
  RECT all{0, 0, 10, 10};
  FillRect(cv.dc, &all, b);
  DeleteObject(b);
  // The clip leaves columns 2 to 5 and rows 2 to 4. Pixels outside it read as CLR_INVALID and so
  // cannot add to the count.
  EXPECT_EQ(cv.Count(kRed), 12);
  RECT box;
  GetClipBox(cv.dc, &box);
  EXPECT_EQ(box.left, 2);
  EXPECT_EQ(box.bottom, 5);
  EXPECT_EQ(GetPixel(cv.dc, 0, 0), CLR_INVALID);
  // Lifting the clip makes (0, 0) readable again and shows that the fill did not reach it.
  SelectClipRgn(cv.dc, nullptr);
  EXPECT_EQ(cv.At(0, 0), kWhite);
}

TEST(Clipping, ExcludeClipRectMakesAHole) {
  Canvas cv(6, 6);
  ExcludeClipRect(cv.dc, 2, 2, 4, 4);
  HBRUSH b = CreateSolidBrush(kRed);
  RECT all{0, 0, 6, 6};
  FillRect(cv.dc, &all, b);
  DeleteObject(b);
  // The hole itself cannot be read while it is excluded. Of 36 pixels, the 2 by 2 hole keeps 4
  // white.
  SelectClipRgn(cv.dc, nullptr);
  EXPECT_EQ(cv.Count(kRed), 32);
  EXPECT_EQ(cv.At(2, 2), kWhite);
}

TEST(Pixels, SetPixelOutsideReportsInvalid) {
  Canvas cv(4, 4);
  EXPECT_EQ(SetPixel(cv.dc, 1, 1, kRed), kRed);
  // Valid columns are 0 to 3, so x = 4 is the first one outside.
  EXPECT_EQ(SetPixel(cv.dc, 4, 1, kRed), CLR_INVALID);
  EXPECT_EQ(GetPixel(cv.dc, -1, 0), CLR_INVALID);
}

TEST(Robustness, NullAndStaleHandlesFailWithoutCrashing) {
  RECT r{0, 0, 1, 1};
  EXPECT_FALSE(LineTo(nullptr, 1, 1));
  EXPECT_EQ(FillRect(nullptr, &r, nullptr), 0);
  EXPECT_FALSE(BitBlt(nullptr, 0, 0, 1, 1, nullptr, 0, 0, SRCCOPY));
  HDC dc = CreateCompatibleDC(nullptr);
  DeleteDC(dc);
  // The handle has a value but its DC is gone, so calls must detect that and not just test for
  // null.
  EXPECT_FALSE(Rectangle(dc, 0, 0, 1, 1));
  EXPECT_EQ(SelectObject(dc, GetStockObject(BLACK_PEN)), nullptr);
  Canvas cv(2, 2);
  // Neither a brush handle nor a small colour index, so the fill must return 0.
  EXPECT_EQ(FillRect(cv.dc, &r, reinterpret_cast<HBRUSH>(static_cast<intptr_t>(0x12345678))), 0);
}

}  // namespace
