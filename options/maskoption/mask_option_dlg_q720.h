// C_MaskOptionDlgQ720: the "Mask Options" dialog over the option bits of a mask-option buffer.
#pragma once

#include <string>

#include "options/maskoption/mask_option_property_grid.h"
#include "options/maskoption/sv_mfc_button.h"
#include "platform/fw/fw.h"

// Ties the control ids of the dialog template to the class that runs it. A caller sets the name,
// mask and bits, runs the dialog modally or through Create, and then fetches the bits from the
// same object.
constexpr UINT IDD_MASK_OPTION = 1003;
constexpr int IDC_MASK_OPTION_GRID = 1033;
constexpr int IDC_MASK_OPTION_CLOCK_LABEL = 1054;
constexpr int IDC_MASK_OPTION_HELP = 1059;
constexpr UINT IDB_MASK_OPTION_HELP = 1006;
constexpr UINT IDB_MASK_OPTION_HELP_HOT = 1007;
// Sent to the parent by the help button.
constexpr UINT kMaskOptionHelpMessage = 0x350A;
constexpr WPARAM kMaskOptionHelpCode = 0x00050004;

const ui::DialogTemplate& MaskOptionTemplate();

class C_MaskOptionDlgQ720 : public CDialog {
 public:
  C_MaskOptionDlgQ720(CWnd* pParent, const char* chipName);

  void SetChipName(const char* text) { m_chipName = text ? text : ""; }
  // One bit per port, bit 0 for port 0; it takes effect when the dialog initialises.
  void SetForcedFloatingMask(BYTE mask) { m_forcedFloatingMask = mask; }
  void SetOptionBits(const unsigned char* buffer) { m_grid.SetOptionBits(buffer); }
  // Gives the bits as of the last SetOptionBits or OK; row edits not yet confirmed are not
  // included.
  void GetOptionBits(unsigned char* buffer) const { m_grid.GetOptionBits(buffer); }
  void DisableCancel() { m_cancelAllowed = 0; }
  BOOL Create(UINT nIDTemplate, CWnd* pParentWnd = nullptr) override;

  CMaskOptionPropertyGrid& Grid() { return m_grid; }
  CSvMFCButton& HelpButton() { return m_helpButton; }

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnSize(UINT nType, int cx, int cy) override;
  afx_msg void OnHelp();
  afx_msg LRESULT OnPropertyChanged(WPARAM wParam, LPARAM lParam);
  void LayoutControls();
  DECLARE_MESSAGE_MAP()

 private:
  CSvMFCButton m_helpButton;
  // A copy, so the caller's text need not outlive the constructor or SetChipName.
  std::string m_chipName;
  CMaskOptionPropertyGrid m_grid;
  int m_cancelAllowed = 1;
  BYTE m_forcedFloatingMask = 0;
};
