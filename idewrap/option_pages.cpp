// The grid option pages: templates, default properties and layout on size changes.
#include "idewrap/option_pages.h"

#include "idewrap/path_property.h"
#include "platform/fw/data_exchange.h"
#include "platform/module/module.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"
#include "platform/ui/dialog_resource.h"
#include "platform/ui/listview.h"
#include "platform/ui/propgrid.h"

namespace {

// Builds the dialog templates of the option pages in code, fills the pages with their first rows
// and places their controls when the size changes. Templates() makes the templates once, and both
// the registration by id and the module's resource list draw on that one vector. Creating a page
// registers the templates, then the base OnInitDialog runs the data exchange that attaches the
// control members, and only then are the controls filled. The OnSize handlers test window handles
// because a size message can come before that exchange.
constexpr DWORD kPageStyle = WS_CHILD | WS_VISIBLE | WS_BORDER | DS_CONTROL;
constexpr const char kAllFiles[] = "All Files|*.*||";
constexpr const char kPrograms[] = "Execution Files (*.bat;*.exe)|*.bat;*.exe|";
constexpr const char kLibraries[] = "Lib Files (*.lib;*.lic)|*.lib;*.lic|";
// Path list boxes sit on static controls that the list box takes over.
constexpr DWORD kListBoxStyle = WS_TABSTOP;

// Shared by the three build event pages: a check box above a static control that becomes the
// program list. Sizes are in dialog units; a listHeight of 157 ends at 19 + 157 = 176, which
// leaves 7 of the page's 183 as margin.
ui::DialogTemplate BuildEventPage(UINT id, UINT check, UINT list, short listHeight) {
  return ui::DialogTemplate{id, "", "MS Shell Dlg", 8, 0, 0, 316, 183, kPageStyle, WS_EX_CONTROLPARENT,
                            {{static_cast<int>(check), WC_BUTTON, "Enable In Build", 7, 7, 302, 10, WS_TABSTOP | BS_AUTOCHECKBOX},
                             {static_cast<int>(list), WC_STATIC, "", 7, 19, 302, listHeight, kListBoxStyle}}};
}

// Unlike kPageStyle, this style has no WS_VISIBLE: three such pages lie on top of one another in
// the tab control, and ShowTool decides which one is seen.
ui::DialogTemplate ToolPage(UINT id, short w, short h, bool border, UINT list, short lw, short lh) {
  return ui::DialogTemplate{id, "", "MS Shell Dlg", 8, 0, 0, w, h,
                            WS_CHILD | DS_CONTROL | (border ? WS_BORDER : 0u), WS_EX_CONTROLPARENT,
                            {{static_cast<int>(list), WC_STATIC, "", 7, 6, lw, lh, kListBoxStyle}}};
}

// The width is fixed at 7 + 302 + 7 = 316. A grid that fills its page is 14 units lower than the
// page, as with 183 and 169; a smaller gridHeight leaves room for controls the caller appends.
ui::DialogTemplate GridPage(UINT id, const char* font, WORD size, short height, UINT grid, short gridHeight) {
  return ui::DialogTemplate{id, "", font, size, 0, 0, 316, height, kPageStyle, WS_EX_CONTROLPARENT,
                            {{static_cast<int>(grid), WC_PROPERTYGRID, "", 7, 7, 302, gridHeight, WS_TABSTOP | WS_VISIBLE}}};
}

const std::vector<ui::DialogTemplate>& Templates() {
  // A static inside the function is built on first use, so the vector is ready even when the
  // resource list below asks for it during start-up. It must not grow later, because pointers to
  // its elements are handed out.
  static const std::vector<ui::DialogTemplate> t = [] {
    std::vector<ui::DialogTemplate> v;
    v.push_back(GridPage(IDD_TOOL_CHAIN, "Consolas", 10, 190, IDC_TOOL_CHAIN_GRID, 176));
    v.push_back(GridPage(IDD_ASSEMBLER_OPTION, "Consolas", 10, 183, IDC_ASSEMBLER_GRID, 169));
    v.push_back(GridPage(IDD_LINKER_OPTION, "Consolas", 10, 183, IDC_LINKER_GRID, 169));
    // The grid is taller than first laid out, the folder list shorter: under the header and the
    // three-row description area the grid shows all four of its rows.
    ui::DialogTemplate resource = GridPage(IDD_RESOURCE_OPTION, "MS Shell Dlg", 8, 183, IDC_RESOURCE_GRID, 90);
    // The folder list takes the lower part of the page and ends at 96 + 80 = 176, the usual margin
    // of 7 above the lower edge.
    resource.items.push_back({static_cast<int>(IDC_RESOURCE_FOLDERS), WC_STATIC, "", 7, 96, 302, 80, kListBoxStyle});
    v.push_back(resource);
    v.push_back(BuildEventPage(IDD_PRE_BUILD_OPTION, IDC_PRE_BUILD_ENABLE, IDC_PRE_BUILD_LIST, 157));
    v.push_back(BuildEventPage(IDD_PRE_LINK_OPTION, IDC_PRE_LINK_ENABLE, IDC_PRE_LINK_LIST, 155));
    v.push_back(BuildEventPage(IDD_POST_BUILD_OPTION, IDC_POST_BUILD_ENABLE, IDC_POST_BUILD_LIST, 155));
    // Two columns: the extension list runs from 7 to 123, and the edit boxes and the tab control
    // from 129 to 299, which leaves 7 of the 306 units at the right.
    v.push_back(ui::DialogTemplate{
        IDD_FILE_EXT_MAPPING,
        "",
        "MS Shell Dlg",
        8,
        0,
        0,
        306,
        183,
        kPageStyle,
        WS_EX_CONTROLPARENT,
        {
            {static_cast<int>(IDC_MAPPING_LIST), WC_LISTVIEW, "", 7, 7, 116, 144, WS_TABSTOP | WS_BORDER | LVS_REPORT},
            {static_cast<int>(IDC_MAPPING_NEW), WC_BUTTON, "New", 7, 162, 50, 14, WS_TABSTOP},
            {static_cast<int>(IDC_MAPPING_DELETE), WC_BUTTON, "Delete", 63, 162, 50, 14, WS_TABSTOP},
            {static_cast<int>(IDC_MAPPING_EXTENSIONS), WC_EDIT, "", 129, 7, 170, 14,
             WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL},
            {static_cast<int>(IDC_MAPPING_SECOND), WC_EDIT, "", 129, 137, 170, 14,
             WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL},
            {static_cast<int>(IDC_MAPPING_TABS), WC_TABCONTROL, "", 129, 26, 170, 107, WS_TABSTOP},
        }});
    v.push_back(ToolPage(IDD_RESOURCE_COMPILE, 335, 101, false, IDC_COMPILE_LIST, 318, 86));
    v.push_back(ToolPage(IDD_RESOURCE_OPEN, 294, 102, true, IDC_OPEN_LIST, 279, 87));
    v.push_back(ToolPage(IDD_RESOURCE_PREVIEW, 330, 101, false, IDC_PREVIEW_LIST, 314, 86));
    v.push_back(GridPage(IDD_BUILDER_OPTION, "Consolas", 10, 183, IDC_BUILDER_GRID, 169));
    v.push_back(GridPage(IDD_DEBUGGER_OPTION, "MS Shell Dlg", 8, 183, IDC_DEBUGGER_GRID, 169));
    // The grid is cut to 125 units to make room for the group box, which ends at 131 + 45 = 176.
    ui::DialogTemplate ice = GridPage(IDD_ICE_UTILITY, "MS Shell Dlg", 8, 183, IDC_ICE_GRID, 125);
    ice.items.push_back({static_cast<int>(IDC_ICE_GROUP), WC_BUTTON, "ICE Function", 7, 131, 302, 45, BS_GROUPBOX});
    // "Diagnose ICE" as wide as "Update ICE F/W" and on the row of the other two, its right edge
    // where it was; "Update ICE F/W" centred between its neighbours.
    ice.items.push_back({static_cast<int>(IDC_ICE_RESET), WC_BUTTON, "Reset ICE", 18, 149, 50, 14, WS_TABSTOP});
    // The gaps are 118 - 68 = 50 on the left and 234 - 183 = 51 on the right.
    ice.items.push_back({static_cast<int>(IDC_ICE_UPDATE), WC_BUTTON, "Update ICE F/W", 118, 149, 65, 14, WS_TABSTOP});
    ice.items.push_back({static_cast<int>(IDC_ICE_DIAGNOSE), WC_BUTTON, "Diagnose ICE", 234, 149, 65, 14, WS_TABSTOP});
    v.push_back(ice);
    v.push_back(ui::DialogTemplate{
        IDD_ENV_VARS, "", "MS Shell Dlg", 8, 0, 0, 316, 183, kPageStyle, WS_EX_CONTROLPARENT,
        {
            {static_cast<int>(IDC_ENV_USER_GROUP), WC_BUTTON, "User-defined Macros", 7, 7, 302, 92, BS_GROUPBOX},
            {static_cast<int>(IDC_ENV_USER_LIST), WC_LISTVIEW, "", 14, 18, 288, 54, WS_TABSTOP | WS_BORDER | LVS_REPORT},
            {static_cast<int>(IDC_ENV_NEW), WC_BUTTON, "New", 60, 79, 50, 14, WS_TABSTOP},
            {static_cast<int>(IDC_ENV_DELETE), WC_BUTTON, "Delete", 209, 78, 50, 14, WS_TABSTOP},
            {static_cast<int>(IDC_ENV_SYSTEM_GROUP), WC_BUTTON, "System-defined Macros", 7, 105, 302, 71, BS_GROUPBOX},
            {static_cast<int>(IDC_ENV_SYSTEM_LIST), WC_LISTVIEW, "", 15, 116, 287, 52, WS_TABSTOP | WS_BORDER | LVS_REPORT},
        }});
    return v;
  }();
  return t;
}

}  // namespace

