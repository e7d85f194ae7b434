// Dialogs from templates written as C++ tables: dialog units, modal (answered by the UI host) and modeless, keys and items.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/ui/controls.h"

typedef INT_PTR (*DLGPROC)(HWND, UINT, WPARAM, LPARAM);

constexpr DWORD DS_ABSALIGN = 0x0001;
constexpr DWORD DS_SYSMODAL = 0x0002;
constexpr DWORD DS_LOCALEDIT = 0x0020;
constexpr DWORD DS_SETFONT = 0x0040;
constexpr DWORD DS_MODALFRAME = 0x0080;
constexpr DWORD DS_NOIDLEMSG = 0x0100;
constexpr DWORD DS_SETFOREGROUND = 0x0200;
constexpr DWORD DS_3DLOOK = 0x0004;
constexpr DWORD DS_FIXEDSYS = 0x0008;
constexpr DWORD DS_NOFAILCREATE = 0x0010;
constexpr DWORD DS_CONTROL = 0x0400;
constexpr DWORD DS_CENTER = 0x0800;
constexpr DWORD DS_CENTERMOUSE = 0x1000;
constexpr DWORD DS_CONTEXTHELP = 0x2000;
constexpr DWORD DS_SHELLFONT = DS_SETFONT | DS_FIXEDSYS;

constexpr UINT DM_GETDEFID = WM_USER + 0;
constexpr UINT DM_SETDEFID = WM_USER + 1;
constexpr UINT DM_REPOSITION = WM_USER + 2;
constexpr WORD DC_HASDEFID = 0x534B;

namespace ui {

// One control of a template. The control is created with WS_CHILD added, and WS_VISIBLE unless
// hidden. kind is a class name: the built-in ones or any registered class.
struct DialogItem {
  int id;
  const char* kind;
  const char* text;
  short x, y, cx, cy;  // dialog units
  DWORD style = 0;
  DWORD ex_style = 0;
  bool hidden = false;
};

struct DialogTemplate {
  UINT id = 0;
  const char* caption = "";
  const char* font = "MS Shell Dlg";
  WORD point_size = 8;
  short x = 0, y = 0, cx = 0, cy = 0;  // dialog units
  DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
  DWORD ex_style = 0;
  std::vector<DialogItem> items;
};

// Base units (pixels per 4 horizontal and 8 vertical dialog units) of a dialog font: the average
// width of its letters and its height, as the system computes them; "MS Shell Dlg" when no face is
// named. MS Shell Dlg 8 pt gives 6 x 13, 9 pt 7 x 14, 10 pt 8 x 16.
SIZE base_units(const char* face, WORD point_size);
SIZE base_units(WORD point_size);
RECT dialog_units_to_pixels(const RECT& dlu, const char* face, WORD point_size);
RECT dialog_units_to_pixels(const RECT& dlu, WORD point_size);
// In the template's own font, as a dialog made from it lays itself out.
RECT dialog_units_to_pixels(const RECT& dlu, const DialogTemplate& tmpl);


// A dialog procedure as a std::function (the framework routes to its C++ objects this way).
using DialogProc = std::function<INT_PTR(HWND, UINT, WPARAM, LPARAM)>;

// Creates a dialog from the template (hidden unless the template has WS_VISIBLE), sends
// WM_INITDIALOG (lParam = param) and gives the focus to the first tab stop when it answers TRUE.
// Null when the template names an unknown class or WM_INITDIALOG's window went away.
HWND create_dialog(const DialogTemplate& tmpl, HWND parent, DialogProc proc, LPARAM param);

// Runs the dialog modally: the owner is disabled, the UI host script answers (its step may set
// values and press buttons), the loop pumps until EndDialog. Without a script the dialog is
// written to standard error and cancelled. Returns EndDialog's value, or -1 when creation fails.
INT_PTR run_modal(const DialogTemplate& tmpl, HWND owner, DialogProc proc, LPARAM param);

// The modal dialogs running, innermost last.
const std::vector<HWND>& modal_dialogs();
// True once EndDialog ran for the dialog (its modal loop ends).
bool dialog_ended(HWND dlg);

// Registers a template under a module's resources (RT_DIALOG) so DialogBox(hInstance, id) finds it.
void register_dialog(HMODULE module, const DialogTemplate* tmpl);
const DialogTemplate* find_dialog(HMODULE module, UINT id);

// The template a dialog was made from.
const DialogTemplate* template_of(HWND dlg);

}  // namespace ui

INT_PTR DialogBoxParam(HINSTANCE hInstance, LPCSTR lpTemplateName, HWND hWndParent, DLGPROC lpDialogFunc,
                       LPARAM dwInitParam);
BOOL EndDialog(HWND hDlg, INT_PTR nResult);
LRESULT DefDlgProc(HWND hDlg, UINT Msg, WPARAM wParam, LPARAM lParam);
// Enter gives the default button (or a focused push button), Escape IDCANCEL, Tab and the arrows
// move the focus, unless the focused control asks for the key through WM_GETDLGCODE.
BOOL IsDialogMessage(HWND hDlg, LPMSG lpMsg);
HWND GetNextDlgTabItem(HWND hDlg, HWND hCtl, BOOL bPrevious);
HWND GetNextDlgGroupItem(HWND hDlg, HWND hCtl, BOOL bPrevious);
BOOL MapDialogRect(HWND hDlg, LPRECT lpRect);

LRESULT SendDlgItemMessage(HWND hDlg, int nIDDlgItem, UINT Msg, WPARAM wParam, LPARAM lParam);
BOOL SetDlgItemText(HWND hDlg, int nIDDlgItem, LPCSTR lpString);
UINT GetDlgItemText(HWND hDlg, int nIDDlgItem, LPSTR lpString, int cchMax);
BOOL SetDlgItemInt(HWND hDlg, int nIDDlgItem, UINT uValue, BOOL bSigned);
UINT GetDlgItemInt(HWND hDlg, int nIDDlgItem, BOOL* lpTranslated, BOOL bSigned);
BOOL CheckDlgButton(HWND hDlg, int nIDButton, UINT uCheck);
UINT IsDlgButtonChecked(HWND hDlg, int nIDButton);
// Checks one button of first..last and unchecks the others (no notification).
BOOL CheckRadioButton(HWND hDlg, int nIDFirstButton, int nIDLastButton, int nIDCheckButton);
