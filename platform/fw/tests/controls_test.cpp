// Common-control wrappers and the property grid classes: trees, tabs, sliders, progress, tool tips, image lists and grid rows with change notes.
#include <gtest/gtest.h>

#include <string>
#include <typeinfo>
#include <vector>

#include "platform/fw/common_ctrls.h"
#include "platform/fw/dialog.h"
#include "platform/fw/prop_grid.h"
#include "tests/support/uitest.h"

namespace {

// Exercises the control wrappers against live windows and compares what they read back with what
// was put in. Tests on the Host fixture create controls in code under one popup parent. The grid
// tests first use row objects alone, then a dialog whose data exchange binds m_grid to the control
// from the template. There a combo choice travels as a registered message to OnPropertyChanged,
// which records it as text for the test to compare. Rows placed in that grid are heap objects,
// deleted by removing them from their group or from the grid.
constexpr int IDC_TREE = 200, IDC_TABS = 201, IDC_SLIDER = 202, IDC_PROGRESS = 203, IDC_GRID = 1033;

// A plain parent window for controls made in code.
class Host : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(parent.CreateEx(0, nullptr, "host", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr));
  }
  // Runs after the test body, so the wrappers local to a test are already destructed; destroying
  // the parent takes any child window still alive with it.
  void TearDown() override { parent.DestroyWindow(); }
  CWnd parent;
};

}  // namespace

// Builds a root with two children, then checks links, item data, text, check marks, expansion,
// selection and hit testing on the same three handles, ending with the removal of the whole
// branch.
TEST_F(Host, TreeItemsCarryTextDataChecksAndChildren) {
  CTreeCtrl tree;
  ASSERT_TRUE(tree.Create(WS_CHILD | WS_VISIBLE | TVS_CHECKBOXES | TVS_HASBUTTONS, CRect(0, 0, 200, 200), &parent,
                          IDC_TREE));
  HTREEITEM root = tree.InsertItem("Project");
  HTREEITEM song = tree.InsertItem("song.wav", root);
  // The mask names only the text and the parameter, so the four zeros for images and state are not
  // used and 42 becomes the item data. TVI_LAST places the item after song, which the sibling
  // check below relies on.
  HTREEITEM voice = tree.InsertItem(TVIF_TEXT | TVIF_PARAM, "voice.wav", 0, 0, 0, 0, 42, root, TVI_LAST);
  ASSERT_NE(voice, nullptr);
  EXPECT_EQ(tree.GetCount(), 3u);
  EXPECT_EQ(tree.GetRootItem(), root);
  EXPECT_EQ(tree.GetChildItem(root), song);
  EXPECT_EQ(tree.GetNextSiblingItem(song), voice);
  EXPECT_EQ(tree.GetParentItem(voice), root);
  EXPECT_TRUE(tree.ItemHasChildren(root));
  EXPECT_FALSE(tree.ItemHasChildren(song));
  EXPECT_EQ(std::string(tree.GetItemText(voice)), "voice.wav");
  EXPECT_EQ(tree.GetItemData(voice), 42u);
  ASSERT_TRUE(tree.SetItemData(song, 7));
  EXPECT_EQ(tree.GetItemData(song), 7u);
  ASSERT_TRUE(tree.SetItemText(song, "renamed.wav"));
  EXPECT_EQ(std::string(tree.GetItemText(song)), "renamed.wav");

  // A long text comes back whole.
  std::string longName(700, 'x');
  ASSERT_TRUE(tree.SetItemText(song, longName.c_str()));
  EXPECT_EQ(std::string(tree.GetItemText(song)), longName);

  EXPECT_FALSE(tree.GetCheck(song));
  ASSERT_TRUE(tree.SetCheck(song));
  EXPECT_TRUE(tree.GetCheck(song));
  ASSERT_TRUE(tree.Expand(root, TVE_EXPAND));
  EXPECT_TRUE(tree.GetItemState(root, TVIS_EXPANDED) & TVIS_EXPANDED);
  ASSERT_TRUE(tree.SelectItem(voice));
  EXPECT_EQ(tree.GetSelectedItem(), voice);

  // A point on the selected row hits it.
  CRect r;
  // TRUE asks for the rectangle of the label rather than of the whole row, so a point 2 pixels in
  // from its left edge and halfway down lies on the text.
  ASSERT_TRUE(tree.GetItemRect(voice, &r, TRUE));
  UINT flags = 0;
  EXPECT_EQ(tree.HitTest(CPoint(r.left + 2, (r.top + r.bottom) / 2), &flags), voice);
  EXPECT_TRUE(flags & TVHT_ONITEM);

  // Deleting the root takes its two children along, so the count drops from 3 to 0 and the song
  // and voice handles are stale from here on.
  ASSERT_TRUE(tree.DeleteItem(root));
  EXPECT_EQ(tree.GetCount(), 0u);
  // A handle of a deleted item gives nothing.
  EXPECT_EQ(std::string(tree.GetItemText(song)), "");
  EXPECT_EQ(tree.GetItemData(voice), 0u);
}

