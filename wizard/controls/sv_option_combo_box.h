// CSvOptionComboBox: a drop-down list of options with check boxes or radio buttons; the closed box
// shows the checked options joined by a separator and reports them as a 64-bit value.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "platform/fw/fw.h"

class CSvOptionComboBox : public CComboBox {
  DECLARE_MESSAGE_MAP()
 public:
  // Option flag bits.
  static constexpr int kChecked = 1;
  static constexpr int kExclusive = 2;  // a radio button: checking it unchecks the other exclusive options
  static constexpr int kLocked = 8;     // its check state does not change; drawn grey

  CSvOptionComboBox() = default;
  CSvOptionComboBox(int row, int column) : m_nColumn(column), m_nRow(row) {}
  ~CSvOptionComboBox() override;

  int SetItemFlags(int index, int flags);
  int GetItemFlags(int index);
  BOOL IsChecked(int index) { return (GetItemFlags(index) & kChecked) != 0; }
  BOOL HasItemFlags(int index, int bits) { return (GetItemFlags(index) & bits) != 0; }
  int ModifyItemFlags(int index, int bits, BOOL set);
  int SetCheck(int index, BOOL check);
  void SetValue(uint64_t value);
  // The value as of the last rebuild of the display text.
  uint64_t GetValue();
  void SetSeparator(const char* text) { m_strSeparator = text ? text : ""; }
  std::string GetSeparator() const;
  // The checked options joined by the separator.
  const std::string& GetDisplayText();
  HWND GetDropList() const { return m_hListWnd; }
  // As the editor of a list cell: where the value goes when the list closes (row, column, value).
  using CellValueSink = std::function<void(int, int, uint64_t)>;
  void SetCellValueSink(CellValueSink sink) { m_sink = std::move(sink); }
  bool IsCellEditor() const { return m_nRow >= 0 && m_nColumn >= 0; }

  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  void PreSubclassWindow() override;
  void MeasureItem(LPMEASUREITEMSTRUCT item) override;
  void DrawItem(LPDRAWITEMSTRUCT item) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnMouseMove(UINT nFlags, CPoint point) override;
  void OnKillFocus(CWnd* pNewWnd) override;

 protected:
  afx_msg BOOL OnDropDown();
  afx_msg BOOL OnCloseUp();

 private:
  friend LRESULT OptionListProc(HWND, UINT, WPARAM, LPARAM);
  void Invalidate();
  void ToggleAndNotify(int index);
  int OptionHeight();

  HWND m_hListWnd = nullptr;
  std::string m_strDisplay;
  int m_bDisplayValid = 0;
  int m_bItemHeightSet = 0;
  int m_nColumn = -1;
  int m_nRow = -1;
  uint64_t m_nValue = 0;
  std::string m_strSeparator;
  std::map<int, int> m_flags;
  CellValueSink m_sink;
  int m_bEnding = 0;
};

// The drop-down list's window procedure while an option box owns it.
LRESULT OptionListProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
