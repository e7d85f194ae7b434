// C_IDEOptionBodyDlg: the "Chip Selection" page: part number, the body's modules, mask options, part-change guard.
#pragma once

#include <string>

#include "base/item_property.h"
#include "interfaces/partlore.h"
#include "options/ideoptions/ide_option_tab_dlg.h"
#include "options/ideoptions/type_ahead_combo.h"

// Holds the part number in two forms: m_partNumber is the exchange value that ApplyPage stores,
// m_committedPart the last choice the pages agreed to. PartChanged reports the result of the
// latest ApplyPage, so it has meaning only after that call.
class C_IDEOptionBodyDlg : public C_IDEOptionTabDlg {
 public:
  C_IDEOptionBodyDlg(C_IDEOptionDlg* dialog, I_ProjectManager* manager, I_ProjectSettings* settings,
                     C_ItemProperty* chipProperty);
  int ApplyPage() override;
  int QueryPartChange(const char* partNumber) override;
  int PartChanged() const { return m_partChanged; }
  const std::string& CommittedPart() const { return m_committedPart; }

  static constexpr const char kChangeQuestion[] =
      "Change %s to %s.\nThe external folder will be clean.\nDo you want to change it ?";
  static constexpr const char kChangeCaption[] = "Builder";

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  afx_msg void OnPartChanged();
  afx_msg void OnMaskOptions();
  void ShowModules(const char* body);
  DECLARE_MESSAGE_MAP()

 private:
  const char* BodyOf(const char* part);

  CTypeAheadCombo m_parts;
  CString m_partNumber;
  CString m_modules;
  int m_partChanged = 0;
  // Belongs to the dialog and may be null when the module folder has no chip property file.
  C_ItemProperty* m_pChipProperty;
  // Stays null until OnInitDialog fetches it; BodyOf copes with that.
  I_ChipSelectService* m_pService = nullptr;
  std::string m_committedPart;
};
