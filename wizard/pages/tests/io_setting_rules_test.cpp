// The "IO Settings" page's window-free rules: the grid's conflict rule, the texts it shows, the
// aliases in "UserSettings.cfg" and the tables built from stored pins.
#include "wizard/pages/io_setting_rules.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "base/chip_info_loader.h"
#include "base/cu_element_list.h"
#include "platform/msg/uihost.h"
#include "project/module_stat_info_mgr.h"
#include "wizard/pages/io_page_tables.h"
#include "wizard/pages/pin_aliases.h"
#include "wizard/pages/pin_mapping_dlg.h"
#include "wizard/pages/sv_list_ctrl.h"
#include "wizard/pages/tests/pages_test_support.h"

namespace {

using iopage::ListCell;

// Position in this list is the grid column, so BP2 is column 2. A port missing here, such as BP9,
// has no column at all.
const std::vector<std::string> kPorts = {"BP0", "BP1", "BP2"};

// The result is indexed codes[row][column], the row being the pin's bit and the column its port's
// index in kPorts. BP1.3 therefore lands in codes[3][1].
TEST(KeyMappingScan, PinsLandAtTheirBitUnderTheirPort) {
  iopage::ListPins pins;
  pins.keyInputs = {"BP0.0", "BP0.1"};
  // Lower case on purpose: codes[0][1] below must still read KO, so port names are matched without
  // regard to case.
  pins.keyOutputs = {"bp1.0"};
  pins.triggers = {"BP2.2"};
  pins.outputs = {"BP1.3", "BP9.1", "BP1.7"};  // a port the grid lacks and a bit beyond its rows
  // Four rows hold bits 0 to 3, which puts BP1.7 outside the grid. It and BP9.1 are skipped
  // without counting as a conflict. The empty last argument highlights no pin.
  const iopage::GridScan s = iopage::ScanKeyMapping(kPorts, 4, pins, "");
  EXPECT_FALSE(s.conflict);
  EXPECT_TRUE(s.message.empty());
  EXPECT_EQ(s.codes[0][0], "KI");
  EXPECT_EQ(s.codes[1][0], "KI");
  EXPECT_EQ(s.codes[0][1], "KO");
  EXPECT_EQ(s.codes[2][2], "TG");
  EXPECT_EQ(s.codes[3][1], "OUT");
  EXPECT_TRUE(s.redGrid.empty());
  EXPECT_TRUE(s.redLists.empty());
}

// A conflict is found while the lists are scanned in turn. The message is replaced by each new
// conflict, while the red cells of every conflict are kept.
TEST(KeyMappingScan, DoubledPinsTurnBothUsesRedWithTheLastConflictNamed) {
  struct Case {
    const char* name;
    iopage::ListPins pins;
    std::string message;
    // List id, row and column of each red cell. The vectors are compared whole, so the order
    // counts: the later use of a pin comes first, then the earlier one.
    std::vector<ListCell> red;
  };
  iopage::ListPins triggers;
  triggers.triggers = {"BP0.3", "BP0.3"};
  iopage::ListPins inputAndOutput;
  inputAndOutput.keyInputs = {"BP0.0", "BP0.2"};
  inputAndOutput.outputs = {"BP1.0", "BP0.2"};
  // Two separate conflicts: BP1.1 as key output and trigger, then BP2.0 twice as output. Only the
  // second reaches the message, but all four cells turn red.
  iopage::ListPins two;
  two.keyOutputs = {"BP1.1"};
  two.triggers = {"BP1.1"};
  two.outputs = {"BP2.0", "BP2.0"};
  // List 3180 is the key matrix, whose row 0 holds the inputs and column 0 the outputs. The second
  // key input is thus cell (0, 2) and the first key output cell (1, 0). In 3183 and 3184 the row
  // is the pin's index and column 1 holds the pin.
  const Case cases[] = {
      {"two triggers", triggers, "BP0.3 is used by Direct Trigger. Please select another pin for Direct Trigger. ",
       {{3183, 1, 1}, {3183, 0, 1}}},
      {"key input and output pin", inputAndOutput, "BP0.2 is used by Keypad Input. Please select another pin for Output Pin. ",
       {{3184, 1, 1}, {3180, 0, 2}}},
      {"last conflict named", two, "BP2.0 is used by Output Pin. Please select another pin for Output Pin. ",
       {{3183, 0, 1}, {3180, 1, 0}, {3184, 1, 1}, {3184, 0, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const iopage::GridScan s = iopage::ScanKeyMapping(kPorts, 4, c.pins, "");
    EXPECT_TRUE(s.conflict);
    EXPECT_EQ(s.message, c.message);
    EXPECT_EQ(s.redLists, c.red);
    EXPECT_FALSE(s.redGrid.empty());
  }
  const iopage::GridScan s = iopage::ScanKeyMapping(kPorts, 4, triggers, "");
  EXPECT_EQ(s.codes[3][0], "TG");
  // Both triggers sit on the same pin, so two red list cells share a single red grid cell: bit 3
  // of BP0 gives row 3, column 0.
  ASSERT_EQ(s.redGrid.size(), 1u);
  EXPECT_EQ(s.redGrid[0].row, 3);
  EXPECT_EQ(s.redGrid[0].column, 0);
}

// The highlight uses the same red lists as a conflict, so a caller has to look at the conflict
// flag to tell the two apart. BP2.1 is bit 1 of the third port, hence row 1, column 2.
TEST(KeyMappingScan, AHighlightedPinIsMarkedInTheGridAndItsList) {
  iopage::ListPins pins;
  pins.triggers = {"BP0.0", "BP2.1"};
  const iopage::GridScan s = iopage::ScanKeyMapping(kPorts, 4, pins, "bp2.1");
  EXPECT_FALSE(s.conflict);
  ASSERT_EQ(s.redGrid.size(), 1u);
  EXPECT_EQ(s.redGrid[0].row, 1);
  EXPECT_EQ(s.redGrid[0].column, 2);
  ASSERT_EQ(s.redLists.size(), 1u);
  EXPECT_EQ(s.redLists[0], (ListCell{3183, 1, 1}));
}

// The code argument works both ways: it names the kind to search on entry and receives the long
// name of the kind found. It therefore has to be set again before each call.
TEST(KeyMappingScan, SelectPinSearchesTheListsOfTheKindOnly) {
  iopage::ListPins pins;
  pins.keyOutputs = {"BP1.0", "BP1.2"};
  pins.outputs = {"BP1.2"};
  std::string code = "OUT";
  ListCell cell;
  EXPECT_TRUE(iopage::SelectPinInLists(pins, "BP1.2", code, cell));
  EXPECT_EQ(code, "Output Pin");
  EXPECT_EQ(cell, (ListCell{3184, 0, 1}));
  // With no kind given, the key outputs are searched before the output pins, so BP1.2 is found
  // there although both lists hold it.
  code = "";
  EXPECT_TRUE(iopage::SelectPinInLists(pins, "BP1.2", code, cell));
  EXPECT_EQ(code, "Keypad Output");
  // BP1.2 is the second key output. Row 0 is the header, so it stands in row 2 of column 0.
  EXPECT_EQ(cell, (ListCell{3180, 2, 0}));
  // The trigger list is empty, so the search fails and the code keeps its short form instead of
  // becoming a long name.
  code = "TG";
  EXPECT_FALSE(iopage::SelectPinInLists(pins, "BP1.2", code, cell));
  EXPECT_EQ(code, "TG");
}

TEST(KeyMappingTips, KindsAreNamedWithoutRegardToCase) {
  EXPECT_EQ(iopage::KindLongName("TG"), "Direct Trigger");
  EXPECT_EQ(iopage::KindLongName("capkey"), "Cap Sensor");
  EXPECT_EQ(iopage::KindLongName(""), "");
  // An unknown kind gives an empty name, the same answer as an empty kind, so callers cannot tell
  // them apart by the result.
  EXPECT_EQ(iopage::KindLongName("ZZ"), "");
  EXPECT_EQ(iopage::GridTipTitle("BP1", "2"), "BP1.2\r\n");
  EXPECT_EQ(iopage::PageKindNames().size(), 8u);
}

TEST(IrLabel, TransmitterAndReceiverByFlags) {
  const iopage::IrPin tx{"Tx", "BP0", 3}, rx{"Rx", "BP1", 3};
  // Starts as true so that the first call has to write false for the check to pass.
  bool active = true;
  EXPECT_EQ(iopage::FormatIrLabel(false, 0, tx, rx, active), "IR Pins: Disabled.");
  EXPECT_FALSE(active);
  // The first argument alone switches the transmitter on, even with flags of 0. In the flags, bit
  // 0 stands for the transmitter and bit 1 for the receiver, so 3 enables both.
  EXPECT_EQ(iopage::FormatIrLabel(true, 0, tx, rx, active), "IR Pins:  Tx=BP0.3,  Rx=Disabled.");
  EXPECT_TRUE(active);
  // The texts are compared exactly, spaces included: one space follows the comma after a disabled
  // transmitter, two after an enabled one.
  EXPECT_EQ(iopage::FormatIrLabel(false, 2, tx, rx, active), "IR Pins:  Tx=Disabled, Rx=BP1.3.");
  EXPECT_EQ(iopage::FormatIrLabel(false, 3, tx, rx, active), "IR Pins:  Tx=BP0.3,  Rx=BP1.3.");
  EXPECT_EQ(iopage::IrPinFlags(0x080000), 1);
  EXPECT_EQ(iopage::IrPinFlags(0x400000), 2);
  EXPECT_EQ(iopage::IrPinFlags(0x300000), 3);
  // The mask leaves 0x07FFFF, that is bits 0 to 18 all set, and none of them may produce a flag.
  EXPECT_EQ(iopage::IrPinFlags(0x0FFFFF & ~0x080000), 0);
}

// The two figures travel as one packed number, normal + 1024 * working, and the formatter splits
// it again. For 3 and 20 that is 20 + 3072 = 3092.
TEST(AvailableRam, TextsByPackedValue) {
  struct Case {
    int working, normal;
    const char* text;
    bool error;
    // The packed value as handed back, or -1 when either figure was negative.
    int shown;
  };
  // Registers count from 0, so 3 working registers read WR0 ~ WR2. One figure of zero reads
  // (None), but two zeros give an empty text and no error.
  const Case cases[] = {
      {3, 20, "Available Working RAM: WR0 ~ WR2. Available Normal RAM: R0 ~ R19. ", false, 20 + 3 * 1024},
      {0, 5, "Available Working RAM: (None). Available Normal RAM: R0 ~ R4. ", false, 5},
      {4, 0, "Available Working RAM: WR0 ~ WR3. Available Normal RAM: (None). ", false, 4 * 1024},
      {-1, 20, "Error: Library required Working RAM size overflow. ", true, -1},
      {2, -7, "Error: Library required Normal RAM size overflow. ", true, -1},
      {0, 0, "", false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const iopage::RamText r = iopage::FormatAvailableRam(iopage::PackAvailableRam(c.working, c.normal));
    EXPECT_EQ(r.text, c.text);
    EXPECT_EQ(r.error, c.error);
    EXPECT_EQ(r.shown, c.shown);
  }
  // A normal figure of 1023 or more would read as an overflow or carry into the working figure.
  const iopage::RamText big = iopage::FormatAvailableRam(iopage::PackAvailableRam(1, 1500));
  // 1500 is cut to 1022, which makes R1021 the last register shown and leaves the working figure
  // at 1.
  EXPECT_FALSE(big.error);
  EXPECT_EQ(big.text, "Available Working RAM: WR0 ~ WR0. Available Normal RAM: R0 ~ R1021. ");
}

// Placeholders are filled from left to right, the first with 0 and the second with 8. A third one
// finds no value left and stays as written, as do %s, %n, %x and a lone % at the end. Only %%
// shrinks to a single sign.
TEST(CountHints, OnlyNumberPlaceholdersAreFilled) {
  struct Case {
    const char* hint;
    const char* text;
  };
  const Case cases[] = {
      {"Key inputs from %d to %d.", "Key inputs from 0 to 8."},
      {"Range %i..%i (100%%)", "Range 0..8 (100%)"},
      {"Name %s here %n and %x", "Name %s here %n and %x"},
      {"%d %d %d", "0 8 %d"},
      {"trailing %", "trailing %"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(iopage::FillCountHint(c.hint, 0, 8), c.text) << c.hint;
  EXPECT_EQ(iopage::DefaultHint(3199, "Key Mapping"), "Hint of [3199]Key Mapping.");
  // A long name is cut to 259 characters; with the 12 of the fixed part the hint comes to 271.
  EXPECT_EQ(iopage::DefaultHint(1, std::string(400, 'a')).size(), std::string("Hint of [1].").size() + 259);
}

TEST(PageTexts, KeypadAndOscillator) {
  // The page's message carries the "Error: " prefix, the message box's text does not. A zero on
  // either side is enough to make the size wrong.
  EXPECT_EQ(iopage::KeypadPageMessage(0, 3), "Error: Keypad (In*Out) 0 * 3 is wrong. ");
  EXPECT_EQ(iopage::KeypadBoxMessage(2, 0), "Keypad (In*Out) 2 * 0 is wrong. ");
  // The frequency goes in as Hz and is shown in KHz: 8192000 / 1000 = 8192.
  EXPECT_EQ(iopage::FormatOscillatorText(8192000, true),
            "Oscillator Freq(Fosc)=8192KHz, OSC/2, to make sure the ICE/Demo board Rosc and Option same as project setting. ");
}

// A report list in a window of its own.
class AliasLists : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running at the same time out of each other's folder.
    folder = std::filesystem::temp_directory_path() / ("iopage_alias_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    // The parent must exist before the lists, which are created as its children.
    ASSERT_TRUE(parent.CreateEx(0, nullptr, "Lists", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr));
    ASSERT_TRUE(keys.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, CRect(0, 0, 290, 90), &parent, 3180));
    ASSERT_TRUE(triggers.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, CRect(0, 100, 290, 190), &parent, 3183));
    keys.SetColumns("Out\\In\tBP0.0\tBP0.1\tBP0.2");
    // The first line of the text becomes row 0 and repeats the column titles, so the keys start at
    // row 1, column 1. The trigger list below has no such row and starts at row 0.
    keys.SetContentText("Out\\In\tBP0.0\tBP0.1\tBP0.2\nBP1.0\tKey1\tKey2\tKey3\nBP1.1\tKey4\tKey5\tKey6\n", FALSE);
    triggers.SetColumns("Name\tPin");
    triggers.SetContentText("TG1\tBP2.0\nTG2\tBP2.1\n", FALSE);
  }
  // The lists go before their parent. This also runs when an assertion in SetUp fails, since
  // GoogleTest calls TearDown either way.
  void TearDown() override {
    keys.DestroyWindow();
    triggers.DestroyWindow();
    parent.DestroyWindow();
    std::filesystem::remove_all(folder);
  }
  // The script and the registry are declared ahead of the windows, so they are built first and
  // destroyed last.
  uihost::ScopedScript script;
  pagetest::ScopedRegistry registry;
  std::filesystem::path folder;
  CWnd parent;
  CSvListCtrl keys, triggers;
};

// Names go from the lists into the map, through the file into a second map, and back into lists
// that were reset in between.
TEST_F(AliasLists, NamesRoundTripThroughUserSettings) {
  ASSERT_EQ(keys.GetItemCount(), 3);
  keys.SetItemText(1, 2, "  Play ");
  keys.SetItemText(2, 3, "");
  triggers.SetItemText(1, 0, "Reset");
  triggers.SetItemText(0, 0, "");
  iopage::C_PinAliases aliases;
  aliases.StoreKeys(keys);
  aliases.StoreList(triggers, iopage::kAliasTrigger, "TG");
  // A key is addressed by its index counted along the rows from 0, with 2 as the second part for
  // keys. Row 1, column 2 is index 1, and row 2, column 3 is 1 * 3 + 2 = 5. The stored name loses
  // its outer blanks.
  EXPECT_EQ(aliases.Find(iopage::AliasKey(1, 2)), "Play");
  // A blanked key is stored under its default name, whose number is the index plus one.
  EXPECT_EQ(aliases.Find(iopage::AliasKey(5, 2)), "KEY6");
  EXPECT_EQ(aliases.Find(iopage::AliasKey(1, 5)), "Reset");
  EXPECT_EQ(aliases.Find(iopage::AliasKey(0, 5)), "");
  // A blanked trigger gets no name in the map; instead its default, the prefix TG plus its number,
  // is written back into the list.
  EXPECT_EQ(std::string(triggers.GetItemText(0, 0)), "TG1");
  aliases.Save(folder.string());

  std::ifstream file(folder / "UserSettings.cfg");
  const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("[PinAlias]"), std::string::npos);
  // The D entry is the packed alias key, 1 * 65536 + 2 = 65538, and the S entry with the same
  // number is its name.
  EXPECT_NE(text.find("Item1D=65538"), std::string::npos);
  EXPECT_NE(text.find("Item1S=Play"), std::string::npos);

  iopage::C_PinAliases loaded;
  EXPECT_TRUE(loaded.Load(folder.string()));
  EXPECT_EQ(loaded.Map(), aliases.Map());
  // Both lists return to their default texts, so the names checked below can only come from the
  // loaded map.
  keys.SetContentText("Out\\In\tBP0.0\tBP0.1\tBP0.2\nBP1.0\tKey1\tKey2\tKey3\nBP1.1\tKey4\tKey5\tKey6\n", FALSE);
  triggers.SetItemText(1, 0, "TG2");
  loaded.ApplyKeys(keys);
  loaded.ApplyList(triggers, iopage::kAliasTrigger);
  EXPECT_EQ(std::string(keys.GetItemText(1, 2)), "Play");
  // The mixed case shows that unchanged names were stored too: a key without a stored name would
  // be renumbered as KEY1.
  EXPECT_EQ(std::string(keys.GetItemText(1, 1)), "Key1");
  EXPECT_EQ(std::string(keys.GetItemText(2, 3)), "KEY6");
  EXPECT_EQ(std::string(triggers.GetItemText(1, 0)), "Reset");
}

TEST_F(AliasLists, AMissingFileLeavesTheMapEmpty) {
  iopage::C_PinAliases aliases;
  EXPECT_FALSE(aliases.Load((folder / "none").string()));
  // Saving an empty map creates no file.
  aliases.Save(folder.string());
  EXPECT_FALSE(std::filesystem::exists(folder / "UserSettings.cfg"));
  // Keys without names are numbered when applied.
  aliases.ApplyKeys(keys);
  // Row 2, column 1 is the fourth key, and the default in capitals replaces the Key4 that SetUp
  // wrote.
  EXPECT_EQ(std::string(keys.GetItemText(2, 1)), "KEY4");
}

TEST_F(AliasLists, AGarbledFileGivesTheEntriesUpToTheFirstGap) {
  // The temporary stream is destroyed at the end of the statement, which closes the file before
  // Load reads it. Item2D stands under another section and does not fill the gap in [PinAlias], so
  // Item3D is not reached. Load still returns true.
  std::ofstream(folder / "UserSettings.cfg") << "[PinAlias]\nItem0D=5\nItem0S=Go\nItem1D=x7\nItem1S=\nItem3D=6\n"
                                                "[Other]\nItem2D=1\n";
  iopage::C_PinAliases aliases;
  EXPECT_TRUE(aliases.Load(folder.string()));
  EXPECT_EQ(aliases.Find(5), "Go");
  EXPECT_EQ(aliases.Map().count(6), 0u);
}

// Appends to what the list already holds, so each list below is filled just once.
void SetList(C_CUElementList<unsigned long>& l, std::initializer_list<unsigned long> v) {
  for (unsigned long x : v) l.Add(x);
}

// Pins stored as numbers in the wizard's info are turned into the page's tab-separated texts. The
// page must be initialized with the chip and register map before the tables are prepared from it.
TEST(IoPageTables, ListTextsComeFromTheStoredPins) {
  uihost::ScopedScript script;
  C_ChipInfoLoader loader;
  I_ChipObject* chip = loader.GetService()->GetChip("K720R224");
  ASSERT_NE(chip, nullptr);
  std::map<std::string, int> registerMap{{"BP0", 0x00000010}, {"BP1", 0x00010011}, {"BP2", 0x00020012}};
  C_ModuleStatInfoMgr host, wizard;
  C_KestrulInfoMgr& k = wizard.KestrulInfo();
  k.SetKeyMatrixInputPinNum(2);
  k.SetKeyMatrixOutputPinNum(1);
  k.SetDirectTriggerNum(2);
  k.SetOutputPinNum(2);
  C_CUElementList<unsigned long> keys, ports, bits, tp, tb, of, op, ob;
  SetList(keys, {1, 2});
  // Each key packs its output in the high half and its input in the low half. Port 0x10000 with
  // bit 0x20001 means output BP1.2 and input BP0.1, which is the second key.
  SetList(ports, {0x10000, 0x10000});
  SetList(bits, {0x20000, 0x20001});
  k.SetUserDefinedKeyMatrixInfo(&keys, &ports, &bits);
  // Ports and bits pair up by position: port 2 with bit 1 gives BP2.1 for TG1. The refused BP1.0
  // leaves the TG2 row in place with an empty pin.
  SetList(tp, {2, 1});  // BP1.0 is no trigger pin of this chip
  SetList(tb, {1, 0});
  k.SetUserDefinedDirectTriggerInfo(&tp, &tb);
  // The rows come out as BP1.3 and BP1.2 from the port and bit lists; the row whose entry here is
  // 1 ends in 0, and the other in 1.
  SetList(of, {1, 0});
  SetList(op, {1, 1});
  SetList(ob, {3, 2});
  k.SetUserDefinedOutputPinInfoWithKeyOrder(&of, &op, &ob);

  C_TFWPinMappingPropertyPage720 page;
  ASSERT_EQ(page.Initialize("K720R224", &registerMap, &wizard, chip, &host, 1, 0), 1);
  IoPageTables t;
  PrepareIoPageTables(page, registerMap, &wizard.KestrulInfo(), t);
  // The header line ends with a tab after the last input, the key rows do not.
  EXPECT_EQ(t.keyText, "Out\\In\tBP0.0\tBP0.1\t\nBP1.2\tKEY1\tKEY2\n");
  EXPECT_EQ(t.keyCopy, t.keyText);
  EXPECT_EQ(t.triggerText, "TG1\tBP2.1\nTG2\t\n");
  EXPECT_EQ(t.outputText, "OUT1\tBP1.3\t0\nOUT2\tBP1.2\t1\n");
  EXPECT_EQ(t.initValueChoices, (std::vector<std::string>{"0", "1"}));
  // BP3 is listed although the register map above names only three ports.
  EXPECT_EQ(t.portNames, (std::vector<std::string>{"BP0", "BP1", "BP2", "BP3"}));
  EXPECT_EQ(t.pinCount, 4);
  EXPECT_EQ(t.triggerChoices.size(), 8u);

  std::vector<std::string> all;
  const int count = CollectAllChipPins("K720R224", chip, all);
  EXPECT_EQ(count, static_cast<int>(all.size()));
  EXPECT_EQ(count, 12);
  EXPECT_TRUE(std::is_sorted(all.begin(), all.end()));
  EXPECT_NE(std::find(all.begin(), all.end(), "BP2.3"), all.end());
  // A pin appears once in the collected list, however many uses the chip has for it.
  EXPECT_EQ(std::count(all.begin(), all.end(), "BP0.3"), 1);
  chip->Release();
}

}  // namespace
