// CSvCheckListCtrl: the check-box list of the synthesis library's optional functions, with a hint
// per function, locked grey rows and a check-list box that mirrors the checks.
#pragma once

#include <map>
#include <set>
#include <string>

#include "platform/fw/fw.h"

class CSvCheckListCtrl : public CListCtrl {
  DECLARE_MESSAGE_MAP()
 public:
  CSvCheckListCtrl();

  void SetLinkedCheckListBox(CCheckListBox* box) { m_pLinkedBox = box; }
  void OnItemChecked(int row, int newCheck, int oldCheck);
  void ShowItemNote(int row);
  virtual std::string GetItemTip(int row, int column);
  std::string GetNoteText() const { return m_strNote; }
  void SetItemEnabled(int row, int enable);
  int IsItemEnabled(int row) const { return m_disabled.count(row) ? 0 : 1; }
  void EnableAllItems() { m_disabled.clear(); }
  void StretchColumn(int column);

  // Set by the owner page around its own refills; the list never reads it.
  BYTE m_bUpdating = 0;
  // Upper case; only the SOP8 note reads it.
  std::string m_strChipName;

  static constexpr COLORREF kDisabledText = RGB(192, 192, 192);

  void PreSubclassWindow() override;
  void OnLButtonDown(UINT nFlags, CPoint point) override;

 protected:
  afx_msg void OnCustomDraw(NMHDR* header, LRESULT* result);
  afx_msg BOOL OnClick(NMHDR* header, LRESULT* result);
  afx_msg BOOL OnDblClick(NMHDR* header, LRESULT* result);
  afx_msg BOOL OnKeyDown(NMHDR* header, LRESULT* result);
  afx_msg BOOL OnHotTrack(NMHDR* header, LRESULT* result);

 private:
  void FillHints();
  void AppendIrNotes(const std::string& name, std::string* text) const;
  void SendHover();

  std::map<std::string, std::string> m_hints;
  COLORREF m_background;
  COLORREF m_disabledColour = kDisabledText;
  std::set<int> m_disabled;
  CCheckListBox* m_pLinkedBox = nullptr;
  std::string m_strNote;
  // The row a button press landed on and its check at that moment.
  int m_nPressRow = -1;
  BOOL m_bPressCheck = FALSE;
};

// The two notes of the infrared functions.
extern const char kSop8Note[];
extern const char kIrNote[];