TEST_F(Host, TabsSliderAndProgressKeepTheirState) {
  CTabCtrl tabs;
  ASSERT_TRUE(tabs.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 120), &parent, IDC_TABS));
  EXPECT_EQ(tabs.InsertItem(0, "General"), 0);
  // The return value is the index the tab was put at. The mask makes 99 the tab's parameter; the
  // image argument 0 is not used.
  EXPECT_EQ(tabs.InsertItem(TCIF_TEXT | TCIF_PARAM, 1, "Build", 0, 99), 1);
  EXPECT_EQ(tabs.GetItemCount(), 2);
  EXPECT_EQ(std::string(tabs.GetItemText(1)), "Build");
  // An index past the last tab gives an empty text rather than a failure.
  EXPECT_EQ(std::string(tabs.GetItemText(5)), "");
  tabs.SetCurSel(1);
  EXPECT_EQ(tabs.GetCurSel(), 1);
  CRect area(0, 0, 300, 120);
  // FALSE converts from the window rectangle to the display area inside it, so the top moves down
  // and the width shrinks; TRUE would convert the other way.
  tabs.AdjustRect(FALSE, &area);
  EXPECT_GT(area.top, 0);  // the display area lies under the tab row
  EXPECT_LT(area.Width(), 300);

  CSliderCtrl slider;
  ASSERT_TRUE(slider.Create(WS_CHILD | WS_VISIBLE, CRect(0, 130, 200, 160), &parent, IDC_SLIDER));
  slider.SetRange(0, 100000);  // beyond 16 bits
  EXPECT_EQ(slider.GetRangeMax(), 100000);
  // 70000 does not fit in 16 bits, so a position cut to a word would come back as 4464.
  slider.SetPos(70000);
  EXPECT_EQ(slider.GetPos(), 70000);
  slider.SetPos(200000);  // kept within the range
  EXPECT_EQ(slider.GetPos(), 100000);
  int lo = -1, hi = -1;
  slider.GetRange(lo, hi);
  EXPECT_EQ(lo, 0);
  EXPECT_EQ(hi, 100000);

  CProgressCtrl progress;
  ASSERT_TRUE(progress.Create(WS_CHILD | WS_VISIBLE, CRect(0, 170, 200, 190), &parent, IDC_PROGRESS));
  progress.SetRange32(10, 50);
  progress.GetRange(lo, hi);
  EXPECT_EQ(lo, 10);
  EXPECT_EQ(hi, 50);
  progress.SetStep(15);
  progress.SetPos(10);
  // One step adds 15 to the start of 10, giving 25.
  progress.StepIt();
  EXPECT_EQ(progress.GetPos(), 25);
  // 25 plus 100 would be 125, so the position stops at the upper limit of 50.
  progress.OffsetPos(100);
  EXPECT_EQ(progress.GetPos(), 50);
}

// A tool is identified by its window, plus an id when it covers only a rectangle. The counts
// follow that: 1 for the button, 2 with the rectangle, and 1 again once the button is removed.
TEST_F(Host, ToolTipToolsHaveTextsThatCanChange) {
  CButton help;
  ASSERT_TRUE(help.Create("?", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, CRect(10, 10, 40, 30), &parent, 300));
  CToolTipCtrl tips;
  ASSERT_TRUE(tips.Create(&parent));
  ASSERT_TRUE(tips.AddTool(&help, "Help"));
  EXPECT_EQ(tips.GetToolCount(), 1);
  CString text;
  tips.GetText(text, &help);
  EXPECT_EQ(std::string(text), "Help");
  tips.UpdateTipText("More help", &help);
  tips.GetText(text, &help);
  EXPECT_EQ(std::string(text), "More help");
  // A rectangle tool needs its own id; with one it is a second tool.
  CRect rect(50, 50, 80, 80);
  EXPECT_FALSE(tips.AddTool(&parent, "Area", &rect, 0));
  EXPECT_TRUE(tips.AddTool(&parent, "Area", &rect, 5));
  EXPECT_EQ(tips.GetToolCount(), 2);
  tips.DelTool(&help);
  EXPECT_EQ(tips.GetToolCount(), 1);
  // The button is no longer a tool, so the earlier text must not be left in the string: GetText
  // has to empty it.
  tips.GetText(text, &help);
  EXPECT_EQ(std::string(text), "");
  tips.DestroyWindow();
}