void RegisterOptionPageTemplates() {
  // Each page class calls this before it creates its window, so the static flag keeps the loop to
  // a single run. The pointers passed on stay valid because the vector lives as long as the
  // program.
  static const bool done = [] {
    for (const ui::DialogTemplate& t : Templates()) ui::register_dialog(sys::CurrentModule(), &t);
    return true;
  }();
  (void)done;
}

namespace {

// The pages are among the module's dialog resources from its load on.
const std::vector<sys::ResourceEntry> kDialogResources = [] {
  std::vector<sys::ResourceEntry> v;
  for (const ui::DialogTemplate& t : Templates()) v.push_back(ui::dialog_resource(t));
  return v;
}();
// Objects in one source file are set up in the order they are written, so kDialogResources is
// filled when its data and size are read here. Moving this line above it would pass an empty list.
sys::ResourceRegistrar g_dialogResources(nullptr, 0, kDialogResources.data(), kDialogResources.size());

}  // namespace

BOOL C_GridPageDlg::CreatePageWindow(CWnd* parent) {
  RegisterOptionPageTemplates();
  return C_PageNodeBaseDialog::CreatePageWindow(parent);
}

void C_GridPageDlg::DoDataExchange(CDataExchange* pDX) {
  C_PageNodeBaseDialog::DoDataExchange(pDX);
  // The first exchange attaches m_grid to the control made from the template. From then on it has
  // a window handle, which is what OnSize looks for.
  DDX_Control(pDX, m_gridId, m_grid);
}

