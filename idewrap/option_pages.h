// The "Project" option pages that show a property grid of defaults: tool chain, builder, debugger and
// ICE utility. Each is a page dialog made into a window on its first show; values live while the
// window lives (nothing is read from or written to a store).
#pragma once

#include <string>
#include <vector>

#include "idewrap/path_list_box.h"
#include "idewrap/path_property.h"
#include "idewrap/sv_page_node.h"
#include "platform/fw/common_ctrls.h"
#include "platform/fw/control_wrappers.h"
#include "platform/fw/prop_grid.h"

enum : UINT {
  IDD_TOOL_CHAIN = 3101,
  IDD_ASSEMBLER_OPTION = 3102,
  IDD_LINKER_OPTION = 3103,
  IDD_RESOURCE_OPTION = 3105,
  IDD_PRE_BUILD_OPTION = 3106,
  IDD_PRE_LINK_OPTION = 3107,
  IDD_POST_BUILD_OPTION = 3108,
  IDD_FILE_EXT_MAPPING = 3109,
  IDD_RESOURCE_COMPILE = 3110,
  IDD_RESOURCE_OPEN = 3111,
  IDD_RESOURCE_PREVIEW = 3112,
  IDC_ASSEMBLER_GRID = 1019,
  IDC_LINKER_GRID = 1020,
  IDC_RESOURCE_GRID = 1022,
  IDC_RESOURCE_FOLDERS = 1025,
  IDC_PRE_BUILD_ENABLE = 1027,
  IDC_PRE_BUILD_LIST = 1028,
  IDC_PRE_LINK_ENABLE = 1029,
  IDC_PRE_LINK_LIST = 1030,
  IDC_POST_BUILD_ENABLE = 1002,
  IDC_POST_BUILD_LIST = 1026,
  IDC_MAPPING_LIST = 1031,
  IDC_MAPPING_NEW = 1032,
  IDC_MAPPING_DELETE = 1033,
  IDC_MAPPING_EXTENSIONS = 1034,
  IDC_MAPPING_SECOND = 1035,
  IDC_MAPPING_TABS = 1046,
  IDC_COMPILE_LIST = 1038,
  IDC_OPEN_LIST = 1039,
  IDC_PREVIEW_LIST = 1037,
  IDD_BUILDER_OPTION = 3104,
  IDD_DEBUGGER_OPTION = 3113,
  IDD_ICE_UTILITY = 3114,
  IDD_ENV_VARS = 3115,
  IDC_ENV_USER_GROUP = 1053,
  IDC_ENV_USER_LIST = 1048,
  IDC_ENV_NEW = 1049,
  IDC_ENV_DELETE = 1051,
  IDC_ENV_SYSTEM_GROUP = 1054,
  IDC_ENV_SYSTEM_LIST = 1052,
  IDC_TOOL_CHAIN_GRID = 1014,
  IDC_BUILDER_GRID = 1021,
  IDC_DEBUGGER_GRID = 1040,
  IDC_ICE_GRID = 1041,
  IDC_ICE_GROUP = 1042,
  IDC_ICE_RESET = 1043,
  IDC_ICE_UPDATE = 1044,
  IDC_ICE_DIAGNOSE = 1045,
};

// The templates of the pages, registered with the program's resources on first use.
void RegisterOptionPageTemplates();

// A page with one property grid: the grid set up as every page's is, and properties added in order.
class C_GridPageDlg : public C_PageNodeBaseDialog {
 public:
  explicit C_GridPageDlg(UINT gridId) : m_gridId(gridId) {}
  BOOL CreatePageWindow(CWnd* parent) override;
  BOOL OnInitDialog() override;
  void OnSize(UINT type, int cx, int cy) override;
  CMFCPropertyGridCtrl& Grid() { return m_grid; }
  const std::vector<CMFCPropertyGridProperty*>& Properties() const { return m_props; }

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  virtual void AddProperties() = 0;
  CMFCPropertyGridProperty* Add(CMFCPropertyGridProperty* property, bool typing = true);
  CMFCPropertyGridProperty* Choice(const char* label, const char* value, std::initializer_list<const char*> options);