// Follows one image list through its owners: created by one object, lent to a tree, detached, and
// at last attached to a second object that destroys it.
TEST_F(Host, ImageListsByHandleAndOwnership) {
  CImageList images;
  ASSERT_TRUE(images.Create(16, 16, ILC_COLOR24 | ILC_MASK, 2, 2));
  EXPECT_FALSE(images.Create(16, 16, ILC_COLOR24, 1, 1));  // one list per object
  ui::ImagePixels px;
  px.cx = 16;
  px.cy = 16;
  // One value per pixel: 16 by 16 makes 256, and the transparency flags need the same count.
  px.pixels.assign(256, 0x00FF0000);
  px.transparent.assign(256, false);
  // Returns the index of the added image, so the first one gives 0.
  EXPECT_EQ(ui::imagelist_add_pixels(images, px), 0);
  EXPECT_EQ(images.GetImageCount(), 1);
  // While the object owns the handle, the lookup returns that very object and not a new wrapper.
  EXPECT_EQ(CImageList::FromHandle(images.m_hImageList), &images);
  EXPECT_EQ(CImageList::FromHandle(nullptr), nullptr);

  // A tree hands back the list it was given.
  CTreeCtrl tree;
  ASSERT_TRUE(tree.Create(WS_CHILD, CRect(0, 0, 100, 100), &parent, IDC_TREE));
  EXPECT_EQ(tree.SetImageList(&images, TVSIL_NORMAL), nullptr);
  EXPECT_EQ(tree.GetImageList(TVSIL_NORMAL), &images);

  // Detached, the list outlives the object; a temporary wrapper never destroys it.
  HIMAGELIST h = images.Detach();
  // After Detach no object is tied to the handle, so the lookup has to supply a wrapper other than
  // images.
  CImageList* temp = CImageList::FromHandle(h);
  ASSERT_NE(temp, nullptr);
  EXPECT_NE(temp, &images);
  EXPECT_EQ(temp->GetImageCount(), 1);
  CImageList again;
  ASSERT_TRUE(again.Attach(h));
  // The list now belongs to this object, so deleting it here ends the handle itself, as the next
  // check shows.
  EXPECT_TRUE(again.DeleteImageList());
  EXPECT_FALSE(ui::is_imagelist(h));
}

