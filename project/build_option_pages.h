// The assembler, linker and builder pages over a copy of the build options, and the project check list.
#pragma once

#include "platform/fw/string_class.h"
#include "project/build_options_k720.h"
#include "project/color_static_st.h"
#include "project/ide_base_tab_dlg.h"

// Declares the pages that edit a set of build options, plus a dialog listing items to check. Each
// page copies its options into public fields when constructed, exchanges them with its controls,
// and hands them back through Apply. The pages may share one options object, each writing its own
// members of it.
class I_BuildHost;

class C_AsmOptionK720Dlg : public C_IDEBaseTabDlg {
 public:
  C_AsmOptionK720Dlg(C_BuildOptionsK720* options, HWND parent);
  int Apply() override;
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;

  int m_bListFile;
  int m_bRefTable;
  CString m_defines;

 protected:
  void OnListFileClicked();
  // Not owned: the options must outlive the page, as Apply writes through this pointer.
  C_BuildOptionsK720* m_pOptions;
  DECLARE_MESSAGE_MAP()
};

class C_LinkerOptionK720Dlg : public C_IDEBaseTabDlg {
 public:
  C_LinkerOptionK720Dlg(C_BuildOptionsK720* options, const char* chipName, I_BuildHost* builder, HWND parent);
  int Apply() override;
  int OnChipChanged(const char* chipName) override;
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void OnShowWindow(BOOL bShow, UINT nStatus) override;

  // Whether a chip may build multi-code projects.
  static bool IsMultiCodeAllowed(const char* chipName);

  CString m_outputName;
  int m_bMapFile;
  CString m_libraries;
  int m_bMapRefTable;
  CString m_synthLibPath;
  int m_bUseSynthLib;
  int m_bMultiCode;

 protected:
  void OnMapFileClicked();
  void OnUseSynthLibClicked();
  void OnBrowse();
  void OnPathKillFocus();
  void OnOutputNameChange();
  void UpdateVersionText();
  void RefreshControls();
  void HideMultiCode();
  C_BuildOptionsK720* m_pOptions;
  // The chip last announced; OnChipChanged compares its first five characters with the new name.
  CString m_chipName;
  // Not owned and may be null, in which case no version or library path can be looked up.
  I_BuildHost* m_pBuilder;
  // Stays declared after m_outputName, because members are initialised in declaration order and
  // the constructor copies that one.
  CString m_lastOutputName;
  DECLARE_MESSAGE_MAP()
};

class C_BuildOptionK720Dlg : public C_IDEBaseTabDlg {
 public:
  C_BuildOptionK720Dlg(C_BuildOptionsK720* options, HWND parent);
  int Apply() override;
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;

  int m_bKernelDisclosure;
  int m_bReloadKernel;

 protected:
  void OnReloadClicked();
  void UpdateDisclosureState();
  C_BuildOptionsK720* m_pOptions;
  DECLARE_MESSAGE_MAP()
};

class C_ProjectCheckItemsK720Dlg : public CDialog {
 public:
  C_ProjectCheckItemsK720Dlg();
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;

  // One entry for each of the four consecutive item ids.
  CColorStaticST m_items[4];
};