  UINT m_gridId;
  CMFCPropertyGridCtrl m_grid;
  std::vector<CMFCPropertyGridProperty*> m_props;
};

class C_ToolChainDlg : public C_GridPageDlg {
 public:
  C_ToolChainDlg() : C_GridPageDlg(IDC_TOOL_CHAIN_GRID) {}
  UINT GetTemplateId() override { return IDD_TOOL_CHAIN; }

 protected:
  void AddProperties() override;
};

class C_AssemblerOptionDlg : public C_GridPageDlg {
 public:
  C_AssemblerOptionDlg() : C_GridPageDlg(IDC_ASSEMBLER_GRID) {}
  UINT GetTemplateId() override { return IDD_ASSEMBLER_OPTION; }

 protected:
  void AddProperties() override;
};

class C_LinkerOptionDlg : public C_GridPageDlg {
 public:
  C_LinkerOptionDlg() : C_GridPageDlg(IDC_LINKER_GRID) {}
  UINT GetTemplateId() override { return IDD_LINKER_OPTION; }

 protected:
  void AddProperties() override;
};

// The resource defaults above a list of folders (empty at first).
class C_ResourceOptionDlg : public C_GridPageDlg {
 public:
  C_ResourceOptionDlg();
  UINT GetTemplateId() override { return IDD_RESOURCE_OPTION; }
  void OnSize(UINT type, int cx, int cy) override;
  C_SvPathListBox& Folders() { return m_folders; }

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  void AddProperties() override;

 private:
  C_SvPathListBox m_folders;
};

// A build event: "Enable In Build" above the programs to run (empty at first).
class C_BuildEventDlg : public C_PageNodeBaseDialog {
 public:
  C_BuildEventDlg(UINT templateId, UINT checkId, UINT listId, const char* filter);
  UINT GetTemplateId() override { return m_template; }
  BOOL CreatePageWindow(CWnd* parent) override;
  void OnSize(UINT type, int cx, int cy) override;
  C_SvPathListBox& Programs() { return m_programs; }
  int Enabled() const { return m_enable; }

 protected:
  void DoDataExchange(CDataExchange* pDX) override;

 private:
  UINT m_template, m_check, m_listId;
  C_SvPathListBox m_programs;
  int m_enable = 0;
};

class C_PreBuildOptionDlg : public C_BuildEventDlg {
 public:
  C_PreBuildOptionDlg();
};

class C_PreLinkOptionDlg : public C_BuildEventDlg {
 public:
  C_PreLinkOptionDlg();
};

class C_PostBuildOptionDlg : public C_BuildEventDlg {
 public:
  C_PostBuildOptionDlg();
};

class C_BuilderOptionDlg : public C_GridPageDlg {
 public:
  C_BuilderOptionDlg() : C_GridPageDlg(IDC_BUILDER_GRID) {}
  UINT GetTemplateId() override { return IDD_BUILDER_OPTION; }

 protected:
  void AddProperties() override;
};

class C_DebuggerOptionDlg : public C_GridPageDlg {
 public:
  C_DebuggerOptionDlg() : C_GridPageDlg(IDC_DEBUGGER_GRID) {}
  UINT GetTemplateId() override { return IDD_DEBUGGER_OPTION; }

 protected:
  void AddProperties() override;
};

class C_ICEUtilityOptionDlg : public C_GridPageDlg {
 public:
  C_ICEUtilityOptionDlg() : C_GridPageDlg(IDC_ICE_GRID) {}
  UINT GetTemplateId() override { return IDD_ICE_UTILITY; }
  void OnSize(UINT type, int cx, int cy) override;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  void AddProperties() override;

 private:
  CButton m_reset, m_update, m_diagnose, m_group;
};

// The macro lists of the environment page; a double click names the row to the parent (0x8001).
class C_MacroEditListCtrl : public C_MacroListCtrl {};

