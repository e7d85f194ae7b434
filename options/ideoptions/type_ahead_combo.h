// CTypeAheadCombo: a combo box that completes typed text from its entries; Enter commits instead of closing the dialog.
#pragma once

#include "platform/fw/fw.h"

class CTypeAheadEdit : public CEdit {
 protected:
  void OnKillFocus(CWnd* pNewWnd) override;
};

class CTypeAheadCombo : public CComboBox {
 public:
  static constexpr int kEditId = 1001;

  void PreSubclassWindow() override;
  BOOL PreTranslateMessage(MSG* pMsg) override;
  // Selects the first entry beginning with the edit's text, else the remembered one.
  void CommitText();
  // Selects the entry with the longest common prefix with text (from start; -1: from 0) and
  // highlights the completed part; 0 for an empty text.
  int AutoComplete(int start, const char* text);
  int GetRememberedIndex() const { return m_remembered; }

 protected:
  BOOL OnEditChange();
  BOOL OnSelChange();
  afx_msg void OnEditKillFocus();
  DECLARE_MESSAGE_MAP()

 private:
  CString EditText() const;
  CTypeAheadEdit m_edit;
  UINT m_lastKey = 0;
  int m_remembered = 0;
};
