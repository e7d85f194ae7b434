// System colours, their brushes and the system metrics: fixed tables; the screen size may be set.
#include <array>
#include <mutex>

#include "platform/gdi/gdi_internal.h"
#include "platform/gdi/system_tables.h"
#include "platform/gdi/system_tables_state.h"

namespace gdi {

namespace {

constexpr int kColorCount = kSystemColorCount;

// The standard scheme of the desktop the tools were made on.
constexpr std::array<COLORREF, kColorCount> kDefaultColors = {
    RGB(200, 200, 200),  // scroll bar
    RGB(0, 0, 0),        // desktop
    RGB(153, 180, 209),  // active caption
    RGB(191, 205, 219),  // inactive caption
    RGB(240, 240, 240),  // menu
    RGB(255, 255, 255),  // window
    RGB(100, 100, 100),  // window frame
    RGB(0, 0, 0),        // menu text
    RGB(0, 0, 0),        // window text
    RGB(0, 0, 0),        // caption text
    RGB(180, 180, 180),  // active border
    RGB(244, 247, 252),  // inactive border
    RGB(171, 171, 171),  // application work space
    RGB(51, 153, 255),   // highlight
    RGB(255, 255, 255),  // highlight text
    RGB(240, 240, 240),  // button face
    RGB(160, 160, 160),  // button shadow
    RGB(109, 109, 109),  // grey text
    RGB(0, 0, 0),        // button text
    RGB(67, 78, 84),     // inactive caption text
    RGB(255, 255, 255),  // button highlight
    RGB(105, 105, 105),  // 3-D dark shadow
    RGB(227, 227, 227),  // 3-D light
    RGB(0, 0, 0),        // info text
    RGB(255, 255, 225),  // info background
    RGB(0, 0, 0),        // (unused index 25)
    RGB(0, 102, 204),    // hot light
    RGB(185, 209, 234),  // gradient active caption
    RGB(215, 228, 242),  // gradient inactive caption
    RGB(51, 153, 255),   // menu highlight
    RGB(240, 240, 240),  // menu bar
};

struct Metric {
  int index;
  int value;
};

constexpr Metric kDefaultMetrics[] = {
    {SM_CXSCREEN, 1280},       {SM_CYSCREEN, 1024},       {SM_CXVSCROLL, 17},      {SM_CYHSCROLL, 17},
    {SM_CYCAPTION, 22},        {SM_CXBORDER, 1},          {SM_CYBORDER, 1},        {SM_CXDLGFRAME, 3},
    {SM_CYDLGFRAME, 3},        {SM_CYVTHUMB, 17},         {SM_CXHTHUMB, 17},       {SM_CXICON, 32},
    {SM_CYICON, 32},           {SM_CXCURSOR, 32},         {SM_CYCURSOR, 32},       {SM_CYMENU, 20},
    {SM_CXFULLSCREEN, 1280},   {SM_CYFULLSCREEN, 980},    {SM_CYVSCROLL, 17},      {SM_CXHSCROLL, 17},
    {SM_CXMIN, 132},           {SM_CYMIN, 38},            {SM_CXSIZE, 36},         {SM_CYSIZE, 22},
    {SM_CXFRAME, 4},           {SM_CYFRAME, 4},           {SM_CXDOUBLECLK, 4},     {SM_CYDOUBLECLK, 4},
    {SM_CMOUSEBUTTONS, 3},     {SM_CXEDGE, 2},            {SM_CYEDGE, 2},          {SM_CXSMICON, 16},
    {SM_CYSMICON, 16},         {SM_CYSMCAPTION, 22},      {SM_CXMENUCHECK, 13},    {SM_CYMENUCHECK, 13},
    {SM_CXDRAG, 4},            {SM_CYDRAG, 4},            {SM_CXVIRTUALSCREEN, 1280}, {SM_CYVIRTUALSCREEN, 1024},
    {SM_CMONITORS, 1},         {SM_CXFOCUSBORDER, 1},     {SM_CYFOCUSBORDER, 1},
};

constexpr int kMetricCount = kSystemMetricCount;

SystemTables& T() { return Tables(); }

}  // namespace

void SystemTables::Reset() {
  colors = kDefaultColors;
  metrics.fill(0);
  for (const auto& m : kDefaultMetrics) metrics[m.index] = m.value;
}

SystemTables& Tables() {
  static auto* t = new SystemTables();
  return *t;
}

COLORREF SysColor(int index) {
  if (index < 0 || index >= kColorCount) return 0;
  std::lock_guard<std::mutex> g(T().lock);
  return T().colors[index];
}

namespace {

void SetSystemMetric(int index, int value) {
  if (index < 0 || index >= kMetricCount) return;
  std::lock_guard<std::mutex> g(T().lock);
  T().metrics[index] = value;
  if (index == SM_CXSCREEN) {
    T().metrics[SM_CXFULLSCREEN] = value;
    T().metrics[SM_CXVIRTUALSCREEN] = value;
  }
  if (index == SM_CYSCREEN) T().metrics[SM_CYVIRTUALSCREEN] = value;
}

}  // namespace

void SetScreenSize(int width, int height) {
  SetSystemMetric(SM_CXSCREEN, width);
  SetSystemMetric(SM_CYSCREEN, height);
}

}  // namespace gdi

using namespace gdi;

DWORD GetSysColor(int nIndex) { return SysColor(nIndex); }

HBRUSH GetSysColorBrush(int nIndex) {
  if (nIndex < 0 || nIndex >= kColorCount) return nullptr;
  InitStockObjects();
  std::lock_guard<std::mutex> g(T().lock);
  BrushObj*& b = T().brushes[nIndex];
  if (!b) {
    // These brushes follow the colour table, like the system's own, and are never freed.
    b = new BrushObj();
    b->style = BS_SOLID;
    b->stock = true;
    b->sysColorIndex = nIndex;
    RegisterObject(b);
  }
  return reinterpret_cast<HBRUSH>(b);
}

BOOL SetSysColors(int cElements, const INT* lpaElements, const COLORREF* lpaRgbValues) {
  if (cElements < 0 || (cElements > 0 && (!lpaElements || !lpaRgbValues))) return FALSE;
  std::lock_guard<std::mutex> g(T().lock);
  for (int i = 0; i < cElements; ++i)
    if (lpaElements[i] >= 0 && lpaElements[i] < kColorCount) T().colors[lpaElements[i]] = lpaRgbValues[i] & 0xFFFFFF;
  return TRUE;
}

int GetSystemMetrics(int nIndex) {
  if (nIndex < 0 || nIndex >= kMetricCount) return 0;
  std::lock_guard<std::mutex> g(T().lock);
  return T().metrics[nIndex];
}
