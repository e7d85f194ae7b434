// Option pages 1, 2, 4 and 5: label, edit style, value and active flag of every item, their
// choices and what edited text changes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/msg/msg.h"
#include "project/tests/options/option_builder_helpers.h"

namespace {

// Expected state of one item. An item that does not apply is written with empty texts, style 0 and
// active 0, like 703 or 717, but an inactive item may also keep its label and value, as 254 does.
struct Row {
  int page, item;
  const char* label;
  int style;
  const char* value;
  int active;
};

// Reads the rows in order and compares each field with EXPECT, so one run lists every wrong row
// together with its setting, page and item. Reading is not free of effects: showing 1/7 or 2/305
// can correct the script, so the state after this call may differ from the one before.
void ExpectRows(C_OptionTestBuilder& b, const std::vector<Row>& rows, const char* setting) {
  for (const Row& r : rows) {
    C_OptionTestBuilder::Item it = b.Get(r.page, r.item);
    std::string where = std::string(setting) + " page " + std::to_string(r.page) + " item " + std::to_string(r.item);
    EXPECT_EQ(it.label, r.label) << where;
    EXPECT_EQ(it.style, r.style) << where;
    EXPECT_EQ(it.value, r.value) << where;
    EXPECT_EQ(it.active, r.active) << where;
  }
}

// Gives the project a path and folders. Page 1 derives further texts from the path: the name
// Demo.kbp and the output Demo.bin. The two folders come back joined by a comma in item 201.
void ScriptProject(C_OptionTestBuilder& b) {
  b.project.projectFile = "C:\\Work\\Demo.kbp";
  b.project.includeFolders = {"inc1", "inc2"};
}

TEST(OptionPages, GeneralBuildSpeechAndScriptPagesOfAK720Chip) {
  C_OptionTestBuilder b;
  ScriptProject(b);
  // Default state of a K720A chip without MIDI. Section headings have style 1, with a single blank
  // as value on page 2 and an empty value on pages 4 and 5. Item 303 stays inactive until 302 is
  // checked, and 631 shows its pin although the transmitter is off.
  ExpectRows(b,
             {{1, 0, "Project Name", 0, "Demo.kbp", 1},
              {1, 1, "Project File", 0, "C:\\Work\\Demo.kbp", 1},
              {1, 2, "Project Output", 12, "Demo.bin", 1},
              {1, 3, "Chip Item", 8, "K720A050", 1},
              {1, 4, "Oscillator Clock (OSC)", 2, "4096 KHz", 1},
              {1, 5, "System Clock", 0, "OSC/1", 1},
              {1, 6, "Ring Resistor", 0, "300K +/-3% ohm", 1},
              {1, 7, "Audio Output", 2, "PWM", 1},
              {1, 8, "Speech Channel", 0, "1", 1},
              {1, 9, "MIDI Channel", 2, "None", 1},
              {2, 200, "Include", 1, " ", 1},
              {2, 201, "Path Folders", 11, "inc1,inc2", 1},
              {2, 250, "Compiler", 1, " ", 1},
              {2, 251, "Max Error", 4, "100", 1},
              {2, 252, "Max Warning", 4, "100", 1},
              {2, 253, "Preprocessor Definitions", 10, "", 1},
              {2, 254, "List File", 7, "Checked", 0},
              {2, 255, "Cross-reference Table", 7, "UnChecked", 1},
              {2, 300, "Linker", 1, " ", 1},
              {2, 301, "K720AM Multi-Code", 7, "UnChecked", 1},
              {2, 302, "Generate Map File", 7, "UnChecked", 1},
              {2, 303, "Global Symbols Cross-reference Table", 7, "UnChecked", 0},
              {2, 304, "Link Other Modules", 9, "", 1},
              {2, 305, "Synthesis Library", 0, "C:\\Lib\\K720A050.lic", 1},
              {4, 700, "Speech", 1, "", 1},
              {4, 701, "Play Backwards", 7, "UnChecked", 1},
              {4, 702, "Channel1 supported format:", 0, ".20M,.20P", 1},
              {4, 703, "", 0, "", 0},
              {4, 710, "Volume", 0, "Enable Adjustment", 1},
              {4, 711, "Silence Condition", 0, "PCM:0,Duration:10", 1},
              {4, 712, "Global SR", 7, "UnChecked", 1},
              {4, 713, "Global Volume", 7, "UnChecked", 1},
              {4, 717, "", 0, "", 0},
              {4, 735, "", 0, "", 0},
              {5, 600, "General", 1, "", 1},
              {5, 602, "LMT Pin Control", 7, "UnChecked", 1},
              {5, 603, "LMT Event Control", 7, "UnChecked", 1},
              {5, 612, "Kestrul", 1, "", 1},
              {5, 614, "User Timer", 7, "UnChecked", 1},
              {5, 615, "Sleep Timer", 7, "UnChecked", 1},
              {5, 616, "Share Timer", 7, "UnChecked", 1},
              {5, 618, "Delay", 7, "UnChecked", 1},
              {5, 619, "Random", 7, "UnChecked", 1},
              {5, 624, "", 0, "", 0},
              {5, 629, "IR Parameters Setting", 1, "", 1},
              {5, 630, "IR Transmitter", 7, "UnChecked", 1},
              {5, 631, "Transmitter Pin", 0, "BP0.3", 0}},
             "K720A050");
  // The browse kind and the note have no column in Row, so these two items are read again on their
  // own.
  C_OptionTestBuilder::Item output = b.Get(1, 2);
  EXPECT_EQ(output.browseKind, 8);
  C_OptionTestBuilder::Item volume = b.Get(4, 710);
  EXPECT_EQ(volume.noteFlag, 1);
  EXPECT_EQ(volume.note, "Volume Adjustment");
}

TEST(OptionPages, MidiItemsOfAMidiChip) {
  C_OptionTestBuilder b;
  b.midiOverride = 1;
  b.Script()->SetOptionalFunctionFlag(0x100);
  // File index 1 appears in item 736, because the envelope rows start at 735 with index 0 and end
  // at 750 with index 15.
  b.extend.SetEvpFile(1, "tone.evx");
  // The counterpart of the default table: items 717 and 735, blank there, now have contents, and
  // the MIDI channel reads Dual-Tone. Change Tempo is checked because of flag 0x100 set above.
  ExpectRows(b,
             {{1, 9, "MIDI Channel", 2, "Dual-Tone", 1},
              {4, 717, "MIDI", 1, "", 1},
              {4, 718, "Middle-C", 2, "C3", 1},
              {4, 720, "Change Tempo", 7, "Checked", 1},
              {4, 721, "Global Tempo", 7, "UnChecked", 1},
              {4, 722, "Global Instrument", 7, "UnChecked", 1},
              {4, 723, "External MIDI Note", 7, "UnChecked", 1},
              {4, 724, "MIDI Channel", 0, "1~16", 1},
              {4, 734, "Envelop", 1, "", 1},
              {4, 735, "0", 6, "", 1},
              {4, 736, "1", 6, "tone.evx", 1},
              {4, 750, "15", 6, "", 1}},
             "MIDI");
  EXPECT_EQ(b.Choices(4, 718), (std::vector<std::string>{"C3", "C4"}));
  // For a file item the choice list holds one file dialog filter: the shown text, the patterns
  // after a bar, and a double bar as the end.
  EXPECT_EQ(b.Choices(4, 740), std::vector<std::string>{"Envelop Files (*.evp;*.evx)|*.evp;*.evx||"});
  ASSERT_EQ(b.Set(4, 718, "C4"), 1);
  // The script keeps a number and not the text: C4 is stored as 1.
  EXPECT_EQ(b.extend.GetMiddleCOctave(), 1);
  EXPECT_EQ(b.Get(4, 718).value, "C4");
  EXPECT_EQ(b.Set(4, 736, "TONE.EVX"), 0) << "a name differing only in case changes nothing";
  ASSERT_EQ(b.Set(4, 736, "other.evx"), 1);
  EXPECT_STREQ(b.extend.GetEvpFile(1), "other.evx");
}

TEST(OptionPages, K720CChipsAndOtherProjectTypes) {
  C_OptionTestBuilder b;
  b.project.chipItem = "K720C001";
  // Type 1 is DAC. It is set on a chip that offers only PWM, so the table expects PWM, and reading
  // row 1/7 writes 0 back to the script. The check of the speaker type therefore has to follow
  // ExpectRows.
  b.Script()->SetSpeakerTypeValue(1);
  ExpectRows(b,
             {{1, 5, "System Clock", 0, "OSC/1", 0},
              {1, 6, "Ring Resistor", 0, "300K +/-3% ohm", 0},
              {1, 7, "Audio Output", 0, "PWM", 1},
              {1, 9, "MIDI Channel", 0, "None", 0},
              {4, 701, "Play Backwards", 7, "UnChecked", 0},
              {4, 702, "Channel1 supported format:", 0, ".20M", 1},
              {4, 710, "Volume", 0, "Enable Adjustment", 0},
              {4, 713, "Global Volume", 7, "UnChecked", 0},
              {5, 619, "Random", 7, "UnChecked", 0},
              {5, 629, "IR Parameters Setting", 1, "", 0},
              {5, 630, "IR Transmitter", 7, "UnChecked", 0}},
             "K720C");
  EXPECT_EQ(b.Script()->GetSpeakerTypeValue(), 0) << "a PWM-only chip forces the speaker type";

  C_OptionTestBuilder k720b;
  // Written in lower case to show that the chip family is recognised without regard to case.
  k720b.project.chipItem = "k720b200";
  ExpectRows(k720b, {{1, 9, "MIDI Channel", 0, "None", 0}}, "k720b");

  C_OptionTestBuilder plain;
  // Only the items from the Kestrul heading onward become inactive for this project type; the LMT
  // controls above it stay usable.
  plain.project.projectType = 1;
  ExpectRows(plain,
             {{5, 600, "General", 1, "", 1},
              {5, 602, "LMT Pin Control", 7, "UnChecked", 1},
              {5, 612, "Kestrul", 1, "", 0},
              {5, 614, "User Timer", 7, "UnChecked", 0},
              {5, 619, "Random", 7, "UnChecked", 0},
              {5, 629, "IR Parameters Setting", 1, "", 0}},
             "not a script project");
}

TEST(OptionPages, ChoicesOfPagesOneAndTwo) {
  C_OptionTestBuilder b;
  // Starts at a value that is neither of the expected answers, so a result that is never written
  // would be noticed.
  int result = -1;
  EXPECT_EQ(b.Choices(1, 3, 0, &result), (std::vector<std::string>{"K720A050", "K720A100", "K720B200", "Q720H001"}));
  EXPECT_EQ(result, 1);
  // Without chip names from the service there is nothing to choose, and the answer changes from 1
  // to 0.
  b.service.chipItems.clear();
  b.Choices(1, 3, 0, &result);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(b.Choices(1, 7), (std::vector<std::string>{"DAC", "PWM"}));
  EXPECT_EQ(b.Choices(1, 8), (std::vector<std::string>{"None", "1"}));
  EXPECT_EQ(b.Choices(1, 9), (std::vector<std::string>{"Dual-Tone", "None"}));
  b.project.chipItem = "Q720H001";
  EXPECT_EQ(b.Choices(1, 9), std::vector<std::string>{"None"});
  EXPECT_EQ(b.Choices(2, 304), std::vector<std::string>{"Module Files (*.lic;*.oc)|*.lic;*.oc||"});
  EXPECT_EQ(b.Choices(2, 305), std::vector<std::string>{"Synthesis Library (*.lic)|*.lic||"});
  // Item 201 is edited as text and offers no choices, hence 0 as for the empty chip list.
  b.Choices(2, 201, 0, &result);
  EXPECT_EQ(result, 0);
}

TEST(OptionPages, LimitsTakeOnlyNumbersFromOneToAThousand) {
  struct Limit {
    int item;
    const char* name;
    // A pointer to member lets one loop preset and check either limit without a copy of the test
    // for each.
    int C_HostOptionProject::*field;
  } limits[] = {{251, "Max Error", &C_HostOptionProject::maxErrors},
                {252, "Max Warning", &C_HostOptionProject::maxWarnings}};
  // The edits run in this order on one project, so stored is the value after that step: 50
  // survives all refusals, then becomes 1, then 1000. Blanks around a number are accepted, letters
  // behind it are not.
  struct Edit {
    const char* text;
    int result;
    int stored;
  } edits[] = {{"abc", 0, 50}, {"0", 0, 50}, {"1001", 0, 50}, {"-3", 0, 50}, {"12x", 0, 50}, {"", 0, 50},
               {"50", 0, 50},  {"1", 1, 1},  {" 1000 ", 1, 1000}};
  for (const auto& l : limits) {
    C_OptionTestBuilder b;
    // Preset to 50 so that the edit "50" is valid but changes nothing; it answers 0 like the
    // refused texts.
    b.project.*l.field = 50;
    b.ClearMessages();
    for (const auto& e : edits) {
      EXPECT_EQ(b.Set(2, l.item, e.text), e.result) << l.name << " '" << e.text << "'";
      EXPECT_EQ(b.project.*l.field, e.stored) << l.name << " '" << e.text << "'";
    }
    // Every refused text is reported once; the range of the item stays 1..1000.
    std::vector<std::string> r = b.Records();
    // Seven edits answer 0 but only six are reported, because "50" is in range and merely
    // unchanged. The order of the records is that of the edits, so r[2] belongs to "1001".
    ASSERT_EQ(r.size(), 6u) << l.name;
    EXPECT_EQ(r[0], std::string("3: Error: ") + l.name + " 'abc' is out of range (1 ~ 1000).");
    EXPECT_EQ(r[2], std::string("3: Error: ") + l.name + " '1001' is out of range (1 ~ 1000).");
    tagOptionItemInfo key = {};
    key.page = 2;
    key.item = l.item;
    int low = 0, high = 0, value = 0;
    ASSERT_EQ(b.manager->GetItemRange(&key, &low, &high, &value), 1);
    EXPECT_EQ(low, 1);
    EXPECT_EQ(high, 1000);
    EXPECT_EQ(value, 1000);
  }
}

TEST(OptionPages, BuildPageEdits) {
  C_OptionTestBuilder b;
  ASSERT_EQ(b.Set(2, 253, "A;B"), 1);
  C_CUStringList& asm_ = b.options.m_asmDefines;
  // Two defines were there before, D1 being the first, and the edit appends A and B: 2 + 2 = 4.
  // Only the new ones go to m_pendingDefines, and item 253 shows just those.
  ASSERT_EQ(asm_.GetCount(), 4);
  EXPECT_STREQ(asm_.GetAt(0), "D1");
  EXPECT_STREQ(asm_.GetAt(3), "B");
  ASSERT_EQ(b.options.m_pendingDefines.GetCount(), 2);
  EXPECT_STREQ(b.options.m_pendingDefines.GetAt(0), "A");
  EXPECT_EQ(b.Get(2, 253).value, "A,B");

  // Both semicolon and comma separate entries, and the blanks around y are dropped. The same kind
  // of text is shown again joined by commas.
  ASSERT_EQ(b.Set(2, 201, "x; y ,z"), 1);
  EXPECT_EQ(b.project.includeFolders, (std::vector<std::string>{"x", "y", "z"}));
  ASSERT_EQ(b.Set(2, 304, "m1.oc;m2.lic"), 1);
  EXPECT_EQ(b.Get(2, 304).value, "m1.oc,m2.lic");
  // The list file is always made: its box stays checked.
  EXPECT_EQ(b.Set(2, 254, "UnChecked"), 0);
  EXPECT_EQ(b.Get(2, 254).value, "Checked");

  b.OpenDialog();
  b.ClearMessages();
  // Turning the map file on makes item 303 available, which is why page 2 is refreshed although
  // the edit was made on it.
  ASSERT_EQ(b.Set(2, 302, "Checked"), 1);
  msg::pump_messages();
  EXPECT_EQ(b.optionWindow.NoticesOf(kNotifyRefreshPage), std::vector<LPARAM>{2});
  EXPECT_EQ(b.Get(2, 303).active, 1);
  ASSERT_EQ(b.Set(2, 303, "Checked"), 1);
  EXPECT_EQ(b.options.m_bLnkMapFileWithRefTable, 1);

  // The same path in lower case: library paths are compared without regard to case, so the next
  // edit counts as no change.
  b.options.m_lnkSynthLibFile.Assign("c:\\lib\\k720a050.lic");
  EXPECT_EQ(b.Set(2, 305, "C:\\Lib\\K720A050.lic"), 0);
  // Accepted even though the library does not belong to the chip; it lasts only until the item is
  // shown again.
  ASSERT_EQ(b.Set(2, 305, "D:\\x.lic"), 1);
  // Showing item 305 puts the chip's library back and reports it.
  b.ClearMessages();
  EXPECT_EQ(b.Get(2, 305).value, "C:\\Lib\\K720A050.lic");
  EXPECT_STREQ(b.Script()->GetSynthesisLibrary(), "K720A050.lic");
  EXPECT_EQ(b.Records(),
            std::vector<std::string>{"20:  - Auto adjust 'Synthesis Library' from 'D:\\x.lic' to 'C:\\Lib\\K720A050.lic'"});
}

TEST(OptionPages, MultiCodeOnlyForChipsThatAllowIt) {
  // The family alone does not decide: K720A050 allows multi-code while K720A151 does not. One
  // entry is in lower case because the chip name is matched in any case.
  struct Case {
    const char* chip;
    int active;
  } cases[] = {{"K720A050", 1}, {"K720A151", 0}, {"k720b340", 0}, {"K720C001", 0}, {"Q720L010", 0}, {"Q720H001", 0}};
  for (const auto& c : cases) {
    C_OptionTestBuilder b;
    b.project.chipItem = c.chip;
    EXPECT_EQ(b.Get(2, 301).active, c.active) << c.chip;
  }
}

TEST(OptionPages, ChangeTempoOffTakesGlobalTempoAlong) {
  C_OptionTestBuilder b;
  b.midiOverride = 1;
  // 0x80 is Global Instrument. It is set as a bystander that must survive when Change Tempo clears
  // 0x100 and its dependent 0x200; unchecking item 722 at the end then brings the flags to 0.
  b.Script()->SetOptionalFunctionFlag(0x100 | 0x200 | 0x80);
  b.OpenDialog();
  b.ClearMessages();
  ASSERT_EQ(b.Set(4, 720, "UnChecked"), 1);
  EXPECT_EQ(b.Script()->GetOptionalFunctionFlag(), 0x80);
  EXPECT_EQ(b.Records(), (std::vector<std::string>{"21: Modify 'Change Tempo' from 'Enable' to 'Disable'",
                                                   "21:  - Auto adjust 'Global Tempo' from 'Enable' to 'Disable'"}));
  EXPECT_EQ(b.optionWindow.NoticesOf(kNotifyRefreshPage), std::vector<LPARAM>{4});
  EXPECT_EQ(b.Set(4, 720, "UnChecked"), 0);
  ASSERT_EQ(b.Set(4, 722, "UnChecked"), 1);
  EXPECT_EQ(b.Script()->GetOptionalFunctionFlag(), 0);
}

TEST(OptionPages, PlayBackwardsAddsThePcrFormatAndItsLibrary) {
  C_OptionTestBuilder b;
  // Channel 0 gets formats 5 and 38. The 38 matters: the PCR format, 49, is inserted in front of
  // it, giving 5, 49, 38.
  b.Synth()->AddSpeechFormat(0, static_cast<E_ResType>(5));
  b.Synth()->AddSpeechFormat(0, static_cast<E_ResType>(38));
  // Gives the adjustment a starting name; the report below states it as the old library.
  b.Script()->SetSynthesisLibrary("K720A050.lic");
  b.OpenDialog();
  b.ClearMessages();
  // Reads the channel's list anew on each call, so the same lambda serves for the state after
  // every edit.
  auto formats = [&b]() {
    std::vector<int> out;
    I_CUElementList<E_ResType>* list = b.Synth()->GetSpeechFormats(0);
    for (int i = 0; i < list->GetCount(); ++i) {
      E_ResType f{};
      list->GetAt(i, &f);
      out.push_back(static_cast<int>(f));
    }
    return out;
  };
  ASSERT_EQ(b.Set(4, 701, "Checked"), 1);
  EXPECT_EQ(formats(), (std::vector<int>{5, 49, 38}));
  EXPECT_EQ(b.Get(4, 702).value, ".20M,.20P,.20R");
  EXPECT_STREQ(b.Script()->GetSynthesisLibrary(), "K720A050_PB.lic");
  // The script keeps the bare file name while the link options hold the full path. Both must
  // change together.
  EXPECT_STREQ(b.options.m_lnkSynthLibFile.GetString(), "C:\\Lib\\K720A050_PB.lic");
  EXPECT_EQ(b.Records(),
            (std::vector<std::string>{"21: Modify 'Play Backwards' from 'Disable' to 'Enable'",
                                      "21:  - Auto adjust 'Synthesis Library' from 'K720A050.lic' to 'K720A050_PB.lic'"}));
  // Page 2 shows the library in item 305 and page 4 shows the formats in item 702, so one edit
  // makes both out of date.
  EXPECT_EQ(b.optionWindow.NoticesOf(kNotifyRefreshPage), (std::vector<LPARAM>{2, 4}));
  ASSERT_EQ(b.Set(4, 701, "UnChecked"), 1);
  EXPECT_EQ(formats(), (std::vector<int>{5, 38}));
  // Without a format 2 or 38 the PCR format goes to the end.
  b.Synth()->ClearSpeechFormats(0);
  b.Synth()->AddSpeechFormat(0, static_cast<E_ResType>(7));
  ASSERT_EQ(b.Set(4, 701, "Checked"), 1);
  EXPECT_EQ(formats(), (std::vector<int>{7, 49}));
}

TEST(OptionPages, ScriptFunctionFlags) {
  C_OptionTestBuilder b;
  b.OpenDialog();
  // Each item owns exactly one bit. The loop starts from 0 and compares the whole flag word, so
  // touching a neighbouring bit would fail as well.
  struct Flag {
    int item, bit;
  } flags[] = {{602, 0x800}, {603, 0x400}, {614, 0x1}, {615, 0x2}, {616, 0x4000}, {618, 0x4}, {619, 0x8}, {624, 0x1000}};
  for (const auto& f : flags) {
    b.Script()->SetOptionalFunctionFlag(0);
    ASSERT_EQ(b.Set(5, f.item, "Checked"), 1) << f.item;
    EXPECT_EQ(b.Script()->GetOptionalFunctionFlag(), f.bit) << f.item;
    EXPECT_EQ(b.Set(5, f.item, "Checked"), 0) << f.item;
    // Only the text "Checked" turns an item on; other text such as this one turns it off.
    ASSERT_EQ(b.Set(5, f.item, "anything"), 1) << f.item;
    EXPECT_EQ(b.Script()->GetOptionalFunctionFlag(), 0) << f.item;
  }
  b.ClearMessages();
  // A real change again, because the loop ended with this bit cleared. Without a change there
  // would be no refresh of page 5 to observe.
  b.Set(5, 624, "Checked");
  msg::pump_messages();
  EXPECT_EQ(b.optionWindow.NoticesOf(kNotifyRefreshPage), std::vector<LPARAM>{5});
  // The IR items go to the IR options.
  ASSERT_EQ(b.Set(5, 632, "Checked"), 1);
  EXPECT_TRUE(b.manager->GetIROptions().IsReceiverOn());
  C_OptionTestBuilder::Item pin = b.Get(5, 633);
  EXPECT_EQ(pin.value, "BP1.3");
  EXPECT_EQ(pin.active, 1);
  C_OptionTestBuilder::Item sampling = b.Get(5, 634);
  EXPECT_EQ(sampling.note, "IR (Tx/Rx)");
}

TEST(OptionPages, AudioOutput) {
  C_OptionTestBuilder b;
  b.OpenDialog();
  b.ClearMessages();
  ASSERT_EQ(b.Set(1, 7, "DAC"), 1);
  // DAC is stored as 1 and PWM as 0.
  EXPECT_EQ(b.Script()->GetSpeakerTypeValue(), 1);
  EXPECT_EQ(b.Get(1, 7).value, "DAC");
  EXPECT_EQ(b.Get(4, 710).active, 0) << "volume adjustment only for PWM";
  EXPECT_EQ(b.Set(1, 7, "dac"), 0);
  ASSERT_EQ(b.Set(1, 7, "pwm"), 1);
  msg::pump_messages();
  // Two accepted changes give two refreshes of page 4, whose volume items depend on the output;
  // the edit "dac" in between changed nothing and sent none.
  EXPECT_EQ(b.optionWindow.NoticesOf(kNotifyRefreshPage), (std::vector<LPARAM>{4, 4}));
  // A value that is neither DAC nor PWM is shown as Unknown on this chip.
  b.Script()->SetSpeakerTypeValue(5);
  EXPECT_EQ(b.Get(1, 7).value, "Unknown");

  C_OptionTestBuilder q;
  q.project.chipItem = "Q720L010";
  // This chip offers PWM only, so merely reading the item puts the type back to 0 and reports it.
  // As no user edit started the adjustment, its line stands without a heading.
  q.Script()->SetSpeakerTypeValue(1);
  q.ClearMessages();
  EXPECT_EQ(q.Get(1, 7).value, "PWM");
  EXPECT_EQ(q.Script()->GetSpeakerTypeValue(), 0);
  EXPECT_EQ(q.Records(), std::vector<std::string>{"20:  - Auto adjust 'Audio Output' from 'DAC' to 'PWM'"});
}

TEST(OptionPages, ChipChange) {
  C_OptionTestBuilder b;
  // The old library must be named, since the chip change replaces it and reports both names as a
  // detail under the chip's heading.
  b.Script()->SetSynthesisLibrary("K720A050.lic");
  b.ClearMessages();
  EXPECT_EQ(b.Set(1, 3, "k720a050"), 0) << "the same chip in another case";
  ASSERT_EQ(b.Set(1, 3, "Q720H001"), 1);
  EXPECT_EQ(b.project.chipItem, "Q720H001");
  // The service is told the name of the chip being left, not of the new one.
  EXPECT_EQ(b.service.notices, std::vector<std::string>{"K720A050, 7"});
  EXPECT_STREQ(b.Script()->GetSynthesisLibrary(), "Q720H001.lic");
  EXPECT_EQ(b.Records(),
            (std::vector<std::string>{"21: Modify 'Chip Item' from 'K720A050' to 'Q720H001'",
                                      "21:  - Auto adjust 'Synthesis Library' from 'K720A050.lic' to 'Q720H001.lic'"}));
  // No option dialog: every page and the chip notice go to the builder's host window.
  std::vector<WPARAM> notices = b.HostNotices();
  // Guards the three index reads below. Their order matters: the page refresh comes before the
  // chip notice, and the general change notice follows both.
  ASSERT_GE(notices.size(), 3u);
  EXPECT_EQ(notices[0], kNotifyRefreshPage);
  EXPECT_EQ(notices[1], kNotifyChipChangedNoDialog);
  EXPECT_EQ(notices[2], kNotifyOptionsChanged);

  // With the dialog open the mask options are committed instead.
  b.OpenDialog();
  b.ClearMessages();
  // Going back to the first chip makes this a real change, since the project now holds Q720H001.
  ASSERT_EQ(b.Set(1, 3, "K720A050"), 1);
  EXPECT_EQ(b.calls, std::vector<std::string>{"CommitMaskOption 1 K720A050"});
  msg::pump_messages();
  // With the dialog open one notice is enough; it carries 0 where the other refreshes carry a page
  // number.
  EXPECT_EQ(b.optionWindow.NoticesOf(kNotifyRefreshPage), std::vector<LPARAM>{0});
  EXPECT_TRUE(b.optionWindow.NoticesOf(kNotifyChipChangedNoDialog).empty());
  EXPECT_GE(b.project.modifiedMarks, 1);

  // The project's mask-option flag follows whether the commit answered above 0 (2: the chip has
  // no mask-option module, 0: not kept).
  struct Commit {
    int answer;
    const char* chip;
    int flag;
  } commits[] = {{0, "Q720H001", 0}, {2, "K720A050", 1}, {0, "Q720H001", 0}, {1, "K720A050", 1}};
  for (const auto& c : commits) {
    b.commitAnswer = c.answer;
    ASSERT_EQ(b.Set(1, 3, c.chip), 1) << c.chip;
    EXPECT_EQ(b.project.maskOptionRequired, c.flag) << c.answer;
  }
}

TEST(OptionPages, ChipItemIsReadOnlyWhenTheShellSaysSo) {
  C_OptionTestBuilder b;
  // The read-only state is held by the option window, so the dialog has to be open before it can
  // be asked. The style follows it at the next read, without any edit.
  b.OpenDialog();
  EXPECT_EQ(b.Get(1, 3).style, kStyleChipItems);
  b.optionWindow.SetChipReadOnly(1);
  EXPECT_EQ(b.Get(1, 3).style, kStyleReadOnly);
}

}  // namespace
