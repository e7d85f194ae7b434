// C_InputMsgDialog: the "Input Dialog" (template 6000) that asks for one line of text.
#pragma once

#include "platform/fw/dialog.h"

constexpr UINT IDD_INPUT_MSG = 6000;
constexpr UINT IDC_INPUT_PROMPT = 6000;
constexpr UINT IDC_INPUT_EDIT = 1001;

const ui::DialogTemplate& InputMsgTemplate();

class C_InputMsgDialog : public CDialog {
 public:
  C_InputMsgDialog(const CString& title, const CString& prompt, CWnd* parent = nullptr);
  BOOL OnInitDialog() override;
  void OnOK() override;
  const CString& GetText() const { return m_text; }

 private:
  CString m_title, m_prompt, m_text;
};
