// C_IDEOptionTabWnd: the options dialog's tab control with its list of pages.
#pragma once

#include <string>
#include <vector>

#include "platform/fw/fw.h"

class C_IDEOptionTabWnd : public CTabCtrl {
 public:
  struct Page {
    int id;
    CWnd* window;
    std::string title;
  };

  void AddPage(CWnd* page, const char* title);
  void ShowPage(int index);
  void ShowPage(CWnd* page);
  const std::vector<Page>& Pages() const { return m_pages; }
  void ClearPages() { m_pages.clear(); }
  // The area the pages take, in the parent's client coordinates.
  RECT DisplayArea() const;

 protected:
  BOOL OnSelChange(NMHDR* header, LRESULT* result);
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  DECLARE_MESSAGE_MAP()

 private:
  std::vector<Page> m_pages;
};
