// C_StateDlgBase: what the "Input Action" and "Output State" pages share: template 3004, the state
// list with its "<New>" row, the right-hand list of the chosen state, layout, keys, the "Generate
// Code" check, the hidden file buttons and the drag of a state name into the script editor.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/fw/fw.h"
#include "wizard/controls/sv_mfc_button.h"
#include "wizard/pages/state_drag.h"
#include "wizard/pages/sv_list_ctrl.h"

class C_StateCodeGen;
class I_ModuleStatInfoMgr;
class I_KestrulInfoMgr;
class I_SymbolProvider;

enum : UINT { IDD_STATE_PAGE = 3004 };
enum : int {
  IDC_STATE_LIST = 5564,
  IDC_ENTRY_LIST = 5565,
  IDC_STATE_HELP = 3164,
  IDC_STATE_HINT = 3166,
  IDC_STATE_LOCATE = 3221,
  IDC_STATE_DELETE = 3222,
  IDC_STATE_ENABLE_ALL = 3223,
  IDC_STATE_DISABLE_ALL = 3224,
  IDC_STATE_GENERATE = 3225,
};

// The page notify callback: (page window, kind).
typedef int (*PFN_StatePageNotify)(HWND, int);

// Opens the system file browser on a file: program and its arguments, and the working folder.
using FileBrowserLauncher = std::function<void(const std::vector<std::string>& argv, const std::string& folder)>;
// The default starts "explorer.exe" with "/select,<path>" as one argument (no shell, no quoting).
void SetFileBrowserLauncher(FileBrowserLauncher launcher);

const ui::DialogTemplate& StatePageTemplate();

class C_StateDlgBase : public CDialogEx {
  DECLARE_MESSAGE_MAP()
 public:
  C_StateDlgBase(CWnd* parent, int dragMapping);
  ~C_StateDlgBase() override;

  BOOL CreateModeless(CWnd* parent);
  void SetNotifyCallback(PFN_StatePageNotify callback) { m_pfnNotify = callback; }
  void SetReservedWordProvider(I_SymbolProvider* provider) { m_pSymbols = provider; }
  void SetReservedWords(const std::vector<std::string>& words);

  CSvListCtrl& StateList() { return m_stateList; }
  CSvListCtrl& EntryList() { return m_entryList; }
  int GetCurrentState() const { return m_nCurrentState; }
  int GetGenerateFlag() const { return m_bGenerate; }
  C_StateDrag& Drag() { return m_drag; }

  BOOL OnInitDialog() override;
  BOOL PreTranslateMessage(MSG* pMsg) override;
  void OnSize(UINT nType, int cx, int cy) override;
  void OnMouseMove(UINT nFlags, CPoint point) override;
  void OnLButtonUp(UINT nFlags, CPoint point) override;

 protected:
  // What each page adds.
  virtual const char* Caption() const = 0;
  virtual void SetUpEntryList() = 0;
  virtual C_StateCodeGen* Generator() const = 0;
  virtual int HelpKind() const = 0;
  virtual int ShowStateRows(int state) = 0;
  // Fills what the user left empty in the right-hand list and greys what it keeps out.
  virtual void MarkEntryCells() = 0;
  // Stores one right-hand row under the state; a row that names nothing is left out.
  virtual void StoreRow(int state, int row) = 0;
  virtual void OnEntryCellChanged(int row) = 0;
  virtual bool RemoveEntry(int state, int row) = 0;
  virtual void LoadStates() = 0;

  // The choices of a right-hand list cell (result 1, or 0 for other columns).
  virtual int FillChoices(int row, int column, std::vector<std::string>& choices) = 0;
  // The right-hand list asks this page for its choices (one page of each kind at a time).
  void ServeChoices();
  // Keeps the project information and its IO settings part.
  void TakeModuleStatInfo(I_ModuleStatInfoMgr* info);
  std::string CellText(int row, int column);
  // Empties the right-hand list for the rows of a state.
  void BeginEntryRows();
  void RefreshEntryList();
  void StoreAllRows(int state);
  void StoreCurrentRow(int row) {
    if (m_nCurrentState >= 0) StoreRow(m_nCurrentState, row);
  }
  // The state rows and the shown state's right-hand rows into the generator.
  void TakeAllRows();
  // Generates with the page's "Generate Code" choice; the settings are saved after a generation.
  template <class Generator>
  int GenerateAndSave(Generator* g, std::string& errorText) {
    g->SetGenerateEnabled(m_bGenerate);
    const int result = g->GenerateAndWrite(errorText);
    if (result != 0) g->SaveSettings();
    return result;
  }

  // Stores every state row but the placeholder under its row (text, check mark).
  void TakeStateRows();
  void DeleteEntryRows();
  void Layout();

  afx_msg void OnStateItemChanged(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnStateBeginDrag(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnHeaderItemClick(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg LRESULT OnListCellChanged(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnListDeleteRow(WPARAM wParam, LPARAM lParam);
  afx_msg void OnHelpButton();
  afx_msg void OnDeleteFile();
  afx_msg void OnLocateFile();
  afx_msg void OnEnableAll();
  afx_msg void OnDisableAll();
  afx_msg void OnGenerateCode();

  PFN_StatePageNotify m_pfnNotify = nullptr;
  CSvListCtrl m_stateList;
  CSvListCtrl m_entryList;
  CWnd m_hint;
  CSvMFCButton m_helpButton;
  CButton m_deleteButton, m_locateButton, m_enableAllButton, m_disableAllButton, m_generateButton;
  int m_nCurrentState = -1;
  I_ModuleStatInfoMgr* m_pInfoMgr = nullptr;
  I_KestrulInfoMgr* m_pIoInfo = nullptr;
  I_SymbolProvider* m_pSymbols = nullptr;
  C_StateDrag m_drag;
  int m_kind;  // 0 the input actions, 1 the output states
  int m_bGenerate = 1;

 private:
  template <int kind>
  static int ChoicesFor(int row, int column, std::vector<std::string>& choices);
  void SetAllChecks(BOOL check);
  bool GeneratedFile(std::string* path, std::string* folder);
};
