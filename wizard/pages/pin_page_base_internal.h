// What the pin page base's source files share: small helpers over the project informations and controls.
#pragma once

#include <strings.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "base/chip_info_loader.h"
#include "base/cu_element_list.h"
#include "base/cu_string_list.h"
#include "interfaces/partlore.h"
#include "project/build_option_templates.h"
#include "project/kestrul_info_mgr.h"
#include "project/lumetra_pin_map_info_mgr.h"
#include "project/synth_lib_config_info_mgr.h"
#include "wizard/pages/pin_mapping_checks.h"
#include "wizard/pages/pin_page_helpers.h"
#include "wizard/pages/project_info_copy.h"
#include "wizard/pages/user_pin_merge.h"

namespace pinpage {

// Fallback debounce text, compared with the chip's own texts without regard to case. On a chip
// that lacks it, the mode-pin combo ends up without a selection, while the key and trigger rows
// fall back to entry 0.
inline const char kDefaultDebounce[] = "40ms";

inline I_KestrulInfoMgr2* ScriptInfo(I_ModuleStatInfoMgr* mgr, int part = kPartKestrulInfo) {
  return Part<I_KestrulInfoMgr2>(mgr, part);
}

// Null counts as length 0, and the length test keeps the comparison from starting before the
// string: "a.LIC" matches, "lic" does not.
inline bool EndsWithLic(const char* text) {
  const size_t n = text ? std::strlen(text) : 0;
  return n >= 4 && strcasecmp(text + n - 4, ".lic") == 0;
}

// An unbound control reads as an empty string, so callers need no test of their own.
inline std::string WindowText(CWnd& w) {
  if (!w.m_hWnd) return "";
  CString text;
  w.GetWindowText(text);
  return text.GetString();
}

inline void AddList(C_CUStringList& to, I_ChipPortList* list) {
  if (!list) return;
  for (int i = 0; i < list->GetCount(); ++i)
    if (I_ChipPortRange* r = list->GetAt(i)) to.Add(r->GetName());
}

// A null entry becomes an empty string, so positions match those in the list.
inline std::vector<std::string> Names(C_CUStringList& list) {
  std::vector<std::string> out;
  for (int i = 0; i < list.GetCount(); ++i) out.emplace_back(list.GetAt(i) ? list.GetAt(i) : "");
  return out;
}

}  // namespace pinpage
