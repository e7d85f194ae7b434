// Input-action generator: the include file layout, the state variable at 16 and 17 states, usage, checks.
#include <gtest/gtest.h>

#include "codegen_fixture.h"

namespace {

// Drives the input-action generator through the fixture's wizard: a test fills a table of states
// and key entries, generates, and compares the text or the written file with what it expects. A
// result of 1 means that the text is the include file, and 0 that it is a message for the user.
// Key counts are set before the entries because mask bits number the keys first and the triggers
// after them, so one bit can mean different inputs under different counts.
const std::string kGolden = std::string(TOOLSET_SOURCE_DIR) + "/wizard/model/tests/codegen/testdata/InputActionDefine.inc";

class InputAction : public CodeGenFolder {
 protected:
  // KEY1, KEY2, TG1; Idle: KEY1 falling, TG1 rising; Play: KEY1+KEY2 falling, KEY1 falling and rising.
  void TwoStates() {
    C_InputAction720& g = Input();
    g.SetKeyCounts(2, 1);
    g.SetState(0, "Idle", true);
    g.SetState(1, "Play", true);
    g.SetKeyAction(0, 0, 0x1, 0, "OnKey1", "");
    // With two keys the first trigger takes bit 2, so 0x4 is TG1, while 0x3 below is KEY1 and KEY2
    // together.
    g.SetKeyAction(0, 1, 0x4, 0, "", "OnTg1Up");
    g.SetKeyAction(1, 0, 0x3, 0, "OnBoth", "X");
    g.SetKeyAction(1, 1, 0x1, 0, "PlayKey1", "PlayKey1Up");
  }
  // Uses EXPECT because ASSERT cannot be used in a function that returns a value. When the result
  // is not 1, the streamed text is the generator's own message.
  std::string Generate() {
    std::string text;
    EXPECT_EQ(Input().CodeGenMain(text), 1) << text;
    return text;
  }
  static bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }
};

TEST_F(InputAction, WritesTheIncludeFileLayout) {
  TwoStates();
  std::string text;
  ASSERT_EQ(Input().GenerateAndWrite(text), 1);  // the generate flag is on from the start
  EXPECT_EQ(Bytes(Path("InputActionDefine.inc")), Bytes(kGolden));
  EXPECT_EQ(Input().GetRamVariableCount(), 1);
  C_CUStringList names;
  Input().GetRamVariableNames(&names);
  ASSERT_EQ(names.GetCount(), 1);
  EXPECT_STREQ(names.GetAt(0), "_INPUT_ACTION_NR0_");
}

TEST_F(InputAction, StateVariableIsANibbleUpTo16StatesAndAByteFrom17) {
  struct Case {
    int states;
    const char* declaration;
    int ramVariables;
  };
  // Sixteen states need the values 0 to 15, which fit in one four-bit RAM variable. A 17th state
  // needs the value 16, so the variable becomes a TYPE_8BIT made of two of them.
  const Case cases[] = {
      {16, ";;ACTIVE STATE NUMBER is 16 / 16.\nDefine _InAction_ _INPUT_ACTION_NR0_\nEnable S0_PortEn", 1},
      {17, ";;ACTIVE STATE NUMBER is 17 / 17.\nTYPE_8BIT _InAction_ = {_INPUT_ACTION_NR0_, _INPUT_ACTION_NR1_}\n\nEnable S0_PortEn",
       2},
  };
  for (const Case& c : cases) {
    Input().Reset();
    Input().SetKeyCounts(4, 0);
    for (int s = 0; s < c.states; ++s) {
      Input().SetState(s, ("S" + std::to_string(s)).c_str(), true);
      // Each state needs a real action here, because a state without one is not counted as active
      // and would not show in "16 / 16".
      Input().SetKeyAction(s, 0, 1, 0, "Go", "");
    }
    const std::string text = Generate();
    EXPECT_TRUE(Has(text, c.declaration)) << text;
    EXPECT_EQ(Input().GetRamVariableCount(), c.ramVariables);
    C_CUStringList names;
    Input().GetRamVariableNames(&names);
    EXPECT_EQ(names.GetCount(), c.ramVariables);
  }
}

