// C_DlgAutoNaming: the "Auto Naming" dialog (template 145): prefix, index digits counting up or
// down from a start value, postfix, and which equations to rename.
#pragma once

#include <string>

#include "platform/fw/fw.h"
#include "reseditor/auto_naming.h"

constexpr UINT IDD_AUTO_NAMING = 145;
constexpr int IDC_AN_PREFIX = 1027;
constexpr int IDC_AN_POSTFIX = 1028;
constexpr int IDC_AN_START = 1030;
constexpr int IDC_AN_ASCENDING = 1031;
constexpr int IDC_AN_DESCENDING = 1032;
constexpr int IDC_AN_PREVIEW = 1033;
constexpr int IDC_AN_DIGITS = 1034;
constexpr int IDC_AN_ALL_ITEMS = 1048;
constexpr int IDC_AN_SELECTED_ITEMS = 1049;

class C_DlgAutoNaming : public CDialog {
 public:
  explicit C_DlgAutoNaming(CWnd* parent = nullptr);

  S_AutoNaming m_rule;
  int m_allItems = 1;
  int m_counter = 0;

  // The next name of the rule; advances the counter.
  std::string NextName();
  BOOL OnInitDialog() override;
  void OnOK() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

 private:
  // Reads the edits into the rule; false when the prefix is empty or not a name start.
  bool ReadControls(bool withMessages);
  void UpdatePreview();
  bool m_ready = false;
};
