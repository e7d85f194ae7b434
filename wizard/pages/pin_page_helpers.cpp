/*
 * Passes integers to and from windows and combo boxes as decimal text, with std::to_string on the
 * way out and atoi on the way in. Functions that take a control first check both the pointer and
 * its window handle, so a control that is not created yet is skipped. Combo items are found by
 * comparing their text, so the text a list is filled with must match what the select functions
 * build.
 */
#include "wizard/pages/pin_page_helpers.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Checks nothing itself: the combo must have a window and the index must name an existing item,
// which the callers ensure first.
std::string ItemText(CComboBox* combo, int index) {
  CString text;
  combo->GetLBText(index, text);
  return text.GetString();
}

}  // namespace

void SetWindowInt(CWnd* window, int value) {
  if (window && window->m_hWnd) window->SetWindowText(std::to_string(value).c_str());
}

int GetWindowInt(CWnd* window) {
  if (!window || !window->m_hWnd) return 0;
  CString text;
  window->GetWindowText(text);
  return std::atoi(text.GetString());
}

// On false, *value is left as it was, so callers set their own default beforehand.
bool GetComboInt(CComboBox* combo, int* value) {
  if (!combo || !combo->m_hWnd) return false;
  const int sel = combo->GetCurSel();
  if (sel < 0) return false;
  if (value) *value = std::atoi(ItemText(combo, sel).c_str());
  return true;
}

void SelectComboInt(CComboBox* combo, int value) {
  if (!combo || !combo->m_hWnd) return;
  const std::string wanted = std::to_string(value);
  for (int i = 0; i < combo->GetCount(); ++i)
    if (ItemText(combo, i) == wanted) {
      combo->SetCurSel(i);
      return;
    }
}

void FillComboRange(int first, int last, int step, CComboBox* combo) {
  if (!combo || !combo->m_hWnd) return;
  combo->ResetContent();
  // A step of 0 would never move v past last and the loop would not end. With 1, 10 and step 4 the
  // items are 1, 5, 9.
  if (step < 1) step = 1;
  for (int v = first; v <= last; v += step) combo->AddString(std::to_string(v).c_str());
}

void ShowRangeError(const char* name, int minimum, int maximum, CWnd* owner) {
  char text[512];
  std::snprintf(text, sizeof text, "'%s' must be in range between %d to %d", name ? name : "", minimum, maximum);
  ::MessageBox(owner ? owner->m_hWnd : nullptr, text, "Invalid Value", MB_OK | MB_ICONERROR);
}

int RefillCountCombo(CComboBox* combo, int minimum, int maximum) {
  if (!combo || !combo->m_hWnd) return 0;
  int remembered = -1;
  // Must run before the refill, because ResetContent drops the selection. A remembered 6 with a
  // new range of 1 to 4 selects 4; a remembered 3 stays 3.
  if (!GetComboInt(combo, &remembered)) remembered = -1;
  FillComboRange(minimum, maximum, 1, combo);
  const int chosen = remembered >= minimum && remembered <= maximum ? remembered : maximum;
  SelectComboInt(combo, chosen);
  return chosen;
}

void ReadKeypadSize(CComboBox* combo, int* inputs, int* outputs) {
  if (!combo || !combo->m_hWnd) return;
  const int sel = combo->GetCurSel();
  if (sel <= 0) return;
  const std::string text = ItemText(combo, sel);
  const size_t star = text.find('*');
  // "8*4" has its star at index 1, giving 8 inputs and 4 outputs. Without a star the whole text is
  // read as the inputs and the outputs stay untouched.
  if (inputs) *inputs = std::atoi(text.substr(0, star).c_str());
  if (outputs && star != std::string::npos) *outputs = std::atoi(text.c_str() + star + 1);
}

bool SelectKeypadSize(CComboBox* combo, int inputs, int outputs) {
  if (!combo || !combo->m_hWnd) return false;
  if (inputs == 0 && outputs == 0 && combo->GetCount() > 0) {
    combo->SetCurSel(0);
    return true;
  }
  // The match is on exact text, so 8 and 4 find "8*4" but not "8 * 4".
  const std::string wanted = std::to_string(inputs) + "*" + std::to_string(outputs);
  for (int i = 1; i < combo->GetCount(); ++i)
    if (ItemText(combo, i) == wanted) {
      combo->SetCurSel(i);
      return true;
    }
  return false;
}
