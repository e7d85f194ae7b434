// The system colours, their brushes and the metrics as the drawing layer keeps them. Inside the
// layer's system tables and the test driver, which puts the built-in ones back.
#pragma once

#include <array>
#include <mutex>

#include "platform/gdi/gdi_internal.h"

namespace gdi {

constexpr int kSystemColorCount = COLOR_MENUBAR + 1;
constexpr int kSystemMetricCount = 100;

struct SystemTables {
  std::mutex lock;
  std::array<COLORREF, kSystemColorCount> colors{};
  std::array<int, kSystemMetricCount> metrics{};
  std::array<BrushObj*, kSystemColorCount> brushes{};
  SystemTables() { Reset(); }
  // The built-in colours and metrics (the brushes stay: they follow the colours).
  void Reset();
};

SystemTables& Tables();

}  // namespace gdi
