// Shared helpers of the option-page suites: a grid page's rows as the user sees them, and golden captures
// of the pages.
#pragma once

#include <string>
#include <vector>

#include "idewrap/option_pages.h"
#include "tests/support/golden.h"

namespace pagetest {

inline void ExpectMatchesGolden(HWND window, const std::string& name) {
  testsupport::ExpectGoldenWindow(window, testsupport::SourcePath("idewrap/tests/testdata/" + name));
}

struct Row {
  std::string label, value;
  bool typing;
  int options;
};

inline std::vector<Row> Rows(const C_GridPageDlg& page) {
  std::vector<Row> out;
  for (CMFCPropertyGridProperty* p : page.Properties())
    out.push_back({p->GetName(), p->GetValue().ToText(), p->IsAllowEdit() != 0, p->GetOptionCount()});
  return out;
}

}  // namespace pagetest
