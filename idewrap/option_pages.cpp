// The grid option pages: templates, default properties and layout on size changes.
#include "idewrap/option_pages.h"

#include "idewrap/path_property.h"
#include "platform/fw/data_exchange.h"
#include "platform/module/module.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"
#include "platform/ui/listview.h"
#include "platform/ui/propgrid.h"

namespace {

constexpr DWORD kPageStyle = WS_CHILD | WS_VISIBLE | WS_BORDER | DS_CONTROL;
constexpr const char kAllFiles[] = "All Files|*.*||";

ui::DialogTemplate GridPage(UINT id, const char* font, int size, int height, UINT grid, int gridHeight) {
  return ui::DialogTemplate{id, "", font, size, 0, 0, 316, height, kPageStyle, WS_EX_CONTROLPARENT,
                            {{static_cast<int>(grid), WC_PROPERTYGRID, "", 7, 7, 302, gridHeight, WS_TABSTOP | WS_VISIBLE}}};
}

const std::vector<ui::DialogTemplate>& Templates() {
  static const std::vector<ui::DialogTemplate> t = [] {
    std::vector<ui::DialogTemplate> v;
    v.push_back(GridPage(IDD_TOOL_CHAIN, "Consolas", 10, 190, IDC_TOOL_CHAIN_GRID, 176));
    v.push_back(GridPage(IDD_BUILDER_OPTION, "Consolas", 10, 183, IDC_BUILDER_GRID, 169));
    v.push_back(GridPage(IDD_DEBUGGER_OPTION, "MS Shell Dlg", 8, 183, IDC_DEBUGGER_GRID, 169));
    ui::DialogTemplate ice = GridPage(IDD_ICE_UTILITY, "MS Shell Dlg", 8, 183, IDC_ICE_GRID, 125);
    ice.items.push_back({static_cast<int>(IDC_ICE_GROUP), WC_BUTTON, "ICE Function", 7, 131, 302, 45, BS_GROUPBOX});
    ice.items.push_back({static_cast<int>(IDC_ICE_RESET), WC_BUTTON, "Reset ICE", 18, 149, 50, 14, WS_TABSTOP});
    ice.items.push_back({static_cast<int>(IDC_ICE_UPDATE), WC_BUTTON, "Update ICE F/W", 127, 149, 65, 14, WS_TABSTOP});
    ice.items.push_back({static_cast<int>(IDC_ICE_DIAGNOSE), WC_BUTTON, "Diagnose ICE", 249, 150, 50, 14, WS_TABSTOP});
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
  static const bool done = [] {
    for (const ui::DialogTemplate& t : Templates()) ui::register_dialog(sys::CurrentModule(), &t);
    return true;
  }();
  (void)done;
}

BOOL C_GridPageDlg::CreatePageWindow(CWnd* parent) {
  RegisterOptionPageTemplates();
  return C_PageNodeBaseDialog::CreatePageWindow(parent);
}

void C_GridPageDlg::DoDataExchange(CDataExchange* pDX) {
  C_PageNodeBaseDialog::DoDataExchange(pDX);
  DDX_Control(pDX, m_gridId, m_grid);
}

BOOL C_GridPageDlg::OnInitDialog() {
  C_PageNodeBaseDialog::OnInitDialog();
  m_grid.EnableHeaderCtrl(TRUE);
  m_grid.EnableDescriptionArea(TRUE);
  m_grid.SetDescriptionRows(3);
  m_grid.SetAlphabeticMode(FALSE);
  m_grid.MarkModifiedProperties(FALSE);
  m_grid.SetVSDotNetLook(TRUE);
  AddProperties();
  return TRUE;
}

CMFCPropertyGridProperty* C_GridPageDlg::Add(CMFCPropertyGridProperty* property, bool typing) {
  property->AllowEdit(typing ? TRUE : FALSE);
  m_grid.AddProperty(property, TRUE, TRUE);
  m_props.push_back(property);
  return property;
}

CMFCPropertyGridProperty* C_GridPageDlg::Choice(const char* label, const char* value,
                                               std::initializer_list<const char*> options) {
  auto* p = new CMFCPropertyGridProperty(label, COleVariant(value), label);
  for (const char* o : options) p->AddOption(o);
  return Add(p);
}

void C_GridPageDlg::OnSize(UINT type, int cx, int cy) {
  C_PageNodeBaseDialog::OnSize(type, cx, cy);
  if (m_grid.GetSafeHwnd()) m_grid.MoveWindow(0, 0, cx, cy);
}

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

void C_BuilderOptionDlg::AddProperties() {
  Add(new CMFCPropertyGridProperty("Output File Name", COleVariant("$(ProjectName).bin"), "Output File Name"), false);
  Add(new C_SvPropertyGridPathProperty("Output File Patth", COleVariant("$(ProjectPath)\\Output"), 1, 0, kAllFiles,
                                       "Output File Patth"),
      false);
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
  for (const auto& [label, value] : {std::pair{"ICE Version", "XXX-XXX-XXX"}, std::pair{"ICE FW Version", "YYYY-YYYY-YYYY"}})
    Add(new CMFCPropertyGridProperty(label, COleVariant(value), label), false)->Enable(FALSE);
}

void C_ICEUtilityOptionDlg::OnSize(UINT type, int cx, int cy) {
  C_PageNodeBaseDialog::OnSize(type, cx, cy);
  if (!m_grid.GetSafeHwnd() || !m_reset.GetSafeHwnd()) return;
  CRect b1, b2, b3;
  m_reset.GetWindowRect(&b1);
  m_update.GetWindowRect(&b2);
  m_diagnose.GetWindowRect(&b3);
  const int h = b1.Height();
  const int widths = b1.Width() + b2.Width() + b3.Width();
  // Too small a page keeps the controls where they are.
  if (cx < widths + 40 || cy < h + 40 + 20) return;
  const int groupTop = cy - (h + 40);
  m_group.MoveWindow(0, groupTop, cx, h + 40);
  m_grid.MoveWindow(0, 0, cx, groupTop);
  const int top = cy - h - 20;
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
  CRect r;
  m_user.GetClientRect(&r);
  const struct {
    C_MacroEditListCtrl* list;
    const char* rows[2][2];
  } lists[] = {
      {&m_user, {{"%(UserMacro00)%", "C:\\SvIDE\\User00"}, {"%(UserMacro01)%", "C:\\SvIDE\\User01"}}},
      {&m_system, {{"%(ToolChain)%", "C:\\SvIDE\\ToolChain"}, {"%(OVX)%", "C:\\SvIDE"}}},
  };
  for (const auto& l : lists) {
    l.list->InsertColumn(0, "Macro", LVCFMT_LEFT, r.Width() / 2);
    l.list->InsertColumn(1, "List", LVCFMT_LEFT, r.Width() / 2);
    l.list->SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    for (int i = 0; i < 2; ++i) {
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
  m_user.MoveWindow(20, 20, cx - 40, half - bh - 40);
  m_new.MoveWindow(20, half - bh - 20, bw, bh);
  m_delete.MoveWindow(cx - bw - 20, half - bh - 20, bw, bh);
  m_systemGroup.MoveWindow(0, half, cx, half);
  m_system.MoveWindow(20, half + 20, cx - 40, half - 40);
  for (C_MacroEditListCtrl* l : {&m_user, &m_system})
    for (int c = 0; c < 2; ++c) l->SetColumnWidth(c, (cx - 40) / 2);
}
