// Image lists: equally sized images cut from bitmaps, with masks or a mask colour, drawn normal, blended or greyed.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/ui/window.h"

struct HIMAGELIST__;
typedef HIMAGELIST__* HIMAGELIST;
struct HBITMAP__;
typedef HBITMAP__* HBITMAP;

constexpr UINT ILC_MASK = 0x0001;
constexpr UINT ILC_COLOR = 0x0000;
constexpr UINT ILC_COLORDDB = 0x00FE;
constexpr UINT ILC_COLOR4 = 0x0004;
constexpr UINT ILC_COLOR8 = 0x0008;
constexpr UINT ILC_COLOR16 = 0x0010;
constexpr UINT ILC_COLOR24 = 0x0018;
constexpr UINT ILC_COLOR32 = 0x0020;

constexpr UINT ILD_NORMAL = 0x0000;
constexpr UINT ILD_TRANSPARENT = 0x0001;
constexpr UINT ILD_BLEND25 = 0x0002;
constexpr UINT ILD_FOCUS = ILD_BLEND25;
constexpr UINT ILD_BLEND50 = 0x0004;
constexpr UINT ILD_SELECTED = ILD_BLEND50;
constexpr UINT ILD_BLEND = ILD_BLEND50;
constexpr UINT ILD_MASK = 0x0010;
constexpr UINT ILD_IMAGE = 0x0020;
constexpr UINT ILD_OVERLAYMASK = 0x0F00;
#define INDEXTOOVERLAYMASK(i) (static_cast<UINT>(i) << 8)

constexpr DWORD ILS_NORMAL = 0x00000000;
constexpr DWORD ILS_GLOW = 0x00000001;
constexpr DWORD ILS_SHADOW = 0x00000002;
constexpr DWORD ILS_SATURATE = 0x00000004;
constexpr DWORD ILS_ALPHA = 0x00000008;

#ifndef CLR_NONE
#define CLR_NONE 0xFFFFFFFFu
#endif
#ifndef CLR_DEFAULT
#define CLR_DEFAULT 0xFF000000u
#endif

struct IMAGELISTDRAWPARAMS {
  DWORD cbSize;
  HIMAGELIST himl;
  int i;
  HDC hdcDst;
  int x;
  int y;
  int cx;
  int cy;
  int xBitmap;
  int yBitmap;
  COLORREF rgbBk;
  COLORREF rgbFg;
  UINT fStyle;
  DWORD dwRop;
  DWORD fState;
  DWORD Frame;
  COLORREF crEffect;
};

struct IMAGEINFO {
  HBITMAP hbmImage;
  HBITMAP hbmMask;
  int Unused1;
  int Unused2;
  RECT rcImage;
};

HIMAGELIST ImageList_Create(int cx, int cy, UINT flags, int cInitial, int cGrow);
BOOL ImageList_Destroy(HIMAGELIST himl);
int ImageList_GetImageCount(HIMAGELIST himl);
// Cuts the bitmap into images of the list's width (left to right); a mask bitmap marks
// transparent pixels white. Returns the index of the first new image, or -1.
int ImageList_Add(HIMAGELIST himl, HBITMAP hbmImage, HBITMAP hbmMask);
// As ImageList_Add, pixels of the mask colour become transparent.
int ImageList_AddMasked(HIMAGELIST himl, HBITMAP hbmImage, COLORREF crMask);
int ImageList_AddIcon(HIMAGELIST himl, HICON hicon);
int ImageList_ReplaceIcon(HIMAGELIST himl, int i, HICON hicon);
BOOL ImageList_Remove(HIMAGELIST himl, int i);  // -1 removes all
#define ImageList_RemoveAll(himl) ImageList_Remove(himl, -1)
BOOL ImageList_Draw(HIMAGELIST himl, int i, HDC hdcDst, int x, int y, UINT fStyle);
BOOL ImageList_DrawEx(HIMAGELIST himl, int i, HDC hdcDst, int x, int y, int dx, int dy, COLORREF rgbBk,
                      COLORREF rgbFg, UINT fStyle);
BOOL ImageList_DrawIndirect(IMAGELISTDRAWPARAMS* pimldp);
BOOL ImageList_GetIconSize(HIMAGELIST himl, int* cx, int* cy);
COLORREF ImageList_SetBkColor(HIMAGELIST himl, COLORREF clrBk);
HIMAGELIST ImageList_Duplicate(HIMAGELIST himl);
// Loads a bitmap resource of the module and cuts it into images cx wide.
HIMAGELIST ImageList_LoadBitmap(HINSTANCE hi, LPCSTR lpbmp, int cx, int cGrow, COLORREF crMask);

namespace ui {

// One image as 0x00RRGGBB pixels (rows top-down) with its transparency.
struct ImagePixels {
  int cx = 0, cy = 0;
  std::vector<uint32_t> pixels;
  std::vector<bool> transparent;
};
// Adds an image from pixels (width cx of the list, height cy); -1 when the size does not fit.
int imagelist_add_pixels(HIMAGELIST himl, const ImagePixels& image);
bool is_imagelist(HIMAGELIST himl);

}  // namespace ui
