// C_DlgEquModify: the "Modify Equation" dialog (template 139). It edits its own list of entries
// (sounds, melodies, images and silences with volume, rate, repeat and channel) in place, by its
// context menu 142 and keys; the caller writes the entries back on OK.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/fw/fw.h"
#include "reseditor/small_controls.h"

constexpr UINT IDD_EQU_MODIFY = 139;
constexpr UINT IDR_EQU_MODIFY_MENU = 142;
constexpr int IDC_EQU_LIST = 1019;
constexpr int IDC_EQU_NUM_EDIT = 1050;
constexpr int IDC_EQU_COMBO = 1051;
constexpr int kCmdEquAddResource = 32813;
constexpr int kCmdEquAddSilence = 32814;
constexpr int kCmdEquRemove = 32815;
constexpr int kCmdEquMoveUp = 32816;
constexpr int kCmdEquMoveDown = 32817;
constexpr int kCmdEquProperties = 32820;
constexpr int kCmdEquSelectAll = 57642;

enum : int32_t { kEquEntrySound = 2, kEquEntryMelody = 3, kEquEntrySilence = 4, kEquEntryImage = 5 };

struct S_EquModifyEntry {
  int32_t type = kEquEntrySound;
  int32_t volume = 0;
  int32_t repeat = 1;
  int32_t rate = 0;     // sample rate (sounds) or tempo (melodies); 0 not set
  int32_t channel = 0;  // 0 "Default"
  std::string name;     // the file path, or "[%d MSEC]" for a silence
};

class C_DlgEquModify : public CDialog {
 public:
  explicit C_DlgEquModify(CWnd* parent = nullptr);
  ~C_DlgEquModify() override;

  std::vector<S_EquModifyEntry> m_entries;
  std::string m_filter;
  int m_channelCount = 3;
  int m_volumeMin = 0, m_volumeMax = 8;
  int m_addVolume = 8;
  int m_repeatLimit = 2147483647;
  void* m_colourScheme = nullptr;  // the host's look (message 14848), or none

  BOOL OnInitDialog() override;
  void OnOK() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
  void OnSize(UINT type, int cx, int cy) override;
  void OnContextMenu(CWnd* wnd, CPoint pos) override;
  HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) override;
  BOOL OnEraseBkgnd(CDC* dc) override;

  // The editing operations of the menu and the keys.
  void FillRows();
  void AddResources(const std::vector<std::string>& paths);
  void AddSilence();
  void RemoveSelected();
  void MoveSelected(int up);
  void EditProperties();
  void SelectAll();
  // Opens the in-place editor of a cell (nothing for cells without one); commits the open one.
  void BeginCellEdit(int row, int column);
  void CommitCellEdit();
  int EditedRow() const { return m_editRow; }
  int EditedColumn() const { return m_editColumn; }
  // A row dragged onto another: the two change places (one row selected).
  void DropRow(int dragged, int target);
  CListCtrl& List() { return m_list; }

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  std::vector<int> SelectedRows();
  void SelectRows(const std::vector<int>& rows);
  int InsertionPoint();
  CListCtrl m_list;
  CMyNumEdit m_edit;
  CComboBox m_combo;
  CImageList m_rowHeight;
  int m_editRow = -1, m_editColumn = -1;
  bool m_committing = false;
  int m_dragRow = -1, m_dropRow = -1;
  HBRUSH m_background = nullptr;
};

// Registers dialog 139 and menu 142 with the module (once).
void RegisterEquModifyResources(HMODULE module);
// The length of a silence's "[%d MSEC]" name, 0 when it has none.
int SilenceLength(const std::string& name);
