// CPropertyListCtrl: an owner-drawn list box of name and value rows (text, two-state, colour,
// font, file, read-only, empty and drop-down rows) with one shared in-place editor; every change
// the user makes is posted to the parent as message 11111.
#pragma once

#include <string>
#include <vector>

#include "platform/fw/fw.h"

// Posted to the parent: wParam the list's selection, lParam the changed row's type.
constexpr UINT WM_PROPERTY_CHANGED = 11111;

class CPropertyListCtrl : public CListBox {
  DECLARE_MESSAGE_MAP()
 public:
  enum RowType { kText = 1, kTwoState = 2, kColour = 3, kFont = 4, kFile = 5, kReadOnly = 6, kNone = 7, kChoice = 8 };
  // Control ids of the in-place controls.
  static constexpr UINT kEditId = 1;
  static constexpr UINT kFontButtonId = 4;
  static constexpr UINT kFileButtonId = 5;
  static constexpr UINT kComboId = 8;

  CPropertyListCtrl() = default;
  ~CPropertyListCtrl() override;

  BOOL AddItem(LPCSTR name, int type, LPCSTR value, int index = 0, UINT nameFormat = 0, BOOL editable = FALSE,
               BOOL sorted = FALSE);
  BOOL GetItemValue(int row, int* index, CString* text = nullptr) const;
  void RemoveAllItems();
  void SetFont(HFONT font);
  void SetGridPen(COLORREF colour, int style);

  // Set by the owner before AddItem of a colour row (the row takes the brush over) or a font row.
  HBRUSH m_pNextBrush = nullptr;
  const LOGFONT* m_pNextFont = nullptr;
  // Brush of the in-place edit's background; null: the framework's.
  HBRUSH m_pEditBrush = nullptr;
  COLORREF m_crBack = ::GetSysColor(COLOR_WINDOW);
  COLORREF m_crText = ::GetSysColor(COLOR_WINDOWTEXT);
  COLORREF m_crEditBack = ::GetSysColor(COLOR_WINDOW);
  COLORREF m_crEditText = ::GetSysColor(COLOR_WINDOWTEXT);
  COLORREF m_crHighlight = ::GetSysColor(COLOR_HIGHLIGHT);
  COLORREF m_crHighlightText = ::GetSysColor(COLOR_HIGHLIGHTTEXT);
  int m_bBoldSelection = 0;
  int NameColumnWidth() const { return m_nNameWidth; }
  CEdit* InPlaceEdit() { return m_pEdit; }
  CComboBox* InPlaceCombo() { return m_pCombo; }
  CButton* FontButton() { return m_pFontButton; }
  CButton* FileButton() { return m_pFileButton; }

  void PreSubclassWindow() override;
  int OnCreate(LPCREATESTRUCT cs) override;
  void MeasureItem(LPMEASUREITEMSTRUCT item) override;
  void DrawItem(LPDRAWITEMSTRUCT item) override;
  void OnLButtonDown(UINT nFlags, CPoint point) override;
  void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) override;
  void OnKillFocus(CWnd* pNewWnd) override;
  void OnDestroy() override;
  // The list's own background (reflected WM_CTLCOLOR) and that of its in-place edit.
  HBRUSH CtlColor(CDC* pDC, UINT nCtlColor);
  HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) override;

 protected:
  afx_msg void OnSelChange();
  afx_msg void OnDblClick();
  afx_msg void OnEditChange() { m_bModified = 1; }
  afx_msg void OnEditKillFocus();
  afx_msg void OnFontButton();
  afx_msg void OnFileButton();
  afx_msg void OnComboSelChange();
  afx_msg void OnComboEditChange();

 private:
  struct Row {
    int type = 0;
    int nameWidth = 0;
    UINT nameFormat = 0;
    int index = 0;
    int editable = 0;
    int sorted = 0;
    LOGFONT font{};
    HBRUSH brush = nullptr;
    std::vector<std::string> values;
  };

  void CreateResources();
  void DeleteRows();
  void HideInPlace();
  Row* Selected();
  RECT ValueRect(int row) const;
  void Changed(const Row& row);
  static void SortEntries(std::vector<std::string>& entries);
  std::string ShownValue(const Row& row) const;

  int m_nNameWidth = 0;
  int m_bOwnFont = 1;
  int m_bModified = 0;
  HPEN m_hGridPen = nullptr;
  HFONT m_hFont = nullptr;
  HFONT m_hBoldFont = nullptr;
  HBRUSH m_hBackBrush = nullptr;
  HBRUSH m_hHighlightBrush = nullptr;
  CEdit* m_pEdit = nullptr;
  CButton* m_pFontButton = nullptr;
  CButton* m_pFileButton = nullptr;
  CComboBox* m_pCombo = nullptr;
  COLORREF m_crGrid = RGB(192, 192, 192);
  std::vector<Row*> m_rows;
};
