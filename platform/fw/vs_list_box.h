// CVSListBox: an editable list of texts under a caption strip with New, Delete, Up and Down buttons;
// the entry being edited can show a browse button that calls OnBrowse.
#pragma once

#include "platform/fw/control_wrappers.h"

constexpr UINT AFX_VSLISTBOX_BTN_NEW = 0x0001;
constexpr UINT AFX_VSLISTBOX_BTN_DELETE = 0x0002;
constexpr UINT AFX_VSLISTBOX_BTN_UP = 0x0004;
constexpr UINT AFX_VSLISTBOX_BTN_DOWN = 0x0008;

// Child ids inside the list box (the caption buttons, the list and the browse button).
enum : UINT {
  AFX_VSLISTBOX_ID_LIST = 1,
  AFX_VSLISTBOX_ID_NEW = 2,
  AFX_VSLISTBOX_ID_DELETE = 3,
  AFX_VSLISTBOX_ID_UP = 4,
  AFX_VSLISTBOX_ID_DOWN = 5,
  AFX_VSLISTBOX_ID_BROWSE = 6,
};

// Placed on a static control of a template (DDX_Control) or made with Create. The static's text is
// the caption.
class CVSListBox : public CWnd {
  DECLARE_DYNAMIC(CVSListBox)
 public:
  CVSListBox() = default;
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

  void SetStandardButtons(UINT buttons = AFX_VSLISTBOX_BTN_NEW | AFX_VSLISTBOX_BTN_DELETE | AFX_VSLISTBOX_BTN_UP |
                                         AFX_VSLISTBOX_BTN_DOWN);
  void EnableBrowseButton(BOOL enable = TRUE);
  BOOL HasBrowseButton() const { return m_browse; }

  int GetCount() const;
  // index -1 appends; the index of the new entry.
  int AddItem(const CString& text, DWORD_PTR data = 0, int index = -1);
  BOOL RemoveItem(int index);
  CString GetItemText(int index) const;
  void SetItemText(int index, const CString& text);
  DWORD_PTR GetItemData(int index) const;
  // The selected entry, -1 when none. While the browse button is handled, the entry that was being
  // edited (the entry count when it was a new empty entry, which is removed once editing ends).
  int GetSelItem() const;
  BOOL SelectItem(int index);
  // Starts in-place editing of the entry (and shows the browse button in it when enabled).
  BOOL EditItem(int index);
  // The in-place editor while an entry is edited, else null.
  HWND GetEditWindow() const;
  CListCtrl& GetList() { return m_list; }

  // Hooks of the buttons and of editing.
  virtual void OnBrowse() {}
  virtual BOOL OnBeforeRemoveItem(int) { return TRUE; }
  virtual void OnAfterAddItem(int) {}
  virtual void OnAfterRenameItem(int) {}
  virtual void OnAfterMoveItemUp(int) {}
  virtual void OnAfterMoveItemDown(int) {}

  void PreSubclassWindow() override;
  void OnSize(UINT type, int cx, int cy) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

 protected:
  // New: an empty entry at the end, edited at once.
  virtual void CreateNewItem();
  void Layout();

 private:
  void Init();
  void MoveItem(int index, int by);
  void PlaceBrowseButton(int index);
  void EndEditing(int index, const char* text);

  CListCtrl m_list;
  CButton m_buttons[4];
  CButton m_browseButton;
  UINT m_standard = 0;
  BOOL m_browse = FALSE;
  bool m_ready = false;
  int m_newItem = -1;   // the entry New made, while it is edited
  int m_editing = -1;   // the entry being edited
  int m_browsing = -1;
  int m_browseFor = -1;  // the entry whose editor the browse button's press ended  // the entry the browse button was pressed for, while OnBrowse runs
};
