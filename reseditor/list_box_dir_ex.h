// C_ListBoxDirEx: the "Directories:" editor over list box 1004. Its tool window above the list
// carries the caption; entries are added, edited, moved and deleted through it, and every change
// is posted to the resource window as message 1025.
#pragma once

#include <string>

#include "platform/fw/fw.h"

class C_ListBoxDirEx {
 public:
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

 private:
  void Changed();
  CWnd* m_owner = nullptr;
  CWnd m_tool;
  CListBox m_list;
  DWORD m_options = 0;
  std::string m_editText;
  COLORREF m_background = 0, m_text = 0;
  int m_customColours = 0;
};