TEST_F(InputAction, WithoutActiveStatesNothingIsDeclared) {
  Input().SetKeyCounts(4, 0);
  std::string text = Generate();
  EXPECT_TRUE(Has(text, "[Declaration]\n\n;;NO ACTIVE STATE FOUND. \"_InAction_\" STATEMENTS WON'T BE GENERATED.\n"
                        ";;NO ACTIVE STATE FOUND. \"Enable\" STATEMENTS WONT'T BE GENERATED.\n\n"
                        ";;NO ACTIVE COMBO KEY FOUND.\n\n[Macro]\n"
                        ";;NO ACTIVE STATE FOUND. \"MACRO FOR STATES\" WONT'T BE GENERATED.\n\n\n"
                        "[Program]\n;;NO ACTIVE KEY USED. \"DISPATCH\" STATEMENTS WON'T BE GENERATED.\n\n"))
      << text;
  EXPECT_EQ(Input().GetRamVariableCount(), 0);
  // Entries with no action (blank or X in any case) leave their state inactive.
  Input().SetState(0, "Idle", true);
  Input().SetKeyAction(0, 0, 1, 0, "x", "X");
  text = Generate();
  // The two numbers are active and defined states. The state is enabled, but its only entry has no
  // action, which gives 0 / 1 and no Enable lines.
  EXPECT_TRUE(Has(text, "[Declaration]\n\n;;ACTIVE STATE NUMBER is 0 / 1.\n\n;;NO ACTIVE STATE FOUND. \"Enable\"")) << text;
  EXPECT_FALSE(Has(text, "_Dispatch_ MACRO"));
  EXPECT_FALSE(Has(text, "_DefaultInputState"));
}

TEST_F(InputAction, CombinationsAreTestedLargestFirstBeforeTheSingleJump) {
  C_InputAction720& g = Input();
  g.SetKeyCounts(4, 0);
  g.SetState(0, "A", true);
  g.SetState(1, "B", true);
  g.SetState(2, "C", true);
  // States A and B use only KEY4, so the KEY1 dispatch holds just the case of state C, number 2.
  for (int s = 0; s < 2; ++s) g.SetKeyAction(s, 0, 0x8, 0, "Filler", "");
  g.SetKeyAction(2, 0, 0x3, 0, "First", "");   // KEY1 + KEY2
  g.SetKeyAction(2, 1, 0x7, 0, "Second", "");  // KEY1 + KEY2 + KEY3: tested first
  g.SetKeyAction(2, 2, 0x1, 0, "Single", "");
  const std::string text = Generate();
  // With KEY1, KEY2 and KEY3 down, the two-key test would hold as well. Testing the three-key
  // combination first lets Second win, and JP Single is reached when neither matches.
  EXPECT_TRUE(Has(text, "_KEY1F_Dispatch_ MACRO\n\tSWITCH (_InAction_)\n"
                        "\t\tCASE 2:\n"
                        "\t\t\tIF (CombKeys_2 == [0 0 0])\n\t\t\t\tJP Second\n\n"
                        "\t\t\tELSEIF (CombKeys_1 == [0 0])\n\t\t\t\tJP First\n"
                        "\t\t\tENDIF\n\t\t\tJP Single\n\t\t\tBREAK\n\n"
                        "\tENDSWITCH\n"))
      << text;
  // The numbers follow the order of the entries, not of the tests: item 0 gives CombKeys_1
  // although CombKeys_2 is tested before it.
  EXPECT_TRUE(Has(text, "INPUT CombKeys_1 = {KEY1, KEY2}\nINPUT CombKeys_2 = {KEY1, KEY2, KEY3}\n"));
  // A key used only in combinations has a falling dispatch but no rising one, and no single jump.
  EXPECT_TRUE(Has(text, "_KEY3F_Dispatch_ MACRO\n\tSWITCH (_InAction_)\n\t\tCASE 2:\n\t\t\tIF (CombKeys_2 == [0 0 0])\n"
                        "\t\t\t\tJP Second\n\t\t\tENDIF\n\t\t\tBREAK\n\n"));
  EXPECT_FALSE(Has(text, "_KEY3R_Dispatch_"));
}

