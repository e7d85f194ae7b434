// The templates of the assembler, linker and builder pages (child pages of the shell's options window) and the check list.
#include "project/build_option_templates.h"

#include "platform/ui/dialog_resource.h"

namespace {

// Describes the option pages and the check list as tables of controls and registers them as dialog
// resources. Each accessor builds its template on the first call and returns that same object
// afterwards, so a dialog may keep its address. The page classes find controls by the ids given
// here, so an id used in their exchange or handlers must stay in the matching table. Entries with
// id -1 are frames and labels that the pages never address.
constexpr DWORD kPageStyle = WS_CHILD | DS_CONTROL | DS_SETFONT;
// An automatic check box flips itself before its click notice is sent, so the click handlers
// already read the new state.
constexpr DWORD kCheck = WS_TABSTOP | BS_AUTOCHECKBOX;

}  // namespace

// Positions and sizes are in dialog units, which follow the font. The frame ends at 7 + 106 = 113,
// inside the page height of 120.
const ui::DialogTemplate& AsmOptionTemplate() {
  static const ui::DialogTemplate t{
      IDD_ASM_OPTION_K720, "", "MS Shell Dlg", 8, 0, 0, 231, 120, kPageStyle, 0,
      {
          {-1, WC_BUTTON, "Assembler Options", 7, 7, 217, 106, BS_GROUPBOX},
          {-1, WC_STATIC, "Define &Variable:", 14, 22, 90, 8, SS_LEFT},
          {IDC_ASM_DEFINES, WC_EDIT, "", 14, 32, 203, 14, WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL},
          {IDC_ASM_LIST_FILE, WC_BUTTON, "&List File", 14, 54, 100, 10, kCheck},
          {IDC_ASM_REF_TABLE, WC_BUTTON, "with &Cross-reference Table", 26, 68, 150, 10, kCheck},
      }};
  return t;
}

// Uses the same 231 x 120 area as the other two pages. The two frames end at 4 + 52 = 56 and 58 +
// 58 = 116, so another row needs the rest moved or the page made taller. The version and path
// boxes are read-only: their text comes from the page's code, such as the browse button or a chip
// change, and not from typing.
const ui::DialogTemplate& LinkerOptionTemplate() {
  static const ui::DialogTemplate t{
      IDD_LINKER_OPTION_K720, "", "MS Shell Dlg", 8, 0, 0, 231, 120, kPageStyle, 0,
      {
          {-1, WC_BUTTON, "Linker Options", 7, 4, 217, 52, BS_GROUPBOX},
          {-1, WC_STATIC, "&Output Linked File Name:", 14, 14, 90, 8, SS_LEFT, 0, true},
          {IDC_LNK_OUTPUT_NAME, WC_EDIT, "", 106, 12, 110, 12, WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, 0, true},
          {IDC_LNK_MAP_FILE, WC_BUTTON, "&Map File", 14, 15, 100, 10, kCheck},
          {IDC_LNK_MAP_REF_TABLE, WC_BUTTON, "&Global Symbols Cross-reference Table", 26, 28, 192, 10, kCheck},
          {IDC_LNK_MULTI_CODE, WC_BUTTON, "K720AM Enable Multi-Code", 14, 41, 170, 10, kCheck},
          {-1, WC_BUTTON, "Library Options", 7, 58, 217, 58, BS_GROUPBOX},
          {IDC_LNK_USE_SYNTH_LIB, WC_BUTTON, "&Synthesis Library:", 14, 69, 108, 10, kCheck},
          {IDC_LNK_VERSION_LABEL, WC_STATIC, "Version:", 124, 70, 42, 8, SS_LEFT},
          {IDC_LNK_VERSION, WC_EDIT, "", 168, 68, 48, 12, WS_BORDER | ES_READONLY | ES_CENTER},
          {IDC_LNK_SYNTH_LIB_PATH, WC_EDIT, "", 14, 82, 180, 12, WS_BORDER | ES_READONLY | ES_AUTOHSCROLL},
          {IDC_LNK_BROWSE, WC_BUTTON, "...", 198, 82, 18, 12, WS_TABSTOP | BS_PUSHBUTTON},
          {-1, WC_STATIC, "Other &Library Modules:", 14, 100, 120, 8, SS_LEFT},
          {IDC_LNK_LIBRARIES, WC_EDIT, "", 136, 98, 80, 12, WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL},
      }};
  return t;
}

// The order of the entries is also the tab order, so the disclosure box comes before the reload
// box that enables it.
const ui::DialogTemplate& BuildOptionTemplate() {
  static const ui::DialogTemplate t{
      IDD_BUILD_OPTION_K720, "", "MS Shell Dlg", 8, 0, 0, 231, 120, kPageStyle, 0,
      {
          {-1, WC_BUTTON, "KSF Kernel Disclosure", 7, 7, 217, 52, BS_GROUPBOX},
          {IDC_BLD_KERNEL_DISCLOSURE, WC_BUTTON, "Build with KSF Kernel Disclosure", 14, 22, 170, 10, kCheck},
          {IDC_BLD_RELOAD_KERNEL, WC_BUTTON, "Reload KSF Kernel from Template", 14, 38, 170, 10, kCheck},
      }};
  return t;
}

// Unlike the pages this is a window of its own, with a caption and an OK button. The items need
// real ids, not -1, because the dialog attaches to each one to set its text colour.
const ui::DialogTemplate& ProjectCheckItemsTemplate() {
  static const ui::DialogTemplate t{
      IDD_PROJECT_CHECK_ITEMS_K720, "Please Check the Following Items of the Project:", "MS Shell Dlg", 8, 0, 0, 250,
      94, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT, 0,
      {
          {IDC_CHECK_ITEM1, WC_STATIC, "1. Please double check for this project if on Rosc=150K, Fsys=OSC/2;", 7, 3,
           236, 18, SS_LEFT},
          {IDC_CHECK_ITEM2, WC_STATIC, "2. If no Dual-Tone, please disable \"MIDI Support\";", 7, 21, 236, 10, SS_LEFT},
          {IDC_CHECK_ITEM3, WC_STATIC,
           "3. Please open \"SetSystemClock\" to check Operation Freq \n    and MaskOption (OSC/1/2);", 7, 31, 236, 29,
           SS_LEFT},
          {IDC_CHECK_ITEM4, WC_STATIC, "4. To select same Rosc and JP1 of ICE and JP3 of Demo board.", 7, 60, 236, 18,
           SS_LEFT},
          {IDOK, WC_BUTTON, "OK", 100, 79, 50, 13, WS_TABSTOP | BS_DEFPUSHBUTTON},
      }};
  return t;
}

namespace {

// The module that shows the pages and the check list holds their templates from its load on.
const sys::ResourceEntry kDialogResources[] = {
    ui::dialog_resource(AsmOptionTemplate()), ui::dialog_resource(LinkerOptionTemplate()),
    ui::dialog_resource(BuildOptionTemplate()), ui::dialog_resource(ProjectCheckItemsTemplate())};
// Registers during static initialisation, before any page is opened. It must stay below the table
// it reads, since objects in one source file are initialised in order of definition.
sys::ResourceRegistrar g_dialogResources(kDialogResources);

}  // namespace
