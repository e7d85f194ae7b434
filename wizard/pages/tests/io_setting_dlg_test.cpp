// The "IO Settings" page over a real chip, the real RAM generator and a stand-in of the synthesizer
// page's copy, checker and pin model: the timer's rebuild, the grid's conflicts, aliases, hints and
// what its check and apply write where.
#include "wizard/pages/io_setting_dlg.h"

#include <memory>

#include <gtest/gtest.h>

#include <filesystem>

#include "base/chip_info_loader.h"
#include "base/cu_element_list.h"
#include "base/cu_string_list.h"
#include "interfaces/partlore.h"
#include "platform/msg/clock.h"
#include "platform/msg/msg.h"
#include "platform/msg/uihost.h"
#include "platform/ui/scrollbar.h"
#include "platform/ui/tooltip.h"
#include "project/kestrul_extend_info_mgr.h"
#include "project/kestrul_info_mgr.h"
#include "tests/support/uitest.h"
#include "wizard/model/app_wizard_720.h"
#include "wizard/pages/synth_page.h"
#include "wizard/pages/system_clock_dlg.h"
#include "wizard/pages/tests/io_page_inside.h"
#include "wizard/pages/tests/pages_test_support.h"

namespace {

// Drives the IO settings page in a real window on a virtual clock and checks what ends up in its
// lists, its labels and the host, wizard and shared information. The fixture fills the host with a
// small pin layout, and Open wires the page to its models and lets one timer period pass. Tests
// then change a cell or a count, call Tick so that the page rebuilds, and read the outcome through
// Inside and Snapshot. Answers for message boxes and dialogs are queued before the call that shows
// them, because that call does not return until they are answered.
void SetList(C_CUElementList<unsigned long>& l, std::initializer_list<unsigned long> v) {
  for (unsigned long x : v) l.Add(x);
}

// The std::string is built while the CString returned by GetItemText still lives, so the result
// does not depend on the temporary's buffer.
std::string Cell(CListCtrl& list, int row, int column) { return list.GetItemText(row, column).GetString(); }

std::string WindowText(HWND page, int id) {
  // The buffer starts empty, so a call that writes nothing gives "". Text beyond 511 characters
  // would be cut, which matters when a longer label is compared.
  char buffer[512] = "";
  ::GetDlgItemText(page, id, buffer, sizeof buffer);
  return buffer;
}

// The script-project values the write matrix names: counts and the user pins.
struct Written {
  // The four counts stand first because Snapshot fills the struct by position. Reordering the
  // fields would put counts under the wrong names without a compile error.
  int inputs, outputs, triggers, outputPins;
  std::vector<int> keyPorts, keyBits, triggerPorts, triggerBits, outputPorts, outputBits;
  // Compares the counts and the six vectors element by element, so two projects with the same
  // counts but one moved pin are unequal.
  bool operator==(const Written&) const = default;
};
// Key numbers and output flags are read but not kept, so a change in them alone goes unnoticed by
// a comparison of two snapshots.
Written Snapshot(C_KestrulInfoMgr& k) {
  Written w{k.GetKeyMatrixInputPinNum(), k.GetKeyMatrixOutputPinNum(), k.GetDirectTriggerNum(), k.GetOutputPinNum(), {}, {}, {}, {}, {}, {}};
  // The matrix has one entry for each crossing of an input and an output: 2 inputs and 2 outputs
  // give the indexes 0 to 3.
  for (int i = 0; i < w.inputs * w.outputs; ++i) {
    int key = 0, port = 0, bit = 0;
    // Reading stops at the first entry that is not there, so a vector can be shorter than its
    // count. A project with two triggers and no stored pins gives triggers 2 with empty vectors.
    if (!k.GetUserDefinedKeyMatrixInfo(i, &key, &port, &bit)) break;
    w.keyPorts.push_back(port);
    w.keyBits.push_back(bit);
  }
  for (int i = 0; i < w.triggers; ++i) {
    int port = 0, bit = 0;
    if (!k.GetUserDefinedDirectTriggerInfo(i, &port, &bit)) break;
    w.triggerPorts.push_back(port);
    w.triggerBits.push_back(bit);
  }
  for (int i = 0; i < w.outputPins; ++i) {
    int flag = 0, port = 0, bit = 0;
    if (!k.GetUserDefinedOutputPinInfoWithKeyOrder(i, &flag, &port, &bit)) break;
    w.outputPorts.push_back(port);
    w.outputBits.push_back(bit);
  }
  return w;
}

// The clock is the first member, so it is in force before the page exists and outlasts the other
// members. The page is deleted in TearDown, before the managers, checker and pin model it points
// to are destroyed.
class IoSettingPage : public ::testing::Test {
 protected:
  // Stores the pin layout in the host alone. The wizard and shared managers get no pins here, so
  // pins found in them later came through the page or from the test itself.
  void SetUp() override {
    m_chip = m_loader.GetService()->GetChip("K720R224");
    ASSERT_NE(m_chip, nullptr);
    m_host.SetExtendInfoAgent(&m_hostExt);
    m_wizard.SetExtendInfoAgent(&m_wizardExt);
    m_shared.SetExtendInfoAgent(&m_sharedExt);
    // The IR output is off: no pin is reserved for it.
    m_sharedExt.GetOptionBytes()[0] = 0x10;
    ASSERT_TRUE(m_parent.CreateEx(0, nullptr, "Wizard", WS_POPUP | WS_VISIBLE, 0, 0, 720, 420, nullptr, nullptr));
    // The process id keeps test processes that run side by side out of each other's folder. Tests
    // within one process reuse the name, which works because TearDown removes the folder.
    m_folder = std::filesystem::temp_directory_path() / ("iopage_" + std::to_string(::getpid()));
    std::filesystem::create_directories(m_folder);
    m_appWizard.SetProjectFolder(m_folder.string().c_str());
    // A 2 x 2 key matrix on BP0.0, BP0.1 x BP1.0, BP1.1, one trigger on BP2.0, one output on BP1.2.
    C_KestrulInfoMgr& k = m_host.KestrulInfo();
    k.SetKeyMatrixInputPinNum(2);
    k.SetKeyMatrixOutputPinNum(2);
    k.SetDirectTriggerNum(1);
    k.SetOutputPinNum(1);
    k.SetEventNum(4);
    C_CUElementList<unsigned long> keys, ports, bits, tp, tb, of, op, ob;
    SetList(keys, {1, 2, 3, 4});
    // A matrix entry packs both of its pins: the high word belongs to the output, the low word to
    // the input. Port 0x10000 with bit 0x00001 is thus output BP1.0 and input BP0.1, the second
    // key, and bit 0x10001 is BP1.1 with BP0.1, the fourth.
    SetList(ports, {0x10000, 0x10000, 0x10000, 0x10000});
    SetList(bits, {0x00000, 0x00001, 0x10000, 0x10001});
    k.SetUserDefinedKeyMatrixInfo(&keys, &ports, &bits);
    // Triggers and outputs have one pin each, so port and bit are plain numbers here: port 2, bit
    // 0 is BP2.0, and below port 1, bit 2 is BP1.2.
    SetList(tp, {2});
    SetList(tb, {0});
    k.SetUserDefinedDirectTriggerInfo(&tp, &tb);
    SetList(of, {1});
    SetList(op, {1});
    SetList(ob, {2});
    k.SetUserDefinedOutputPinInfoWithKeyOrder(&of, &op, &ob);
    k.SetUserDefinedPinInfo(1);
  }
  // The page goes first, its window before the object, and then the parent window. m_page is null
  // when a test has closed the page itself, and m_hWnd is null when a test never created the
  // window.
  void TearDown() override {
    if (m_page) {
      if (m_page->m_hWnd) m_page->DestroyWindow();
      delete m_page;
    }
    m_parent.DestroyWindow();
    if (m_chip) m_chip->Release();
    std::filesystem::remove_all(m_folder);
  }
  // Creates the page and runs it up to its first timer period. A test that calls this twice must
  // delete the first page in between, since m_page is overwritten. A failed assertion in here ends
  // this function, not the test that called it.
  void Open(BYTE full = 1, const char* chip = "K720R224") {
    if (std::string(chip) != "K720R224") {
      // The reference taken in SetUp is given back before the pointer is replaced, so TearDown has
      // a single chip to release whichever one was opened.
      if (m_chip) m_chip->Release();
      m_chip = m_loader.GetService()->GetChip(chip);
      ASSERT_NE(m_chip, nullptr) << chip;
    }
    m_checker.Initialize(chip, &m_host, m_chip);
    m_page = new C_TFWIOSetting720(&m_parent);
    // The models have to be attached before Initialize, which returns 0 when the page has no
    // shared copy.
    m_page->AttachModels(&m_shared, &m_checker, &m_pins);
    ASSERT_EQ(m_page->Initialize(chip, &m_registerMap, &m_wizard, m_chip, &m_host, 0, 0), 1);
    // The project folder and the mode are set before the window is created, so the first load
    // already finds the stored aliases.
    m_page->SetAppWizard(&m_appWizard);
    m_page->SetFullMode(full);
    ASSERT_TRUE(m_page->CreatePage(&m_parent));
    m_page->ShowWindow(SW_SHOW);
    Tick();
  }
  // One period of the page's timer.
  void Tick() { msg::advance_and_pump(700); }
  // Stands in for the cell editor. The text goes in first because the message carries just the
  // control's id and the position, row in the low word and column in the high word; the page has
  // to read the new text from the list.
  void Edit(CListCtrl& list, int row, int column, const char* text) {
    list.SetItemText(row, column, text);
    m_page->SendMessage(WM_LIST_CELL_CHANGED, static_cast<WPARAM>(list.GetDlgCtrlID()), MAKELPARAM(row, column));
  }
  void Choose(int id, int value) {
    CComboBox* combo = static_cast<CComboBox*>(m_page->GetDlgItem(id));
    // The choice is found by its text, not by its index. A number the combo does not offer gives
    // -1, which clears the selection instead of choosing a count.
    combo->SetCurSel(combo->FindStringExact(-1, std::to_string(value).c_str()));
    // SetCurSel sends no CBN_SELCHANGE of its own, so the page would not hear of the new count
    // without this message.
    m_page->SendMessage(WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo->m_hWnd));
  }
  // Dialog records are left out, so the size of the result counts message boxes alone. Caption and
  // text are joined by ": ", and expected strings have to include both.
  std::vector<std::string> BoxesShown() {
    std::vector<std::string> out;
    for (const uihost::Record& r : uihost::records())
      if (r.kind == uihost::Kind::MessageBox) out.push_back(r.caption + ": " + r.text);
    return out;
  }

