// Location pages: filling from the edited breakpoint and writing the user's edits back.
#include "bpctrl/dbg_info_bp_pages.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "bpctrl/bp_dialog_templates.h"
#include "bpctrl/dbg_info_bp_dlg2.h"
#include "platform/gdi/gdi.h"

// Keeps two edit pages and one breakpoint in step. Fill copies the breakpoint into the edits; each
// EN_CHANGE then reads one edit, writes it to the breakpoint together with the unchanged other
// half of the location, and has the owner update its current row. SetWindowText raises EN_CHANGE
// as well, so m_bUpdating marks changes made by the code, which the handlers ignore. The owner and
// breakpoint must be set before edits have any effect. Addresses are shown and read as hexadecimal
// through this parser, lines as decimal.
bool ParseHexNumber(const char* text, int* result) {
  if (!text || !result) return false;
  size_t n = std::strlen(text);
  const char* digits;
  const char* end;
  // The prefix form is tested first, so in "0x1fh" the final h is a non-digit: the result is false
  // with 31 stored. A bare "0x" or "h" has no digits and succeeds with 0.
  if (n >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    digits = text + 2;
    end = text + n;
  } else {
    if (n == 0 || (text[n - 1] != 'h' && text[n - 1] != 'H')) return false;
    digits = text;
    end = text + n - 1;
  }
  uint32_t value = 0;
  *result = 0;
  for (const char* p = digits; p < end; ++p) {
    int d;
    if (*p >= '0' && *p <= '9') d = *p - '0';
    else if (*p >= 'a' && *p <= 'f') d = *p - 'a' + 10;
    else if (*p >= 'A' && *p <= 'F') d = *p - 'A' + 10;
    else return false;
    // Unsigned arithmetic lets long input wrap without undefined behaviour: beyond eight digits
    // the highest ones drop out. Storing after each digit is what leaves the partial value when a
    // later character fails.
    value = value * 16 + static_cast<uint32_t>(d);
    *result = static_cast<int>(value);
  }
  return true;
}

void C_DBGInfoBPPage::PutText(int id, const char* text) {
  bool was = m_bUpdating;
  m_bUpdating = true;
  SetWindowText(Item(id), text);
  // Puts back the earlier state instead of false, so a call made during a larger update does not
  // end that update's guard.
  m_bUpdating = was;
}

bool C_DBGInfoBPPage::PaintBackground() {
  // A page is a dialog of its own over the tab control: it paints the dialog face under its controls.
  PAINTSTRUCT ps;
  // BeginPaint also validates the update region; without it Windows would keep sending WM_PAINT.
  // The system colour brush used below is not ours to delete.
  HDC dc = BeginPaint(m_hWnd, &ps);
  RECT client{};
  GetClientRect(m_hWnd, &client);
  FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
  EndPaint(m_hWnd, &ps);
  return true;
}

// A click on the condition button counts as handled even when no owner or breakpoint is set, so
// the page procedures stop there.
bool C_DBGInfoBPPage::HandleCondition(WPARAM wParam) {
  if (LOWORD(wParam) != IDC_BP_CONDITION || HIWORD(wParam) != BN_CLICKED) return false;
  if (m_pOwner && m_pBreakPoint) m_pOwner->EditCondition(m_pBreakPoint);
  return true;
}

namespace {

std::string Hex(int value) {
  char text[16];
  std::snprintf(text, sizeof text, "%x", static_cast<unsigned>(value));
  return text;
}

// The added "h" makes plain digits parseable: "1f" becomes "1fh" and gives 31. Typing "0x1f" or
// "1fh" also gives 31, as parsing stops at the surplus h and keeps the value. Text without a
// leading hex digit gives 0.
int HexEditValue(const std::string& text) {
  int value = 0;
  ParseHexNumber((text + "h").c_str(), &value);  // the value so far counts even when a non-digit stops it
  return value;
}

}  // namespace

void C_DBGInfoBPSourceDlg::Fill() {
  if (!m_pBreakPoint) return;
  // Without the guard, setting the first edit would run the change handler and write to the
  // breakpoint while the second edit still shows old text.
  m_bUpdating = true;
  if (m_pBreakPoint->Kind() == DBGINFO_KIND_SOURCE) {
    if (m_pBreakPoint->IsEmpty()) {
      SetWindowText(Item(IDC_BP_FILE), "");
      SetWindowText(Item(IDC_BP_LINE), "1");
      EnableCondition(false);
    } else {
      SetWindowText(Item(IDC_BP_FILE), m_pBreakPoint->FileName().c_str());
      SetWindowText(Item(IDC_BP_LINE), std::to_string(m_pBreakPoint->Line()).c_str());
      EnableCondition(true);
    }
  } else {
    // A breakpoint of the other kind leaves this page's edits as they are and only turns the
    // condition button off.
    EnableCondition(false);
  }
  m_bUpdating = false;
}

