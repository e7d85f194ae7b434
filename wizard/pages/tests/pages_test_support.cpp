// Test helpers of the wizard pages.
#include "wizard/pages/tests/pages_test_support.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/fs/fs.h"
#include "platform/ui/capture.h"
#include "tests/support/golden.h"
#include "tests/support/uitest.h"
#include "wizard/pages/sv_list_ctrl.h"

namespace pagetest {

// Gives list tests a parent window that records the two list notifications and answers them with
// 0, while other messages take the normal CWnd path. A test builds the parent and list with
// MakeEditableList, clicks at points from CellCentre or through DropByArrow, then reads notes or
// Count. ScopedRegistry has to exist before the code under test looks up the registry file.
LRESULT ListParent::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_LIST_CELL_CHANGED || message == WM_LIST_DELETE_ROW) {
    notes.push_back({message, wParam, lParam});
    return 0;
  }
  return CWnd::WindowProc(message, wParam, lParam);
}

int ListParent::Count(UINT message) const {
  int n = 0;
  for (const Note& note : notes) n += note.message == message;
  return n;
}

bool MakeEditableList(CWnd& parent, const char* caption, int width, int height, CListCtrl& list, UINT id,
                      std::initializer_list<std::pair<const char*, int>> columns) {
  if (!parent.CreateEx(0, nullptr, caption, WS_POPUP | WS_VISIBLE, 0, 0, width, height, nullptr, nullptr)) return false;
  // The inset applies to all four sides: a 300 by 200 parent gets a list from (5,5) to (295,195).
  if (!list.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | LVS_REPORT | LVS_EDITLABELS, CRect(5, 5, width - 5, height - 5),
                   &parent, id))
    return false;
  int column = 0;
  for (const auto& [title, columnWidth] : columns) list.InsertColumn(column++, title, LVCFMT_LEFT, columnWidth);
  return true;
}

POINT CellCentre(CListCtrl& list, int row, int column) {
  CRect r;
  list.GetSubItemRect(row, column, LVIR_BOUNDS, r);
  return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

bool DropByArrow(HWND combo) {
  RECT field{};
  ::GetClientRect(combo, &field);
  // Eight pixels in from the right edge falls on the arrow; a 100 by 20 field is clicked at
  // (92,10).
  ui::test::click_at(combo, POINT{field.right - 8, field.bottom / 2});
  return ::SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0) != 0;
}

ScopedRegistry::ScopedRegistry() {
  pfs::MakePrivateTempFolder("pagesreg", m_dir);
  // The last argument replaces a value that is already set.
  setenv("SARVEK_REGISTRY_FILE", (m_dir + "/registry.ini").c_str(), 1);
}

ScopedRegistry::~ScopedRegistry() {
  // Cleared before the folder goes, so the variable does not name a deleted file.
  unsetenv("SARVEK_REGISTRY_FILE");
  pfs::RemoveTree(m_dir);
}

void ExpectGolden(HWND window, const std::string& name) {
  testsupport::ExpectGoldenWindow(window, testsupport::SourcePath("wizard/pages/tests/testdata/" + name));
}

}  // namespace pagetest
