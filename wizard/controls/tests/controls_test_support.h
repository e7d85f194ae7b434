// Shared helpers of the control tests: a parent window that keeps what its controls tell it, and
// golden-image comparison.
#pragma once

#include <string>
#include <vector>

#include "platform/fw/fw.h"
#include "platform/gdi/surface.h"

namespace wiztest {

class Parent : public CWnd {
 public:
  // Notes of what reached the parent's own handling (not what a control took by reflection).
  struct Note {
    UINT message;
    int id;
    UINT code;
    WPARAM wParam;
    LPARAM lParam;
  };
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  // Notes of one kind: WM_COMMAND codes, WM_NOTIFY codes, or posted messages by number.
  int Count(UINT message, UINT code) const;
  std::vector<Note> notes;
  std::vector<UINT> watched;  // other messages to keep (for example 11111)
};

// Compares the capture of the window with testdata/<name> pixel for pixel; with
// TOOLSET_UPDATE_GOLDEN set the golden image is written first.
void ExpectGolden(HWND window, const std::string& name);

}  // namespace wiztest
