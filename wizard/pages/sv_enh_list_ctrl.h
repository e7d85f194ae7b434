// C_SvEnhListCtrl: a report list edited in place: combo columns with a drop-down list of the
// parent's choices (33790), other columns with an edit box unless read-only; every finished edit
// goes to the parent (33789), and the last text chosen for each cell is remembered.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/fw/fw.h"

constexpr UINT WM_ENHLIST_CELL_EDITED = 33789;  // wParam: int[2] {row, column}; lParam: std::string*
constexpr UINT WM_ENHLIST_GET_CHOICES = 33790;  // wParam: int[2] {row, column}; lParam: std::vector<std::string>*

// The destructor is protected, so a holder of this interface cannot delete the object itself;
// Release() is the one way to end it.
class I_Releaseable {
 public:
  virtual void Release() = 0;

 protected:
  virtual ~I_Releaseable() = default;
};

class C_StringRel final : public I_Releaseable {
 public:
  // Has to be made with new: the private destructor rules out a local or member object, and
  // Release() deletes this, so the pointer is dead after that call.
  explicit C_StringRel(std::string text) : m_text(std::move(text)) {}
  void Release() override { delete this; }
  std::string m_text;

 private:
  ~C_StringRel() override = default;
};

class C_SvEnhListCtrl;

class C_SvInPlaceCombo : public CComboBox {
 public:
  // Make takes just a style and a rectangle, so the cell, its choices and its present text have to
  // reach the editor through this call.
  void Prepare(C_SvEnhListCtrl* list, int row, int column, const std::vector<std::string>& choices, const std::string& text);
  bool Make(DWORD style, const RECT& rect);
  const std::string& CurrentText() const { return m_strText; }
  BOOL PreTranslateMessage(MSG* pMsg) override;
  void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) override;
  void OnKillFocus(CWnd* pNewWnd) override;
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
  void OnClose() override { DestroyWindow(); }

 private:
  // -1 means no cell yet, since 0 is a real row and a real column.
  int m_nRow = -1;
  int m_nColumn = -1;
  std::string m_strText;
  std::vector<std::string> m_choices;
  // The editor is reached through a static of the list class, not through one list, so this
  // pointer says which list the current edit belongs to.
  C_SvEnhListCtrl* m_pList = nullptr;
};

class C_SvInPlaceEdit : public CEdit {
 public:
  void Prepare(C_SvEnhListCtrl* list, int row, int column, const std::string& text);
  bool Make(DWORD style, const RECT& rect);
  BOOL PreTranslateMessage(MSG* pMsg) override;
  void OnKillFocus(CWnd* pNewWnd) override;
  void OnClose() override { DestroyWindow(); }

 private:
  int m_nRow = -1;
  int m_nColumn = -1;
  std::string m_strInitial;
  C_SvEnhListCtrl* m_pList = nullptr;
};

class C_SvEnhListCtrl : public CListCtrl {
  DECLARE_MESSAGE_MAP()
 public:
  C_SvEnhListCtrl() = default;
  ~C_SvEnhListCtrl() override;

  void SetComboColumn(int column, BOOL flag);
  void SetReadOnlyColumn(int column, BOOL flag);
  BOOL IsComboColumn(int column) const;
  BOOL IsReadOnlyColumn(int column) const;
  void SetComboScrollBar(BOOL flag);
  DWORD GetComboStyle() const { return m_dwComboStyle; }

  bool HitTestCell(POINT point, int* row, int* column) const;
  void GetCellEditRect(int row, int column, CRect* rect);
  C_SvInPlaceCombo* OpenInPlaceCombo(int row, int column, const std::vector<std::string>& choices, const std::string& text);
  C_SvInPlaceEdit* OpenInPlaceEdit(int row, int column, const std::string& text);
  // The text last chosen for a cell; empty when none.
  std::string RememberedText(int row, int column) const;
  void Remember(int row, int column, const std::string& text);

  // The process's editors (null until the first edit).
  static C_SvInPlaceCombo* InPlaceCombo();
  static C_SvInPlaceEdit* InPlaceEdit();

  void OnLButtonDown(UINT nFlags, CPoint point) override;
  void OnPaint() override;
  void OnLButtonDblClk(UINT nFlags, CPoint point) override;
  void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
  void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) override;
  void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) override;

 protected:
  afx_msg BOOL OnBeginLabelEdit(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg BOOL OnEndLabelEdit(NMHDR* pNMHDR, LRESULT* pResult);

 private:
  // The underscore keeps cells apart that would otherwise run together: row 1, column 23 gives
  // "1_23" and row 12, column 3 gives "12_3".
  static std::string Key(int row, int column) { return std::to_string(row) + "_" + std::to_string(column); }
  bool OpenAt(UINT nFlags, CPoint point, bool edit);
  std::vector<int> m_comboColumns;
  std::vector<int> m_readOnlyColumns;
  DWORD m_dwEditStyle = 0x1C1;
  // CBS_DROPDOWNLIST has no typing box, so the user can pick a choice but not enter another text.
  // WS_VSCROLL is not among the defaults, and CBS_DISABLENOSCROLL shows its effect once that style
  // is added.
  DWORD m_dwComboStyle = WS_CHILD | WS_VISIBLE | WS_BORDER | CBS_DROPDOWNLIST | CBS_AUTOHSCROLL | CBS_OEMCONVERT |
                         CBS_DISABLENOSCROLL;
  // Looked up by Key(). The map holds plain pointers, so erasing or overwriting an entry does not
  // free the text behind it; call Release() on the old object first.
  std::map<std::string, I_Releaseable*> m_remembered;
};