// ---- property grid -----------------------------------------------------------------------------
namespace {

const ui::DialogTemplate kGridDlg{3001, "Options", "Tahoma", 9, 0, 0, 200, 200, WS_POPUP | WS_CAPTION, 0,
                                  {{IDC_GRID, WC_PROPERTYGRID, "", 5, 5, 190, 170, WS_TABSTOP | WS_VISIBLE},
                                   {IDOK, WC_BUTTON, "OK", 140, 180, 50, 14, WS_TABSTOP | BS_DEFPUSHBUTTON}}};

// A property whose drop-down choice of "<Browse...>" is replaced, as a path property does.
class CPathProperty : public CMFCPropertyGridProperty {
  DECLARE_DYNAMIC(CPathProperty)
 public:
  // The order of the options fixes the indices used by the test: 0 is "<Edit...>" and 1 is
  // "<Browse...>".
  CPathProperty(const CString& name, const COleVariant& value) : CMFCPropertyGridProperty(name, value, "A folder") {
    AddOption("<Edit...>");
    AddOption("<Browse...>");
  }
  // Counts destructions, so the test can prove that removing the row really deleted the object.
  ~CPathProperty() override { ++destroyed; }
  // The base call overwrites the value with the chosen option text, so the old value must be saved
  // before it. Choosing "<Browse...>" on "out" ends as "/chosen/folder"; any other choice puts the
  // old text back, so an option's caption does not remain as the value.
  void OnSelectCombo() override {
    std::string old = GetValue().ToText();
    CMFCPropertyGridProperty::OnSelectCombo();
    if (std::string(GetValue().ToText()) == "<Browse...>") SetValue(COleVariant("/chosen/folder"));
    else SetValue(COleVariant(old));
  }
  static int destroyed;
};
int CPathProperty::destroyed = 0;
IMPLEMENT_DYNAMIC(CPathProperty, CMFCPropertyGridProperty)

class CGridDlg : public CDialog {
 public:
  CGridDlg() : CDialog(&kGridDlg) {}
  CMFCPropertyGridCtrl m_grid;
  std::vector<std::string> changes;
  void DoDataExchange(CDataExchange* pDX) override { DDX_Control(pDX, IDC_GRID, m_grid); }
  // The message carries the grid's control id in wParam and the changed row in lParam. With id
  // 1033 and row WDTEN set to Enable, the entry reads "1033 WDTEN=Enable".
  LRESULT OnPropertyChanged(WPARAM wParam, LPARAM lParam) {
    auto* p = reinterpret_cast<CMFCPropertyGridProperty*>(lParam);
    changes.push_back(std::to_string(wParam) + " " + (p ? std::string(p->GetName()) + "=" + p->GetValue().ToText() : "?"));
    return 0;
  }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CGridDlg, CDialog)
  ON_REGISTERED_MESSAGE(AFX_WM_PROPERTY_CHANGED, OnPropertyChanged)
END_MESSAGE_MAP()

}  // namespace

// The type of the constructor argument decides the variant kind: text gives VT_BSTR, bool VT_BOOL
// and long VT_I4.
TEST(PropertyGridClasses, ValuesKeepTheirKind) {
  CMFCPropertyGridProperty text("Name", COleVariant("K720"), "The chip", 5);
  CMFCPropertyGridProperty flag("Loud", COleVariant(true));
  CMFCPropertyGridProperty number("Count", COleVariant(3L));
  EXPECT_EQ(text.GetValue().vt, VT_BSTR);
  EXPECT_EQ(text.GetValue().ToText(), "K720");
  EXPECT_EQ(flag.GetValue().vt, VT_BOOL);
  EXPECT_TRUE(flag.GetValue().boolVal);
  EXPECT_EQ(number.GetValue().vt, VT_I4);
  number.SetValue(COleVariant(12L));
  EXPECT_EQ(number.GetValue().lVal, 12);
  EXPECT_TRUE(number.IsModified());
  // The original is the value given at construction, so 12 goes back to 3.
  number.ResetOriginalValue();
  EXPECT_EQ(number.GetValue().lVal, 3);
  EXPECT_EQ(text.GetData(), 5u);
  EXPECT_STREQ(text.GetDescription(), "The chip");
  EXPECT_EQ(text.GetOption(0), nullptr);  // no options yet
  // Rows not placed in a grid belong to their objects and go with them (no leak under the checker).
}

