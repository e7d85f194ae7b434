// The editable list box: New edits a fresh entry (removed when left empty), Delete, Up and Down,
// and the browse button naming the entry that was being edited.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/fw/fw.h"
#include "platform/fw/vs_list_box.h"
#include "platform/ui/controls.h"
#include "tests/support/uitest.h"

namespace {

// Drives the editable list box through its real child buttons, keyboard input and in-place editor,
// then compares the entries' texts. The derived box records what the browse hook sees, since the
// selection reported there can differ from the list's own. The fixture creates the host window
// first and the box inside it, with all standard buttons and browsing switched on.
class BrowsingBox : public CVSListBox {
 public:
  // Records the entry named during the hook and the count at that moment, which shows whether an
  // empty new entry had already been removed.
  void OnBrowse() override {
    browsed.push_back(GetSelItem());
    countAtBrowse = GetCount();
  }
  std::vector<int> browsed;
  int countAtBrowse = -1;
};

std::vector<std::string> Texts(CVSListBox& box) {
  std::vector<std::string> out;
  for (int i = 0; i < box.GetCount(); ++i) out.push_back(static_cast<LPCSTR>(box.GetItemText(i)));
  return out;
}

class VSListBoxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(parent.CreateEx(0, nullptr, "host", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr));
    ASSERT_TRUE(box.Create(WS_VISIBLE, CRect(0, 0, 250, 150), &parent, 1037));
    box.SetStandardButtons();
    box.EnableBrowseButton();
  }
  void TearDown() override {
    // The box goes before its parent; both are fixture members, so the windows end here while the
    // objects still exist.
    box.DestroyWindow();
    parent.DestroyWindow();
  }
  HWND Button(UINT id) { return ::GetDlgItem(box.GetSafeHwnd(), static_cast<int>(id)); }
  CWnd parent;
  BrowsingBox box;
};

}  // namespace

TEST_F(VSListBoxTest, NewEntriesAreKeptWithTextAndDroppedWhenLeftEmpty) {
  ui::test::click(Button(AFX_VSLISTBOX_ID_NEW));
  HWND edit = box.GetEditWindow();
  ASSERT_TRUE(edit);
  EXPECT_TRUE(::IsWindowVisible(Button(AFX_VSLISTBOX_ID_BROWSE)));
  ui::test::type(edit, "a.bat");
  ui::test::key(VK_RETURN);
  EXPECT_EQ(box.GetEditWindow(), nullptr);
  EXPECT_FALSE(::IsWindowVisible(Button(AFX_VSLISTBOX_ID_BROWSE)));
  ui::test::click(Button(AFX_VSLISTBOX_ID_NEW));
  ASSERT_TRUE(box.GetEditWindow());
  // Return with nothing typed: the second new entry is removed and only "a.bat" remains.
  ui::test::key(VK_RETURN);
  EXPECT_EQ(Texts(box), std::vector<std::string>{"a.bat"});
  // Escape on an existing entry keeps its text.
  ASSERT_TRUE(box.EditItem(0));
  ui::test::type(box.GetEditWindow(), "zz");
  ui::test::key(VK_ESCAPE);
  EXPECT_EQ(Texts(box), std::vector<std::string>{"a.bat"});
}

TEST_F(VSListBoxTest, DeleteUpAndDownWorkOnTheSelectedEntry) {
  for (const char* t : {"one", "two", "three"}) box.AddItem(t);
  box.SelectItem(2);
  ui::test::click(Button(AFX_VSLISTBOX_ID_UP));
  // "three" moves from index 2 to 1, and the selection moves with it, so the next click acts on
  // the same entry.
  EXPECT_EQ(Texts(box), (std::vector<std::string>{"one", "three", "two"}));
  EXPECT_EQ(box.GetSelItem(), 1);
  ui::test::click(Button(AFX_VSLISTBOX_ID_UP));
  ui::test::click(Button(AFX_VSLISTBOX_ID_UP));  // already at the top
  EXPECT_EQ(Texts(box), (std::vector<std::string>{"three", "one", "two"}));
  ui::test::click(Button(AFX_VSLISTBOX_ID_DOWN));
  EXPECT_EQ(Texts(box), (std::vector<std::string>{"one", "three", "two"}));
  ui::test::click(Button(AFX_VSLISTBOX_ID_DELETE));
  EXPECT_EQ(Texts(box), (std::vector<std::string>{"one", "two"}));
  // Deleting index 1 of three lets "two" slide into its place, and that place is selected again.
  EXPECT_EQ(box.GetSelItem(), 1);
  box.SetItemText(0, "first");
  EXPECT_EQ(box.GetItemText(0), "first");
  // Index 7 is past the end, so nothing is removed.
  EXPECT_FALSE(box.RemoveItem(7));
}

TEST_F(VSListBoxTest, BrowseNamesTheEditedEntryAfterTheEditorEnds) {
  box.AddItem("keep.exe");
  ASSERT_TRUE(box.EditItem(0));
  ui::test::click(Button(AFX_VSLISTBOX_ID_BROWSE));
  EXPECT_EQ(box.browsed, std::vector<int>{0});
  EXPECT_EQ(box.GetEditWindow(), nullptr);
  // A new entry still empty is gone by then: the index is the entry count.
  ui::test::click(Button(AFX_VSLISTBOX_ID_NEW));
  ui::test::click(Button(AFX_VSLISTBOX_ID_BROWSE));
  EXPECT_EQ(box.browsed, (std::vector<int>{0, 1}));
  // The new entry had index 1 and was removed before the hook ran, so the hook is told 1 while
  // only one entry is left.
  EXPECT_EQ(box.countAtBrowse, 1);
  EXPECT_EQ(Texts(box), std::vector<std::string>{"keep.exe"});
}

TEST_F(VSListBoxTest, ButtonsFollowTheSizeAndTheChosenSet) {
  box.SetStandardButtons(AFX_VSLISTBOX_BTN_NEW);
  EXPECT_TRUE(::IsWindowVisible(Button(AFX_VSLISTBOX_ID_NEW)));
  EXPECT_FALSE(::IsWindowVisible(Button(AFX_VSLISTBOX_ID_DELETE)));
  box.MoveWindow(0, 0, 200, 120);
  RECT list, client;
  ::GetWindowRect(box.GetList().GetSafeHwnd(), &list);
  ::MapWindowPoints(nullptr, box.GetSafeHwnd(), reinterpret_cast<POINT*>(&list), 2);
  box.GetClientRect(&client);
  // The list takes everything below the caption strip, so its right and bottom edges follow the
  // client area.
  EXPECT_EQ(list.bottom, client.bottom);
  EXPECT_EQ(list.right, client.right);
  RECT b;
  ::GetWindowRect(Button(AFX_VSLISTBOX_ID_NEW), &b);
  ::MapWindowPoints(nullptr, box.GetSafeHwnd(), reinterpret_cast<POINT*>(&b), 2);
  // Hidden buttons leave no gap: New alone takes the rightmost place, from 180 to 200 in a box 200
  // wide.
  EXPECT_EQ(b.right, client.right);
}
