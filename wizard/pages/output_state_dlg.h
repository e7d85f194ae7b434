// C_OutputStateDlg: the "Output State" page: named states with an enabled check mark, and for the
// chosen state the output pins with the level it gives each ("X", "0" or "1"); it edits the
// output-state generator.
#pragma once

#include <string>

#include "wizard/pages/state_dlg_base.h"

class C_OutputState720;

class C_OutputStateDlg : public C_StateDlgBase {
 public:
  explicit C_OutputStateDlg(CWnd* parent);

  int AttachOutputState(C_OutputState720* generator);
  int SetModuleStatInfo(I_ModuleStatInfoMgr* info);
  int RefreshOutputs();
  int ShowStateOutputs(int state) { return ShowStateRows(state); }
  int HasOutputStates();
  int ApplyAndGenerate(std::string& errorText);
  void RefreshOutputList() { RefreshEntryList(); }

 protected:
  const char* Caption() const override { return "Output State"; }
  void SetUpEntryList() override;
  C_StateCodeGen* Generator() const override;
  int HelpKind() const override { return 32; }
  int ShowStateRows(int state) override;
  void MarkEntryCells() override;
  void StoreRow(int state, int row) override;
  void OnEntryCellChanged(int row) override;
  bool RemoveEntry(int state, int row) override;
  void LoadStates() override;
  int FillChoices(int row, int column, std::vector<std::string>& choices) override;

 private:
  C_OutputState720* m_pGenerator = nullptr;
};
