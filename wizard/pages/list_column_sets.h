// What the wizard's two editable lists share: the column count through the header's handle and the
// sets of combo and read-only columns.
#pragma once

#include <algorithm>
#include <vector>

#include "platform/ui/listview.h"

namespace listcols {

// Through the header's handle: the list's header wrapper is only a plain window here.
inline int ColumnCount(HWND list) {
  HWND header = reinterpret_cast<HWND>(::SendMessage(list, LVM_GETHEADER, 0, 0));
  return header ? static_cast<int>(::SendMessage(header, HDM_GETITEMCOUNT, 0, 0)) : 0;
}

inline bool Contains(const std::vector<int>& v, int x) { return std::find(v.begin(), v.end(), x) != v.end(); }

// Adds x to the set (flag nonzero) or takes it out; each column stands once.
inline void SetMember(std::vector<int>& v, int x, BOOL flag) {
  auto it = std::find(v.begin(), v.end(), x);
  if (flag && it == v.end()) v.push_back(x);
  if (!flag && it != v.end()) v.erase(it);
}

}  // namespace listcols
