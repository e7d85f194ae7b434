// C_LMTComboListCtrl: a report list whose cells are edited in place, with a drop-down list of the
// parent's choices (combo columns) or an edit box; the two editors exist once per module and move
// from cell to cell. The parent fills the choices with 33788 (lParam: a std::vector<std::string>*)
// and hears of every edit with 33789.
#pragma once

#include <string>
#include <vector>

#include "platform/fw/fw.h"

constexpr UINT WM_COMBOLIST_GET_CHOICES = 33788;
constexpr UINT WM_COMBOLIST_CELL_EDITED = 33789;

class C_LMTInPlaceCombo : public CComboBox {
 public:
  BOOL Open(DWORD style, const RECT& rect, CWnd* parent, UINT id, int row, int column,
            const std::vector<std::string>& choices, const char* text, int selection);
  int Row() const { return m_nRow; }
  int Column() const { return m_nColumn; }
  void OnKillFocus(CWnd* pNewWnd) override;
  void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) override;
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
  void OnClose() override { DestroyWindow(); }

 private:
  // What a new window does first: the list's font, the focus, the choices.
  void OnCreated();
  int m_nRow = -1;
  int m_nColumn = -1;
  int m_bCancel = 0;
  std::string m_strInitial;
  std::vector<std::string> m_choices;
  CWnd* m_pList = nullptr;
};

class C_LMTInPlaceEdit : public CEdit {
 public:
  BOOL Open(DWORD style, const RECT& rect, CWnd* parent, UINT id, int row, int column, const char* allowed,
            const char* text);
  void OnKillFocus(CWnd* pNewWnd) override;
  void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnClose() override { DestroyWindow(); }

 private:
  // What a new window does first: the list's font, the text all selected, the focus.
  void OnCreated();
  int m_nRow = -1;
  int m_nColumn = -1;
  int m_bCancel = 0;
  std::string m_strAllowed;
  std::string m_strInitial;
  CWnd* m_pList = nullptr;
};

// The module's editors, made on first use.
C_LMTInPlaceCombo* GetInPlaceCombo();
C_LMTInPlaceEdit* GetInPlaceEdit();

class C_LMTComboListCtrl : public CListCtrl {
  DECLARE_MESSAGE_MAP()
 public:
  ~C_LMTComboListCtrl() override;

  void SetComboColumn(int column, BOOL flag);
  void SetReadOnlyColumn(int column, BOOL flag);
  BOOL IsComboColumn(int column) const;
  BOOL IsReadOnlyColumn(int column) const;
  void SetComboScrollBar(BOOL flag);
  void SetAllowedCharacters(const char* text) { m_strAllowed = text ? text : ""; }
  DWORD GetComboStyle() const { return m_dwComboStyle; }

  bool HitTestCell(POINT point, int* row, int* column) const;
  void GetCellEditRect(int column, int row, CRect* rect);
  C_LMTInPlaceCombo* OpenInPlaceCombo(int row, int column, const std::vector<std::string>& choices, const char* text);
  C_LMTInPlaceEdit* OpenInPlaceEdit(int row, int column, const char* text);

  void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) override;
  void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) override;
  void OnLButtonDown(UINT nFlags, CPoint point) override;
  void OnPaint() override;
  // The editors send their end-of-edit notice to the list itself.
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

 protected:
  afx_msg BOOL OnEndLabelEdit(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg BOOL OnBeginLabelEdit(NMHDR* pNMHDR, LRESULT* pResult);

 private:
  int ScrollColumnIntoView(int column, int x);
  std::vector<int> m_comboColumns;
  std::vector<int> m_readOnlyColumns;
  std::string m_strAllowed;
  DWORD m_dwEditStyle = 0x1C0;
  DWORD m_dwComboStyle = 0x508008C3;
};
