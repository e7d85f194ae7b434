// Resources of SvIDEOptionDlg: templates in dialog units and the texts of its message boxes.
// The dialog and its pages are 60 units wider than first laid out: the check box texts of the
// Project page need that room in the layer's font.
#include "options/ideoptions/ide_option_resources.h"

#include <cstdio>
#include <string>

#include "platform/msg/msg.h"
#include "platform/ui/dialog_resource.h"

namespace {

// Page templates are child dialogs shown in the tab control's display area.
constexpr DWORD kPageStyle = WS_CHILD | DS_CONTROL;

// Supplies the dialog layouts and message texts the option pages use. Template functions return a
// shared static object, which the dialog constructors take by address and the registrar at the end
// lists as module resources. Message boxes go through ShowOptionMessage, which finds text and
// caption in one table by id and fills in a single argument. Layout and page code depend on each
// other: control order, sort styles and notification styles decide how the handlers work.
struct Text {
  UINT id;
  const char* text;
};
// The message texts are printf formats that receive exactly one string, so an entry may hold at
// most one %s and needs %% for a plain percent sign. Entries without %s ignore the argument.
// Captions are used as they stand.
const Text kTexts[] = {
    {IDS_OUTPUT_NAME_EMPTY, "The output target file name must not be empty.%s"},
    {IDS_MAX_ERROR_TOO_SMALL, "Max Error must be at least 1."},
    {IDS_MAX_WARNING_TOO_SMALL, "Max Warning must be at least 1."},
    {IDS_OUTPUT_PATH_TOO_LONG, "The output path is longer than 255 characters:\n%s"},
    {IDS_CREATE_OUTPUT_FOLDER, "The output directory \"%s\" does not exist.\nDo you want to create it?"},
    {IDS_CREATE_FOLDER_FAILED, "Cannot create the directory \"%s\"."},
    {IDS_CREATE_LISTED_FOLDER,
     "The directory \"%s\" does not exist.\nDo you want to create it?\n(No removes it from the list.)"},
    {IDS_CAPTION_ERROR, "Project Options"},
    {IDS_CAPTION_QUESTION, "Project Options - Question"},
};

// Gives null for an unknown id; ShowOptionMessage has to allow for that.
const char* Find(UINT id) {
  for (const Text& t : kTexts)
    if (t.id == id) return t.text;
  return nullptr;
}

}  // namespace

const ui::DialogTemplate& IdeOptionTemplate() {
  // Built on the first call and kept for the life of the module, so the address handed to the
  // dialog stays valid. The top of the OK button, 162 here, also sets the lower edge of the tab
  // area in OnInitDialog, so moving the button resizes the pages' space.
  static const ui::DialogTemplate t{
      IDD_IDE_OPTION, "Project Options", "MS Shell Dlg", 8, 0, 0, 316, 184,
      WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER, 0,
      {
          {IDOK, WC_BUTTON, "OK", 192, 162, 50, 14, WS_TABSTOP | BS_DEFPUSHBUTTON},
          {IDCANCEL, WC_BUTTON, "Cancel", 247, 162, 50, 14, WS_TABSTOP},
          {IDC_CHIP_INFORMATION, WC_BUTTON, "Chip Information", 7, 162, 63, 14, WS_TABSTOP},
      }};
  return t;
}

const ui::DialogTemplate& ProjectPageTemplate() {
  // Control order matters here. A label's access key moves to the next control that can take the
  // focus, so labels stand before their fields. UDS_AUTOBUDDY pairs an up-down control with the
  // window just before it, so each spin entry must directly follow its edit. The check box rows
  // are 10 units high and the last one, at 109, ends at 119 of the page's 120, so another row
  // needs a taller page.
  static const ui::DialogTemplate t{
      IDD_IDE_OPTION_PROJECT, "", "MS Shell Dlg", 8, 0, 0, 291, 120, kPageStyle, WS_EX_CONTROLPARENT,
      {
          {-1, WC_STATIC, "Output Target File &Name:", 7, 7, 120, 8},
          {IDC_OUTPUT_NAME, WC_EDIT, "", 7, 17, 277, 12, WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL},
          {-1, WC_STATIC, "&Build Target for:", 7, 35, 82, 8},
          {IDC_BUILD_TARGET, WC_COMBOBOX, "", 92, 33, 192, 60, WS_TABSTOP | CBS_DROPDOWNLIST | WS_VSCROLL},
          {-1, WC_BUTTON, "Condition to Stop Build/Compile", 7, 49, 277, 27, BS_GROUPBOX},
          {-1, WC_STATIC, "Max &Error :", 14, 61, 54, 8},
          // Room for three digits beside the up-down control, which takes its width from the edit.
          {IDC_MAX_ERROR, WC_EDIT, "", 68, 59, 34, 12, WS_TABSTOP | WS_BORDER | ES_NUMBER},
          {IDC_MAX_ERROR_SPIN, UPDOWN_CLASS, "", 102, 59, 10, 12,
           UDS_SETBUDDYINT | UDS_AUTOBUDDY | UDS_ALIGNRIGHT | UDS_ARROWKEYS},
          {-1, WC_STATIC, "Max &Warning :", 174, 61, 66, 8},
          {IDC_MAX_WARNING, WC_EDIT, "", 240, 59, 34, 12, WS_TABSTOP | WS_BORDER | ES_NUMBER},
          {IDC_MAX_WARNING_SPIN, UPDOWN_CLASS, "", 274, 59, 10, 12,
           UDS_SETBUDDYINT | UDS_AUTOBUDDY | UDS_ALIGNRIGHT | UDS_ARROWKEYS},
          {IDC_AUTO_SAVE, WC_BUTTON, "Auto-&Save Editing Files in Project as Build/Compile", 7, 79, 277, 10,
           WS_TABSTOP | BS_AUTOCHECKBOX},
          {IDC_AUTO_OPEN_REPORT, WC_BUTTON, "Auto-&Open Report/Form File after Success Building", 7, 79, 277, 10,
           WS_TABSTOP | BS_AUTOCHECKBOX, 0, true},
          {IDC_MANUAL_MODULES, WC_BUTTON, "&Manually Select Modules to Download into ICE Board", 7, 89, 277, 10,
           WS_TABSTOP | BS_AUTOCHECKBOX},
          {IDC_AUTO_CHECK, WC_BUTTON, "Auto-&Check Project Contents Modification as Debugging", 7, 99, 277, 10,
           WS_TABSTOP | BS_AUTOCHECKBOX},
          {IDC_CHECK_SFR, WC_BUTTON, "Auto Check SFR (special function register) with reserved bits", 7, 109, 277, 10,
           WS_TABSTOP | BS_AUTOCHECKBOX},
      }};
  return t;
}

