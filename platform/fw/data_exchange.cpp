// Data exchange: numbers and texts in edits, check boxes, radio groups, combo and list boxes, control binding, range checks.
#include "platform/fw/data_exchange.h"

#include <cerrno>
#include <cfloat>
#include <cinttypes>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/fw/win_app.h"
#include "platform/sys/text.h"

namespace fw {
// Moves values between a dialog's controls and program variables; m_bSaveAndValidate picks the
// direction, nonzero for control to variable. The exchanges fetch their control through
// PrepareCtrl or PrepareEditCtrl, which record it as the last control. The range checks take no
// control id and lean on that record, so a check must directly follow the exchange of its value. A
// bad input shows a message and then throws from Fail, so later exchanges do not run, while
// variables saved earlier in the pass keep their new values.
const char* const kParseIntText = "Please enter an integer.";
const char* const kParseUIntText = "Please enter a positive integer.";
const char* const kParseRealText = "Please enter a number.";
const char* const kIntRangeFormat = "Please enter an integer between %lld and %lld.";
const char* const kUIntRangeFormat = "Please enter an integer between %llu and %llu.";
const char* const kRealRangeFormat = "Please enter a number between %s and %s.";
const char* const kMaxCharsFormat = "Please enter no more than %d characters.";
}  // namespace fw

namespace {

constexpr UINT kTrackbarGetPos = WM_USER;
constexpr UINT kTrackbarSetPos = WM_USER + 5;
constexpr UINT kScrollBarSetPos = 0x00E0;
constexpr UINT kScrollBarGetPos = 0x00E1;

void show(CDataExchange* pDX, const std::string& text) {
  HWND owner = pDX->m_pDlgWnd ? pDX->m_pDlgWnd->m_hWnd : nullptr;
  ::MessageBox(owner, text.c_str(), AfxGetAppName(), MB_OK | MB_ICONEXCLAMATION);
}

// The message comes first because Fail throws: the box is closed before the focus moves back to
// the control.
[[noreturn]] void fail_with(CDataExchange* pDX, const std::string& text) {
  show(pDX, text);
  pDX->Fail();
}

// Whole text a signed number: optional sign, digits, blanks around.
bool parse_signed(const std::string& text, long long lo, long long hi, long long* out) {
  // strtoll skips leading blanks but stops at trailing ones, which the *end test below would
  // reject, so the text is trimmed first.
  std::string t = sys::Trimmed(text);
  if (t.empty()) return false;
  char* end = nullptr;
  // strtoll sets errno on overflow but does not clear it on success, so an old error would
  // otherwise reject a good number.
  errno = 0;
  long long v = std::strtoll(t.c_str(), &end, 10);
  // A nonzero *end means characters were left over, as in "12abc" or "1.5". On failure *out keeps
  // its old value.
  if (errno || !end || *end || v < lo || v > hi) return false;
  *out = v;
  return true;
}

bool parse_unsigned(const std::string& text, unsigned long long hi, unsigned long long* out) {
  std::string t = sys::Trimmed(text);
  // strtoull accepts a minus sign and wraps the result: "-18446744073709551615" would come back as
  // 1 and pass the range test, so the sign is refused up front.
  if (t.empty() || t[0] == '-') return false;
  char* end = nullptr;
  errno = 0;
  unsigned long long v = std::strtoull(t.c_str(), &end, 10);
  if (errno || !end || *end || v > hi) return false;
  *out = v;
  return true;
}

bool parse_real(const std::string& text, double* out) {
  std::string t = sys::Trimmed(text);
  if (t.empty()) return false;
  char* end = nullptr;
  errno = 0;
  double v = std::strtod(t.c_str(), &end);
  // ERANGE rejects numbers too large for a double, such as "1e999".
  if (!end || *end || errno == ERANGE) return false;
  *out = v;
  return true;
}

std::string text_of(HWND h) { return ui::text_of(h); }

template <class T>
void exchange_signed(CDataExchange* pDX, int nIDC, T& value, long long lo, long long hi) {
  HWND h = pDX->PrepareEditCtrl(nIDC);
  if (pDX->m_bSaveAndValidate) {
    long long v = 0;
    // A number outside lo..hi gets this same text: 3000000000 typed for an int is reported as not
    // being an integer. fail_with does not return, so value stays untouched.
    if (!parse_signed(text_of(h), lo, hi, &v)) fail_with(pDX, fw::kParseIntText);
    value = static_cast<T>(v);
  } else {
    ::SetWindowText(h, std::to_string(static_cast<long long>(value)).c_str());
  }
}

template <class T>
void exchange_unsigned(CDataExchange* pDX, int nIDC, T& value, unsigned long long hi, bool byte) {
  HWND h = pDX->PrepareEditCtrl(nIDC);
  if (pDX->m_bSaveAndValidate) {
    unsigned long long v = 0;
    if (!parse_unsigned(text_of(h), hi, &v)) {
      // The flag only selects the message: the range 0 to hi instead of the general text. The
      // accepted range is hi in both cases.
      if (byte) {
        char buf[128];
        std::snprintf(buf, sizeof buf, fw::kUIntRangeFormat, 0ULL, hi);
        fail_with(pDX, buf);
      }
      fail_with(pDX, fw::kParseUIntText);
    }
    value = static_cast<T>(v);
  } else {
    ::SetWindowText(h, std::to_string(static_cast<unsigned long long>(value)).c_str());
  }
}

std::string real_text(double v, int digits) {
  char buf[64];
  // The precision counts significant digits, and %g drops trailing zeros: with 15 digits 0.1 is
  // written as "0.1", while 17 would give "0.10000000000000001".
  std::snprintf(buf, sizeof buf, "%.*g", digits, v);
  return buf;
}

template <class T>
void check_signed(CDataExchange* pDX, T value, T lo, T hi) {
  // Loading skips the check, so a variable that starts out of range can still be displayed. Both
  // limits are allowed values.
  if (!pDX->m_bSaveAndValidate || (value >= lo && value <= hi)) return;
  char buf[160];
  std::snprintf(buf, sizeof buf, fw::kIntRangeFormat, static_cast<long long>(lo), static_cast<long long>(hi));
  fail_with(pDX, buf);
}

template <class T>
void check_unsigned(CDataExchange* pDX, T value, T lo, T hi) {
  if (!pDX->m_bSaveAndValidate || (value >= lo && value <= hi)) return;
  char buf[160];
  std::snprintf(buf, sizeof buf, fw::kUIntRangeFormat, static_cast<unsigned long long>(lo),
                static_cast<unsigned long long>(hi));
  fail_with(pDX, buf);
}

void check_real(CDataExchange* pDX, double value, double lo, double hi, int digits) {
  // The test asks for being inside the range, so a NaN, which compares false with everything,
  // fails when saving.
  if (!pDX->m_bSaveAndValidate || (value >= lo && value <= hi)) return;
  char buf[200];
  std::snprintf(buf, sizeof buf, fw::kRealRangeFormat, real_text(lo, digits).c_str(), real_text(hi, digits).c_str());
  fail_with(pDX, buf);
}

}  // namespace