TEST(PropertyGridClasses, GridInADialogReportsUserChangesWithTheRow) {
  CGridDlg dlg;
  // Creating the dialog runs the data exchange, which attaches m_grid to its window; the grid
  // calls below depend on that.
  ASSERT_TRUE(dlg.CreateIndirect(&kGridDlg, nullptr));
  // Allocated with new because the rows are deleted through the group and the grid; a row on the
  // stack would be destroyed twice.
  auto* group = new CMFCPropertyGridProperty(CString("General"));
  auto* wdten = new CMFCPropertyGridProperty(CString("WDTEN"), COleVariant("Enable"), "Watch dog", 1020);
  wdten->AddOption("Disable");
  wdten->AddOption("Enable");
  wdten->AllowEdit(FALSE);
  ASSERT_TRUE(group->AddSubItem(wdten));
  // A row can have only one place. Accepting it twice would leave two entries for a single object.
  EXPECT_FALSE(group->AddSubItem(wdten));  // already placed
  auto* path = new CPathProperty(CString("Output"), COleVariant("out"));
  path->SetData(7);
  ASSERT_TRUE(group->AddSubItem(path));
  EXPECT_EQ(dlg.m_grid.AddProperty(group), 0);
  EXPECT_EQ(dlg.m_grid.GetPropertyCount(), 1);
  EXPECT_EQ(dlg.m_grid.GetProperty(0), group);
  // The search goes below the top level, since the row with data 1020 sits inside the group.
  EXPECT_EQ(dlg.m_grid.FindItemByData(1020), wdten);
  EXPECT_EQ(wdten->GetParent(), group);
  EXPECT_EQ(group->GetSubItem(1), path);
  EXPECT_TRUE(path->IsKindOf(RUNTIME_CLASS(CMFCPropertyGridProperty)));
  EXPECT_FALSE(wdten->IsKindOf(RUNTIME_CLASS(CPathProperty)));
  dlg.m_grid.SetVSDotNetLook(TRUE);
  dlg.m_grid.MarkModifiedProperties(FALSE);
  EXPECT_TRUE(dlg.m_grid.IsVSDotNetLook());
  EXPECT_FALSE(dlg.m_grid.IsMarkModifiedProperties());

  // Programmatic values are silent; a choice the user makes reaches the dialog with the row.
  wdten->SetValue(COleVariant("Disable"));
  EXPECT_TRUE(dlg.changes.empty());
  ASSERT_TRUE(dlg.m_grid.EditItem(wdten));
  HWND combo = dlg.m_grid.GetModel()->GetInPlaceWindow();
  ASSERT_TRUE(IsWindow(combo));
  EXPECT_EQ(wdten->GetWndInPlace()->m_hWnd, combo);
  // Index 1 is "Enable", the second option added to this row.
  ui::test::choose(combo, 1);
  EXPECT_EQ(dlg.changes, (std::vector<std::string>{"1033 WDTEN=Enable"}));

  // The derived row's own choice handling runs and decides the value.
  dlg.changes.clear();
  ASSERT_TRUE(dlg.m_grid.EditItem(path));
  combo = dlg.m_grid.GetModel()->GetInPlaceWindow();
  ASSERT_TRUE(IsWindow(combo));
  ui::test::choose(combo, 1);
  EXPECT_EQ(path->GetValue().ToText(), "/chosen/folder");
  ui::test::choose(combo, 0);  // "<Edit...>" with nothing edited: the old value stays
  EXPECT_EQ(path->GetValue().ToText(), "/chosen/folder");
  dlg.m_grid.EndEditItem();

  // Deleting a row deletes its object and clears the caller's pointer.
  CMFCPropertyGridProperty* row = path;
  ASSERT_TRUE(group->RemoveSubItem(row));
  EXPECT_EQ(row, nullptr);
  EXPECT_EQ(CPathProperty::destroyed, 1);
  CMFCPropertyGridProperty* top = group;
  ASSERT_TRUE(dlg.m_grid.DeleteProperty(top));
  EXPECT_EQ(top, nullptr);
  EXPECT_EQ(dlg.m_grid.GetPropertyCount(), 0);
  dlg.DestroyWindow();
}

TEST_F(Host, ListHeaderAndLabelEditorComeAsTheirOwnClasses) {
  CListCtrl list;
  ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_EDITLABELS, CRect(0, 0, 200, 100), &parent, 204));
  list.InsertColumn(0, "Name", LVCFMT_LEFT, 80);
  list.InsertColumn(1, "Size", LVCFMT_LEFT, 60);
  // A plain wrapper made for the handle first must not stand in for the header class.
  HWND headerWnd = reinterpret_cast<HWND>(list.SendMessage(LVM_GETHEADER));
  ASSERT_NE(CWnd::FromHandle(headerWnd), nullptr);
  CHeaderCtrl* header = list.GetHeaderCtrl();
  ASSERT_NE(header, nullptr);
  // Dereferencing makes typeid report the object's real class, which a comparison of pointer types
  // would not show.
  EXPECT_EQ(typeid(*header), typeid(CHeaderCtrl));
  EXPECT_EQ(header->GetSafeHwnd(), headerWnd);
  EXPECT_EQ(header->GetItemCount(), 2);
  EXPECT_EQ(list.GetHeaderCtrl(), header) << "one wrapper per handle while the window lives";
  EXPECT_EQ(CWnd::FromHandle(headerWnd), header);
  list.InsertItem(0, "a.wav");
  // The editor may be null here, and then the class check is skipped.
  if (CEdit* edit = list.EditLabel(0)) { EXPECT_EQ(typeid(*edit), typeid(CEdit)); }
  list.DestroyWindow();
  // Drops the temporary wrappers made by the handle lookups, after the list and its header are
  // gone.
  CWnd::DeleteTempMap();
}