  // The page's timer runs on the test's clock.
  msg::clock::ScopedVirtualClock m_clock;
  // Holds the queued answers and the records of boxes and dialogs for the length of one test.
  uihost::ScopedScript m_script;
  pagetest::ScopedRegistry m_registry;
  C_ChipInfoLoader m_loader;
  // A counted reference, released in TearDown; the page and the checker get the plain pointer.
  I_ChipObject* m_chip = nullptr;
  std::map<std::string, int> m_registerMap{{"BP0", 0x00000010}, {"BP1", 0x00010011}, {"BP2", 0x00020012}, {"BP3", 0x00030013}};
  // The page loads its pins from m_host and writes its refreshes into m_wizard and m_shared. The
  // tests compare the host before and after to see that it changes on a passing check or apply,
  // not earlier.
  C_ModuleStatInfoMgr m_host, m_wizard, m_shared;
  C_KestrulExtendInfoMgr m_hostExt, m_wizardExt, m_sharedExt;
  C_TFPinSelectionChecker m_checker;
  C_TFPinMapping m_pins;
  C_AppWizard720 m_appWizard;
  std::filesystem::path m_folder;
  CWnd m_parent;
  // Owned by the fixture. A test that deletes the page must set this to null, or TearDown deletes
  // it again.
  C_TFWIOSetting720* m_page = nullptr;
};

TEST_F(IoSettingPage, LoadsTheHostsPinsAndBuildsTheGridOnTheFirstTick) {
  Open();
  EXPECT_FALSE(Inside(m_page).IsDirty());
  CSvListCtrl& keys = Inside(m_page).KeyNameList();
  // Two matrix outputs and the title row make three rows.
  ASSERT_EQ(keys.GetItemCount(), 3);
  EXPECT_EQ(Cell(keys, 0, 0), "Out\\In");
  EXPECT_EQ(Cell(keys, 0, 1), "BP0.0");
  EXPECT_EQ(Cell(keys, 0, 2), "BP0.1");
  EXPECT_EQ(Cell(keys, 2, 0), "BP1.1");
  // Row and column count from 1 behind the titles, so the cell at 2, 2 is key (2 - 1) * 2 + 2 = 4.
  EXPECT_EQ(Cell(keys, 2, 2), "KEY4");
  // Row 0 and column 0 title the matrix: no header of blank titles above them.
  EXPECT_EQ(keys.HeaderHeight(), 0);
  EXPECT_GT(Inside(m_page).TriggerList().HeaderHeight(), 0);
  // The texts under the Key Mapping group stay above its bottom line.
  auto rectOf = [this](int id) {
    RECT r{};
    ::GetWindowRect(::GetDlgItem(m_page->m_hWnd, id), &r);
    return r;
  };
  const RECT group = rectOf(IDC_IOSET_MAPPING_GROUP);
  // The casts make the elements plain int, since the loop can deduce the list's type only when its
  // elements agree.
  for (int id : {static_cast<int>(IDC_IOSET_MAPPING_GRID), IDC_IOSET_LEGEND0 + 5, static_cast<int>(IDC_IOSET_IR_LABEL)})
    EXPECT_LT(rectOf(id).bottom, group.bottom - 2) << id;
  EXPECT_EQ(Cell(Inside(m_page).TriggerList(), 0, 1), "BP2.0");
  EXPECT_EQ(Cell(Inside(m_page).OutputList(), 0, 1), "BP1.2");
  EXPECT_EQ(Cell(Inside(m_page).OutputList(), 0, 2), "0");
  CPinMappingListCtrl& grid = Inside(m_page).MappingGrid();
  // Column 0 holds the bit numbers, so a port sits one column to the right of its number while the
  // row is the bit itself. BP2.0 is row 0, column 3, and BP1.2 is row 2, column 2.
  ASSERT_EQ(grid.GetColumnTitle(0), "Pin\\Port");
  ASSERT_EQ(grid.GetColumnTitle(3), "BP2");
  EXPECT_EQ(Cell(grid, 0, 1), "KI");
  EXPECT_EQ(Cell(grid, 1, 2), "KO");
  EXPECT_EQ(Cell(grid, 0, 3), "TG");
  EXPECT_EQ(Cell(grid, 2, 2), "OUT");
  EXPECT_EQ(std::string(grid.GetCellTipText(0, 3)), "Direct Trigger");
  EXPECT_EQ(grid.TipTitle(), "BP2.0\r\n");
  EXPECT_EQ(Inside(m_page).GetConflictFlag(), 0);
  EXPECT_TRUE(BoxesShown().empty());
  // The RAM the generator leaves, in the page's hidden RAM label.
  const std::string ram = WindowText(m_page->m_hWnd, IDC_IOSET_RAM);
  // Searching backwards from position 0 can match only at the start, so this tests the prefix and
  // leaves the register numbers behind it open.
  EXPECT_EQ(ram.rfind("Available Working RAM: ", 0), 0u) << ram;
  EXPECT_NE(ram.find("Available Normal RAM: R0 ~ R"), std::string::npos) << ram;
  pagetest::ExpectGolden(m_page->m_hWnd, "io_setting_loaded.png");
}

