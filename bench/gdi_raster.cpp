// Raster speed: rectangle fills, line drawing, back-buffer copies and text output on a screen-sized bitmap.
#include <benchmark/benchmark.h>

#include "platform/gdi/gdi.h"

namespace {

// Gives each benchmark a memory DC with its own 1280 x 1024, 32-bit bitmap, made before the timed
// loop and released when the benchmark returns. Members are initialized in declaration order, so
// the DC and bitmap must stand before the selection that uses them; the destructor selects the old
// bitmap back first, since a selected one must not be deleted.
struct Screen {
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bmp = CreateBitmap(1280, 1024, 1, 32, nullptr);
  HGDIOBJ old = SelectObject(dc, bmp);
  ~Screen() {
    SelectObject(dc, old);
    DeleteObject(bmp);
    DeleteDC(dc);
  }
};

void BM_FillRect(benchmark::State& state) {
  Screen s;
  HBRUSH b = CreateSolidBrush(RGB(10, 20, 30));
  RECT r{0, 0, static_cast<LONG>(state.range(0)), static_cast<LONG>(state.range(0))};
  for (auto _ : state) FillRect(s.dc, &r, b);
  DeleteObject(b);
  // Items are pixels: side 64 counts 4,096 per pass.
  state.SetItemsProcessed(state.iterations() * state.range(0) * state.range(0));
}
BENCHMARK(BM_FillRect)->Arg(64)->Arg(512)->Arg(1024);

void BM_ColumnLines(benchmark::State& state) {
  // One vertical line per pixel column, as the wave and curve windows draw.
  Screen s;
  for (auto _ : state)
    for (int x = 0; x < 1280; ++x) {
      // Both ends vary with the column, so lengths differ: column 1 runs from 107 towards 587.
      MoveToEx(s.dc, x, 100 + (x * 7) % 300, nullptr);
      LineTo(s.dc, x, 600 - (x * 13) % 300);
    }
  state.SetItemsProcessed(state.iterations() * 1280);
}
BENCHMARK(BM_ColumnLines);

void BM_BackBufferCopy(benchmark::State& state) {
  Screen src, dst;
  for (auto _ : state) BitBlt(dst.dc, 0, 0, 800, 300, src.dc, 0, 0, SRCCOPY);
}
BENCHMARK(BM_BackBufferCopy);

void BM_TextOut(benchmark::State& state) {
  Screen s;
  LOGFONT lf{};
  lf.lfHeight = -11;
  HFONT f = CreateFontIndirect(&lf);
  SelectObject(s.dc, f);
  SetBkMode(s.dc, TRANSPARENT);
  const char text[] = "Pin 12 level 255 at 00:01.250";
  // The minus one leaves out the final NUL.
  for (auto _ : state) TextOut(s.dc, 10, 10, text, sizeof text - 1);
  // Takes the font out of the DC before it is deleted.
  SelectObject(s.dc, GetStockObject(SYSTEM_FONT));
  DeleteObject(f);
}
BENCHMARK(BM_TextOut);

}  // namespace
