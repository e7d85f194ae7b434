// C_IDEListBoxDirEditor: the folder-list editor over a list box: new, delete, move up, move down, and
// a browse action that picks a folder for the selected entry.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/fw/fw.h"

class C_IDEListBoxDirEditor : public CWnd {
 public:
  static constexpr int kNewId = 15101, kDeleteId = 15102, kUpId = 15103, kDownId = 15104, kTitleId = 15105;

  // Attaches to the list box and places its title and four buttons just above it.
  BOOL Initialize(CWnd* listBox, DWORD flags, const char* title);
  CListBox* ListBox() { return m_pList; }
  const std::vector<std::string>& Tooltips() const { return m_tooltips; }

  void OnNew();
  void OnDelete();
  void OnMove(int step);
  // Picks a folder for the selected entry, starting on that entry (or the current directory).
  void Browse();

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

 private:
  int LastIndex() const;
  CListBox* m_pList = nullptr;
  std::vector<std::string> m_tooltips;
  std::vector<std::unique_ptr<CWnd>> m_children;
};