TEST_F(IoSettingPage, TriggersWithoutStoredPinsGetThePinsTheModelAllocates) {
  // The project names two triggers but holds no pin for them (a count edited by hand).
  C_KestrulInfoMgr& k = m_host.KestrulInfo();
  k.SetDirectTriggerNum(2);
  // Both lists stay empty while the count says two, so loading finds no pin for either trigger and
  // the pin model has to supply them.
  C_CUElementList<unsigned long> none, noBits;
  k.SetUserDefinedDirectTriggerInfo(&none, &noBits);
  Open();
  Tick();
  ASSERT_EQ(m_page->CheckPage(), 1) << ::testing::PrintToString(BoxesShown());
  const Written host = Snapshot(m_host.KestrulInfo());
  ASSERT_EQ(host.triggerPorts.size(), 2u);
  // Port and bit are compared as a pair: two triggers may share a port as long as their bits
  // differ.
  const std::pair<int, int> first{host.triggerPorts[0], host.triggerBits[0]}, second{host.triggerPorts[1], host.triggerBits[1]};
  EXPECT_NE(first, second) << "two triggers on one pin";
  EXPECT_NE(Cell(Inside(m_page).TriggerList(), 0, 1), Cell(Inside(m_page).TriggerList(), 1, 1));
  EXPECT_EQ(Inside(m_page).GetConflictFlag(), 0);
}

TEST_F(IoSettingPage, TheGridsTipNamesThePinInItsTitleAndItsUseInItsText) {
  Open();
  CPinMappingListCtrl& grid = Inside(m_page).MappingGrid();
  struct Case {
    const char* name;
    int row, column;
    const char* title;
    const char* text;
  };
  // The title names the pin even where the text is empty, as for the free BP0.3. Column 0 has no
  // pin: its title is the bare word, without a line break, and its text is the bit number.
  const Case cases[] = {
      {"a trigger", 0, 3, "BP2.0\r\n", "Direct Trigger"},
      {"a key output", 1, 2, "BP1.1\r\n", "Keypad Output"},
      {"the bit numbers", 2, 0, "Pin", "2"},
      {"a free pin: no tip", 3, 1, "BP0.3\r\n", ""},
  };
  for (const Case& c : cases) {
    CRect cell;
    // For column 0 a list control returns the bounds of the whole row. The centre of that would
    // lie in another column, so the label rectangle is used there.
    ASSERT_TRUE(grid.GetSubItemRect(c.row, c.column, c.column == 0 ? LVIR_LABEL : LVIR_BOUNDS, cell)) << c.name;
    ui::test::hover(grid.m_hWnd, cell.CenterPoint());
    // 600 ms of virtual time let the tip's delay run out, so the tip is up when its texts are
    // read.
    msg::advance_and_pump(600);
    ASSERT_NE(grid.TipWindow(), nullptr);
    EXPECT_EQ(ui::test::tip_text(grid.TipWindow()), c.text) << c.name;
    EXPECT_EQ(ui::test::tip_title(grid.TipWindow()), c.title) << c.name;
  }
}

TEST_F(IoSettingPage, CountChangesRebuildTheListsOnTheNextTick) {
  Open();
  Choose(IDC_PINPAGE_KEY_INPUT, 3);
  EXPECT_TRUE(Inside(m_page).IsDirty());
  // Nothing is rebuilt before the timer runs.
  EXPECT_EQ(Inside(m_page).KeyNameList().GetColumnCount(), 3);
  Tick();
  EXPECT_FALSE(Inside(m_page).IsDirty());
  // Three inputs and the title column make four columns.
  EXPECT_EQ(Inside(m_page).KeyNameList().GetColumnCount(), 4);
  EXPECT_EQ(m_wizard.KestrulInfo().GetKeyMatrixInputPinNum(), 3);
  // Both counts change before one timer period, so a single rebuild has to take in the two of
  // them.
  Choose(IDC_PINPAGE_TRIGGER, 2);
  Choose(IDC_PINPAGE_OUTPUT, 2);
  Tick();
  EXPECT_EQ(Inside(m_page).TriggerList().GetItemCount(), 2);
  EXPECT_EQ(Inside(m_page).OutputList().GetItemCount(), 2);
  EXPECT_EQ(Cell(Inside(m_page).TriggerList(), 1, 0), "TG2");
  // The host hears of none of it.
  EXPECT_EQ(m_host.KestrulInfo().GetKeyMatrixInputPinNum(), 2);
  EXPECT_EQ(m_host.KestrulInfo().GetDirectTriggerNum(), 1);
}

TEST_F(IoSettingPage, ADoubledPinTurnsTheCellsRedAndNothingReachesTheHost) {
  Open();
  Choose(IDC_PINPAGE_TRIGGER, 2);
  // The second trigger row does not exist until the timer has rebuilt the list, so the pins cannot
  // be edited before this.
  Tick();
  const Written before = Snapshot(m_host.KestrulInfo());
  CSvListCtrl& triggers = Inside(m_page).TriggerList();
  ASSERT_EQ(triggers.GetItemCount(), 2);
  // BP0.3 is free in the starting layout, where the matrix takes BP0.0 and BP0.1. The conflict
  // therefore comes from the two triggers alone.
  Edit(triggers, 0, 1, "BP0.3");
  Edit(triggers, 1, 1, "BP0.3");
  EXPECT_TRUE(Inside(m_page).NeedsRefresh());
  Tick();
  EXPECT_EQ(Inside(m_page).GetConflictFlag(), 1);
  // The stored message ends in a blank, while the label below shows it without one. The two
  // comparisons differ on purpose.
  const std::string text = "BP0.3 is used by Direct Trigger. Please select another pin for Direct Trigger. ";
  EXPECT_EQ(Inside(m_page).GetCheckMessage(), text);
  EXPECT_EQ(WindowText(m_page->m_hWnd, IDC_IOSET_PIN_CHECK), "BP0.3 is used by Direct Trigger. Please select another pin for Direct Trigger.");
  COLORREF back = 0, fore = 0;
  // Row 3, column 1 is bit 3 of BP0.
  ASSERT_TRUE(Inside(m_page).MappingGrid().FindCellColor(3, 1, &back, &fore));
  EXPECT_EQ(back, RGB(192, 0, 0));
  EXPECT_EQ(fore, RGB(255, 255, 255));
  // Both triggers on the pin are coloured, not just the one entered last.
  EXPECT_TRUE(triggers.FindCellColor(0, 1, &back, &fore));
  EXPECT_TRUE(triggers.FindCellColor(1, 1, &back, &fore));
  EXPECT_EQ(Cell(Inside(m_page).MappingGrid(), 3, 1), "TG");
  EXPECT_EQ(Snapshot(m_host.KestrulInfo()), before);
  pagetest::ExpectGolden(m_page->m_hWnd, "io_setting_conflict.png");

  // The synthesizer page's store is refused with the message; the check stops at the pin dialog.
  std::string message;
  // No target is needed here, because the conflict makes the store return 0 before there is
  // something to write.
  EXPECT_EQ(m_page->StorePageSettings(nullptr, message), 0);
  EXPECT_EQ(message, "BP0.3 has been used. Please select another pin for Direct Trigger. ");
  // The check first shows the conflict box and then the pin dialog, so two answers are queued.
  // Cancelling the dialog is what makes CheckPage return 0.
  uihost::answer_message_box(IDOK);
  uihost::answer_dialog(IDCANCEL);
  EXPECT_EQ(m_page->CheckPage(), 0);
  EXPECT_EQ(Snapshot(m_host.KestrulInfo()), before);
  const std::vector<std::string> boxes = BoxesShown();
  // One box in total: CheckPage showed it, while the refused StorePageSettings gave its reason
  // through the string alone.
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].rfind("Pin Mapping Conflicted.: ", 0), 0u) << boxes[0];
}