BOOL C_GridPageDlg::OnInitDialog() {
  // The base goes first, because its data exchange gives m_grid the window that the calls below
  // work on.
  C_PageNodeBaseDialog::OnInitDialog();
  m_grid.EnableHeaderCtrl(TRUE);
  m_grid.EnableDescriptionArea(TRUE);
  m_grid.SetDescriptionRows(3);
  // With alphabetic order off, the rows stand in the order in which AddProperties adds them.
  m_grid.SetAlphabeticMode(FALSE);
  m_grid.MarkModifiedProperties(FALSE);
  m_grid.SetVSDotNetLook(TRUE);
  // The derived page supplies the rows here. They must be in the grid before the name column is
  // measured below, or there would be no names to fit.
  AddProperties();
  // Half the grid is the name column until a name needs more: then the divider stands past the widest.
  if (ui::PropertyGrid* model = m_grid.GetModel())
    if (model->GetNameColumnFit() > model->GetLeftColumnWidth()) m_grid.SetLeftColumnWidth(model->GetNameColumnFit());
  return TRUE;
}

// With typing false the value cannot be typed over in the grid. The property is returned so that a
// caller can go on with it, as the ICE page does to disable its version rows.
CMFCPropertyGridProperty* C_GridPageDlg::Add(CMFCPropertyGridProperty* property, bool typing) {
  property->AllowEdit(typing ? TRUE : FALSE);
  m_grid.AddProperty(property, TRUE, TRUE);
  m_props.push_back(property);
  return property;
}

// The label serves as the description too. Nothing checks that value is among the options, so the
// caller has to pass one of them, as the calls here do.
CMFCPropertyGridProperty* C_GridPageDlg::Choice(const char* label, const char* value,
                                               std::initializer_list<const char*> options) {
  auto* p = new CMFCPropertyGridProperty(label, COleVariant(value), label);
  for (const char* o : options) p->AddOption(o);
  return Add(p);
}

void C_GridPageDlg::OnSize(UINT type, int cx, int cy) {
  C_PageNodeBaseDialog::OnSize(type, cx, cy);
  // The handle is null until the exchange has attached the grid. After that the grid fills the
  // whole page, without the margin the template gave it.
  if (m_grid.GetSafeHwnd()) m_grid.MoveWindow(0, 0, cx, cy);
}

// The file column is the third argument of the path property: 0 for the tool directory, 1 for the
// five programs below it. "$(ToolChain)" is passed on as plain text and not replaced here.
void C_ToolChainDlg::AddProperties() {
  const struct {
    const char* label;
    const char* value;
    int file;
  } rows[] = {
      {"ToolChain", "$(ToolChain)", 0},
      {"C Compiler", "$(ToolChain)\\CTarn.exe", 1},
      {"Assembler", "$(ToolChain)\\ATarn.exe", 1},
      {"Linker", "$(ToolChain)\\LnkTarn.exe", 1},
      {"Librarian", "$(ToolChain)\\LibTarn.exe", 1},
      {"Resource compiler", "$(ToolChain)\\RCTarn.exe", 1},
  };
  for (const auto& r : rows)
    Add(new C_SvPropertyGridPathProperty(r.label, COleVariant(r.value), r.file, 0, kAllFiles, r.label));
}