TEST_F(InputAction, RisingOnlyEntryMakesOnlyARisingCase) {
  C_InputAction720& g = Input();
  g.SetKeyCounts(2, 0);
  g.SetState(0, "A", true);
  g.SetState(1, "B", true);
  g.SetKeyAction(0, 0, 0x2, 0, "Down", "");
  // KEY2 has its falling action in state 0 and its rising one in state 1. An empty action text
  // must not add a case, so each macro ends up with a single one.
  g.SetKeyAction(1, 0, 0x2, 0, "", "Up");
  const std::string text = Generate();
  EXPECT_TRUE(Has(text, "_KEY2F_Dispatch_ MACRO\n\tSWITCH (_InAction_)\n\t\tCASE 0:\n\t\t\tJP Down\n\t\t\tBREAK\n"
                        "\tENDSWITCH\n"));
  EXPECT_TRUE(Has(text, "_KEY2R_Dispatch_ MACRO\n\tSWITCH (_InAction_)\n\t\tCASE 1:\n\t\t\tJP Up\n\t\t\tBREAK\n"
                        "\tENDSWITCH\n"));
}

TEST_F(InputAction, HighKeysAreMarkedUsedLikeLowOnes) {
  C_InputAction720& g = Input();
  g.SetKeyCounts(48, 2);
  g.SetState(0, "A", true);
  // Keys from 33 on live in the second word. KEY40 is bit 39 of the whole mask, so it is bit 39 -
  // 32 = 7 there.
  g.SetKeyAction(0, 0, 0, 1u << (39 - 32), "K40", "");  // KEY40
  g.SetKeyAction(0, 1, 1u << 3, 0, "K4", "");           // KEY4
  // The triggers follow the 48 keys, so TG1 is bit 48 and TG2 is bit 49, which is bit 17 of the
  // second word.
  g.SetKeyAction(0, 2, 0, 1u << (49 - 32), "", "T2");   // TG2
  const std::string text = Generate();
  // The list is in key order, not entry order: KEY4 was entered after KEY40 but comes first.
  EXPECT_TRUE(Has(text, "Enable A_PortEn = {KEY4F, KEY40F, TG2R}"));
  EXPECT_TRUE(Has(text, "KEY40F:\t\t_KEY40F_Dispatch_\t\t;{%[KS]}{%[KEY40F]}{$[Label]}"));
  KeySettings* e = nullptr;
  ASSERT_TRUE(g.FindEntry(0, 2, &e));
  // GetKeyMask joins the two words, so bit 17 of the second one comes back as bit 49.
  EXPECT_EQ(g.GetKeyMask(e), 1ull << 49);
  EXPECT_EQ(g.GetKeyComboText(e), "TG2");
}

TEST_F(InputAction, FewerKeysCutEntries) {
  C_InputAction720& g = Input();
  g.SetKeyCounts(8, 2);
  g.SetState(0, "A", true);
  g.SetKeyAction(0, 0, 0x80, 0, "K8", "");
  // With eight keys the first trigger is bit 8, so 0x101 is bit 0 and bit 8.
  g.SetKeyAction(0, 1, 0x101, 0, "K1T1", "");  // KEY1 + TG1
  // Going from eight keys to four drops bits 4 to 7 and moves the trigger bits down by four. 0x101
  // becomes 0x11, and 0x80, which was KEY8 alone, becomes 0.
  g.SetKeyCounts(4, 2);
  KeySettings* e = nullptr;
  ASSERT_TRUE(g.FindEntry(0, 1, &e));
  EXPECT_EQ(e->mask, 0x11u);  // the trigger stays the trigger
  EXPECT_EQ(g.GetKeyComboText(e), "KEY1 + TG1");
  std::string text;
  // The KEY8 entry stays in the table with an empty mask, so generation fails on it instead of
  // leaving out its action without a word.
  EXPECT_EQ(g.CodeGenMain(text), 0);
  EXPECT_EQ(text, "Empty key-combination is not allowed in state \"A\".");
}

