// Tool tips: tools by window or id with a rectangle, fixed or callback texts (TTN_GETDISPINFO), shown after the initial delay on the process clock.
#pragma once

#include <string>

#include "platform/ui/controls.h"

// Defines the interface between tip windows, the code that sets them up and the owners of tools. A
// caller describes a tool in TTTOOLINFO and sends it with a TTM_* message; the tip talks back to
// the tool's owner through WM_NOTIFY with a TTN_* code, and for callback texts NMTTDISPINFO
// carries the answer. Sender and receiver have to agree on these values and layouts.
#define TOOLTIPS_CLASS "tooltips_class32"

constexpr DWORD TTS_ALWAYSTIP = 0x01;
constexpr DWORD TTS_NOPREFIX = 0x02;
constexpr DWORD TTS_NOANIMATE = 0x10;
constexpr DWORD TTS_NOFADE = 0x20;
constexpr DWORD TTS_BALLOON = 0x40;
constexpr DWORD TTS_CLOSE = 0x80;

// uId is then the tool's window handle, and rect plays no part in the hit test.
constexpr UINT TTF_IDISHWND = 0x0001;
constexpr UINT TTF_CENTERTIP = 0x0002;
constexpr UINT TTF_RTLREADING = 0x0004;
// The tip sees the tool window's mouse messages by itself, without TTM_RELAYEVENT from the owner.
constexpr UINT TTF_SUBCLASS = 0x0010;
constexpr UINT TTF_TRACK = 0x0020;
constexpr UINT TTF_ABSOLUTE = 0x0080;
constexpr UINT TTF_TRANSPARENT = 0x0100;
constexpr UINT TTF_PARSELINKS = 0x1000;
constexpr UINT TTF_DI_SETITEM = 0x8000;

constexpr WPARAM TTDT_AUTOMATIC = 0;
constexpr WPARAM TTDT_RESHOW = 1;
constexpr WPARAM TTDT_AUTOPOP = 2;
constexpr WPARAM TTDT_INITIAL = 3;

constexpr UINT TTM_ACTIVATE = WM_USER + 1;
constexpr UINT TTM_SETDELAYTIME = WM_USER + 3;
constexpr UINT TTM_ADDTOOL = WM_USER + 4;
constexpr UINT TTM_DELTOOL = WM_USER + 5;
constexpr UINT TTM_NEWTOOLRECT = WM_USER + 6;
constexpr UINT TTM_RELAYEVENT = WM_USER + 7;
constexpr UINT TTM_GETTOOLINFO = WM_USER + 8;
constexpr UINT TTM_SETTOOLINFO = WM_USER + 9;
constexpr UINT TTM_HITTEST = WM_USER + 10;
constexpr UINT TTM_GETTEXT = WM_USER + 11;
constexpr UINT TTM_UPDATETIPTEXT = WM_USER + 12;
constexpr UINT TTM_GETTOOLCOUNT = WM_USER + 13;
constexpr UINT TTM_ENUMTOOLS = WM_USER + 14;
constexpr UINT TTM_GETCURRENTTOOL = WM_USER + 15;
constexpr UINT TTM_WINDOWFROMPOINT = WM_USER + 16;
constexpr UINT TTM_TRACKACTIVATE = WM_USER + 17;
constexpr UINT TTM_TRACKPOSITION = WM_USER + 18;
constexpr UINT TTM_SETTIPBKCOLOR = WM_USER + 19;
constexpr UINT TTM_SETTIPTEXTCOLOR = WM_USER + 20;
constexpr UINT TTM_GETDELAYTIME = WM_USER + 21;
constexpr UINT TTM_GETTIPBKCOLOR = WM_USER + 22;
constexpr UINT TTM_GETTIPTEXTCOLOR = WM_USER + 23;
constexpr UINT TTM_SETMAXTIPWIDTH = WM_USER + 24;
constexpr UINT TTM_GETMAXTIPWIDTH = WM_USER + 25;
constexpr UINT TTM_SETMARGIN = WM_USER + 26;
constexpr UINT TTM_GETMARGIN = WM_USER + 27;
constexpr UINT TTM_POP = WM_USER + 28;
constexpr UINT TTM_UPDATE = WM_USER + 29;
constexpr UINT TTM_SETTITLE = WM_USER + 32;
constexpr UINT TTM_POPUP = WM_USER + 34;

// Codes count down from -520, which as a UINT is 4294966776; TTN_SHOW is one less.
constexpr UINT TTN_FIRST = static_cast<UINT>(-520);
constexpr UINT TTN_GETDISPINFO = TTN_FIRST - 0;
constexpr UINT TTN_NEEDTEXT = TTN_GETDISPINFO;
constexpr UINT TTN_SHOW = TTN_FIRST - 1;
constexpr UINT TTN_POP = TTN_FIRST - 2;
constexpr UINT TTN_LINKCLICK = TTN_FIRST - 3;
constexpr UINT TTN_GETDISPINFOW = TTN_FIRST - 10;
constexpr UINT TTN_NEEDTEXTW = TTN_GETDISPINFOW;

struct TTTOOLINFO {
  UINT cbSize;
  UINT uFlags;
  HWND hwnd;
  UINT_PTR uId;
  RECT rect;
  HINSTANCE hinst;
  // When a tool is added this is a text, a MAKEINTRESOURCE id or LPSTR_TEXTCALLBACK. When a tool
  // is read back it is the caller's buffer of at least 80 bytes, or null if no text is wanted.
  LPSTR lpszText;
  LPARAM lParam;
  void* lpReserved;
};
typedef TTTOOLINFO* LPTTTOOLINFO;
typedef TTTOOLINFO TOOLINFO;

struct TTHITTESTINFO {
  HWND hwnd;
  // In client coordinates of hwnd, as tool rectangles are.
  POINT pt;
  TTTOOLINFO ti;
};

// The owner of a callback tool fills szText, points lpszText at its own text, or names a string
// resource (hinst + MAKEINTRESOURCE id in lpszText).
struct NMTTDISPINFO {
  NMHDR hdr;
  LPSTR lpszText;
  // Holds 79 characters and the terminator; a longer text has to go through lpszText.
  char szText[80];
  HINSTANCE hinst;
  UINT uFlags;
  LPARAM lParam;
};
typedef NMTTDISPINFO* LPNMTTDISPINFO;
typedef NMTTDISPINFO TOOLTIPTEXT;

// The wide form of the text request (TTN_NEEDTEXTW): UTF-16 text, as the system's wide controls ask.
struct NMTTDISPINFOW {
  NMHDR hdr;
  char16_t* lpszText;
  // Counted in UTF-16 units, so a character outside the basic plane takes two of the 80.
  char16_t szText[80];
  HINSTANCE hinst;
  UINT uFlags;
  LPARAM lParam;
};
typedef NMTTDISPINFOW* LPNMTTDISPINFOW;