// The type of the value selects the way a row is edited: a boolean offers True and False, a string
// is edited as text. Only the search path is closed to typing.
void C_AssemblerOptionDlg::AddProperties() {
  Add(new CMFCPropertyGridProperty("Defined Variables", COleVariant("_DEBUG_;_Q751F072_"), "Defined Variables"));
  Add(new CMFCPropertyGridProperty("Create Cross-Reference Table", COleVariant(true), "Create Cross-Reference Table"));
  Add(new CMFCPropertyGridProperty("Create Listing File", COleVariant(true), "Create Listing File"));
  Add(new CMFCPropertyGridProperty("Extra Options", COleVariant("-i -a"), "Extra Options"));
  Add(new C_SvPropertyGridPathProperty("Included File Search Path", COleVariant("C:\\"), 0, 1, kAllFiles,
                                       "Included File Search Path"),
      false);
}

// The three path rows are closed to typing. The two boolean rows and the extra options use the
// default of Add.
void C_LinkerOptionDlg::AddProperties() {
  Add(new C_SvPropertyGridPathProperty("Additional Lib", COleVariant("Tonset01.lib"), 1, 1, kLibraries, "Additional Lib"),
      false);
  Add(new C_SvPropertyGridPathProperty("Audio Synthesizer Lib", COleVariant("$(OVX)\\K722D_V1_BS0_64M0_FM0.lic"), 1, 0,
                                       kAllFiles, "Audio Synthesizer Lib"),
      false);
  Add(new CMFCPropertyGridProperty("Create Map File", COleVariant(false), "Create Map File"));
  Add(new CMFCPropertyGridProperty("Create Global Symbols Cross Reference Table", COleVariant(false),
                                   "Create Global Symbols Cross Reference Table"));
  Add(new CMFCPropertyGridProperty("Extra Options", COleVariant("-i -a"), "Extra Options"));
  Add(new C_SvPropertyGridPathProperty("Library Search Path", COleVariant("C:\\"), 0, 1, kAllFiles, "Library Search Path"),
      false);
}

C_ResourceOptionDlg::C_ResourceOptionDlg() : C_GridPageDlg(IDC_RESOURCE_GRID), m_folders(0, kPrograms) {}

void C_ResourceOptionDlg::DoDataExchange(CDataExchange* pDX) {
  // The grid page attaches m_grid; only the folder list is left to attach here.
  C_GridPageDlg::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_RESOURCE_FOLDERS, m_folders);
}

void C_ResourceOptionDlg::AddProperties() {
  Choice("Default Audio Encoder", "QM4", {"QM4", "MD4", "MDM", "APM", "LP8", "PAM", "MDR", "MD6", "EVO", "MID"});
  Choice("Default Noise Shaping Compensation", "Noise Shaping Compensation Off",
         {"Noise Shaping Compensation Off", "Level1"});
  Add(new CMFCPropertyGridProperty("Default Reserved-Size", COleVariant(0), "Default Reserved-Size"));
  Add(new CMFCPropertyGridProperty("Default Located in External Flash", COleVariant(true),
                                   "Default Located in External Flash"));
}

void C_ResourceOptionDlg::OnSize(UINT type, int cx, int cy) {
  // This goes past C_GridPageDlg::OnSize on purpose, since that would stretch the grid over the
  // folder list.
  C_PageNodeBaseDialog::OnSize(type, cx, cy);
  if (!m_grid.GetSafeHwnd() || !m_folders.GetSafeHwnd()) return;
  // The list gets cy - half, so an odd height loses no pixel: 301 splits into 150 for the grid and
  // 151 for the list.
  const int half = cy / 2;
  m_grid.MoveWindow(0, 0, cx, half);
  m_folders.MoveWindow(0, half, cx, cy - half);
}

// One class serves the three build event pages, which differ in their template, their control ids
// and the file filter of the list: kAllFiles before linking, kPrograms for the other two.
C_BuildEventDlg::C_BuildEventDlg(UINT templateId, UINT checkId, UINT listId, const char* filter)
    : m_template(templateId), m_check(checkId), m_listId(listId), m_programs(1, filter) {}

C_PreBuildOptionDlg::C_PreBuildOptionDlg()
    : C_BuildEventDlg(IDD_PRE_BUILD_OPTION, IDC_PRE_BUILD_ENABLE, IDC_PRE_BUILD_LIST, kPrograms) {}
C_PreLinkOptionDlg::C_PreLinkOptionDlg()
    : C_BuildEventDlg(IDD_PRE_LINK_OPTION, IDC_PRE_LINK_ENABLE, IDC_PRE_LINK_LIST, kAllFiles) {}
C_PostBuildOptionDlg::C_PostBuildOptionDlg()
    : C_BuildEventDlg(IDD_POST_BUILD_OPTION, IDC_POST_BUILD_ENABLE, IDC_POST_BUILD_LIST, kPrograms) {}