TEST_F(IoSettingPage, CheckPageWritesTheListsIntoWizardSharedAndHost) {
  Open();
  Edit(Inside(m_page).TriggerList(), 0, 1, "BP2.3");
  Tick();
  EXPECT_EQ(Inside(m_page).GetConflictFlag(), 0) << Inside(m_page).GetCheckMessage();
  // A refresh writes the wizard's and the shared user pins, never the host's.
  EXPECT_EQ(Snapshot(m_wizard.KestrulInfo()).triggerBits, std::vector<int>{3});
  EXPECT_EQ(Snapshot(m_shared.KestrulInfo()).triggerBits, std::vector<int>{3});
  EXPECT_EQ(Snapshot(m_host.KestrulInfo()).triggerBits, std::vector<int>{0});
  // A marker put into the shared copy alone. Finding it in m_hostExt after the check shows that
  // the extend information was handed on together with the pins.
  m_sharedExt.GetOptionBytes()[1] = 0x5A;
  ASSERT_EQ(m_page->CheckPage(), 1);
  const Written host = Snapshot(m_host.KestrulInfo());
  EXPECT_EQ(host, Snapshot(m_wizard.KestrulInfo()));
  EXPECT_EQ(host.triggerPorts, std::vector<int>{2});
  EXPECT_EQ(host.triggerBits, std::vector<int>{3});
  // Moving the trigger leaves the matrix entries in their packed form, the same values SetUp
  // stored.
  EXPECT_EQ(host.keyPorts, (std::vector<int>{0x10000, 0x10000, 0x10000, 0x10000}));
  EXPECT_EQ(host.keyBits, (std::vector<int>{0x00000, 0x00001, 0x10000, 0x10001}));
  EXPECT_EQ(m_hostExt.GetOptionBytes()[1], 0x5A);
  EXPECT_TRUE(BoxesShown().empty());
}

TEST_F(IoSettingPage, AKeypadWithOneZeroSideIsRefusedWithoutTouchingTheHost) {
  Open();
  const Written before = Snapshot(m_host.KestrulInfo());
  // The same kind of marker, this time to show that a refused check and apply do not hand the
  // extend information on.
  m_sharedExt.GetOptionBytes()[1] = 0x33;
  Choose(IDC_PINPAGE_KEY_INPUT, 0);
  Tick();
  // Zero inputs against the two outputs of SetUp. One empty side leaves no key to build, which is
  // reported in place of a pin conflict.
  EXPECT_EQ(Inside(m_page).GetCheckMessage(), "Error: Keypad (In*Out) 0 * 2 is wrong. ");
  EXPECT_EQ(WindowText(m_page->m_hWnd, IDC_IOSET_PIN_CHECK), "Error: Keypad (In*Out) 0 * 2 is wrong.");
  EXPECT_EQ(m_page->CheckPage(), 0);
  // The answer is queued after CheckPage, which is expected to fail without a box; the one box
  // counted below belongs to ApplyPage.
  uihost::answer_message_box(IDOK);
  EXPECT_EQ(m_page->ApplyPage(), 0);
  const std::vector<std::string> boxes = BoxesShown();
  ASSERT_EQ(boxes.size(), 1u);
  // Here the caption carries the word Error and the text lacks the prefix that the stored message
  // has.
  EXPECT_EQ(boxes[0], "Keypad Error: Keypad (In*Out) 0 * 2 is wrong. ");
  EXPECT_EQ(Snapshot(m_host.KestrulInfo()), before);
  EXPECT_NE(m_hostExt.GetOptionBytes()[1], 0x33);
  // No dialog answer is queued. With the keypad error standing, the call returns 2, the value of
  // IDCANCEL, as if the dialog had been cancelled.
  EXPECT_EQ(m_page->ShowPinMappingDialog(), 2);
  pagetest::ExpectGolden(m_page->m_hWnd, "io_setting_keypad_error.png");
  // Corrected counts take the error off the label as well.
  Choose(IDC_PINPAGE_KEY_INPUT, 2);
  Tick();
  EXPECT_EQ(Inside(m_page).GetCheckMessage(), "");
  EXPECT_EQ(WindowText(m_page->m_hWnd, IDC_IOSET_PIN_CHECK), "");
}

TEST_F(IoSettingPage, KeyAliasesRoundTripThroughTheProjectFolder) {
  Open();
  CSvListCtrl& keys = Inside(m_page).KeyNameList();
  Edit(keys, 1, 2, "Play");
  Edit(Inside(m_page).OutputList(), 0, 0, "Led");
  // The file is there right after the edits, before a check, an apply or the closing of the page.
  ASSERT_TRUE(std::filesystem::exists(m_folder / "UserSettings.cfg"));
  m_page->DestroyWindow();
  delete m_page;
  // Cleared so that TearDown has nothing stale to delete should Open fail before it creates the
  // second page.
  m_page = nullptr;

  Open();
  // Row 1, column 2 is key (1 - 1) * 2 + (2 - 1) = 1 counted from 0, which is the index of its
  // alias. The default names count from 1, so the cell to its left reads KEY1.
  EXPECT_EQ(Inside(m_page).Aliases().Find(iopage::AliasKey(1, iopage::kAliasKey)), "Play");
  EXPECT_EQ(Cell(Inside(m_page).KeyNameList(), 1, 2), "Play");
  EXPECT_EQ(Cell(Inside(m_page).KeyNameList(), 1, 1), "KEY1");
  EXPECT_EQ(Cell(Inside(m_page).OutputList(), 0, 0), "Led");
}

TEST_F(IoSettingPage, AliasesAreKeptOnlyInFullMode) {
  Open(0);
  Edit(Inside(m_page).KeyNameList(), 1, 2, "Play");
  // The alias is missing from the page's own table as well as from the disk, so it cannot be
  // written later by another edit.
  EXPECT_TRUE(Inside(m_page).Aliases().Empty());
  EXPECT_FALSE(std::filesystem::exists(m_folder / "UserSettings.cfg"));
}