TEST_F(InputAction, StateNamesAreChecked) {
  struct Case {
    const char* first;
    const char* second;
    const char* message;  // null: accepted
  };
  // The number after a built-in prefix decides: key7 is refused but KEY21 passes, Mode20 is
  // refused but MODE0 passes, and cmd05 is refused but CMD5 passes. One error is reported at a
  // time, so TG3 followed by a blank name gives the message for TG3. Idle and idle clash because
  // names are compared without regard to case.
  const Case cases[] = {
      {"key7", nullptr, "The state name \"key7\" is invalid. Please change a name."},
      {"Mode20", nullptr, "The state name \"Mode20\" is invalid. Please change a name."},
      {"cmd05", nullptr, "The state name \"cmd05\" is invalid. Please change a name."},
      {"Selpin12", nullptr, "The state name \"Selpin12\" is invalid. Please change a name."},
      {"Volume", nullptr, "The state name \"Volume\" is invalid. Please change a name."},  // reserved word
      {"KEY21", "MODE0", nullptr},
      // Names that are no assembler label.
      {"Zust\xC3\xA4nd \xE2\x98\x83", nullptr,
       "The state name \"Zust\xC3\xA4nd \xE2\x98\x83\" is invalid. Please change a name."},
      {"Two words", nullptr, "The state name \"Two words\" is invalid. Please change a name."},
      {"7up", nullptr, "The state name \"7up\" is invalid. Please change a name."},
      {"a-b", nullptr, "The state name \"a-b\" is invalid. Please change a name."},
      {"_Idle2", "Play_Mode", nullptr},
      {"CMD21", "CMD5", nullptr},
      {"  ", nullptr, "The state name cannot be empty. Please type a non-empty string."},
      {"TG3", "  ", "The state name \"TG3\" is invalid. Please change a name."},
      {"Idle", "idle",
       "The state name \"Idle\" cannot be defined multiple times in a project. Please change a name."},
  };
  for (const Case& c : cases) {
    Input().Reset();
    // The list holds VOLUME in capitals, so the refusal of "Volume" also shows that reserved words
    // match in any case.
    Input().SetReservedWords({"VOLUME"});
    Input().SetKeyCounts(2, 0);
    Input().SetState(0, c.first, true);
    // A null second name adds no state, while a blank one adds a state whose name is blank.
    if (c.second) Input().SetState(1, c.second, true);
    std::string text;
    const int result = Input().CodeGenMain(text);
    if (c.message) {
      EXPECT_EQ(result, 0) << c.first;
      EXPECT_EQ(text, c.message) << c.first;
    } else {
      EXPECT_EQ(result, 1) << c.first << ": " << text;
    }
  }
}

TEST_F(InputAction, DuplicateCombinationNamesItsKeys) {
  Input().SetKeyCounts(4, 1);
  Input().SetState(0, "A", true);
  // 0x13 is bits 0, 1 and 4. With four keys bit 4 is the first trigger, hence the three names in
  // the message.
  Input().SetKeyAction(0, 0, 0x13, 0, "One", "");
  Input().SetKeyAction(0, 1, 0x13, 0, "Two", "");
  std::string text;
  EXPECT_EQ(Input().GenerateAndWrite(text), 0);
  EXPECT_EQ(text, "Key-combination \"KEY1 + KEY2 + TG1\" cannot be defined multiple times in one state \"A\".");
  // The generate flag is on from the start, so it is the failed check that keeps the file from
  // being written.
  EXPECT_FALSE(pfs::FileExists(Path("InputActionDefine.inc")));
}