BOOL C_BuildEventDlg::CreatePageWindow(CWnd* parent) {
  RegisterOptionPageTemplates();
  return C_PageNodeBaseDialog::CreatePageWindow(parent);
}

void C_BuildEventDlg::DoDataExchange(CDataExchange* pDX) {
  C_PageNodeBaseDialog::DoDataExchange(pDX);
  // The check box is exchanged both ways: m_enable sets it when the page opens, and an exchange
  // that saves reads it back.
  DDX_Check(pDX, static_cast<int>(m_check), m_enable);
  DDX_Control(pDX, static_cast<int>(m_listId), m_programs);
}

// The list starts 30 pixels down, below the check box, and takes the rest. A height of 200 leaves
// it 170, and a height of 30 or less gives 0 and not a negative number.
void C_BuildEventDlg::OnSize(UINT type, int cx, int cy) {
  C_PageNodeBaseDialog::OnSize(type, cx, cy);
  // The check box stays where the template puts it.
  if (m_programs.GetSafeHwnd()) m_programs.MoveWindow(0, 30, cx, cy > 30 ? cy - 30 : 0);
}

void C_BuilderOptionDlg::AddProperties() {
  Add(new CMFCPropertyGridProperty("Output File Name", COleVariant("$(ProjectName).bin"), "Output File Name"), false);
  Add(new C_SvPropertyGridPathProperty("Output File Patth", COleVariant("$(ProjectPath)\\Output"), 1, 0, kAllFiles,
                                       "Output File Patth"),
      false);
  // isBool tells which of the two value columns counts; the other is ignored. "Max Error" shows
  // its number 50, and "Auto-save Editing Files" its flag. A new row must fill the column that
  // matches its isBool.
  const struct {
    const char* label;
    bool isBool;
    bool flag;
    int number;
  } rows[] = {
      {"Auto-save Editing Files", true, true, 0},
      {"Auto-Check Contents Modification", true, true, 0},
      {"Auto-Check SFR with reserved bits", true, true, 0},
      {"Max Error", false, false, 50},
      {"Max Warning", false, false, 100},
      {"External Begin ROM Shifted Byte Size", false, false, 0},
      {"External Program Before Resource", true, true, 0},
      {"Internal End ROM Shifted Byte Size", false, false, 0},
  };
  for (const auto& r : rows)
    Add(new CMFCPropertyGridProperty(r.label, r.isBool ? COleVariant(r.flag) : COleVariant(r.number), r.label));
}

void C_DebuggerOptionDlg::AddProperties() {
  Choice("Debug Target", "ICE", {"ICE", "Simulator"});
  Choice("Connect Operation", "Reset CPU", {"Reset CPU", "Do Nothing"});
  Add(new CMFCPropertyGridProperty("Profiling", COleVariant(false), "Profiling"));
  Add(new CMFCPropertyGridProperty("SemiHosting", COleVariant(false), "SemiHosting"));
  Choice("Download Method", "Full Download", {"Full Download", "Partial Download", "No Download"});
}

void C_ICEUtilityOptionDlg::DoDataExchange(CDataExchange* pDX) {
  C_GridPageDlg::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_ICE_GROUP, m_group);
  DDX_Control(pDX, IDC_ICE_RESET, m_reset);
  DDX_Control(pDX, IDC_ICE_UPDATE, m_update);
  DDX_Control(pDX, IDC_ICE_DIAGNOSE, m_diagnose);
}

void C_ICEUtilityOptionDlg::AddProperties() {
  Choice("Select ICE", "KxxxICE_0", {"KxxxICE_0", "KxxxICE_1", "KxxxICE_2", "KxxxICE_3"});
  Choice("F/W Update Option", "Auto", {"Auto", "Manual"});
  // std::pair deduces const char* for both parts, so the two pairs have one type although the
  // texts differ in length, as the list needs. The rows only display their text: they are closed
  // to typing and disabled.
  for (const auto& [label, value] : {std::pair{"ICE Version", "XXX-XXX-XXX"}, std::pair{"ICE FW Version", "YYYY-YYYY-YYYY"}})
    Add(new CMFCPropertyGridProperty(label, COleVariant(value), label), false)->Enable(FALSE);
}

