// Dialog templates in dialog units. The "System" face has one size whatever point size a template
// names (8 for the dialogs, 10 for the pages): its base units are 8 x 16, the window layer's
// units of a 10-point font, so every template here is laid out with those.
#include "bpctrl/bp_dialog_templates.h"

#include "bpctrl/sentrel_resources.h"
#include "platform/ui/listview.h"
#include "platform/ui/tabctrl.h"

namespace {

// Lays out the breakpoint dialogs as constant tables and hands them out in two ways: by reference
// through the accessors, for windows created directly from a template, and through
// RegisterBreakPointTemplates, which lists the same objects under a module so that they can be
// found by id. Positions and sizes are dialog units, and the list dialog and its two pages must be
// changed together, since the pages fill an area defined in the list dialog.
constexpr WORD kSystemPoints = 10;
constexpr DWORD kPopup = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
constexpr DWORD kPage = WS_CHILD | DS_CONTROL | DS_SETFONT;
constexpr DWORD kButton = WS_TABSTOP | BS_PUSHBUTTON;
// Bordered edits of a dialog are drawn with the sunken client edge.
constexpr DWORD kEdit = WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL;

// The disabled group box IDC_BP_PAGE_AREA marks where the pages go: OnInitDialog reads its
// rectangle. It spans 10..211 by 20..85, inside the tab control's 5..216 by 5..90, which leaves
// the top 15 units for the tabs.
const ui::DialogTemplate kBreakPoint = {
    IDD_BREAKPOINT, "Breakpoint Dialog", "System", kSystemPoints, 0, 0, 278, 190, kPopup, 0,
    {
        {IDC_BP_TAB, WC_TABCONTROL, "", 5, 5, 211, 85, WS_TABSTOP},
        {IDOK, WC_BUTTON, "OK", 223, 16, 50, 14, WS_TABSTOP | BS_DEFPUSHBUTTON},
        {IDCANCEL, WC_BUTTON, "Cancel", 223, 34, 50, 14, kButton},
        {IDC_BP_LIST, WC_LISTVIEW, "", 5, 105, 211, 60,
         WS_TABSTOP | WS_BORDER | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_NOCOLUMNHEADER},
        {IDC_BP_NEW, WC_BUTTON, "&New", 6, 170, 26, 14, kButton, 0, true},
        {IDC_BP_ENABLE_ALL, WC_BUTTON, "&Enable All", 60, 170, 37, 14, kButton},
        {IDC_BP_DISABLE_ALL, WC_BUTTON, "Di&sable All", 101, 170, 37, 14, kButton},
        {IDC_BP_DELETE, WC_BUTTON, "&Delete", 142, 170, 35, 14, kButton},
        {IDC_BP_DELETE_ALL, WC_BUTTON, "Delete &All", 180, 170, 36, 14, kButton},
        {IDC_BP_LIST_LABEL, WC_STATIC, "Breakpoints:", 5, 95, 59, 10, SS_LEFT},
        {IDC_BP_PAGE_AREA, WC_BUTTON, "", 10, 20, 201, 65, BS_GROUPBOX | WS_DISABLED, 0, true},
    }};

// The size given here does not last: after creation the page is fitted to the page area.
// IDC_BP_CONDITION is also on the address page without a clash, because control ids are looked up
// per window.
const ui::DialogTemplate kSourcePage = {
    IDD_SOURCE_PAGE, "", "System", kSystemPoints, 0, 0, 200, 67, kPage, 0,
    {
        {223, WC_STATIC, "Break at:", 5, 2, 60, 8, SS_LEFT},
        {206, WC_STATIC, "File Name:", 5, 15, 40, 8, SS_LEFT},
        {IDC_BP_FILE, WC_EDIT, "", 48, 13, 142, 14, kEdit, WS_EX_CLIENTEDGE},
        {207, WC_STATIC, "Line No: ", 5, 32, 40, 8, SS_LEFT},
        {IDC_BP_LINE, WC_EDIT, "", 48, 30, 34, 14, kEdit | ES_NUMBER, WS_EX_CLIENTEDGE},
        {IDC_BP_CONDITION, WC_BUTTON, "C&ondition", 5, 48, 50, 14, kButton},
    }};

// Unlike the line number, bank and offset have no ES_NUMBER, so the hexadecimal letters after the
// "0x" can be typed.
const ui::DialogTemplate kAddressPage = {
    IDD_ADDRESS_PAGE, "", "System", kSystemPoints, 0, 0, 188, 67, kPage, 0,
    {
        {223, WC_STATIC, "Break at:", 5, 2, 60, 8, SS_LEFT},
        // The edits come first so they lie above the labels, whose "0x" ends just before them.
        {IDC_BP_BANK, WC_EDIT, "", 80, 13, 40, 14, kEdit, WS_EX_CLIENTEDGE},
        {IDC_BP_OFFSET, WC_EDIT, "", 80, 30, 40, 14, kEdit, WS_EX_CLIENTEDGE},
        {241, WC_STATIC, "Address Bank:           0x", 5, 15, 100, 8, SS_LEFT | SS_NOPREFIX},
        {208, WC_STATIC, "Address Offset:         0x", 5, 32, 100, 8, SS_LEFT | SS_NOPREFIX},
        {IDC_BP_CONDITION, WC_BUTTON, "C&ondition", 5, 48, 50, 14, kButton},
    }};

// The expression edit starts disabled while the skip count can be typed at once. Ids 213 and 215
// are also the file and bank edits of the pages, so an id has meaning only together with its
// dialog.
const ui::DialogTemplate kCondition = {
    IDD_CONDITION, "Breakpoint condition", "System", kSystemPoints, 0, 0, 246, 108, kPopup, 0,
    {
        {IDOK, WC_BUTTON, "OK", 188, 11, 50, 14, WS_TABSTOP | BS_DEFPUSHBUTTON},
        {IDCANCEL, WC_BUTTON, "Cancel", 189, 30, 50, 14, kButton},
        {206, WC_STATIC, "Enter the expression of condition to be evaluated:", 10, 11, 178, 8, SS_LEFT},
        {IDC_COND_EXPRESSION, WC_EDIT, "", 10, 23, 170, 14, kEdit | WS_DISABLED, WS_EX_CLIENTEDGE},
        {226, WC_STATIC, "Break when expression is true.", 10, 42, 170, 8, SS_LEFT},
        {208, WC_STATIC, "Enter the &Skip times before breaking:", 10, 74, 170, 8, SS_LEFT},
        {IDC_COND_SKIP, WC_EDIT, "", 10, 86, 35, 14, kEdit | ES_NUMBER, WS_EX_CLIENTEDGE},
    }};

}  // namespace

const ui::DialogTemplate& BreakPointDialogTemplate() { return kBreakPoint; }
const ui::DialogTemplate& SourcePageTemplate() { return kSourcePage; }
const ui::DialogTemplate& AddressPageTemplate() { return kAddressPage; }
const ui::DialogTemplate& ConditionDialogTemplate() { return kCondition; }

// Passes addresses, not copies; the templates are static, so the pointers hold for as long as the
// module stays loaded.
void RegisterBreakPointTemplates(HMODULE module) {
  ui::register_dialog(module, &kBreakPoint);
  ui::register_dialog(module, &kSourcePage);
  ui::register_dialog(module, &kAddressPage);
  ui::register_dialog(module, &kCondition);
}
