// Shared helpers of the page tests: a parent that keeps the lists' messages, a private registry
// file, and golden-image comparison.
#pragma once

#include <string>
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

// Compares the capture of the window with testdata/<name> pixel for pixel; with
// TOOLSET_UPDATE_GOLDEN set the golden image is written first.
void ExpectGolden(HWND window, const std::string& name);

}  // namespace pagetest