INT_PTR C_DBGInfoBPSourceDlg::DialogProc(UINT message, WPARAM wParam, LPARAM) {
  if (message == WM_INITDIALOG) return FALSE;
  if (message == WM_PAINT) return PaintBackground() ? TRUE : FALSE;
  if (message != WM_COMMAND) return FALSE;
  if (HandleCondition(wParam)) return TRUE;
  if (HIWORD(wParam) != EN_CHANGE || m_bUpdating || !m_pBreakPoint || !m_pOwner) return FALSE;
  if (LOWORD(wParam) == IDC_BP_FILE) {
    std::string file = WindowText(Item(IDC_BP_FILE), 259);
    m_pBreakPoint->SetSourceLocation(file.c_str(), m_pBreakPoint->Line());
    EnableCondition(!file.empty());
    m_pOwner->UpdateCurrentRow();
    return TRUE;
  }
  if (LOWORD(wParam) == IDC_BP_LINE) {
    std::string text = WindowText(Item(IDC_BP_LINE), 31);
    int line = 1;
    // An emptied line goes back to "1" at once, and PutText keeps that from re-entering this
    // handler. Text that does not start with a number gives 0 from atoi.
    if (text.empty()) PutText(IDC_BP_LINE, "1");
    else line = std::atoi(text.c_str());
    m_pBreakPoint->SetSourceLocation(m_pBreakPoint->FileName().c_str(), line);
    m_pOwner->UpdateCurrentRow();
    return TRUE;
  }
  return FALSE;
}

void C_DBGInfoBPAddressDlg::Fill() {
  if (!m_pBreakPoint) return;
  m_bUpdating = true;
  if (m_pBreakPoint->Kind() == DBGINFO_KIND_ADDRESS) {
    if (m_pBreakPoint->IsEmpty()) {
      // Sets the bank to the 0 shown below, so that typing only an offset later combines it with
      // the bank the user sees.
      m_pBreakPoint->SetAddress(0, m_pBreakPoint->Offset());
      SetWindowText(Item(IDC_BP_BANK), "0");
      SetWindowText(Item(IDC_BP_OFFSET), "");
      EnableCondition(false);
    } else {
      SetWindowText(Item(IDC_BP_BANK), Hex(m_pBreakPoint->Bank()).c_str());
      SetWindowText(Item(IDC_BP_OFFSET), Hex(m_pBreakPoint->Offset()).c_str());
      EnableCondition(true);
    }
  } else {
    EnableCondition(false);
  }
  m_bUpdating = false;
}

INT_PTR C_DBGInfoBPAddressDlg::DialogProc(UINT message, WPARAM wParam, LPARAM) {
  if (message == WM_INITDIALOG) return FALSE;
  if (message == WM_PAINT) return PaintBackground() ? TRUE : FALSE;
  if (message != WM_COMMAND) return FALSE;
  if (HandleCondition(wParam)) return TRUE;
  if (HIWORD(wParam) != EN_CHANGE || m_bUpdating || !m_pBreakPoint || !m_pOwner) return FALSE;
  if (LOWORD(wParam) == IDC_BP_BANK) {
    std::string text = WindowText(Item(IDC_BP_BANK), 31);
    int bank = 0;
    if (!text.empty()) bank = HexEditValue(text);
    else PutText(IDC_BP_BANK, "0");
    m_pBreakPoint->SetAddress(bank, m_pBreakPoint->Offset());
    EnableCondition(!m_pBreakPoint->IsEmpty());
    m_pOwner->UpdateCurrentRow();
    return TRUE;
  }
  if (LOWORD(wParam) == IDC_BP_OFFSET) {
    // An emptied offset is "not set"; the bank edit keeps what the user typed there.
    std::string text = WindowText(Item(IDC_BP_OFFSET), 31);
    // Unlike the bank, the edit is not refilled, so the user can clear it and type a new offset.
    int offset = text.empty() ? -1 : HexEditValue(text);
    m_pBreakPoint->SetAddress(m_pBreakPoint->Bank(), offset);
    EnableCondition(!m_pBreakPoint->IsEmpty());
    m_pOwner->UpdateCurrentRow();
    return TRUE;
  }
  return FALSE;
}