// ---- CDataExchange ------------------------------------------------------------------------------
HWND CDataExchange::PrepareCtrl(int nIDC) {
  HWND h = m_pDlgWnd ? ::GetDlgItem(m_pDlgWnd->m_hWnd, nIDC) : nullptr;
  if (!h) {
    std::fprintf(stderr, "data exchange: the window has no control %d\n", nIDC);
    // Forgets the control of the previous exchange, so that it is not taken for the one that
    // failed here. The throw is direct, without a message box, in both directions.
    m_hWndLastControl = nullptr;
    throw fw::DataExchangeFailure{};
  }
  m_hWndLastControl = h;
  m_bEditLastControl = FALSE;
  return h;
}

HWND CDataExchange::PrepareEditCtrl(int nIDC) {
  HWND h = PrepareCtrl(nIDC);
  // Must come after PrepareCtrl, which resets the flag to FALSE.
  m_bEditLastControl = TRUE;
  return h;
}

void CDataExchange::Fail() {
  // The focus moves only when saving. IsWindow covers a control destroyed while the message box
  // was open.
  if (m_bSaveAndValidate && m_hWndLastControl && ::IsWindow(m_hWndLastControl)) {
    ::SetFocus(m_hWndLastControl);
    if (m_bEditLastControl) ::SendMessage(m_hWndLastControl, EM_SETSEL, 0, -1);
  }
  throw fw::DataExchangeFailure{};
}

// ---- numbers and texts ------------------------------------------------------------------------------
void DDX_Text(CDataExchange* pDX, int nIDC, int& value) { exchange_signed(pDX, nIDC, value, INT32_MIN, INT32_MAX); }
void DDX_Text(CDataExchange* pDX, int nIDC, UINT& value) { exchange_unsigned(pDX, nIDC, value, UINT32_MAX, false); }
void DDX_Text(CDataExchange* pDX, int nIDC, double& value) {
  HWND h = pDX->PrepareEditCtrl(nIDC);
  if (pDX->m_bSaveAndValidate) {
    double v = 0;
    if (!parse_real(text_of(h), &v)) fail_with(pDX, fw::kParseRealText);
    value = v;
  } else {
    ::SetWindowText(h, real_text(value, DBL_DIG).c_str());
  }
}

void DDX_Text(CDataExchange* pDX, int nIDC, CString& value) {
  HWND h = pDX->PrepareEditCtrl(nIDC);
  if (pDX->m_bSaveAndValidate) value = text_of(h);
  else ::SetWindowText(h, value);
}

void DDX_Text(CDataExchange* pDX, int nIDC, std::string& value) {
  HWND h = pDX->PrepareEditCtrl(nIDC);
  if (pDX->m_bSaveAndValidate) value = text_of(h);
  else ::SetWindowText(h, value.c_str());
}

