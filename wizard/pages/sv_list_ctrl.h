// CSvListCtrl: the wizard's editable report list. Per cell it keeps colours, an editor kind, choices
// and a 64-bit value; it opens in-place editors, keeps a placeholder row at its end, moves and
// duplicates rows, asks its parent to delete rows, sizes its columns and keeps their widths.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/fw/fw.h"

class CSvOptionComboBox;

// Makes the header of a report list draw its column titles (once per header).
void HookListHeader(HWND list);

constexpr UINT WM_LIST_CELL_CHANGED = 2350;
constexpr UINT WM_LIST_DELETE_ROW = 2351;
constexpr UINT ID_LIST_SIZE_COLUMN = 2348;
constexpr UINT ID_LIST_SIZE_ALL_COLUMNS = 2349;

class CSvListCtrl : public CListCtrl {
  DECLARE_MESSAGE_MAP()
 public:
  using ChoicesCallback = int (*)(int row, int column, std::vector<std::string>& choices);

  // Editor kinds.
  enum { kKindReadOnly = 1, kKindDropDown = 2, kKindText = 3, kKindOptions = 4 };
  // Edit flags.
  enum { kFlagInsert = 1, kFlagDelete = 2, kFlagEdit = 4, kFlagMove = 8, kFlagDuplicate = 16 };
  // Context-menu commands.
  enum { kCmdEdit = 1, kCmdInsert = 2, kCmdDelete = 3, kCmdMoveUp = 4, kCmdMoveDown = 5, kCmdDuplicate = 6 };

  CSvListCtrl() = default;
  ~CSvListCtrl() override;

  int SetEditFlags(int flags);
  int GetEditFlags() const { return m_nEditFlags; }
  BOOL SetChoicesCallback(ChoicesCallback callback);
  void SetChoiceValueMode(int mode) { m_nChoiceValueMode = mode; }
  void SetSeparatorOption(int flag) { m_bSeparator = flag; }
  void SetNewItemText(LPCSTR text);
  CString GetNewItemText() const { return m_strNewItem; }
  BOOL HasNewItemText() const { return !m_strNewItem.IsEmpty(); }
  void UpdateNewItemRow();

  int SetCellColor(int row, int column, COLORREF background, COLORREF text);
  void RemoveAllCellColors() { m_colors.clear(); }
  int SetCellEditKind(int row, int column, int kind);
  void SetDefaultEditKind(int kind) { m_nDefaultKind = kind; }
  void SetCellChoices(int row, int column, const std::vector<std::string>& choices);
  void ReplaceCellChoices(int row, int column, const std::vector<std::string>& choices, BOOL fixText);
  void SetCellValue(int row, int column, uint64_t value);
  uint64_t GetCellValue(int row, int column);
  BOOL RemoveAllCellValues();
  BOOL ClearItemData();
  BOOL EditCell(int row, int column);
  void SelectRow(int row, BOOL exclusive);
  virtual CString GetCellTipText(int row, int column);
  // The title the tip of the cell last asked for carries (empty when the tip has none).
  const std::string& TipTitle() const { return m_tipTitle; }
  // The list's tool tip window (none before the mouse first moved over the list).
  HWND TipWindow() const { return m_tip; }

  // The records that decide a cell's look and editor (first match in the order added).
  bool FindCellColor(int row, int column, COLORREF* background, COLORREF* text) const;
  int FindCellEditKind(int row, int column) const;
  bool FindCellChoices(int row, int column, std::vector<std::string>* choices) const;
  CSvOptionComboBox* OpenOptionEditor() const { return m_pOptionEditor; }

