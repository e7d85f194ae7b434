// Data exchange between a dialog's members and its controls (DDX_*) and the range checks (DDV_*).
#pragma once

#include <string>

#include "platform/fw/wnd.h"

namespace fw {
// Thrown by CDataExchange::Fail; UpdateData catches it and answers FALSE.
struct DataExchangeFailure {};

// The messages the exchange shows (caption: the application's name, exclamation icon).
extern const char* const kParseIntText;       // "Please enter an integer."
extern const char* const kParseUIntText;      // "Please enter a positive integer."
extern const char* const kParseRealText;      // "Please enter a number."
extern const char* const kIntRangeFormat;     // "Please enter an integer between %lld and %lld."
extern const char* const kUIntRangeFormat;    // "Please enter an integer between %llu and %llu."
extern const char* const kRealRangeFormat;    // "Please enter a number between %s and %s."
extern const char* const kMaxCharsFormat;     // "Please enter no more than %d characters."
}  // namespace fw

class CDataExchange {
 public:
  CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate) : m_bSaveAndValidate(bSaveAndValidate), m_pDlgWnd(pDlgWnd) {}

  BOOL m_bSaveAndValidate;
  CWnd* m_pDlgWnd;
  HWND m_hWndLastControl = nullptr;
  BOOL m_bEditLastControl = FALSE;

  // The control with that id (a missing control is a programming error: reported and failed).
  HWND PrepareCtrl(int nIDC);
  HWND PrepareEditCtrl(int nIDC);
  // Gives the focus back to the last control (its text selected) and ends the exchange.
  [[noreturn]] void Fail();
};

void DDX_Text(CDataExchange* pDX, int nIDC, int& value);
void DDX_Text(CDataExchange* pDX, int nIDC, UINT& value);
void DDX_Text(CDataExchange* pDX, int nIDC, double& value);
void DDX_Text(CDataExchange* pDX, int nIDC, CString& value);
void DDX_Text(CDataExchange* pDX, int nIDC, std::string& value);
void DDX_Check(CDataExchange* pDX, int nIDC, int& value);
// nIDC: the first button of the group (the one with WS_GROUP); value: index of the checked one, -1 none.
void DDX_Radio(CDataExchange* pDX, int nIDC, int& value);
void DDX_CBIndex(CDataExchange* pDX, int nIDC, int& index);
void DDX_CBString(CDataExchange* pDX, int nIDC, CString& value);
// Binds the object to the control once (it is subclassed; PreSubclassWindow runs).
void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl);

// Range checks run only when saving; a value out of range shows its message and fails.
void DDV_MinMaxInt(CDataExchange* pDX, int value, int minVal, int maxVal);
void DDV_MinMaxDouble(CDataExchange* pDX, double value, double minVal, double maxVal);
// Saving: a longer text fails; loading: the edit's text limit is set.
void DDV_MaxChars(CDataExchange* pDX, const CString& value, int nChars);
