// C_GridListCtrl: a report list that draws its own grid, shows the text of the cell under the
// pointer as a tip and offers a menu that empties the second column; CColorButton: a push button
// whose caption has the owner's colour.
#pragma once

#include "platform/fw/fw.h"

class C_GridListCtrl : public CListCtrl {
 public:
  static constexpr UINT kRemoveAll = 99;
  static constexpr UINT kRemoveRow = 100;  // + row, for rows 0 to 15

  // equal: every column gets the same share; otherwise the last column takes what is left.
  void FitColumns(BOOL equal);
  // The text of the cell under a client point; false when there is none.
  bool CellTextAt(POINT client, CString* text);
  // Tool id of the cell under a client point (row x 256 + column), -1 on no cell.
  int ToolHitTest(POINT client);

  void OnPaint() override;
  void OnContextMenu(CWnd* pWnd, CPoint pos) override;
  void OnMouseMove(UINT nFlags, CPoint point) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

 private:
  HWND HeaderWindow() const { return reinterpret_cast<HWND>(SendMessage(LVM_GETHEADER)); }
  bool CellAt(POINT client, int* row, int* column);
  void EmptySecondColumn(int row);
};

class CColorButton : public CButton {
 public:
  // (COLORREF)-1 stands for the system button-text colour.
  void SetTextColor(COLORREF colour);
  COLORREF GetTextColor() const { return m_crText; }
  void DrawItem(LPDRAWITEMSTRUCT item) override;

 private:
  COLORREF m_crText = ::GetSysColor(COLOR_BTNTEXT);
};