void C_ICEUtilityOptionDlg::OnSize(UINT type, int cx, int cy) {
  // The grid page's own OnSize is passed over here as well, since the grid must stop above the
  // group box.
  C_PageNodeBaseDialog::OnSize(type, cx, cy);
  if (!m_grid.GetSafeHwnd() || !m_reset.GetSafeHwnd()) return;
  CRect b1, b2, b3;
  // GetWindowRect gives screen coordinates, but only widths and heights are used below, so no
  // conversion is needed.
  m_reset.GetWindowRect(&b1);
  m_update.GetWindowRect(&b2);
  m_diagnose.GetWindowRect(&b3);
  const int h = b1.Height();
  const int widths = b1.Width() + b2.Width() + b3.Width();
  // Too small a page keeps the controls where they are.
  if (cx < widths + 40 || cy < h + 40 + 20) return;
  // The group box is as high as a button plus 20 pixels above and below it. With buttons 23 high
  // on a page 300 high, it starts at 300 - 63 = 237 and the buttons at 257, so they end at 280.
  // The grid gets the 237 pixels above.
  const int groupTop = cy - (h + 40);
  m_group.MoveWindow(0, groupTop, cx, h + 40);
  m_grid.MoveWindow(0, 0, cx, groupTop);
  const int top = cy - h - 20;
  // The width left after 20 pixels at each side is shared between the two gaps. For buttons of 75,
  // 100 and 100 on a page 475 wide, the gap is (475 - 275 - 40) / 2 = 80, the buttons start at 20,
  // 175 and 355, and the last ends at 455.
  const int gap = (cx - widths - 40) / 2;
  int x = 20;
  m_reset.MoveWindow(x, top, b1.Width(), h);
  x += b1.Width() + gap;
  m_update.MoveWindow(x, top, b2.Width(), h);
  x += b2.Width() + gap;
  m_diagnose.MoveWindow(x, top, b3.Width(), h);
}

BOOL C_EnvVarsDlg::CreatePageWindow(CWnd* parent) {
  RegisterOptionPageTemplates();
  return C_PageNodeBaseDialog::CreatePageWindow(parent);
}

void C_EnvVarsDlg::DoDataExchange(CDataExchange* pDX) {
  C_PageNodeBaseDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_ENV_USER_GROUP, m_userGroup);
  DDX_Control(pDX, IDC_ENV_USER_LIST, m_user);
  DDX_Control(pDX, IDC_ENV_NEW, m_new);
  DDX_Control(pDX, IDC_ENV_DELETE, m_delete);
  DDX_Control(pDX, IDC_ENV_SYSTEM_GROUP, m_systemGroup);
  DDX_Control(pDX, IDC_ENV_SYSTEM_LIST, m_system);
}

BOOL C_EnvVarsDlg::OnInitDialog() {
  C_PageNodeBaseDialog::OnInitDialog();
  // Each entry ties a list control to its two rows of macro name and value, so one loop sets up
  // both lists. The inner loop counts to 2 and must change together with the array size.
  const struct {
    C_MacroEditListCtrl* list;
    const char* rows[2][2];
  } lists[] = {
      {&m_user, {{"%(UserMacro00)%", "C:\\SvIDE\\User00"}, {"%(UserMacro01)%", "C:\\SvIDE\\User01"}}},
      {&m_system, {{"%(ToolChain)%", "C:\\SvIDE\\ToolChain"}, {"%(OVX)%", "C:\\SvIDE"}}},
  };
  for (const auto& l : lists) {
    // Each list's two columns share its own client width (the two lists differ by a pixel).
    CRect r;
    l.list->GetClientRect(&r);
    l.list->InsertColumn(0, "Macro", LVCFMT_LEFT, r.Width() / 2);
    // The second column takes the remainder, so an odd width is fully used: 301 gives 150 and 151.
    l.list->InsertColumn(1, "List", LVCFMT_LEFT, r.Width() - r.Width() / 2);
    l.list->SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    for (int i = 0; i < 2; ++i) {
      // InsertItem makes the row with its first column; SetItemText can fill the second only once
      // that row exists.
      l.list->InsertItem(i, l.rows[i][0]);
      l.list->SetItemText(i, 1, l.rows[i][1]);
    }
  }
  return TRUE;
}

void C_EnvVarsDlg::OnSize(UINT type, int cx, int cy) {
  C_PageNodeBaseDialog::OnSize(type, cx, cy);
  if (!m_user.GetSafeHwnd() || !m_new.GetSafeHwnd()) return;
  CRect b;
  m_new.GetWindowRect(&b);
  const int bw = b.Width(), bh = b.Height(), half = cy / 2;
  m_userGroup.MoveWindow(0, 0, cx, half);
  // The list ends where the button row begins. With half at 200 and buttons 23 high, it is 200 -
  // 23 - 40 = 137 high and ends at 157; the buttons start there and end at 180, 20 pixels above
  // the end of the group.
  m_user.MoveWindow(20, 20, cx - 40, half - bh - 40);
  m_new.MoveWindow(20, half - bh - 20, bw, bh);
  m_delete.MoveWindow(cx - bw - 20, half - bh - 20, bw, bh);
  // The lower group has the same height as the upper one, so an odd page height leaves one pixel
  // row free at the bottom.
  m_systemGroup.MoveWindow(0, half, cx, half);
  m_system.MoveWindow(20, half + 20, cx - 40, half - 40);
  // The two columns share the list's client width, inside its border, so no horizontal bar shows.
  for (C_MacroEditListCtrl* l : {&m_user, &m_system}) {
    CRect inside;
    l->GetClientRect(&inside);
    // Columns do not follow the size of their list, so the widths are set again after each move.
    l->SetColumnWidth(0, inside.Width() / 2);
    l->SetColumnWidth(1, inside.Width() - inside.Width() / 2);
  }
}

