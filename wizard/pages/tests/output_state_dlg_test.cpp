// The "Output State" page: outputs chosen in the "..." row, their masks and values, generation,
// and its look.
#include "wizard/pages/output_state_dlg.h"

#include "wizard/pages/tests/state_pages_fixture.h"

namespace {

// Drives the page through its two lists and checks the outcome in the generator behind it. A state
// typed into States() gets output rows in Outputs(), where Choose takes a row, a column and the
// position of a choice in that cell's drop-down. Gen() is the same object that AttachGenerator
// hands to the page, so an edit can be checked without applying. Settings a test wants to see
// loaded have to be saved before Open().
class OutputPage : public StatePage<C_OutputStateDlg> {
 protected:
  void AttachGenerator(C_OutputStateDlg& dlg) override { dlg.AttachOutputState(m_wizard->GetOutputState()); }
  C_OutputState720& Gen() { return *m_wizard->GetOutputState(); }
  CSvListCtrl& Outputs() { return page->EntryList(); }
};

TEST_F(OutputPage, ChoosingAnOutputStoresItsBitAtOnce) {
  Open();
  EXPECT_EQ(Gen().GetOutputCount(), 3);
  TypeInto(States(), 0, "Lamp");
  ASSERT_EQ(Column0(Outputs()), (std::vector<std::string>{"..."}));
  Choose(Outputs(), 0, 0, 2);  // output 3
  KeySettings* entry = nullptr;
  ASSERT_TRUE(Gen().FindEntry(0, 0, &entry));
  // Output n is bit n - 1, so the third choice, output 3, gives mask 4.
  EXPECT_EQ(entry->mask, uint64_t{1} << 2);
  // Stored with the value the row held then: the "..." row already shows "X".
  EXPECT_EQ(Gen().GetFallingActionText(entry), "X");
  EXPECT_EQ(std::string(Outputs().GetItemText(0, 1)), "X");
  EXPECT_EQ(Column0(Outputs()).back(), "...");
  // The row just filled plus the fresh "..." row that follows it.
  EXPECT_EQ(Outputs().GetItemCount(), 2);

  Choose(Outputs(), 0, 1, 2);
  // Looked up again, so the check reads what is stored now even if the change replaced the entry.
  ASSERT_TRUE(Gen().FindEntry(0, 0, &entry));
  EXPECT_EQ(Gen().GetFallingActionText(entry), "1");
  EXPECT_EQ(entry->mask, uint64_t{1} << 2) << "the value keeps the output";
}

TEST_F(OutputPage, ValueChoicesAreAlwaysTheThreeLevels) {
  Open();
  TypeInto(States(), 0, "Lamp");
  C_CUStringList names;
  Gen().GetOutputNames(names);
  std::vector<std::string> outputs;
  for (int i = 0; i < names.GetCount(); ++i) outputs.push_back(names.GetAt(i));
  EXPECT_EQ(ChoicesOf(Outputs(), 0, 0), outputs);
  EXPECT_EQ(ChoicesOf(Outputs(), 0, 1), (std::vector<std::string>{"X", "0", "1"}));
  // A row put in directly, without a choice from its drop-down, must offer the same values as the
  // "..." row did.
  Outputs().InsertItem(0, "OUT1");
  EXPECT_EQ(ChoicesOf(Outputs(), 0, 1), (std::vector<std::string>{"X", "0", "1"}));
}

TEST_F(OutputPage, RowsWithoutAnOutputStoreNothing) {
  Open();
  TypeInto(States(), 0, "Lamp");
  Outputs().SetItemText(0, 1, "1");  // the "..." row: no output chosen
  // Leaving the state's row is the moment a pending value could still be stored, so the check
  // comes after it.
  States().SelectRow(1, TRUE);
  KeySettings* entry = nullptr;
  EXPECT_FALSE(Gen().FindEntry(0, 0, &entry));
  EXPECT_EQ(page->HasOutputStates(), Gen().HasOutputStates() ? 1 : 0);
}

TEST_F(OutputPage, ApplyWritesTheIncludeAndRemovedRowsGo) {
  Open();
  TypeInto(States(), 0, "Lamp");
  Choose(Outputs(), 0, 0, 0);
  Choose(Outputs(), 0, 1, 2);
  Choose(Outputs(), 1, 0, 1);
  ASSERT_EQ(Outputs().GetItemCount(), 3);
  ::SendMessage(page->m_hWnd, WM_LIST_DELETE_ROW, IDC_ENTRY_LIST, MAKELPARAM(1, 0));
  // One output row and the trailing "..." row are left.
  EXPECT_EQ(Outputs().GetItemCount(), 2);
  std::string error;
  ASSERT_EQ(page->ApplyAndGenerate(error), 1) << error;
  const std::string inc = Bytes(Path("OutputStateDefine.inc"));
  EXPECT_NE(inc.find("Lamp"), std::string::npos) << inc;
  EXPECT_EQ(page->HasOutputStates(), 1);
}

TEST_F(OutputPage, HelpButtonNotifiesKind32) {
  Open();
  EXPECT_EQ(PressHelp(), 32);
}

TEST_F(OutputPage, StoredStatesDrawAsCaptured) {
  Gen().SetOutputCount(3, 0);
  Gen().SetState(0, "Lamp", true);
  Gen().SetState(1, "Dark", true);
  Gen().SetStateOutput(0, 0, 0x1, 0, "1");
  // Mask 0x4 is bit 2, so the second row has to show output 3.
  Gen().SetStateOutput(0, 1, 0x4, 0, "0");
  ASSERT_TRUE(Gen().SaveSettings());
  // Empties the generator in memory, so what the page shows has to come from the saved settings.
  Gen().Reset();
  Open();
  EXPECT_EQ(Column0(States()), (std::vector<std::string>{"Lamp", "Dark", "<New>"}));
  ASSERT_EQ(Outputs().GetItemCount(), 3);
  EXPECT_EQ(Outputs().GetCellValue(1, 0), 3u) << "the 1-based output number";
  pagetest::ExpectGolden(m_host.m_hWnd, "output_state_page.png");
}

}  // namespace
