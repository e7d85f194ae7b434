// The tree nodes' pictures, drawn as small bitmaps: a page with a mark for each file kind, a folder,
// a project window, two windows for a solution and a folder with a page for the include root.
#include "outside/svide/host_node_images.h"

#include <cstdint>
#include <cstring>

namespace {

// '.' is transparent; every other letter a colour.
uint32_t Colour(char c) {
  switch (c) {
    case 'k': return 0x404040;  // outlines
    case 'w': return 0xFFFFFF;
    case 'g': return 0xA0A0A0;  // text lines
    case 'd': return 0x505050;  // digits
    case 'o': return 0xA8802A;  // folder outline
    case 'y': return 0xF2CC60;  // folder
    case 'Y': return 0xFFEEA8;  // folder's lit edge
    case 'b': return 0x2A5CC8;  // blue: sound, C sources, title bars
    case 'G': return 0x2E9A3C;  // green: assembler sources
    case 'p': return 0x8A3CA8;  // purple: headers
    case 't': return 0x18808A;  // teal: tables
    case 'O': return 0xE07818;  // orange: scripts
    case 'r': return 0xD03A30;
    default: return 0;
  }
}

using Art = const char* [16];

// A page with a folded corner; its inside is columns 3 to 12 of rows 5 to 14.
constexpr Art kPage = {
    "..kkkkkkkk......", "..kwwwwwwkk.....", "..kwwwwwwkwk....", "..kwwwwwwkwwk...",
    "..kwwwwwwkkkkk..", "..kwwwwwwwwwwk..", "..kwwwwwwwwwwk..", "..kwwwwwwwwwwk..",
    "..kwwwwwwwwwwk..", "..kwwwwwwwwwwk..", "..kwwwwwwwwwwk..", "..kwwwwwwwwwwk..",
    "..kwwwwwwwwwwk..", "..kwwwwwwwwwwk..", "..kwwwwwwwwwwk..", "..kkkkkkkkkkkk..",
};

constexpr Art kFolder = {
    "................", "................", ".ooooo..........", "oYYYYYo.........",
    "oyyyyyyoooooooo.", "oYYYYYYYYYYYYYo.", "oyyyyyyyyyyyyyo.", "oyyyyyyyyyyyyyo.",
    "oyyyyyyyyyyyyyo.", "oyyyyyyyyyyyyyo.", "oyyyyyyyyyyyyyo.", "oyyyyyyyyyyyyyo.",
    "oyyyyyyyyyyyyyo.", "oyyyyyyyyyyyyyo.", "ooooooooooooooo.", "................",
};

constexpr Art kProject = {
    "................", ".kkkkkkkkkkkkkk.", ".kbbbbbbbbbbbbk.", ".kbbbbbbbbwbwbk.",
    ".kkkkkkkkkkkkkk.", ".kwwwwwwwwwwwwk.", ".kwrrwggggggwwk.", ".kwrrwwwwwwwwwk.",
    ".kwwwwwwwwwwwwk.", ".kwGGwgggggwwwk.", ".kwGGwwwwwwwwwk.", ".kwwwwwwwwwwwwk.",
    ".kwbbwggggggwwk.", ".kwbbwwwwwwwwwk.", ".kkkkkkkkkkkkkk.", "................",
};

constexpr Art kSolution = {
    "kkkkkkkkkk......", "kbbbbbbbbk......", "kkkkkkkkkk......", "kwwwwwwwwk......",
    "kwwwwkkkkkkkkkk.", "kwggwkbbbbbbbbk.", "kwwwwkkkkkkkkkk.", "kwggwkwwwwwwwwk.",
    "kkkkkkwrrwgggwk.", ".....kwwwwwwwwk.", ".....kwGGwgggwk.", ".....kwwwwwwwwk.",
    ".....kwbbwgggwk.", ".....kwwwwwwwwk.", ".....kkkkkkkkkk.", "................",
};

// Marks drawn on the page's inside at (x, y); rows end at their string's end.
struct Mark {
  int x, y;
  const char* rows[9];
};

constexpr Mark kSound = {4, 6, {"....b...", "..b.b...", "..b.b.b.", "b.b.b.b.", "b.b.b.b.", "..b.b.b.", "..b.b...", "....b..."}};
constexpr Mark kAsm = {5, 7, {"..GG..", ".GGGG.", "GG..GG", "GG..GG", "GGGGGG", "GG..GG", "GG..GG"}};
constexpr Mark kC = {5, 7, {".bbbb.", "bb..bb", "bb....", "bb....", "bb....", "bb..bb", ".bbbb."}};
constexpr Mark kHeader = {5, 7, {"pp..pp", "pp..pp", "pp..pp", "pppppp", "pp..pp", "pp..pp", "pp..pp"}};
constexpr Mark kTable = {4, 6, {"tttttttt", "t..t...t", "tttttttt", "t..t...t", "tttttttt", "t..t...t", "tttttttt"}};
constexpr Mark kBinary = {4, 5, {"ddd..dd.", "d.d...d.", "d.d...d.", "ddd..ddd", "", "dd...ddd", ".d...d.d", ".d...d.d", "ddd..ddd"}};
constexpr Mark kResource = {4, 6, {"rrrrGGGG", "rrrrGGGG", "rrrrGGGG", "rrrrGGGG", "bbbbOOOO", "bbbbOOOO", "bbbbOOOO", "bbbbOOOO"}};
constexpr Mark kText = {4, 6, {"gggggggg", "", "gggggg", "", "gggggggg", "", "ggggg"}};
constexpr Mark kScript = {5, 7, {".OOOO.", "OO..OO", "OO....", ".OOOO.", "....OO", "OO..OO", ".OOOO."}};
constexpr Mark kIncludePage = {8, 7, {"kkkkkk.", "kwwwwkk", "kwwwwwk", "kwpppwk", "kwwwwwk", "kwpppwk", "kwwwwwk", "kkkkkkk"}};

ui::ImagePixels Picture(const Art& art, const Mark* mark = nullptr) {
  ui::ImagePixels image;
  image.cx = image.cy = 16;
  image.pixels.assign(256, 0);
  image.transparent.assign(256, true);
  auto put = [&](int x, int y, char c) {
    if (c == '.' || x < 0 || x >= 16 || y < 0 || y >= 16) return;
    image.pixels[static_cast<size_t>(y * 16 + x)] = Colour(c);
    image.transparent[static_cast<size_t>(y * 16 + x)] = false;
  };
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16 && art[y][x]; ++x) put(x, y, art[y][x]);
  if (mark)
    for (int y = 0; y < 9 && mark->rows[y]; ++y)
      for (int x = 0; mark->rows[y][x]; ++x) put(mark->x + x, mark->y + y, mark->rows[y][x]);
  return image;
}

}  // namespace

HIMAGELIST CreateNodeImageList() {
  HIMAGELIST list = ImageList_Create(16, 16, ILC_COLOR24 | ILC_MASK, kNodeImageCount, 0);
  if (!list) return nullptr;
  // In image-index order: .wav, .asm, .c, .h, .idt, .bin, .qres, other files, folder, .ksf/.ksx,
  // project, solution, include root.
  const ui::ImagePixels pictures[kNodeImageCount] = {
      Picture(kPage, &kSound),   Picture(kPage, &kAsm),      Picture(kPage, &kC),     Picture(kPage, &kHeader),
      Picture(kPage, &kTable),   Picture(kPage, &kBinary),   Picture(kPage, &kResource), Picture(kPage, &kText),
      Picture(kFolder),          Picture(kPage, &kScript),   Picture(kProject),       Picture(kSolution),
      Picture(kFolder, &kIncludePage),
  };
  for (const ui::ImagePixels& p : pictures) ui::imagelist_add_pixels(list, p);
  return list;
}