// Reflection lets the list handle the click notifications that go to its parent. Hit then tells
// the parent the row in a message of its own.
BEGIN_MESSAGE_MAP(C_SvListCtrl, CListCtrl)
  ON_NOTIFY_REFLECT(NM_CLICK, OnClick)
  ON_NOTIFY_REFLECT(NM_DBLCLK, OnDoubleClick)
END_MESSAGE_MAP()

void C_SvListCtrl::OnClick(NMHDR* header, LRESULT* result) {
  if (result) *result = 0;
  // The kind travels in wParam: 1 for a click, 0 for a double click.
  Hit(header, 1);
}

void C_SvListCtrl::OnDoubleClick(NMHDR* header, LRESULT* result) {
  if (result) *result = 0;
  Hit(header, 0);
}

void C_SvListCtrl::Hit(NMHDR* header, WPARAM kind) {
  auto* activate = reinterpret_cast<NMITEMACTIVATE*>(header);
  LVHITTESTINFO hit{};
  // Without a header the point lies outside the list, so the hit test finds no row and nothing is
  // sent.
  hit.pt = activate ? activate->ptAction : POINT{-1, -1};
  const int row = static_cast<int>(SendMessage(LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
  // Both kinds of click share m_lastHit, so a further hit on the same row is dropped whichever
  // handler it comes from. A click on empty space leaves m_lastHit as it was.
  if (row < 0 || row == m_lastHit) return;
  m_lastHit = row;
  if (GetParent()) GetParent()->SendMessage(WM_MACRO_CHOSEN, kind, row);
}

C_ResourceToolPage::C_ResourceToolPage(UINT templateId, UINT listId)
    : m_template(templateId), m_listId(listId), m_programs(1, kPrograms) {}

BOOL C_ResourceToolPage::CreateOn(CWnd* parent) {
  // The template must be registered before Create looks it up by id.
  RegisterOptionPageTemplates();
  return Create(m_template, parent);
}

void C_ResourceToolPage::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, static_cast<int>(m_listId), m_programs);
}

void C_ResourceToolPage::OnSize(UINT type, int cx, int cy) {
  CDialog::OnSize(type, cx, cy);
  // The list covers the whole page; PlaceTools sets the size of the page itself.
  if (m_programs.GetSafeHwnd()) m_programs.MoveWindow(0, 0, cx, cy);
}

// C_SvListCtrl::Hit sends WM_MACRO_CHOSEN to its parent window, with the kind in wParam and the
// row in lParam.
BEGIN_MESSAGE_MAP(C_FileExtensionMappingOptionDlg, C_PageNodeBaseDialog)
  ON_MESSAGE(WM_MACRO_CHOSEN, OnRowHit)
END_MESSAGE_MAP()

BOOL C_FileExtensionMappingOptionDlg::CreatePageWindow(CWnd* parent) {
  RegisterOptionPageTemplates();
  return C_PageNodeBaseDialog::CreatePageWindow(parent);
}

void C_FileExtensionMappingOptionDlg::DoDataExchange(CDataExchange* pDX) {
  C_PageNodeBaseDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_MAPPING_LIST, m_extensions);
  DDX_Control(pDX, IDC_MAPPING_NEW, m_new);
  DDX_Control(pDX, IDC_MAPPING_DELETE, m_delete);
  DDX_Control(pDX, IDC_MAPPING_EXTENSIONS, m_extensionText);
  DDX_Control(pDX, IDC_MAPPING_SECOND, m_second);
  DDX_Control(pDX, IDC_MAPPING_TABS, m_tabs);
}

// The numbers follow the order in which OnInitDialog inserts the tabs: 0 Compile, 1 Open, 2
// Preview. Any other number falls back to the compile page, so callers keep to 0 to 2.
C_ResourceToolPage& C_FileExtensionMappingOptionDlg::ToolPage(int tab) {
  if (tab == 1) return m_open;
  if (tab == 2) return m_preview;
  return m_compile;
}

