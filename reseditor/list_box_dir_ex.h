// C_ListBoxDirEx: the "Directories:" editor over list box 1004. Its tool window above the list
// carries the caption; entries are added, edited, moved and deleted through it, and every change
// is posted to the resource window as message 1025.
#pragma once

#include <string>

#include "platform/fw/fw.h"

class C_ListBoxDirEx;

// The list box of the editor: a double click or Enter edits an entry in place, Insert the empty
// last row, Delete removes the entry.
class C_DirListBox : public CListBox {
 public:
  C_ListBoxDirEx* m_editor = nullptr;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

// The in-place editor over an entry: Enter keeps the text, Esc drops it, leaving it (but for its
// browse button) keeps it too.
class C_DirEdit : public CEdit {
 public:
  C_ListBoxDirEx* m_editor = nullptr;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

// The tool window over the list: the caption and the New, Delete, Up and Down buttons.
class C_DirToolWnd : public CWnd {
 public:
  C_ListBoxDirEx* m_editor = nullptr;
  CButton m_buttons[4];
  void CreateButtons();
  void OnSize(UINT type, int cx, int cy) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
};

class C_ListBoxDirEx {
 public:
  static constexpr int kEditId = 1;
  static constexpr int kBrowseId = 2;
  static constexpr int kBrowseWidth = 20;
  // Ids of the tool window's buttons.
  enum : int { kNewButton = 1, kDeleteButton, kUpButton, kDownButton };
  static constexpr int kToolHeight = 22;

  // Takes over the list box and makes the tool window (id toolId) as a child of the owner.
  BOOL Initialize(CWnd* owner, UINT listBoxId, DWORD options, UINT toolId);
  void SetCaption(const char* text);
  CWnd* GetToolWindow() { return &m_tool; }
  CListBox* GetListBox() { return &m_list; }
  int GetToolHeight() const { return kToolHeight; }
  DWORD GetOptions() const { return m_options; }
  void SetColours(COLORREF background, COLORREF text);

  // Editing through the editor; each posts 1025 to the owner. The last row is the empty entry row.
  int AddEntry(const char* folder);
  int EditEntry(int row, const char* folder);
  int DeleteEntry(int row);
  int MoveEntry(int row, int up);

  // The edit text of the entry being edited, and the folder browser started from it.
  void SetEditText(const std::string& text) { m_editText = text; }
  const std::string& GetEditText() const { return m_editText; }
  int Browse();

  // In-place editing of a row (the last, empty row adds an entry): the edit window with its
  // browse button over the row. EndEdit keeps (1) or drops (0) the typed text.
  int BeginEdit(int row);
  void EndEdit(int keep);
  void OnBrowseButton();
  // The tool window's buttons: New edits the empty row, the others act on the selected entry.
  void OnToolButton(int id);
  int GetEditRow() const { return m_editRow; }
  CEdit* GetEditWindow() { return m_edit.m_hWnd && m_edit.IsWindowVisible() ? &m_edit : nullptr; }
  CButton* GetBrowseButton() { return m_browse.m_hWnd ? &m_browse : nullptr; }

 private:
  void Changed();
  CWnd* m_owner = nullptr;
  C_DirToolWnd m_tool;
  C_DirListBox m_list;
  C_DirEdit m_edit;
  CButton m_browse;
  int m_editRow = -1;
  bool m_ending = false;
  DWORD m_options = 0;
  std::string m_editText;
  COLORREF m_background = 0, m_text = 0;
  int m_customColours = 0;
};