TEST_F(IoSettingPage, HintsAreShownAsTextAndCountHintsGetOnlyTheirNumbers) {
  Open();
  // The hint is set under a control name and shown for the control with the matching id. Its
  // percent signs must come out as they went in, so this text cannot be used as a format.
  m_page->SetControlHint("IDC_LIST_DIRECT_TRIGGER", "Pins %s %n %d");
  m_page->SetControlHint("IDC_EDIT_DIRECT_TRIGGER", "Triggers %d to %d, not %s");
  auto hover = [this](int id) {
    CWnd* control = m_page->GetDlgItem(id);
    NMHDR n{control->m_hWnd, static_cast<UINT_PTR>(id), NM_CONTROL_HOVER};
    m_page->SendMessage(WM_NOTIFY, reinterpret_cast<WPARAM>(control->m_hWnd), reinterpret_cast<LPARAM>(&n));
    return WindowText(m_page->m_hWnd, IDC_IOSET_HINT);
  };
  EXPECT_EQ(hover(IDC_IOSET_TRIGGERS), "Pins %s %n %d");
  // A count hint gets its range in place of the two %d, and the %s behind them stays as text.
  const std::string count = hover(IDC_IOSET_SPIN_TRIGGER);
  EXPECT_EQ(count.rfind("Triggers 0 to ", 0), 0u) << count;
  EXPECT_NE(count.find(", not %s"), std::string::npos);
  EXPECT_EQ(hover(IDC_IOSET_MAPPING_GRID), "Hint of [3199].");
  // Hovering twice writes once.
  ::SetDlgItemText(m_page->m_hWnd, IDC_IOSET_HINT, "");
  // The grid was the last control hovered, so the page does not write its hint again and the label
  // cleared above stays empty. Hovering another control in between would break this check.
  EXPECT_EQ(hover(IDC_IOSET_MAPPING_GRID), "");
}

TEST_F(IoSettingPage, TheRamChangeCallsTheHostOnce) {
  // A lambda without captures can reach a static but not a local variable. The static survives a
  // repeated run in the same process, hence the reset to 0.
  static int calls = 0;
  calls = 0;
  Open();
  // Set after Open, so the RAM report of the first timer period is not counted.
  m_page->SetModifiedCallback([](int) { ++calls; });
  // The value packs two counts, normal RAM below 1024 and working RAM above. 20 + 3 * 1024
  // therefore reads as R0 to R19 and WR0 to WR2.
  m_page->ShowAvailableRam(20 + 3 * 1024);
  EXPECT_EQ(WindowText(m_page->m_hWnd, IDC_IOSET_RAM), "Available Working RAM: WR0 ~ WR2. Available Normal RAM: R0 ~ R19. ");
  m_page->ShowAvailableRam(20 + 3 * 1024);
  EXPECT_EQ(calls, 1);
  // A working part of 1023 stands for an overflow, not for a size: the last value becomes -1 and
  // the error replaces the ranges. That is a change, so the callback runs a second time.
  m_page->ShowAvailableRam(1023 * 1024 + 4);
  EXPECT_EQ(Inside(m_page).LastRamValue(), -1);
  EXPECT_EQ(Inside(m_page).GetCheckMessage(), "Error: Library required Working RAM size overflow. ");
  EXPECT_EQ(calls, 2);
}

TEST_F(IoSettingPage, ALibraryThatOverflowsTheNormalRamIsRefusedWithItsBox) {
  // A 90-byte full-mode optional function on a chip with one small normal bank.
  m_host.KestrulInfo().SetOptionalFunctionFlag(0x40);
  m_host.KestrulInfo().SetSystemClockFrequency(8192000);
  m_shared.KestrulInfo().SetOptionalFunctionFlag(0x40);
  m_shared.KestrulInfo().SetSystemClockFrequency(8192000);
  Open(1, "K720R128");
  const std::string overflow = "Error: Library required Normal RAM size overflow. ";
  // The RAM label keeps the closing blank that the pin check label drops.
  EXPECT_EQ(WindowText(m_page->m_hWnd, IDC_IOSET_RAM), overflow);
  const Written before = Snapshot(m_host.KestrulInfo());
  m_sharedExt.GetOptionBytes()[1] = 0x66;
  uihost::answer_message_box(IDOK);
  EXPECT_EQ(m_page->ApplyPage(), 0);
  // The message brings its own "Error: " and the caption is joined in front, so the word stands
  // twice.
  EXPECT_EQ(BoxesShown(), std::vector<std::string>{"Error: " + overflow});
  EXPECT_EQ(Snapshot(m_host.KestrulInfo()), before);
  EXPECT_NE(m_hostExt.GetOptionBytes()[1], 0x66) << "the host's item waits for a passing check";
  // Unlike the keypad error, this one shows its box from CheckPage too, so a second answer is
  // needed.
  uihost::answer_message_box(IDOK);
  EXPECT_EQ(m_page->CheckPage(), 0);
  EXPECT_EQ(Snapshot(m_host.KestrulInfo()), before);
}

TEST_F(IoSettingPage, TheLumetraButtonRunsTheLightUtilityAndCopiesItsPinMap) {
  Open();
  // The utility counts two bytes of RAM for each converted pin of the map it is given.
  for (int pin : {1, 4, 9}) m_wizard.PinMap().SetPinConvert(pin, 1);
  ASSERT_TRUE(ui::test::press(m_page->m_hWnd, IDC_IOSET_LUMETRA));
  // Three converted pins at two bytes each make 6.
  EXPECT_EQ(m_wizard.PinMap().GetUsedRAMSize(), 6);
  EXPECT_EQ(m_shared.PinMap().GetUsedRAMSize(), 6);
  EXPECT_EQ(m_shared.PinMap().GetPinConvert(4), 1);
  // The press applied the page first: the host has the wizard's map as it was before the run.
  EXPECT_EQ(m_host.PinMap().GetPinConvert(9), 1);
  // A count change runs it the other way: the shared map goes to the wizard.
  m_shared.PinMap().SetPinConvert(2, 1);
  Choose(IDC_PINPAGE_TRIGGER, 2);
  EXPECT_EQ(m_shared.PinMap().GetUsedRAMSize(), 8);
  EXPECT_EQ(m_wizard.PinMap().GetUsedRAMSize(), 8);
  EXPECT_EQ(m_wizard.PinMap().GetPinConvert(2), 1);
  EXPECT_EQ(m_host.PinMap().GetPinConvert(2), 0) << "the host waits for the apply";
  EXPECT_TRUE(BoxesShown().empty());
}