const ui::DialogTemplate& BodyPageTemplate() {
  // CBS_SORT orders the parts by name, not by the order they were added, so the body page finds a
  // part by its text and must not rely on insertion indexes. The modules edit is read-only but can
  // still be scrolled and copied from.
  static const ui::DialogTemplate t{
      IDD_IDE_OPTION_BODY, "", "MS Shell Dlg", 8, 0, 0, 291, 120, kPageStyle, WS_EX_CONTROLPARENT,
      {
          {-1, WC_STATIC, "&Part No#:", 7, 9, 45, 8},
          {IDC_PART_NUMBER, WC_COMBOBOX, "", 55, 7, 100, 80, WS_TABSTOP | CBS_DROPDOWNLIST | CBS_SORT | WS_VSCROLL},
          {IDC_MASK_OPTIONS, WC_BUTTON, "&Mask Options", 212, 6, 72, 14, WS_TABSTOP, 0, true},
          {-1, WC_STATIC, "Modules Version:", 7, 27, 100, 8},
          {IDC_MODULES, WC_EDIT, "", 7, 38, 277, 75, WS_TABSTOP | WS_BORDER | ES_MULTILINE | ES_READONLY | WS_VSCROLL},
      }};
  return t;
}

const ui::DialogTemplate& DirectoryPageTemplate() {
  // The kind combo must stay unsorted, because its index selects the folder list. The list box is
  // unsorted too, which keeps the folders in the order stored in the settings. LBS_NOTIFY is
  // needed for the double-click that opens the folder editor.
  static const ui::DialogTemplate t{
      IDD_IDE_OPTION_DIRECTORY, "", "MS Shell Dlg", 8, 0, 0, 291, 120, kPageStyle, WS_EX_CONTROLPARENT,
      {
          {-1, WC_STATIC, "&Output file Directory:", 7, 7, 120, 8},
          {IDC_OUTPUT_FOLDER, WC_EDIT, "", 7, 17, 255, 12, WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL},
          {IDC_OUTPUT_FOLDER_BROWSE, WC_BUTTON, "...", 265, 17, 19, 12, WS_TABSTOP},
          {-1, WC_STATIC, "Show &Directories for:", 7, 36, 98, 8},
          {IDC_DIR_LIST_KIND, WC_COMBOBOX, "", 106, 34, 178, 60, WS_TABSTOP | CBS_DROPDOWNLIST},
          {IDC_DIR_LIST, WC_LISTBOX, "", 7, 64, 277, 50, WS_TABSTOP | WS_BORDER | LBS_NOTIFY | WS_VSCROLL},
      }};
  return t;
}

// Returns the id of the button pressed, such as IDNO, which callers compare with the buttons they
// asked for in the style.
int ShowOptionMessage(HWND owner, UINT captionId, UINT textId, UINT style, const char* argument) {
  const char* format = Find(textId);
  std::string text;
  if (format) {
    char buffer[1024];
    // Cuts the message to 1023 characters and the closing zero, so a very long path shortens the
    // text. A null argument is shown as nothing.
    std::snprintf(buffer, sizeof(buffer), format, argument ? argument : "");
    text = buffer;
  }
  // With an unknown caption id this is null, and the system then shows its own default title.
  const char* caption = Find(captionId);
  return MessageBox(owner, text.c_str(), caption, style);
}

namespace {

// The templates are among the module's dialog resources from its load on.
const sys::ResourceEntry kDialogResources[] = {
    ui::dialog_resource(IdeOptionTemplate()), ui::dialog_resource(ProjectPageTemplate()),
    ui::dialog_resource(BodyPageTemplate()), ui::dialog_resource(DirectoryPageTemplate())};
// Must stand after the array: objects in one source file are initialized in order of definition,
// and the array is itself filled at load by calling the template functions.
sys::ResourceRegistrar g_dialogResources(kDialogResources);

}  // namespace
