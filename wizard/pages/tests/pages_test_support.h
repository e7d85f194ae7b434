// Shared helpers of the page tests: a parent that keeps the lists' messages, a private registry
// file, and golden-image comparison.
#pragma once

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "platform/fw/fw.h"

namespace pagetest {

// A top-level window that keeps the 2350 and 2351 messages its lists send and can refuse rows.
class ListParent : public CWnd {
 public:
  struct Note {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
  };
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  int Count(UINT message) const;
  std::vector<Note> notes;
};

// Points the registry at a file of its own for the life of the object.
class ScopedRegistry {
 public:
  ScopedRegistry();
  ~ScopedRegistry();
  const std::string& Folder() const { return m_dir; }

 private:
  std::string m_dir;
};

// A shown top-level parent of the given size holding an editable report list inset by 5 pixels,
// with its columns (title and width); false when a window is not made.
bool MakeEditableList(CWnd& parent, const char* caption, int width, int height, CListCtrl& list, UINT id,
                      std::initializer_list<std::pair<const char*, int>> columns);

// The centre of a list's cell, in the list's client points.
POINT CellCentre(CListCtrl& list, int row, int column);

// Presses an open cell combo's arrow; true when that dropped its list.
bool DropByArrow(HWND combo);

// Compares the capture of the window with testdata/<name> pixel for pixel; with
// TOOLSET_UPDATE_GOLDEN set the golden image is written first.
void ExpectGolden(HWND window, const std::string& name);

}  // namespace pagetest