TEST_F(IoSettingPage, TheSystemClockDialogGetsAndGivesBackTheOscillator) {
  struct Case {
    const char* name;
    int irReserved, clock, divided;     // before: the shared clock, bit 0x40 of the page's first option byte
    const char* divider;                // what the dialog shows ("" unchecked)
    const char* typed;                  // kHz typed as another frequency (nullptr: none)
    int button;                         // how the dialog ends
    int clockAfter, dividedAfter;
    const char* oscillator;             // start of the oscillator text ("" unchecked)
  };
  // The clock is in Hz and what is typed or shown is in kHz. With the divide bit set, the
  // oscillator runs at twice the clock: 4096000 Hz reads as 8192KHz, OSC/2.
  const Case cases[] = {
      {"a free clock takes what is typed", 0, 4096000, 1, "OSC/1", "6144", IDOK, 6144000, 0, "Oscillator Freq(Fosc)=6144KHz, OSC/1, "},
      {"a reserved IR pin holds 8192 at half", 1, 4096000, 1, "OSC/2", nullptr, IDOK, 4096000, 1, "Oscillator Freq(Fosc)=8192KHz, OSC/2, "},
      {"a held clock falls back to 4096", 1, 6144000, 0, "", nullptr, IDOK, 4096000, 0, "Oscillator Freq(Fosc)=4096KHz, OSC/1, "},
      {"cancel changes nothing", 0, 6144000, 0, "OSC/1", nullptr, IDCANCEL, 6144000, 0, ""},
  };
  Open();
  for (const Case& c : cases) {
    // This value carries the flag that an IR pin is reserved, which makes the page hold the clock.
    m_shared.KestrulInfo().SetUnsavedValue(c.irReserved);
    m_shared.KestrulInfo().SetSystemClockFrequency(c.clock);
    unsigned char& b = Inside(m_page).ExtendInfo().GetOptionBytes()[0];
    // Changes the one bit and keeps the others; b refers to the page's own byte, so the write
    // takes effect there.
    b = static_cast<unsigned char>(c.divided ? (b | 0x40) : (b & ~0x40));
    std::string shown;
    // The lambda runs inside OnSystemClock while the dialog is open, so what it captures by
    // reference is still alive.
    uihost::answer_dialog([&](HWND h) {
      shown = WindowText(h, IDC_CLOCK_DIVIDER);
      if (c.typed) {
        ui::test::press(h, IDC_CLOCK_OTHERS);
        // The loss of focus is sent by hand after the typing, so the dialog takes the frequency
        // over before the button ends it.
        ui::test::retype(::GetDlgItem(h, IDC_CLOCK_EDIT), c.typed);
        ::SendMessage(h, WM_COMMAND, MAKEWPARAM(IDC_CLOCK_EDIT, EN_KILLFOCUS), reinterpret_cast<LPARAM>(::GetDlgItem(h, IDC_CLOCK_EDIT)));
      }
      ui::test::press(h, c.button);
      return 0;
    });
    m_page->OnSystemClock();
    if (*c.divider) {
      EXPECT_EQ(shown, c.divider) << c.name;
    }
    EXPECT_EQ(m_shared.KestrulInfo().GetSystemClockFrequency(), c.clockAfter) << c.name;
    EXPECT_EQ((Inside(m_page).ExtendInfo().GetOptionBytes()[0] & 0x40) != 0, c.dividedAfter != 0) << c.name;
    if (*c.oscillator) {
      const std::string text = WindowText(m_page->m_hWnd, IDC_IOSET_OSCILLATOR);
      EXPECT_EQ(text.rfind(c.oscillator, 0), 0u) << c.name << ": " << text;
    }
  }
}

TEST_F(IoSettingPage, LoadingKeepsTheHostsIrSettingsAndTheWizardsLibraryValues) {
  // Stored before Open, because this is about what the load copies out of the host.
  m_hostExt.SetValue(kAgentIrTransmitter, 1, 0);
  m_hostExt.SetValue(kAgentIrReceiver, 1, 0);
  m_hostExt.SetValue(kAgentIrReceiverPin, 0x10002, 0);
  Open();
  struct Item {
    int item, value;
  };
  for (const Item& i : {Item{kAgentIrTransmitter, 1}, Item{kAgentIrReceiver, 1}, Item{kAgentIrReceiverPin, 0x10002}}) {
    // Starting from -1, a lookup that reports success without writing a value would still fail the
    // comparison.
    int v = -1;
    ASSERT_TRUE(Inside(m_page).ExtendInfo().GetValue(i.item, &v, 0, 0));
    EXPECT_EQ(v, i.value) << "agent item " << i.item;
  }
  // After a check the page reloads from the wizard's information, which gives the shared copy its
  // speaker switch (kept by the page too) and silence condition, and leaves the host alone.
  m_wizard.SynthLibConfig().SetSpeakerSwitch(1);
  m_wizard.SynthLibConfig().SetSilenceConditionFlag(1);
  // A value placed in the host alone; a reload that overwrote the host's library settings would
  // lose it.
  m_host.SynthLibConfig().SetMultiMidiNums(3);
  m_page->LoadFromWizardInfo();
  EXPECT_EQ(m_shared.SynthLibConfig().GetSpeakerSwitch(), 1);
  EXPECT_EQ(m_shared.SynthLibConfig().GetSilenceConditionFlag(), 1);
  EXPECT_EQ(Inside(m_page).SpeakerSwitch(), 1);
  EXPECT_EQ(m_host.SynthLibConfig().GetMultiMidiNums(), 3);
  EXPECT_EQ(m_host.SynthLibConfig().GetSpeakerSwitch(), 0);
}

TEST_F(IoSettingPage, StorePageSettingsWritesTheCountsAndDefaultDebounceTimes) {
  Open();
  // A manager of its own as target, so what is found in it was written by this store and not left
  // by SetUp or a refresh.
  C_ModuleStatInfoMgr target;
  std::string message = "untouched";
  ASSERT_EQ(m_page->StorePageSettings(&target, message), 1) << message;
  C_KestrulInfoMgr& k = target.KestrulInfo();
  EXPECT_EQ(k.GetKeyMatrixInputPinNum(), 2);
  EXPECT_EQ(k.GetKeyMatrixOutputPinNum(), 2);
  EXPECT_EQ(k.GetDirectTriggerNum(), 1);
  EXPECT_EQ(k.GetOutputPinNum(), 1);
  EXPECT_EQ(k.GetADCPinNum(), 0);
  int value = -1;
  ASSERT_NE(k.GetKeyMatrixDebounceTime(0, &value), nullptr);
  EXPECT_STREQ(k.GetKeyMatrixDebounceTime(0, &value), "40ms");
  // A missing entry is reported as null. The four keys get one default time at index 0, not one
  // each.
  EXPECT_EQ(k.GetKeyMatrixDebounceTime(1, &value), nullptr);
  ASSERT_NE(k.GetDirectTriggerDebounceTime(0, &value), nullptr);
  EXPECT_STREQ(k.GetDirectTriggerDebounceTime(0, &value), "40ms");
  // The host hears nothing of it.
  EXPECT_EQ(m_host.KestrulInfo().GetKeyMatrixDebounceTime(0, &value), nullptr);
}

TEST_F(IoSettingPage, ASpinStepChoosesTheCountAndMarksTheListsForRebuild) {
  Open();
  CWnd* spin = m_page->GetDlgItem(IDC_IOSET_SPIN_TRIGGER);
  ASSERT_NE(spin, nullptr);
  // Built by hand as an up-down control would send it before moving: position 1 and a step of 1
  // ask for 2.
  NMUPDOWN change{};
  change.hdr = {spin->m_hWnd, static_cast<UINT_PTR>(IDC_IOSET_SPIN_TRIGGER), static_cast<UINT>(UDN_DELTAPOS)};
  change.iPos = 1;
  change.iDelta = 1;
  m_page->SendMessage(WM_NOTIFY, IDC_IOSET_SPIN_TRIGGER, reinterpret_cast<LPARAM>(&change));
  EXPECT_TRUE(Inside(m_page).IsDirty());
  CComboBox* triggers = static_cast<CComboBox*>(m_page->GetDlgItem(IDC_PINPAGE_TRIGGER));
  CString chosen;
  triggers->GetLBText(triggers->GetCurSel(), chosen);
  // The combo and the edit beside the spin both have to show the new count, before the timer
  // rebuilds the list.
  EXPECT_EQ(std::string(chosen.GetString()), "2");
  EXPECT_EQ(WindowText(m_page->m_hWnd, IDC_IOSET_EDIT_TRIGGER), "2");
  Tick();
  EXPECT_EQ(Inside(m_page).TriggerList().GetItemCount(), 2);
}