  // Columns, widths and content.
  void LockHeader(BOOL lock);
  int GetColumnCount() const;
  CString GetColumnTitle(int column) const;
  void DeleteAllColumns();
  BOOL AppendColumns(const std::vector<std::string>& titles);
  int InsertBlankColumns(int count);
  int SetColumns(LPCSTR titles);
  void SetContentText(LPCSTR text, BOOL withTitles);
  void SetContentLines(const std::vector<std::string>& lines, BOOL withTitles);
  int AddRow(LPCSTR line);
  void InsertFirstCells(const std::vector<std::string>& cells);
  void ClearCells(int firstRow, int firstColumn);
  void SizeAllColumnsToFit(BOOL spareColumn, int minimumWidth);
  void SizeColumnToFit(int column);
  // The largest height up to the given one that shows whole rows (at least one) under the header.
  int WholeRowsHeight(int height);
  // The visible header's height; 0 for a list without one.
  int HeaderHeight() const;
  BOOL LoadColumnWidths();
  BOOL SaveColumnWidths();
  BOOL SetHeaderBitmap(UINT bitmapId, int imageSize, COLORREF mask);
  // The registry key and value name the widths are kept under.
  std::string WidthsKey() const;
  std::string WidthsValueName() const;

  // Row commands (the menu's and the keys').
  void InsertRow();
  void MoveRowUp(int row);
  void MoveRowDown(int row);
  void DuplicateRow(int row);

  // Splits at a one-character separator; every part is trimmed, a trailing empty remainder dropped.
  static bool SplitText(const std::string& text, char separator, std::vector<std::string>* parts);
  // The widths of a stored width text ("120,80,60") for a list of that many columns, each at least 3.
  static std::vector<int> ParseColumnWidths(const std::string& text, int columns);

  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  void PreSubclassWindow() override;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnPaint() override;
  void OnMouseMove(UINT nFlags, CPoint point) override;
  void OnDestroy() override;

 protected:
  afx_msg void OnCustomDraw(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg BOOL OnClick(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg BOOL OnDblClick(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg BOOL OnRightClick(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg BOOL OnKeyDown(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg BOOL OnEndLabelEdit(NMHDR* pNMHDR, LRESULT* pResult);

 private:
  struct ColorRecord {
    int row, column;
    COLORREF background, text;
  };
  struct KindRecord {
    int row, column, kind;
  };
  struct ChoicesRecord {
    int row, column;
    std::string text;
  };
  static bool Matches(int recordRow, int recordColumn, int row, int column) {
    return (recordRow == row && (recordColumn == column || recordColumn == -1)) || (recordColumn == column && recordRow == -1);
  }
  static uint32_t CellKey(int row, int column) {
    return (static_cast<uint32_t>(row) & 0xFFFF) | (static_cast<uint32_t>(column) << 16);
  }
  void CloseOptionEditor();
  bool EditorRect(int row, int column, CRect* rect);
  bool GatherChoices(int row, int column, std::vector<std::string>* choices);
  void ShowRowMenu(int clickedRow, CPoint screen);
  void RunRowCommand(UINT command);
  void CopyRow(int from, int to);
  void RedrawNow();
  int MeasureRowHeight();
  HWND HeaderWindow() const { return m_hWnd ? reinterpret_cast<HWND>(::SendMessage(m_hWnd, LVM_GETHEADER, 0, 0)) : nullptr; }
  bool IsLastRow(int row) const { return row >= 0 && row == GetItemCount() - 1; }

  ChoicesCallback m_pfnChoices = nullptr;
  std::vector<ColorRecord> m_colors;
  std::vector<KindRecord> m_kinds;
  CImageList m_headerImages;
  int m_bSeparator = 0;
  int m_nChoiceValueMode = 1;
  std::vector<ChoicesRecord> m_choices;
  CSvOptionComboBox* m_pOptionEditor = nullptr;
  CString m_strNewItem;
  int m_nDefaultKind = kKindText;
  int m_nEditFlags = 15;
  std::unordered_map<uint32_t, uint64_t> m_values;
  int m_nRowHeight = 0;

  // Cell tips: one tool for the cell under the mouse, its text asked of GetCellTipText.
  void TrackCellTip(CPoint point);
  bool AnswerCellTip(NMHDR* header);
  HWND m_tip = nullptr;
  UINT_PTR m_tipCell = 0;  // the tool's id: the cell's key + 1, 0 for none
  int m_tipRow = -1, m_tipColumn = -1;
  std::string m_tipText;

 protected:
  std::string m_tipTitle;
};
