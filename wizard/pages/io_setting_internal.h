// What the IO Settings page's source files share: colours, texts and small helpers over the
// project informations and the lists.
#pragma once

#include <map>
#include <string>

#include "wizard/pages/io_setting_dlg.h"
#include "wizard/pages/pin_page_base_internal.h"

namespace iosetting {

inline constexpr COLORREF kProblem = RGB(192, 0, 0);
inline constexpr COLORREF kGood = RGB(0, 192, 0);
inline constexpr COLORREF kConflictText = RGB(255, 255, 255);
inline constexpr COLORREF kBlueText = RGB(0, 0, 192);
inline constexpr UINT kTimerPeriod = 666;
using pinpage::kDefaultDebounce;
inline const char kOutIn[] = "Out\\In";

using pinpage::ScriptInfo;

std::string Text(CListCtrl& list, int row, int column);
int ColumnCount(CListCtrl& list);
// Widens each column to its widest text as the list's font draws it (the list's own fitting counts
// characters, which cuts texts of this font short); never narrower than the minimum.
void FitColumnsToText(CSvListCtrl& list, int minimum, int columns = -1);
// The debounce value of a text among the names (compared with regard to case); false when none is it.
bool DebounceValue(const std::map<int, std::string>& names, const std::string& text, int* value);
// Copies a script-project information unless both sides are the same object.
void CopyScript(const char* chip, I_KestrulInfoMgr2* from, I_KestrulInfoMgr2* from6, I_KestrulInfoMgr2* to,
                I_KestrulInfoMgr2* to6, int userPins);

}  // namespace iosetting