TEST_F(IoSettingPage, TurningTheIrOutputOnReservesItsPinsAndHoldsTheClock) {
  Open();
  m_shared.KestrulInfo().SetUnsavedValue(0);
  m_shared.KestrulInfo().SetSystemClockFrequency(6144000);
  // SetUp wrote 0x10 here to switch the IR output off; clearing the byte switches it on.
  m_sharedExt.GetOptionBytes()[0] = 0x00;
  m_page->OnMaskOption();
  EXPECT_EQ(m_shared.KestrulInfo().GetUnsavedValue(), 1);
  EXPECT_EQ(m_shared.KestrulInfo().GetSystemClockFrequency(), 4096000);
  EXPECT_TRUE(Inside(m_page).NeedsRefresh());
  // Nothing changes a second time.
  m_shared.KestrulInfo().SetSystemClockFrequency(6144000);
  m_page->OnMaskOption();
  // The clock is pulled to 4096000 when the reservation changes, not on each call, so a value set
  // afterwards stays.
  EXPECT_EQ(m_shared.KestrulInfo().GetSystemClockFrequency(), 6144000);
}

TEST_F(IoSettingPage, TheIrCheckBoxAnswersWhetherItWasEnabled) {
  Open();
  // The first call shows the box ticked and answers 1; the second hides it and answers 0.
  EXPECT_EQ(m_page->EnableIrCheck(0, 1), 1);
  EXPECT_EQ(::IsDlgButtonChecked(m_page->m_hWnd, IDC_IOSET_CHECK_IR), BST_CHECKED);
  EXPECT_EQ(m_page->EnableIrCheck(1, 0), 0);
  EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(m_page->m_hWnd, IDC_IOSET_CHECK_IR)));
  // The mode-key and volume-meter controls stay hidden.
  for (int id : {IDC_IOSET_MODE_KEYS, IDC_IOSET_METERS, IDC_IOSET_MODE_LABEL, IDC_IOSET_METER_LABEL, IDC_IOSET_KEYPAD_ACTION})
    EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(m_page->m_hWnd, id))) << id;
  EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(m_page->m_hWnd, IDC_IOSET_KEYPAD_ACTION)));
}

TEST_F(IoSettingPage, ThePinDialogsOkGivesTheSharedCopyTheWizardsPins) {
  Open();
  // Moves the wizard's trigger to BP2.2 behind the page's back, in place of an edit in the dialog,
  // whose OK is scripted below.
  C_CUElementList<unsigned long> tp, tb;
  SetList(tp, {2});
  SetList(tb, {2});
  m_wizard.KestrulInfo().SetUserDefinedDirectTriggerInfo(&tp, &tb);
  const Written host = Snapshot(m_host.KestrulInfo());
  uihost::answer_dialog(IDOK);
  EXPECT_EQ(m_page->ShowPinMappingDialog(), IDOK);
  EXPECT_EQ(Snapshot(m_shared.KestrulInfo()).triggerBits, Snapshot(m_wizard.KestrulInfo()).triggerBits);
  // The host keeps its pins until the page applies.
  EXPECT_EQ(Snapshot(m_host.KestrulInfo()), host);
  EXPECT_EQ(Snapshot(m_host.KestrulInfo()).triggerBits, std::vector<int>{0});
  ASSERT_EQ(m_page->CheckPage(), 1) << Inside(m_page).GetCheckMessage();
  EXPECT_EQ(Snapshot(m_host.KestrulInfo()), Snapshot(m_wizard.KestrulInfo()));
}

TEST_F(IoSettingPage, AWindowSmallerThanThePageScrollsItByItsBars) {
  Open();
  const HWND page = m_page->m_hWnd;
  // Taken while the window holds the whole page, so this is the size that the scroll ranges are
  // measured against.
  CRect full;
  ::GetClientRect(page, &full);
  auto gridAt = [page] {
    CRect r;
    ::GetWindowRect(::GetDlgItem(page, IDC_IOSET_MAPPING_GRID), &r);
    POINT p{r.left, r.top};
    ::ScreenToClient(page, &p);
    return std::pair<int, int>{p.x, p.y};
  };
  const auto home = gridAt();
  // Nothing to scroll while the window holds the whole page.
  EXPECT_EQ(::GetWindowLongPtr(page, GWL_STYLE) & (WS_HSCROLL | WS_VSCROLL), 0);
  ::SetWindowPos(page, nullptr, 0, 0, 300, 200, SWP_NOZORDER | SWP_NOMOVE);
  EXPECT_EQ(::GetWindowLongPtr(page, GWL_STYLE) & (WS_HSCROLL | WS_VSCROLL), WS_HSCROLL | WS_VSCROLL);
  EXPECT_EQ(gridAt(), home) << "a resize alone moves nothing";
  SCROLLINFO si{sizeof si, SIF_ALL, 0, 0, 0, 0, 0};
  ASSERT_TRUE(::GetScrollInfo(page, SB_VERT, &si));
  // Positions start at 1, so an unscrolled page stands at 1 and the content is shifted by the
  // position minus 1.
  EXPECT_EQ(si.nMin, 1);
  EXPECT_EQ(si.nMax, full.Height());
  // Each bar takes 17 pixels from the other direction, which leaves 183 of 200 in height and 283
  // of 300 in width.
  EXPECT_EQ(si.nPage, 200u - 17u);
  // A bar's last position is its maximum less the page size plus 1, where the final row of pixels
  // comes into view.
  const int vLast = full.Height() - 183 + 1, hLast = full.Width() - 283 + 1;
  struct Case {
    const char* name;
    int bar;
    UINT code;
    int track, x, y;  // the bars' positions after the request
  };
  // The rows build on one another: each request starts where the one before left the bars, so
  // their order matters. From 40, line up gives 39, and page up stops at 1 instead of going below
  // it. For the horizontal bar the up and down codes have the values of left and right.
  const Case cases[] = {
      {"line down", SB_VERT, SB_LINEDOWN, 0, 1, 2},
      {"page down", SB_VERT, SB_PAGEDOWN, 0, 1, std::min(2 + 183, vLast)},
      {"bottom", SB_VERT, SB_BOTTOM, 0, 1, vLast},
      {"line down at the bottom", SB_VERT, SB_LINEDOWN, 0, 1, vLast},
      {"thumb track", SB_VERT, SB_THUMBTRACK, 40, 1, 40},
      {"thumb position changes nothing", SB_VERT, SB_THUMBPOSITION, 90, 1, 40},
      {"line up", SB_VERT, SB_LINEUP, 0, 1, 39},
      {"page up", SB_VERT, SB_PAGEUP, 0, 1, 1},
      {"line left at the left", SB_HORZ, SB_LINEUP, 0, 1, 1},
      {"page right", SB_HORZ, SB_PAGEDOWN, 0, std::min(1 + 283, hLast), 1},
      {"left end", SB_HORZ, SB_TOP, 0, 1, 1},
  };
  for (const Case& c : cases) {
    ui::test::scroll(page, c.bar, c.code, c.track);
    EXPECT_EQ(::GetScrollPos(page, SB_HORZ), c.x) << c.name;
    EXPECT_EQ(::GetScrollPos(page, SB_VERT), c.y) << c.name;
    // The controls move against the scroll position: at vertical position 40 the grid sits 39
    // pixels above its home.
    EXPECT_EQ(gridAt(), std::make_pair(home.first - (c.x - 1), home.second - (c.y - 1))) << c.name;
  }
  // The mouse on the bars: below the vertical thumb a page down, right of the horizontal one a page right.
  ui::test::click_bar(page, SB_VERT, 183 - 20);
  ui::test::click_bar(page, SB_HORZ, 283 - 20);
  const int x = std::min(1 + 283, hLast), y = std::min(1 + 183, vLast);
  EXPECT_EQ(::GetScrollPos(page, SB_VERT), y);
  EXPECT_EQ(gridAt(), std::make_pair(home.first - (x - 1), home.second - (y - 1)));
  pagetest::ExpectGolden(page, "io_setting_scrolled.png");
  // Given more room than it needs, the page shows from its top left again without bars.
  ::SetWindowPos(page, nullptr, 0, 0, full.Width() + 40, full.Height() + 40, SWP_NOZORDER | SWP_NOMOVE);
  EXPECT_EQ(::GetWindowLongPtr(page, GWL_STYLE) & (WS_HSCROLL | WS_VSCROLL), 0);
  EXPECT_EQ(gridAt(), home);
}

