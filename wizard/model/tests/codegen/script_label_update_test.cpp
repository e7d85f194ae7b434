// Script label update: include lines, stubs, labels given up and taken back, long lines, the backup.
#include <gtest/gtest.h>

#include <regex>

#include "codegen_fixture.h"

namespace {

using Flags = std::vector<unsigned char>;

struct Update {
  std::string out;
  bool rewrite = false;
  bool changed = false;
};

Update Relabel(const std::string& script, Flags keys, Flags triggers, bool includeInput, bool includeOutput = false) {
  Update u;
  u.changed = C_InputAction720::UpdateScriptText(script, u.out, u.rewrite, keys, triggers,
                                                 static_cast<int>(triggers.size()), static_cast<int>(keys.size()),
                                                 includeInput, includeOutput);
  return u;
}

TEST(ScriptLabels, StubsForLabelsNobodyDefines) {
  const Update u = Relabel("", Flags(1, 0), Flags(2, 0), true);
  EXPECT_TRUE(u.changed);
  EXPECT_EQ(u.out,
            "#include \"InputActionDefine.inc\"\n\n[Program]\nTG1R:\nTG1F:\nTG2R:\nTG2F:\n\tEND\nKEY1R:\nKEY1F:\n\tEND\n");
}

TEST(ScriptLabels, GeneratedLabelsAreGivenUpAndTakenBack) {
  // The generated file defines KEY1F: the script's own definition is given up.
  Update u = Relabel("start\n  KEY1F:\n\tJP x\nKEY1R:\n", Flags{1}, Flags{}, true);
  EXPECT_TRUE(u.changed);
  EXPECT_EQ(u.out, "#include \"InputActionDefine.inc\"\nstart\n;{$KS}KEY1F:\n\tJP x\nKEY1R:\n");
  // An identical second update changes nothing.
  Update again = Relabel(u.out, Flags{1}, Flags{}, true);
  EXPECT_FALSE(again.changed);
  EXPECT_FALSE(again.rewrite);
  // No longer generated: the line is taken back, and the include goes.
  u = Relabel(u.out, Flags{0}, Flags{}, false);
  EXPECT_TRUE(u.changed);
  EXPECT_EQ(u.out, "start\nKEY1F:\n\tJP x\nKEY1R:\n");
  // A second definition in the script is given up too; a given-up one that is still defined stays so.
  u = Relabel("KEY1F:\n;{$ks}KEY1F:\nKEY1F:\n", Flags{2}, Flags{}, true);
  EXPECT_EQ(u.out, "#include \"InputActionDefine.inc\"\nKEY1F:\n;{$ks}KEY1F:\n;{$KS}KEY1F:\n");
}

TEST(ScriptLabels, IncludeLinesGoFirst) {
  const std::string script = "a\n#include \"inputactiondefine.INC\"\nKEY1F:\nb\n";
  // Wanted and already there, nothing else changed: the script is left alone.
  Update u = Relabel(script, Flags{2}, Flags{}, true);
  EXPECT_FALSE(u.rewrite);
  // A label change moves the include to the top.
  u = Relabel(script, Flags{3}, Flags{}, true, true);
  EXPECT_TRUE(u.changed);
  EXPECT_EQ(u.out, "#include \"InputActionDefine.inc\"\n#include \"OutputStateDefine.inc\"\na\n;{$KS}KEY1F:\nb\n");
  // Not wanted any more: the old line is dropped, the answer stays false.
  u = Relabel(script, Flags{2}, Flags{}, false);
  EXPECT_FALSE(u.changed);
  EXPECT_TRUE(u.rewrite);
  EXPECT_EQ(u.out, "a\nKEY1F:\nb\n");
  // Other include lines stay where they are.
  u = Relabel("#INCLUDE  \"Other.inc\"\n", Flags{3}, Flags{}, false);
  EXPECT_FALSE(u.rewrite);
}

TEST(ScriptLabels, OnlyLabelsInRangeCount) {
  const std::string script = "TG0R:\nTGR:\nKEY9F:\nKEY1X:\nKEY1F :\n";
  const Update u = Relabel(script, Flags(8, 3), Flags(1, 0), false);
  EXPECT_EQ(u.out, script + "\n[Program]\nTG1R:\nTG1F:\n\tEND\n");
}

TEST(ScriptLabels, DefinedAliasesCountAsDefinitions) {
  Update u = Relabel("DEFINE Play KEY3R\n  define\tStop TG1F ; stop\n", Flags{3, 3, 1}, Flags{2}, false);
  EXPECT_FALSE(u.changed);  // KEY3R and TG1F are defined through their aliases
  // A DEFINE line with a colon is a label candidate: its definition is not read.
  u = Relabel("DEFINE Play KEY3R ; note: later\n", Flags{3, 3, 1}, Flags{3}, false);
  EXPECT_TRUE(u.changed);
  EXPECT_NE(u.out.find("KEY3R:\n\tEND\n"), std::string::npos) << u.out;
}

TEST(ScriptLabels, LongLinesStayWhole) {
  // A label text past the first 2047 characters of a comment line is part of the comment.
  const std::string comment = ";" + std::string(2046, 'a') + "KEY1F:\n";
  const std::string define = "DEFINE " + std::string(3000, 'b') + " KEY1R\n";
  const Update u = Relabel(comment + define, Flags{1}, Flags{}, false);
  EXPECT_FALSE(u.changed);
  EXPECT_EQ(u.out, comment + define);
}

TEST(ScriptLabels, DefinedLabelMatchesTheExpression) {
  const std::regex expression("\\s*([\\d\\w_]+)\\s+(TG|KEY)(\\d+)(R|F)");
  const char* texts[] = {" Play KEY3R", "\tA\tTG2F", " A B KEY1F", " X KEY", " X KEY3", " X KEY3Q", " a,TG1R",
                         " a  TG1Rx", " KEY2F", " _x9 KEY12R", " a tg1R", " A TG3F KEY2R", "", " a\vKEY2F",
                         " a KEY99999999999999R", " a b c TG1F", " aKEY2R  b KEY1F"};
  for (const char* t : texts) {
    Flags keys(12, 0), triggers(3, 0), ek(12, 0), et(3, 0);
    C_InputAction720::MarkDefinedLabel(keys, t, triggers, 3, 12);
    std::cmatch m;
    if (std::regex_search(t, m, expression)) {
      const long long n = m[3].length() < 10 ? std::stoll(m[3].str()) : 0;
      Flags& f = m[2] == "TG" ? et : ek;
      if (n >= 1 && n <= static_cast<long long>(f.size())) f[n - 1] |= m[4] == "R" ? 2 : 1;
    }
    EXPECT_EQ(keys, ek) << t;
    EXPECT_EQ(triggers, et) << t;
  }
}

class ScriptFile : public CodeGenFolder {};

TEST_F(ScriptFile, GenerationUpdatesTheProjectScript) {
  const std::string script = Path("Main.ksf");
  ASSERT_TRUE(Write(script, Crlf("[Program]\nKEY1F:\n\tEND\n")));
  SetProjectFiles({Path("Demo.asm"), Path("sub.ksf/Main")});
  char found[260];
  EXPECT_EQ(Input().FindScriptFile(found), 0);  // a dot in a folder name is no extension
  SetProjectFiles({Path("Demo.asm"), script});
  ASSERT_EQ(Input().FindScriptFile(found), 1);
  EXPECT_EQ(std::string(found), script);

  C_InputAction720& g = Input();
  g.SetKeyCounts(1, 0);
  g.SetState(0, "Idle", true);
  g.SetKeyAction(0, 0, 1, 0, "Pressed", "");
  g.SetOutputStatesAvailable(1);
  g.SetGenerateEnabled(0);  // the include file is not written, the script is still brought up to date
  std::string text;
  ASSERT_EQ(g.GenerateAndWrite(text), 1);
  EXPECT_FALSE(pfs::FileExists(Path("InputActionDefine.inc")));
  EXPECT_EQ(Bytes(script), Crlf("#include \"InputActionDefine.inc\"\n#include \"OutputStateDefine.inc\"\n[Program]\n"
                                ";{$KS}KEY1F:\n\tEND\n\n[Program]\nKEY1R:\n\tEND\n"));
  EXPECT_EQ(Bytes(Path("Main.bak")), Crlf("[Program]\nKEY1F:\n\tEND\n"));

  // Nothing changes the second time: the script keeps its time and its backup.
  FILETIME old = pfs::UnixTimeToFileTime(1000000000);
  pfs::SetFileTimes(script, nullptr, nullptr, &old);
  ASSERT_TRUE(Write(Path("Main.bak"), "kept"));
  ASSERT_EQ(g.GenerateAndWrite(text), 1);
  FILETIME now{};
  pfs::GetFileTimes(script, nullptr, nullptr, &now);
  EXPECT_EQ(pfs::FileTimeToUnixTime(now), 1000000000);
  EXPECT_EQ(Bytes(Path("Main.bak")), "kept");
}

TEST_F(ScriptFile, AScriptThatCannotBeBackedUpIsLeftAlone) {
  const std::string script = Path("Main.ksf");
  ASSERT_TRUE(Write(script, "KEY1F:\n"));
  ASSERT_TRUE(Write(Path("Main.bak"), "old"));
  ASSERT_TRUE(pfs::SetReadOnly(Path("Main.bak"), true));
  Flags keys{1}, triggers;
  EXPECT_TRUE(C_InputAction720::UpdateScriptFile(keys, script.c_str(), triggers, 0, 1, true, false));
  EXPECT_EQ(Bytes(script), "KEY1F:\n");  // still there under its own name, unchanged
  pfs::SetReadOnly(Path("Main.bak"), false);
  Flags none;
  EXPECT_FALSE(C_InputAction720::UpdateScriptFile(none, Path("Missing.ksf").c_str(), none, 0, 0, true, false));
  EXPECT_FALSE(pfs::FileExists(Path("Missing.ksf")));
}

}  // namespace
