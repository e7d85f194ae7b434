// Scroll bars: the windows' own bars and the scroll-bar control, SetScrollInfo/GetScrollInfo and the WM_HSCROLL / WM_VSCROLL codes.
#pragma once

#include "platform/ui/controls.h"

#define WC_SCROLLBAR "ScrollBar"

constexpr DWORD SBS_HORZ = 0x0000;
constexpr DWORD SBS_VERT = 0x0001;
constexpr DWORD SBS_TOPALIGN = 0x0002;
constexpr DWORD SBS_LEFTALIGN = 0x0002;
constexpr DWORD SBS_BOTTOMALIGN = 0x0004;
constexpr DWORD SBS_RIGHTALIGN = 0x0004;
constexpr DWORD SBS_SIZEBOX = 0x0008;
constexpr DWORD SBS_SIZEGRIP = 0x0010;

constexpr int SB_HORZ = 0;
constexpr int SB_VERT = 1;
constexpr int SB_CTL = 2;
constexpr int SB_BOTH = 3;

constexpr UINT SIF_RANGE = 0x0001;
constexpr UINT SIF_PAGE = 0x0002;
constexpr UINT SIF_POS = 0x0004;
constexpr UINT SIF_DISABLENOSCROLL = 0x0008;
constexpr UINT SIF_TRACKPOS = 0x0010;
constexpr UINT SIF_ALL = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_TRACKPOS;

constexpr UINT ESB_ENABLE_BOTH = 0x0000;
constexpr UINT ESB_DISABLE_BOTH = 0x0003;
constexpr UINT ESB_DISABLE_LEFT = 0x0001;
constexpr UINT ESB_DISABLE_RIGHT = 0x0002;
constexpr UINT ESB_DISABLE_UP = 0x0001;
constexpr UINT ESB_DISABLE_DOWN = 0x0002;

constexpr UINT SBM_SETPOS = 0x00E0;
constexpr UINT SBM_GETPOS = 0x00E1;
constexpr UINT SBM_SETRANGE = 0x00E2;
constexpr UINT SBM_GETRANGE = 0x00E3;
constexpr UINT SBM_ENABLE_ARROWS = 0x00E4;
constexpr UINT SBM_SETRANGEREDRAW = 0x00E6;
constexpr UINT SBM_SETSCROLLINFO = 0x00E9;
constexpr UINT SBM_GETSCROLLINFO = 0x00EA;

#ifndef TOOLSET_HAVE_LPINT
#define TOOLSET_HAVE_LPINT
typedef int* LPINT;
#endif

struct SCROLLINFO {
  UINT cbSize;
  UINT fMask;
  int nMin;
  int nMax;
  UINT nPage;
  int nPos;
  int nTrackPos;
};
typedef SCROLLINFO* LPSCROLLINFO;
typedef const SCROLLINFO* LPCSCROLLINFO;

// Hit-test codes of a window's own bars (WM_NCHITTEST; HTCLIENT elsewhere).
constexpr LRESULT HTCLIENT = 1;
constexpr LRESULT HTHSCROLL = 6;
constexpr LRESULT HTVSCROLL = 7;

// A window's own bars start with the range 0..100 when it has the WS_HSCROLL / WS_VSCROLL
// style (0..0 otherwise). The position is kept within nMin..nMax - max(nPage - 1, 0).
// Setting a window's own bar's range or page shows the bar when it can move and hides it when
// it cannot (unless SIF_DISABLENOSCROLL), which moves the client edge and sends WM_SIZE.
// Setting the bar never sends WM_HSCROLL / WM_VSCROLL: the owner hears them only when the user
// works the bar: a press on an arrow or beside the thumb gives the code then SB_ENDSCROLL, a drag
// of the thumb SB_THUMBTRACK steps, SB_THUMBPOSITION and SB_ENDSCROLL (DefWindowProc does this
// from WM_NCHITTEST / WM_NCLBUTTONDOWN; ui::test::scroll and ui::test::click_bar drive it).
int SetScrollInfo(HWND hwnd, int nBar, LPCSCROLLINFO lpsi, BOOL redraw);
BOOL GetScrollInfo(HWND hwnd, int nBar, LPSCROLLINFO lpsi);
int SetScrollPos(HWND hWnd, int nBar, int nPos, BOOL bRedraw);
int GetScrollPos(HWND hWnd, int nBar);
BOOL SetScrollRange(HWND hWnd, int nBar, int nMinPos, int nMaxPos, BOOL bRedraw);
BOOL GetScrollRange(HWND hWnd, int nBar, LPINT lpMinPos, LPINT lpMaxPos);
BOOL ShowScrollBar(HWND hWnd, int wBar, BOOL bShow);
BOOL EnableScrollBar(HWND hWnd, UINT wSBflags, UINT wArrows);

// Geometry of the control (pixels): arrows 17 long at both ends, the thumb at least 8 long and
// proportional to the page.
constexpr int SCROLLBAR_ARROW = 17;