TEST_F(IoSettingPage, TheSynthesizerPagesCheckFailsWithKindTwoWhenThisPageRefuses) {
  // The real synthesizer page supplies the shared copy, checker and pin model here, in place of
  // the fixture's own objects.
  auto synth = std::make_unique<C_TFWPinSelPropertyPage720>(m_parent.m_hWnd);
  synth->Initialize("K720R224", &m_registerMap, &m_wizard, m_chip, &m_host, 0, 0);
  synth->SetFullMode(0);
  m_page = new C_TFWIOSetting720(&m_parent);
  m_page->AttachModels(synth->GetModuleStatInfo(), synth->GetPinSelectionChecker(), synth->GetPinMapping());
  ASSERT_EQ(m_page->Initialize("K720R224", &m_registerMap, &m_wizard, m_chip, &m_host, 0, 0), 1);
  m_page->SetFullMode(0);
  synth->SetIOSettingPage(m_page);
  ASSERT_TRUE(synth->CreatePage());
  ASSERT_TRUE(m_page->CreatePage(&m_parent));
  Tick();
  // The result is ignored because other parts of that page may refuse; what counts is that the
  // reason is not this page, which is kind 2.
  synth->CheckPage();
  EXPECT_NE(synth->GetErrorKind(), 2) << synth->GetErrorText();
  Choose(IDC_PINPAGE_TRIGGER, 2);
  Tick();
  Edit(Inside(m_page).TriggerList(), 0, 1, "BP0.3");
  Edit(Inside(m_page).TriggerList(), 1, 1, "BP0.3");
  Tick();
  const Written before = Snapshot(m_host.KestrulInfo());
  EXPECT_EQ(synth->CheckPage(), 0);
  EXPECT_EQ(synth->GetErrorKind(), 2);
  EXPECT_EQ(synth->GetErrorText(), "BP0.3 has been used. Please select another pin for Direct Trigger. ");
  EXPECT_EQ(Snapshot(m_host.KestrulInfo()), before);
  // The page goes before synth leaves its scope, because it points into the synthesizer page's
  // models. The link back is then cleared, so synth does not keep a pointer to the deleted page.
  m_page->DestroyWindow();
  delete m_page;
  m_page = nullptr;
  synth->SetIOSettingPage(nullptr);
}

TEST_F(IoSettingPage, ResetInTheDefaultDebounceListRestoresTheProjectsTime) {
  // The chip's own value of its second key debounce choice, and the first choice of that value.
  I_ChipPortInfo* ports = C_ChipInfoLoader::GetChipInterface3(m_chip);
  ASSERT_NE(ports, nullptr);
  const char* name = nullptr;
  const int value = ports->GetKeyDebounce(1, &name);
  ASSERT_STREQ(name, "16ms");
  std::string named;
  // Several choices can share one value, and the list shows the first of them. The expected name
  // is therefore looked up by value and need not be the 16ms that was stored.
  for (int i = 0; i < ports->GetKeyDebounceCount() && named.empty(); ++i)
    if (ports->GetKeyDebounce(i, &name) == value) named = name;
  C_CUStringList texts;
  C_CUElementList<unsigned long> values;
  texts.Add("16ms");
  values.Add(static_cast<unsigned long>(value));
  // Stored for the keys alone. The trigger row finds no time in the project and shows the default
  // of 40ms, also after its reset.
  m_host.KestrulInfo().SetKeyMatrixDebounceTimes(&texts, &values);
  Open();
  CSvListCtrl& list = Inside(m_page).DebounceList();
  EXPECT_EQ(Cell(list, 0, 1), "16ms");
  EXPECT_EQ(Cell(list, 1, 1), "40ms");
  // Reset is chosen like a time, but the page replaces the word with the time the project holds.
  Edit(list, 0, 1, "Reset");
  EXPECT_EQ(Cell(list, 0, 1), named);
  Edit(list, 1, 1, "Reset");
  EXPECT_EQ(Cell(list, 1, 1), "40ms");
}

TEST_F(IoSettingPage, TheHelpButtonCallsTheWizardWithKindEight) {
  // Static for the same reason as a callback counter: the lambda has to convert to a plain
  // function pointer and cannot capture.
  static std::vector<int> kinds;
  kinds.clear();
  Open();
  ::SendMessage(m_page->m_hWnd, WM_COMMAND, MAKEWPARAM(IDC_IOSET_HELP, BN_CLICKED), 0);
  // With no callback set, the press has to pass without a call.
  EXPECT_TRUE(kinds.empty());
  m_page->m_pNotify = [](HWND, int kind) {
    kinds.push_back(kind);
    return 0;
  };
  ::SendMessage(m_page->m_hWnd, WM_COMMAND, MAKEWPARAM(IDC_IOSET_HELP, BN_CLICKED), 0);
  EXPECT_EQ(kinds, std::vector<int>{8});
}

TEST_F(IoSettingPage, WithoutItsWindowApplyGivesTheHostOnlyTheItemAndTheLightMap) {
  m_checker.Initialize("K720R224", &m_host, m_chip);
  // CreatePage is left out, so the page has models but no window and no lists to read pins from.
  m_page = new C_TFWIOSetting720(&m_parent);
  m_page->AttachModels(&m_shared, &m_checker, &m_pins);
  ASSERT_EQ(m_page->Initialize("K720R224", &m_registerMap, &m_wizard, m_chip, &m_host, 0, 0), 1);
  const Written before = Snapshot(m_host.KestrulInfo());
  m_sharedExt.GetOptionBytes()[2] = 0x44;
  EXPECT_EQ(m_page->ApplyPage(), 1);
  EXPECT_EQ(m_hostExt.GetOptionBytes()[2], 0x44);
  // With no lists to take them from, the counts and pins in the host stay as they were although
  // the apply succeeds.
  EXPECT_EQ(Snapshot(m_host.KestrulInfo()), before);
  // Without a shared copy the page cannot be set up.
  C_TFWIOSetting720 alone(&m_parent);
  EXPECT_EQ(alone.Initialize("K720R224", &m_registerMap, &m_wizard, m_chip, &m_host, 0, 0), 0);
}

}  // namespace