// "Environment Variable": the user-defined and system-defined macros with their fixed values.
class C_EnvVarsDlg : public C_PageNodeBaseDialog {
 public:
  UINT GetTemplateId() override { return IDD_ENV_VARS; }
  BOOL CreatePageWindow(CWnd* parent) override;
  BOOL OnInitDialog() override;
  void OnSize(UINT type, int cx, int cy) override;
  C_MacroEditListCtrl& UserList() { return m_user; }
  C_MacroEditListCtrl& SystemList() { return m_system; }

 protected:
  void DoDataExchange(CDataExchange* pDX) override;

 private:
  C_MacroEditListCtrl m_user, m_system;
  CButton m_new, m_delete, m_userGroup, m_systemGroup;
};

// The extension rows of the mapping page: a click on another row than the last one hit names it
// to the parent (0x8001, wParam 1 for a click and 0 for a double click, lParam the row).
class C_SvListCtrl : public CListCtrl {
 public:
  void OnClick(NMHDR* header, LRESULT* result);
  void OnDoubleClick(NMHDR* header, LRESULT* result);
  int LastHit() const { return m_lastHit; }
  DECLARE_MESSAGE_MAP()

 private:
  void Hit(NMHDR* header, WPARAM kind);
  int m_lastHit = 0;
};

// A tool list of the mapping page (compile, open, preview): one list of programs over the page.
class C_ResourceToolPage : public CDialog {
 public:
  C_ResourceToolPage(UINT templateId, UINT listId);
  BOOL CreateOn(CWnd* parent);
  void OnSize(UINT type, int cx, int cy) override;
  C_SvPathListBox& Programs() { return m_programs; }

 protected:
  void DoDataExchange(CDataExchange* pDX) override;

 private:
  UINT m_template, m_listId;
  C_SvPathListBox m_programs;
};

class C_ResourceCompilePage : public C_ResourceToolPage {
 public:
  C_ResourceCompilePage() : C_ResourceToolPage(IDD_RESOURCE_COMPILE, IDC_COMPILE_LIST) {}
};

class C_ResourceOpenPage : public C_ResourceToolPage {
 public:
  C_ResourceOpenPage() : C_ResourceToolPage(IDD_RESOURCE_OPEN, IDC_OPEN_LIST) {}
};

class C_ResourcePreviewPage : public C_ResourceToolPage {
 public:
  C_ResourcePreviewPage() : C_ResourceToolPage(IDD_RESOURCE_PREVIEW, IDC_PREVIEW_LIST) {}
};

// "File Extension Mapping": groups of extensions, and on three tabs the programs for them.
class C_FileExtensionMappingOptionDlg : public C_PageNodeBaseDialog {
 public:
  struct ToolEntry {
    std::string program, arguments;
  };
  struct Mapping {
    std::vector<std::string> extensions;
    std::vector<ToolEntry> compile, open, preview;
  };

  UINT GetTemplateId() override { return IDD_FILE_EXT_MAPPING; }
  BOOL CreatePageWindow(CWnd* parent) override;
  BOOL OnInitDialog() override;
  void OnSize(UINT type, int cx, int cy) override;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
  LRESULT OnRowHit(WPARAM wParam, LPARAM lParam);
  const std::vector<Mapping>& Mappings() const { return m_mappings; }
  C_SvListCtrl& Extensions() { return m_extensions; }
  C_ResourceToolPage& ToolPage(int tab);
  DECLARE_MESSAGE_MAP()

 protected:
  void DoDataExchange(CDataExchange* pDX) override;

 private:
  void ShowTool(int tab);
  void PlaceTools();

  std::vector<Mapping> m_mappings;
  C_SvListCtrl m_extensions;
  CEdit m_extensionText, m_second;
  CButton m_new, m_delete;
  CTabCtrl m_tabs;
  C_ResourceCompilePage m_compile;
  C_ResourceOpenPage m_open;
  C_ResourcePreviewPage m_preview;
};