BOOL C_FileExtensionMappingOptionDlg::OnInitDialog() {
  C_PageNodeBaseDialog::OnInitDialog();
  Mapping record;
  record.extensions = {".apm"};
  // The chained assignment gives all three tool lists the same single entry.
  record.compile = record.open = record.preview = {ToolEntry{"Sondrel.exe", "-a"}};
  m_mappings.push_back(record);

  CRect r;
  m_extensions.GetClientRect(&r);
  m_extensions.InsertColumn(0, "File Extension", LVCFMT_LEFT, r.Width() / 2);
  m_extensions.InsertItem(0, "WAV;APM;MD4");
  m_extensions.InsertItem(1, "WIO");
  m_extensions.SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
  // The edit box starts with the text of the first row, so that row must have been inserted
  // already.
  m_extensionText.SetWindowText(m_extensions.GetItemText(0, 0));

  m_tabs.InsertItem(0, "Compile");
  m_tabs.InsertItem(1, "Open");
  m_tabs.InsertItem(2, "Preview");
  // The pages are children of the tab control and not of this dialog, so the rectangle PlaceTools
  // works out in the tab control's client coordinates fits them as it is.
  for (int i = 0; i < 3; ++i) ToolPage(i).CreateOn(&m_tabs);
  PlaceTools();
  ShowTool(0);
  return TRUE;
}

void C_FileExtensionMappingOptionDlg::PlaceTools() {
  CRect area;
  m_tabs.GetClientRect(&area);
  // With FALSE, AdjustRect turns the full client area into the part below the tab labels.
  m_tabs.AdjustRect(FALSE, &area);
  for (int i = 0; i < 3; ++i)
    if (ToolPage(i).GetSafeHwnd()) ToolPage(i).MoveWindow(&area);
}

// Hides the other pages as it shows one. A tab of -1, which GetCurSel gives when nothing is
// selected, hides all three.
void C_FileExtensionMappingOptionDlg::ShowTool(int tab) {
  for (int i = 0; i < 3; ++i)
    if (ToolPage(i).GetSafeHwnd()) ToolPage(i).ShowWindow(i == tab ? SW_SHOW : SW_HIDE);
}

BOOL C_FileExtensionMappingOptionDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  auto* header = reinterpret_cast<NMHDR*>(lParam);
  // TCN_SELCHANGE comes after the selection has changed, so GetCurSel already gives the new tab.
  if (header && header->idFrom == IDC_MAPPING_TABS && header->code == TCN_SELCHANGE) {
    ShowTool(m_tabs.GetCurSel());
    if (pResult) *pResult = 0;
    return TRUE;
  }
  // The rest has to reach the base, which also reflects notifications back to the controls that
  // sent them.
  return C_PageNodeBaseDialog::OnNotify(wParam, lParam, pResult);
}

LRESULT C_FileExtensionMappingOptionDlg::OnRowHit(WPARAM kind, LPARAM row) {
  // Only a single click copies the row's text to the edit box; other kinds are accepted without
  // effect.
  if (kind == 1) m_extensionText.SetWindowText(m_extensions.GetItemText(static_cast<int>(row), 0));
  return 0;
}

void C_FileExtensionMappingOptionDlg::OnSize(UINT type, int cx, int cy) {
  C_PageNodeBaseDialog::OnSize(type, cx, cy);
  if (!m_new.GetSafeHwnd() || !m_extensionText.GetSafeHwnd()) return;
  CRect b, e;
  m_new.GetWindowRect(&b);
  m_extensionText.GetWindowRect(&e);
  const int bw = b.Width(), bh = b.Height(), ew = e.Width(), eh = e.Height();
  // The controls keep the template's margin to the page's border: buttons laid on the border
  // look cut off.
  CRect margin(0, 0, 7, 7);
  // Turns the 7 dialog units into pixels for the page's font, with the horizontal margin in right
  // and the vertical one in bottom.
  MapDialogRect(&margin);
  const CRect r(margin.right, margin.bottom, cx - margin.right, cy - margin.bottom);
  // Too small a page keeps the controls where they are.
  if (r.Width() < 2 * bw + ew + 20 || r.Height() < 2 * eh + bh + 130) return;
  // The right column keeps its width and the list takes what is left beside a gap of 10. If r runs
  // from 11 to 611 and the edit box is 255 wide, the list gets 600 - 255 - 10 = 335 and ends at
  // 346, and the right column starts at 356.
  const int listWidth = r.Width() - ew - 10;
  m_extensions.MoveWindow(r.left, r.top, listWidth, r.Height() - bh - 10);
  m_extensions.SetColumnWidth(0, listWidth);
  m_new.MoveWindow(r.left, r.bottom - bh, bw, bh);
  // The right edge of this button lines up with that of the list: with a button 75 wide, 611 - 255
  // - 75 - 10 = 271, and 271 + 75 = 346.
  m_delete.MoveWindow(r.right - ew - bw - 10, r.bottom - bh, bw, bh);
  m_extensionText.MoveWindow(r.right - ew, r.top, ew, eh);
  m_second.MoveWindow(r.right - ew, r.bottom - bh - eh - 10, ew, eh);
  // The tabs fill the space between the two edit boxes, 10 pixels from each. The 130 in the size
  // test above keeps them at least 100 high, because only 30 of it goes to gaps.
  m_tabs.MoveWindow(r.right - ew, r.top + eh + 10, ew, r.Height() - 2 * eh - bh - 30);
  // The tool pages do not follow the tab control by themselves, so they are fitted again once it
  // has its new size.
  PlaceTools();
}