TEST_F(InputAction, TableOperations) {
  C_InputAction720& g = Input();
  g.SetKeyCounts(2, 0);
  EXPECT_EQ(g.SetState(-1, "x", true), -1);
  const int id = g.SetState(0, "A", true);
  EXPECT_EQ(g.SetState(0, "A2", false), id);  // a state keeps its id
  StateInfo s;
  ASSERT_TRUE(g.GetStateById(id, s));
  EXPECT_EQ(s.name, "A2");
  EXPECT_FALSE(s.enabled);
  EXPECT_EQ(g.SetKeyAction(-1, 0, 1, 0, "a", ""), 0);
  EXPECT_EQ(g.SetKeyAction(3, 0, 1, 0, "a", ""), 1);  // fresh states up to 3
  // State 0 was there already, and setting an action in state 3 added states 1, 2 and 3.
  EXPECT_EQ(g.GetStateCount(), 4);
  g.SetKeyAction(3, 1, 2, 0, "b", "");
  g.SetKeyAction(3, 2, 1, 0, "c", "");
  // Removal closes the gap in the item numbers: b moves from item 1 to 0 and c from item 2 to 1.
  EXPECT_EQ(g.RemoveKeyAction(3, 0), 1);
  KeySettings* e = nullptr;
  ASSERT_TRUE(g.FindEntry(3, 0, &e));
  EXPECT_EQ(g.GetFallingActionText(e), "b");
  ASSERT_TRUE(g.FindEntry(3, 1, &e));
  EXPECT_EQ(g.GetFallingActionText(e), "c");
  EXPECT_FALSE(g.FindEntry(3, 2, &e));
  g.SetKeyAction(3, 1, 0, 0, "", "X");  // no mask and no action: removed
  EXPECT_FALSE(g.FindEntry(3, 1, &e));
  // A null entry is accepted by the text and the mask getters, which answer with an empty text and
  // 0.
  EXPECT_EQ(g.GetFallingActionText(nullptr), "");
  EXPECT_EQ(g.GetKeyMask(nullptr), 0u);
  C_CUStringList names;
  g.GetKeyNames(names);
  ASSERT_EQ(names.GetCount(), 2);
  EXPECT_STREQ(names.GetAt(1), "KEY2");
}

TEST_F(InputAction, ContainerHoldsBothGenerators) {
  C_AppWizard720& w = *m_wizard;
  EXPECT_EQ(w.GetGeneratorCount(), 2u);
  EXPECT_EQ(w.GetGenerator(0)->GetId(), 1);
  EXPECT_EQ(w.GetGenerator(1)->GetId(), 2);
  // GetGenerator goes by position and FindGenerator by id, so id 2 sits at position 1. Both give
  // null when there is no match.
  EXPECT_EQ(w.GetGenerator(2), nullptr);
  EXPECT_EQ(w.FindGenerator(2), w.GetOutputState());
  EXPECT_EQ(w.FindGenerator(3), nullptr);
  char path[260];
  ASSERT_EQ(w.GetOutputState()->GetOutputPath(path), 1);
  EXPECT_EQ(std::string(path), Path("OutputStateDefine.inc"));
  // A null buffer is refused with 0.
  EXPECT_EQ(w.GetInputAction()->GetOutputPath(nullptr), 0);
  EXPECT_EQ(w.GetInputAction()->GetOwner(), &w);
  const std::string longFolder(300, 'a');
  w.SetProjectFolder(longFolder.c_str());
  // The 300 characters are cut to 259, which with the ending null fills 260. No file name fits
  // behind such a folder, so GetOutputPath below returns 0.
  EXPECT_EQ(std::string(w.GetProjectFolder()).size(), 259u);
  EXPECT_EQ(w.GetInputAction()->GetOutputPath(path), 0);  // the path would not fit
}

}  // namespace
