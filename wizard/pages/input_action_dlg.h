// C_InputActionDlg: the "Input Action" page: named states with an enabled check mark, and for the
// chosen state its keys with a falling and a raising action each; it edits the input-action generator.
#pragma once

#include <string>

#include "wizard/pages/state_dlg_base.h"

class C_InputAction720;

class C_InputActionDlg : public C_StateDlgBase {
 public:
  explicit C_InputActionDlg(CWnd* parent);

  int AttachInputAction(C_InputAction720* generator);
  int SetModuleStatInfo(I_ModuleStatInfoMgr* info);
  int CheckSettings();
  void SetOutputStatesAvailable(int flag);
  int RefreshKeys();
  int ShowStateKeys(int state) { return ShowStateRows(state); }
  int ApplyAndGenerate(std::string& errorText);
  void RefreshKeyList() { RefreshEntryList(); }

  void OnCancel() override {}

 protected:
  const char* Caption() const override { return "Input Action"; }
  void SetUpEntryList() override;
  C_StateCodeGen* Generator() const override;
  int HelpKind() const override { return 16; }
  int ShowStateRows(int state) override;
  void MarkEntryCells() override;
  void StoreRow(int state, int row) override;
  void OnEntryCellChanged(int row) override;
  bool RemoveEntry(int state, int row) override;
  void LoadStates() override;
  int FillChoices(int row, int column, std::vector<std::string>& choices) override;

 private:
  C_InputAction720* m_pGenerator = nullptr;
};
