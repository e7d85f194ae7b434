// The "Project" option pages that show a property grid of defaults: tool chain, builder, debugger and
// ICE utility. Each is a page dialog made into a window on its first show; values live while the
// window lives (nothing is read from or written to a store).
#pragma once

#include <vector>

#include "idewrap/path_property.h"
#include "idewrap/sv_page_node.h"
#include "platform/fw/control_wrappers.h"
#include "platform/fw/prop_grid.h"

enum : UINT {
  IDD_TOOL_CHAIN = 3101,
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