// ---- buttons -------------------------------------------------------------------------------------------
void DDX_Check(CDataExchange* pDX, int nIDC, int& value) {
  HWND h = pDX->PrepareCtrl(nIDC);
  if (pDX->m_bSaveAndValidate) {
    value = static_cast<int>(::SendMessage(h, BM_GETCHECK, 0, 0));
  } else {
    // The caller's variable is changed too, even though this is the loading direction.
    if (value < 0 || value > 2) value = 0;  // out-of-range values read as unchecked
    ::SendMessage(h, BM_SETCHECK, static_cast<WPARAM>(value), 0);
  }
}

// Walks the sibling windows from the first button until the next one with WS_GROUP. Only radio
// buttons count towards the index: with a radio, a label and a radio, the second radio is index 1.
// When loading, -1 matches no index and clears the whole group.
void DDX_Radio(CDataExchange* pDX, int nIDC, int& value) {
  HWND first = pDX->PrepareCtrl(nIDC);
  if (pDX->m_bSaveAndValidate) value = -1;
  int index = 0;
  for (HWND h = first; h; h = ::GetWindow(h, GW_HWNDNEXT)) {
    // The first button carries WS_GROUP itself, so it is exempt; otherwise the walk would end at
    // once.
    if (h != first && (::GetWindowLongPtr(h, GWL_STYLE) & WS_GROUP)) break;
    if (!(::SendMessage(h, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON)) continue;
    if (pDX->m_bSaveAndValidate) {
      // The test for -1 keeps the first checked button if several are checked.
      if (::SendMessage(h, BM_GETCHECK, 0, 0) == BST_CHECKED && value == -1) value = index;
    } else {
      ::SendMessage(h, BM_SETCHECK, index == value ? BST_CHECKED : BST_UNCHECKED, 0);
    }
    ++index;
  }
}

// ---- combo and list boxes ----------------------------------------------------------------------------
void DDX_CBIndex(CDataExchange* pDX, int nIDC, int& index) {
  HWND h = pDX->PrepareCtrl(nIDC);
  // No selection reads as CB_ERR, which is -1; loading -1 clears the selection again.
  if (pDX->m_bSaveAndValidate) index = static_cast<int>(::SendMessage(h, CB_GETCURSEL, 0, 0));
  else ::SendMessage(h, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

namespace {
// The two message ids select the kind of box asked. A failed length query gives an empty string.
std::string item_text(HWND h, UINT lenMsg, UINT textMsg, LRESULT index) {
  LRESULT n = ::SendMessage(h, lenMsg, static_cast<WPARAM>(index), 0);
  if (n < 0) return std::string();
  // The reported length excludes the terminating zero, hence one more byte for it.
  std::string s(static_cast<size_t>(n) + 1, '\0');
  ::SendMessage(h, textMsg, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(s.data()));
  // The reported length may exceed the text really copied, so the string is cut at the terminator.
  s.resize(std::strlen(s.c_str()));
  return s;
}
}  // namespace

// Loading searches the whole list (-1) for an item that begins with value and selects it; the
// window text is set directly only if none is found.
void DDX_CBString(CDataExchange* pDX, int nIDC, CString& value) {
  HWND h = pDX->PrepareCtrl(nIDC);
  if (pDX->m_bSaveAndValidate) {
    std::string t = text_of(h);
    // With no window text, the text of the selected list item is used, if there is one.
    if (t.empty()) {
      LRESULT sel = ::SendMessage(h, CB_GETCURSEL, 0, 0);
      if (sel != CB_ERR) t = item_text(h, CB_GETLBTEXTLEN, CB_GETLBTEXT, sel);
    }
    value = t;
  } else if (::SendMessage(h, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(value.GetString())) ==
             CB_ERR) {
    ::SetWindowText(h, value);
  }
}

void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl) {
  // Makes repeated exchanges harmless: only the first one binds, in whichever direction it runs.
  if (rControl.m_hWnd) return;
  HWND h = pDX->PrepareCtrl(nIDC);
  if (!rControl.SubclassWindow(h)) {
    std::fprintf(stderr, "data exchange: control %d is bound to another object already\n", nIDC);
    throw fw::DataExchangeFailure{};
  }
}

// ---- range checks ----------------------------------------------------------------------------------------
void DDV_MinMaxInt(CDataExchange* pDX, int v, int lo, int hi) { check_signed(pDX, v, lo, hi); }
void DDV_MinMaxDouble(CDataExchange* pDX, double v, double lo, double hi) { check_real(pDX, v, lo, hi, DBL_DIG); }

void DDV_MaxChars(CDataExchange* pDX, const CString& value, int nChars) {
  if (pDX->m_bSaveAndValidate) {
    if (value.GetLength() <= nChars) return;
    char buf[128];
    std::snprintf(buf, sizeof buf, fw::kMaxCharsFormat, nChars);
    fail_with(pDX, buf);
  }
  // The limit goes to the last control, so this must follow the DDX_Text of the same edit; after
  // any other kind of control nothing is sent.
  if (pDX->m_hWndLastControl && pDX->m_bEditLastControl)
    ::SendMessage(pDX->m_hWndLastControl, EM_LIMITTEXT, static_cast<WPARAM>(nChars), 0);
}
