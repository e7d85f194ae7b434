// The generators' settings file: round trips, older KeySet keys, words with every bit set, the ini class.
#include <gtest/gtest.h>

#include "codegen_fixture.h"
#include "platform/profile/profile.h"
#include "wizard/model/sv_ini_file.h"
#include "wizard/model/user_settings.h"

namespace {

// Saves generator tables to the settings file in the project folder, loads them through a second
// wizard on that folder or after a reset, and compares the two. Other tests write the file by hand
// to feed older keys or incomplete sections, and the last one calls the ini class directly. Value
// reads the stored text past the generators and returns a marker for an absent key, so a test can
// tell what was really written.
class UserSettings : public CodeGenFolder {
 protected:
  std::string Cfg() const { return Path("UserSettings.cfg"); }
  std::string Value(const char* section, const char* key) {
    std::string v;
    return profile::ReadString(Cfg(), section, key, v) ? v : std::string("<missing>");
  }
};

TEST_F(UserSettings, InputActionsRoundTrip) {
  C_InputAction720& g = Input();
  // 40 keys and 24 triggers use all 64 bits of the two mask words.
  g.SetKeyCounts(40, 24);
  g.SetState(0, "Idle", true);
  g.SetState(1, "Play", false);
  g.SetKeyAction(0, 0, 0xFFFFFFFFu, 0, "AllLow", "");           // a word with all 32 bits set
  g.SetKeyAction(0, 1, 0x3, 0xFFFFFFFFu, "Both", "BothUp");     // keys 33-40 and all triggers
  g.SetKeyAction(1, 0, 0x20, 0, " Spaced ", "");
  g.SetKeyAction(1, 1, 0x10, 0, "Down", " Up ");
  ASSERT_TRUE(g.SaveSettings());
  g.SetGenerateEnabled(0);
  // State 1 is Play, which was set as disabled.
  EXPECT_EQ(Value("InputAction_State_1", "Enabled"), "0");
  // Mask words are stored as signed decimal numbers, so 0xFFFFFFFF is written as -1. A reader must
  // therefore not take -1 to mean that the key is absent.
  EXPECT_EQ(Value("InputAction_0", "KeySet1LO"), "-1");
  // The flag was changed after SaveSettings and is in the file all the same, so SetGenerateEnabled
  // stores it itself.
  EXPECT_EQ(Value("InputAction_General", "Flags"), "0");

  C_AppWizard720 other(m_dir.c_str(), nullptr);
  C_InputAction720& h = *other.GetInputAction();
  ASSERT_TRUE(h.LoadSettings());
  // The same counts as in g are needed, because another number of keys would move the trigger
  // bits.
  h.SetKeyCounts(40, 24);
  EXPECT_EQ(h.LoadGenerateEnabled(), 0);
  ASSERT_EQ(h.GetStateCount(), 2);
  EXPECT_EQ(h.States()[0].name, "Idle");
  // The id has to come from the file. A newly made one would differ, as the tick source counts on
  // with each call.
  EXPECT_EQ(h.States()[0].id, g.States()[0].id);
  EXPECT_FALSE(h.States()[1].enabled);
  ASSERT_EQ(h.Entries().size(), g.Entries().size());
  for (const auto& [key, e] : g.Entries()) {
    const auto it = h.Entries().find(key);
    ASSERT_NE(it, h.Entries().end()) << key;
    EXPECT_EQ(it->second->set1, e->set1) << key;
    EXPECT_EQ(it->second->set2, e->set2) << key;
    EXPECT_EQ(it->second->fallingAction, e->fallingAction) << key;
    EXPECT_EQ(it->second->risingAction, e->risingAction) << key;
  }
  // The loaded combination is a combination again: both generators write the same file.
  g.RefreshUsage();
  std::string a, b;
  g.Reset();
  ASSERT_TRUE(g.LoadSettings());
  g.SetKeyCounts(40, 24);
  // Play was saved as disabled. Enabling it on both sides brings its entries into the compared
  // text as well.
  g.SetState(1, "Play", true);
  h.SetState(1, "Play", true);
  ASSERT_EQ(h.CodeGenMain(b), 1) << b;
  ASSERT_EQ(g.CodeGenMain(a), 1) << a;
  EXPECT_EQ(a, b);
  // This is the entry "Both": 0x3 gives KEY1 and KEY2, and bit 0 of the second word is KEY33. It
  // is the second combination, after "AllLow".
  EXPECT_NE(b.find("INPUT CombKeys_2 = {KEY1, KEY2, KEY33"), std::string::npos) << b;
}

TEST_F(UserSettings, OutputStatesRoundTrip) {
  C_OutputState720& g = Output();
  g.SetOutputCount(3, 0);
  g.SetState(0, "Idle", true);
  g.SetStateOutput(0, 0, 1, 0, "1.5");
  // Mask 4 is OUT3, and the empty value is kept as X. OUT2 has no entry, so the row checked at the
  // end has two values although there are three outputs.
  g.SetStateOutput(0, 1, 4, 0, "");
  ASSERT_TRUE(g.SaveSettings());
  g.SetGenerateEnabled(1);
  std::string before;
  ASSERT_EQ(g.CodeGenMain(before), 1);

  C_AppWizard720 other(m_dir.c_str(), nullptr);
  C_OutputState720& h = *other.GetOutputState();
  ASSERT_TRUE(h.LoadSettings());
  EXPECT_EQ(h.LoadGenerateEnabled(), 1);
  h.SetOutputCount(3, 0);
  std::string after;
  ASSERT_EQ(h.CodeGenMain(after), 1);
  EXPECT_EQ(after, before);
  EXPECT_NE(after.find("Define Idle_Value [1.5 X]"), std::string::npos);
}

TEST_F(UserSettings, OlderPlainKeySetKeysAreRead) {
  // Entry 0 has one plain number for each set, and entry 1 has the LO and HI pairs. Entry 2 has
  // only the first set, so it is not loaded.
  ASSERT_TRUE(Write(Cfg(), Crlf("[InputAction_State_0]\nKey=7\nIndex=0\nEnabled=1\nName=Idle\n"
                                "[InputAction_0]\nStateIndex=0\nItemIndex=0\nKeySet1=-1\nKeySet2=2\nFalling=Go\n"
                                "[InputAction_1]\nStateIndex=0\nItemIndex=1\nKeySet1LO=0\nKeySet1HI=0\n"
                                "KeySet2LO=0\nKeySet2HI=0\nRaising=Zero\n"
                                "[InputAction_2]\nStateIndex=0\nItemIndex=2\nKeySet1LO=5\nKeySet1HI=-1\n")));
  C_InputAction720& g = Input();
  EXPECT_TRUE(g.LoadSettings());
  ASSERT_EQ(g.Entries().size(), 2u);  // the third entry lacks KeySet2
  KeySettings* e = nullptr;
  ASSERT_TRUE(g.FindEntry(0, 0, &e));
  EXPECT_EQ(e->set1, 0xFFFFFFFFu);
  EXPECT_EQ(e->set2, 2u);
  EXPECT_EQ(e->fallingAction, "Go");
  // Sets stored as 0 are sets like any other: the entry and the ones after it load.
  ASSERT_TRUE(g.FindEntry(0, 1, &e));
  EXPECT_EQ(e->set1 | e->set2, 0u);
  // The key in the file is spelt Raising while the field is risingAction. Stored texts are found
  // only under the file's spelling.
  EXPECT_EQ(e->risingAction, "Zero");
  ASSERT_EQ(g.GetStateCount(), 1);
  EXPECT_EQ(g.States()[0].id, 7);
}

TEST_F(UserSettings, StatesAreSavedOverOlderOnes) {
  C_InputAction720& g = Input();
  for (int i = 0; i < 5; ++i) g.SetState(i, ("S" + std::to_string(i)).c_str(), true);
  ASSERT_TRUE(g.SaveSettings());
  g.Reset();
  for (int i = 0; i < 3; ++i) g.SetState(i, ("T" + std::to_string(i)).c_str(), true);
  ASSERT_TRUE(g.SaveSettings());
  // Saving three states over five also clears the section right after the last one. Loading stops
  // at that gap, so the older states do not come back.
  EXPECT_EQ(Value("InputAction_State_3", "Name"), "<missing>");
  EXPECT_EQ(Value("InputAction_State_4", "Name"), "S4");  // left behind, but not reached
  g.Reset();
  g.LoadSettings();
  ASSERT_EQ(g.GetStateCount(), 3);
  EXPECT_EQ(g.States()[2].name, "T2");
  // A state stored with -1 fields (an index of -1 is a value) loads and loading goes on.
  ASSERT_TRUE(Write(Cfg(), "[InputAction_State_0]\nKey=-1\nIndex=-1\nEnabled=1\nName=A\n"
                           "[InputAction_State_1]\nIndex=1\nEnabled=0\nName=B\n"
                           "[InputAction_State_2]\nKey=3\nIndex=2\nEnabled=1\nName=C\n"));
  // The table still holds three states here and has two afterwards, so loading replaces the table
  // and does not add to it.
  g.LoadSettings();
  ASSERT_EQ(g.GetStateCount(), 2);  // B lacks its Key: taken, and loading stops after it
  EXPECT_EQ(g.States()[0].id, -1);
  EXPECT_EQ(g.States()[0].index, -1);
  EXPECT_FALSE(g.States()[1].enabled);
}

TEST_F(UserSettings, RemovingAStateMovesLaterEntries) {
  C_InputAction720& g = Input();
  g.SetKeyCounts(4, 0);
  for (int i = 0; i < 3; ++i) {
    g.SetState(i, ("S" + std::to_string(i)).c_str(), true);
    // State i gets bit i and the text "A" plus i, so an entry can be recognised after it has
    // moved.
    g.SetKeyAction(i, 0, 1u << i, 0, ("A" + std::to_string(i)).c_str(), "");
  }
  g.SetKeyAction(2, 1, 8, 0, "B2", "");
  // The states are 0 to 2, so 3 is one past the end and is refused.
  EXPECT_FALSE(g.RemoveState(3));
  ASSERT_TRUE(g.RemoveState(0));
  ASSERT_EQ(g.GetStateCount(), 2);
  EXPECT_EQ(g.States()[0].index, 0);
  EXPECT_EQ(g.States()[1].index, 1);
  EXPECT_EQ(g.States()[1].name, "S2");
  KeySettings* e = nullptr;
  ASSERT_TRUE(g.FindEntry(0, 0, &e));
  EXPECT_EQ(e->fallingAction, "A1");
  // The state number inside the entry must change along with its place in the table.
  EXPECT_EQ(e->state, 0);
  // B2 was item 1 of state 2. Only the state number goes down, and the item number stays.
  ASSERT_TRUE(g.FindEntry(1, 1, &e));
  EXPECT_EQ(e->fallingAction, "B2");
  // There were four entries, and A0 went away with its state.
  EXPECT_EQ(g.Entries().size(), 3u);
}

TEST_F(UserSettings, IniFileValues) {
  // The object is made before the file is written, so it has to read the file at each call and not
  // when it is constructed.
  const C_SvIniFile ini(Cfg().c_str());
  ASSERT_TRUE(Write(Cfg(), "[S]\nnote=abc;note\nsemi=;x\nminus=-1\nempty=\nnum=12abc\nTLO=1\nTHI=-1\nPD=4\nPS=text\n"));
  struct Case {
    const char* key;
    bool found;
    const char* value;
  };
  // Text from a semicolon on is cut off, so note gives abc. The semi case returns false but still
  // empties the output, while empty and absent leave it untouched.
  const Case strings[] = {{"note", true, "abc"}, {"semi", false, ""}, {"empty", false, "unchanged"},
                          {"absent", false, "unchanged"}};
  for (const Case& c : strings) {
    std::string out = "unchanged";
    EXPECT_EQ(ini.ReadString("S", c.key, out), c.found) << c.key;
    EXPECT_EQ(out, c.value) << c.key;  // a value before its semicolon is taken even when empty
  }
  int v = 99;
  EXPECT_TRUE(ini.ReadInt("S", "minus", v));  // a stored -1 is a value
  EXPECT_EQ(v, -1);
  // Reading stops at the first character that is no digit, so 12abc gives 12.
  EXPECT_TRUE(ini.ReadInt("S", "num", v));
  EXPECT_EQ(v, 12);
  // A failed read must leave the variable alone, so that a default set by the caller survives.
  v = 99;
  EXPECT_FALSE(ini.ReadInt("S", "empty", v));
  EXPECT_FALSE(ini.ReadInt("S", "absent", v));
  EXPECT_EQ(v, 99);
  int lo = 0, hi = 0;
  // The name is a prefix: T is read from TLO and THI. There is no such pair for num, so that read
  // fails below.
  EXPECT_TRUE(ini.ReadInt64("S", "T", lo, hi));
  EXPECT_EQ(lo, 1);
  EXPECT_EQ(hi, -1);
  EXPECT_FALSE(ini.ReadInt64("S", "num", lo, hi));
  std::string text;
  // P is a prefix too, with the number under PD and the text under PS.
  EXPECT_TRUE(ini.ReadIntString("S", "P", v, text));
  EXPECT_EQ(v, 4);
  EXPECT_EQ(text, "text");
  // A blank text makes the result false even though the number is stored, so false does not mean
  // that the file is unchanged.
  EXPECT_FALSE(ini.WriteIntString("S", "Q", 5, "  "));  // only the number is written
  EXPECT_EQ(Value("S", "QD"), "5");
  EXPECT_EQ(Value("S", "QS"), "<missing>");
  EXPECT_TRUE(ini.WriteInt64("S", "W", -1, 2147483647));
  EXPECT_EQ(Value("S", "WLO"), "-1");
  EXPECT_EQ(Value("S", "WHI"), "2147483647");
  EXPECT_TRUE(ini.DeleteSection("S"));
  EXPECT_EQ(Value("S", "WLO"), "<missing>");
}

}  // namespace
