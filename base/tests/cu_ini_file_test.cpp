// Tests of the ini store: reading, lookups, setters, path keys, saving and enciphered files.
#include "base/cu_ini_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "base/encrypt_new_pc1.h"
#include "base/ini_layout.h"
#include "platform/msg/uihost.h"
#include "tests/support/temp_folder.h"

namespace {
// Walks the index up from 0 until GetKeyName returns null, which it does past the last key and
// also for an unknown section, so a missing section gives an empty list. The names come in the
// table's order, not in the order they were set.
std::vector<std::string> Keys(C_CUIniFile& ini, const char* section) {
  std::vector<std::string> out;
  for (int i = 0; const char* k = ini.GetKeyName(section, i); ++i) out.push_back(k);
  return out;
}
}  // namespace

// One file holds a line of each common kind, and the checks tell which lines became keys. Text
// before the first header belongs to no section, so "early" is dropped, and the last line has no
// line end and must still be read.
TEST(CUIniFile, ReadsSectionsKeysAndComments) {
  testsupport::TempFolder dir;
  std::string path = dir.Write("a.ini",
                               "early=dropped\n"
                               "[A]\n"
                               "x=1\n"
                               "; note\n"
                               "[B]\r\n"
                               "y = 2 \r\n"
                               "[A]\n"
                               "z=3\n"
                               "name = a;b\n"
                               "=v\n"
                               "k=\n"
                               "no equals sign\n"
                               "[[Main]]\n"
                               "ChipName = K720A050\n"
                               "last=v");
  C_CUIniFile ini(path.c_str());
  ASSERT_TRUE(ini.Load());
  // Five headers or header-like lines are not what counts here: the second [A] continues the
  // first, and [[Main]] loses both pairs of brackets, which leaves A, B and Main.
  ASSERT_EQ(ini.GetSectionCount(), 3);
  EXPECT_STREQ(ini.GetSectionName(0), "A");
  EXPECT_STREQ(ini.GetSectionName(2), "Main");
  EXPECT_EQ(ini.GetSectionName(3), nullptr);
  // The five keys are x, z, name, the empty name from "=v", and k with its empty value. The
  // comment line and the line without an equals sign add nothing.
  EXPECT_EQ(ini.GetKeyCount("A"), 5);
  // -1 means that there is no such section. A section without keys counts 0, so callers must not
  // treat the two alike.
  EXPECT_EQ(ini.GetKeyCount("nothing"), -1);
  EXPECT_STREQ(ini.GetString("A", "x", 0, 0), "1");
  EXPECT_STREQ(ini.GetString("A", "z", 0, 0), "3");
  // Section and key names match in any ASCII case. The value also shows that the blanks around "2"
  // and the CR before the LF are taken off.
  EXPECT_STREQ(ini.GetString("b", "Y", 0, 0), "2");
  EXPECT_STREQ(ini.GetString("A", "name", 0, 0), "a");
  EXPECT_STREQ(ini.GetString("A", "", 0, 0), "v");
  EXPECT_STREQ(ini.GetString("A", "k", 0, 0), "");
  // A missing key gives null, while a key with an empty value, such as "k" above, gives an empty
  // string.
  EXPECT_EQ(ini.GetString("A", "early", 0, 0), nullptr);
  EXPECT_STREQ(ini.GetString("main", "CHIPNAME", 0, 0), "K720A050");
  EXPECT_STREQ(ini.GetString("Main", "last", 0, 0), "v");
  EXPECT_EQ(ini.GetInt("B", "y", -5), 2);
  EXPECT_DOUBLE_EQ(ini.GetDouble("B", "y", 0.5), 2.0);
}

// A value of 5,000 characters must come back whole, and the short key after it shows that the
// reader picks up again at the right line.
TEST(CUIniFile, ReadLineJoinsLongLines) {
  testsupport::TempFolder dir;
  std::string longValue(5000, 'q');
  std::string path = dir.Write("long.ini", "[S]\nk=" + longValue + "\nn=1\n");
  C_CUIniFile ini(path.c_str());
  ASSERT_TRUE(ini.Load());
  EXPECT_EQ(std::string(ini.GetString("S", "k", 0, 0)), longValue);
  EXPECT_STREQ(ini.GetString("S", "n", 0, 0), "1");
}

TEST(CUIniFile, LoadTakesCrLfLinesAndALastLineWithoutLineEnd) {
  testsupport::TempFolder dir;
  // The semicolon starts a comment after the bare value of "a" but belongs to the quoted value of
  // "b". The final "c=3" ends at the end of the file.
  std::string path = dir.Write("crlf.ini", "; head\r\n[S]\r\na = 1 ; note\r\nb = \"x;y\"\r\n\r\n[T]\r\nc=3");
  C_CUIniFile ini(path.c_str());
  ASSERT_TRUE(ini.Load());
  EXPECT_EQ(ini.GetSectionCount(), 2);
  EXPECT_STREQ(ini.GetString("S", "a", 0, 0), "1");
  EXPECT_STREQ(ini.GetString("S", "b", 0, 0), "x;y");
  EXPECT_STREQ(ini.GetString("T", "c", 0, 0), "3");
}

// Follows the error state from one lookup to the next: each failure sets a code and a text with
// the names asked for, and the next success resets both. The scripted host records message boxes,
// so the test can tell quiet failures from shown ones.
TEST(CUIniFile, MissingSectionAndKeyErrors) {
  uihost::ScopedScript script;
  testsupport::TempFolder dir;
  std::string path = dir.Write("e.ini", "[S]\nk=1\n");
  C_CUIniFile ini(path.c_str());
  ASSERT_TRUE(ini.Load());
  // The caller gets its own default of 42 back, so only GetLastError tells a missing key from a
  // stored 42.
  EXPECT_EQ(ini.GetInt("S", "missing", 42), 42);
  EXPECT_EQ(ini.GetLastError(), kIniNoKey);
  EXPECT_EQ(std::string(ini.GetErrorText()),
            "Unable to locate specified label 'missing' of section [S]\nin file '" + path + "'");
  EXPECT_TRUE(uihost::records().empty());

  // The last argument of 1 asks for a message box on failure. The return value and the error code
  // are set as they are for a quiet call.
  EXPECT_EQ(ini.GetString("Nope", "k", 0, 1), nullptr);
  EXPECT_EQ(ini.GetLastError(), kIniNoSection);
  EXPECT_EQ(std::string(ini.GetErrorText()), "Unable to locate specified section [Nope]\nin file '" + path + "'");
  auto shown = uihost::records();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].caption, "Error");
  // rfind with position 0 matches only at the start, so this tests the opening words and leaves
  // the rest of the message free.
  EXPECT_EQ(shown[0].text.rfind("No section [Nope] found!", 0), 0u);

  // This form of FindKey takes a section index. The store has one section, so 7 is out of range
  // and is reported as a missing section, with the index in place of a name.
  EXPECT_EQ(ini.FindKey(7, "k"), nullptr);
  EXPECT_EQ(ini.GetLastError(), kIniNoSection);
  EXPECT_NE(std::string(ini.GetErrorText()).find("Section Index(7)"), std::string::npos);
  ASSERT_NE(ini.FindKey(0, "K"), nullptr);
  EXPECT_EQ(ini.GetLastError(), kIniOk);
  EXPECT_STREQ(ini.GetErrorText(), "No error.");
}

// Runs one store, without a file, through sets, numbered lists and deletes, so each count depends
// on the steps before it. For SetString, SetInt and SetDouble the fourth argument decides whether
// a missing section or key may be created.
TEST(CUIniFile, SettersAndNumberedKeys) {
  C_CUIniFile ini;
  EXPECT_FALSE(ini.SetString("S", "k", "v", 0, 0));
  EXPECT_EQ(ini.GetLastError(), kIniNoSection);
  EXPECT_TRUE(ini.SetString("S", "k", "v", 1, 0));
  // The section is there but the key is not, and creation is off, so the call fails and must leave
  // no half-made entry: the count below stays at 1.
  EXPECT_FALSE(ini.SetString("S", "other", "v", 0, 0));
  EXPECT_EQ(ini.GetKeyCount("S"), 1);
  EXPECT_TRUE(ini.SetString("S", "K", "w", 0, 0));  // existing key, any case
  EXPECT_STREQ(ini.GetString("S", "k", 0, 0), "w");
  EXPECT_TRUE(ini.SetInt("S", "n", -7, 1));
  EXPECT_EQ(ini.GetInt("S", "n", 0), -7);
  EXPECT_TRUE(ini.SetDouble("S", "d", 1.5, 1));
  EXPECT_DOUBLE_EQ(ini.GetDouble("S", "d", 0), 1.5);

  // Leaves item1 to item4 behind, so that the shorter list set next has old entries to clear.
  for (int i = 1; i <= 4; ++i) ini.SetInt("L", ("item" + std::to_string(i)).c_str(), i, 1);
  C_CUStringList two;
  two.Add("a");
  two.Add("b");
  // Two items overwrite item1 and item2, and the call also removes item3 and item4. Were they
  // left, a later read of the list could return old values after the new ones.
  EXPECT_TRUE(ini.SetStringList("L", "item", &two, 1, 0));
  EXPECT_EQ(ini.GetString("L", "item3", 0, 0), nullptr);
  EXPECT_EQ(ini.GetString("L", "item4", 0, 0), nullptr);
  I_CUStringList* back = ini.GetStringList("L", "item", 0, 0);
  ASSERT_EQ(back->GetCount(), 2);
  EXPECT_STREQ(back->GetAt(1), "b");
  EXPECT_FALSE(ini.SetStringList("Missing", "item", &two, 0, 0));

  EXPECT_TRUE(ini.DeleteKey("S", "K"));
  // The key went with the call above, whose "K" matched "k", so a second delete fails with
  // kIniNoKey. An unknown section gives kIniNoSection instead.
  EXPECT_FALSE(ini.DeleteKey("S", "k"));
  EXPECT_EQ(ini.GetLastError(), kIniNoKey);
  EXPECT_FALSE(ini.DeleteKey("Q", "k"));
  EXPECT_EQ(ini.GetLastError(), kIniNoSection);
  // S held k, n and d; without k, two are left.
  EXPECT_EQ(ini.GetKeyCount("S"), 2);

  // AddSection returns the index of the section: S is 0, L is 1 and T becomes 2. For a name
  // already there, in any case, it returns the index of that section and adds no second one.
  ASSERT_EQ(ini.AddSection("T"), 2);
  EXPECT_EQ(ini.AddSection("s"), 0);
  EXPECT_TRUE(ini.DeleteSection("l"));
  EXPECT_FALSE(ini.DeleteSection("l"));
  EXPECT_EQ(ini.GetSectionCount(), 2);
  // Deleting L moves T from index 2 to 1, so an index kept from before a DeleteSection call no
  // longer fits the sections behind the deleted one.
  EXPECT_EQ(ini.FindSection("T"), 1);
  EXPECT_STREQ(ini.GetSectionName(1), "T");
}

// The order comes from the hashed table, so the names are sorted before they are compared. The
// index checks show null for one past the end, for a negative index and for an unknown section.
TEST(CUIniFile, KeyNamesFollowTableOrder) {
  C_CUIniFile ini;
  ini.SetString("S", "alpha", "1", 1, 0);
  ini.SetString("S", "beta", "2", 1, 0);
  ini.SetString("S", "gamma", "3", 1, 0);
  std::vector<std::string> keys = Keys(ini, "S");
  ASSERT_EQ(keys.size(), 3u);
  EXPECT_EQ(ini.GetKeyName("S", 3), nullptr);
  EXPECT_EQ(ini.GetKeyName("S", -1), nullptr);
  EXPECT_EQ(ini.GetKeyName("none", 0), nullptr);
  std::vector<std::string> sorted = keys;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(sorted, (std::vector<std::string>{"alpha", "beta", "gamma"}));
}

// The values are chosen so that a plain "key = value" line would lose something on reading: a
// semicolon would cut the value, outer blanks would be trimmed, and a leading quote would be taken
// for quoting. Save must quote such values for the reload to match.
TEST(CUIniFile, SaveWritesCrLfAndValuesSurviveReload) {
  testsupport::TempFolder dir;
  std::string path = dir.Path("out.ini");
  C_CUIniFile ini(path.c_str());
  ini.AddSection("Empty");
  ini.SetString("Data", "semi", "a;b;c", 1, 0);
  ini.SetString("Data", "blanks", "  lead and trail  ", 1, 0);
  ini.SetString("Data", "quoted", "\"q\" x", 1, 0);
  ini.SetString("Data", "plain", "value", 1, 0);
  ASSERT_TRUE(ini.Save());
  std::string text = testsupport::ReadFile(path);
  // Sections keep the order in which they were added. An empty one writes just its header, with no
  // blank line before the next.
  EXPECT_EQ(text.rfind("[Empty]\r\n[Data]\r\n", 0), 0u);
  EXPECT_NE(text.find("plain = value\r\n"), std::string::npos);
  // A section with keys is closed by a blank line, so the file ends in two line ends.
  EXPECT_EQ(text.substr(text.size() - 4), "\r\n\r\n");

  C_CUIniFile back(path.c_str());
  ASSERT_TRUE(back.Load());
  EXPECT_STREQ(back.GetString("Data", "semi", 0, 0), "a;b;c");
  EXPECT_STREQ(back.GetString("Data", "blanks", 0, 0), "  lead and trail  ");
  EXPECT_STREQ(back.GetString("Data", "quoted", 0, 0), "\"q\" x");
  EXPECT_STREQ(back.GetString("Data", "plain", 0, 0), "value");
  // The bare header is enough to bring the section back: 0 keys, not the -1 of a missing section.
  EXPECT_EQ(back.GetKeyCount("Empty"), 0);

  // Save reports failure both without a file name and when the folder of the named file does not
  // exist.
  C_CUIniFile noName;
  EXPECT_FALSE(noName.Save());
  C_CUIniFile badFolder((dir.Path() + "/missing/x.ini").c_str());
  badFolder.SetString("S", "k", "v", 1, 0);
  EXPECT_FALSE(badFolder.Save());
}

// A path key can hold two forms of one path, and the third argument of GetString picks how the
// value is resolved. The test moves the whole project folder so that the stored absolute form goes
// stale and only the relative one can still lead to the file.
TEST(CUIniFile, PathKeysResolveAgainstTheFileFolder) {
  uihost::ScopedScript script;
  testsupport::TempFolder dir;
  ASSERT_EQ(std::system(("mkdir -p '" + dir.Path() + "/proj/res'").c_str()), 0);
  dir.Write("proj/res/a.wav", "x");
  std::string path = dir.Path("proj/p.ini");
  {
    C_CUIniFile ini(path.c_str());
    // The last argument of 1 stores the value as a path pair: the form relative to the ini file's
    // folder, a comma, then the absolute form.
    ASSERT_TRUE(ini.SetString("Files", "Sound", (dir.Path() + "/proj/res/a.wav").c_str(), 1, 1));
    // Mode 0 returns the stored text as it is, with both forms.
    EXPECT_EQ(std::string(ini.GetString("Files", "Sound", 0, 0)), "./res/a.wav," + dir.Path() + "/proj/res/a.wav");
    ASSERT_TRUE(ini.Save());
  }
  // move the project with its subfolder
  ASSERT_EQ(std::system(("mv '" + dir.Path() + "/proj' '" + dir.Path() + "/moved'").c_str()), 0);
  C_CUIniFile ini(dir.Path("moved/p.ini").c_str());
  ASSERT_TRUE(ini.Load());
  // Mode 5 asks for an existing file. The absolute half still names the old "proj" folder, so
  // "./res/a.wav" is resolved against "moved", the folder of the ini file now open.
  const char* v = ini.GetString("Files", "Sound", 5, 1);
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(std::string(v), dir.Path() + "/moved/res/a.wav");
  EXPECT_TRUE(uihost::records().empty());

  ini.SetString("Files", "Gone", "nothing.wav,/no/where.wav", 1, 0);
  // Neither half names an existing file, so mode 5 fails with kIniNotFile. The same value under
  // mode 3 is returned without that demand, as the absolute half, and mode 6 asks for a folder and
  // reports kIniNotDirectory.
  EXPECT_EQ(ini.GetString("Files", "Gone", 5, 0), nullptr);
  EXPECT_EQ(ini.GetLastError(), kIniNotFile);
  EXPECT_NE(std::string(ini.GetErrorText()).find("Key value is not an existing file:"), std::string::npos);
  EXPECT_STREQ(ini.GetString("Files", "Gone", 3, 0), "/no/where.wav");  // lenient
  EXPECT_EQ(ini.GetString("Files", "Gone", 6, 0), nullptr);
  EXPECT_EQ(ini.GetLastError(), kIniNotDirectory);
  ini.SetString("Files", "Here", "", 1, 0);
  // In mode 4 an empty value stands for the ini file's own folder, returned with a closing slash.
  EXPECT_EQ(std::string(ini.GetString("Files", "Here", 4, 0)), dir.Path() + "/moved/");

  // numbered keys skip strict failures and go on
  ini.SetString("List", "f1", "res/a.wav", 1, 0);
  ini.SetString("List", "f2", "gone.wav", 1, 0);
  ini.SetString("List", "f3", "res/a.wav", 1, 0);
  C_CUStringList list;
  // f2 names no file and is left out, yet reading goes on to f3. The list may thus be shorter than
  // the run of keys, and an item's place no longer gives its key number.
  ASSERT_TRUE(ini.ReadNumberedKeys("List", "f", list, 5, 0));
  EXPECT_EQ(list.GetCount(), 2);
}

// An enciphered file can be read and changed in memory, but Save must refuse, or the plain text
// would replace it on disk. The bytes taken before loading prove that the refused save wrote
// nothing.
TEST(CUIniFile, EncipheredFileLoadsButIsNeverSaved) {
  testsupport::TempFolder dir;
  std::string plain = dir.Write("plain.ini", "[Chip]\r\nName = K720A050\r\nList = {a, b}\r\n");
  std::string enc = dir.Path("chip.ini");
  C_EncryptNewPC1 cipher;
  ASSERT_EQ(cipher.EncryptFile(plain.c_str(), enc.c_str(), "QPL40723", nullptr), kEncOk);
  std::string before = testsupport::ReadFile(enc);

  C_CUIniFile ini(enc.c_str());
  ASSERT_TRUE(ini.Load());
  EXPECT_TRUE(ini.IsFromEncipheredFile());
  EXPECT_STREQ(ini.GetString("chip", "name", 0, 0), "K720A050");
  EXPECT_STREQ(ini.GetString("Chip", "List", 0, 0), "{a, b}");
  // The set itself is allowed: the refusal comes at Save, not at the setter.
  ini.SetString("Chip", "Name", "changed", 0, 0);
  EXPECT_FALSE(ini.Save());
  EXPECT_EQ(testsupport::ReadFile(enc), before);

  // no plain copy was left beside the file
  EXPECT_EQ(std::system(("test $(ls -A '" + dir.Path() + "' | wc -l) -eq 2").c_str()), 0);

  // a file for another pass phrase does not load
  std::string other = dir.Path("other.ini");
  // Written only after the folder count above, which expects exactly plain.ini and chip.ini.
  ASSERT_EQ(cipher.EncryptFile(plain.c_str(), other.c_str(), "Else", nullptr), kEncOk);
  C_CUIniFile refused(other.c_str());
  EXPECT_FALSE(refused.Load());

  // Clear drops the enciphered mark along with the sections, since the mark belongs to the loaded
  // content.
  ini.Clear();
  EXPECT_FALSE(ini.IsFromEncipheredFile());
  EXPECT_EQ(ini.GetSectionCount(), 0);
}

// A second Load adds to what the store holds: k is replaced by 2, j is added, and S is not
// doubled, so S and T make two sections.
TEST(CUIniFile, LoadMergesAndFailsOnMissingFile) {
  testsupport::TempFolder dir;
  std::string a = dir.Write("a.ini", "[S]\nk=1\n");
  std::string b = dir.Write("b.ini", "[S]\nk=2\nj=3\n[T]\n");
  C_CUIniFile ini(a.c_str());
  ASSERT_TRUE(ini.Load());
  ASSERT_TRUE(ini.Load(b.c_str()));
  // Loading from another path does not rename the store, so a later Save would still go to the
  // first file.
  EXPECT_STREQ(ini.GetFileName(), a.c_str());
  EXPECT_STREQ(ini.GetString("S", "k", 0, 0), "2");
  EXPECT_EQ(ini.GetSectionCount(), 2);
  EXPECT_FALSE(ini.Load(dir.Path("missing.ini").c_str()));
}

TEST(ReadIniPathList, ResolvesAndSkips) {
  uihost::ScopedScript script;
  testsupport::TempFolder dir;
  dir.Write("one.txt", "1");
  std::string ini = dir.Write("paths.ini", "[P]\np1=one.txt\np2=two.txt\np3=one.txt\n");
  C_CUStringList list;
  // Mode 0 takes the values as written, so the missing two.txt counts as well and there are three.
  ReadIniPathList(ini.c_str(), "P", "p", &list, 0, 0);
  EXPECT_EQ(list.GetCount(), 3);
  list.RemoveAll();
  // Mode 5 keeps existing files only: p2 drops out, while p1 and p3 stay although both name
  // one.txt, since repeats are not merged.
  ReadIniPathList(ini.c_str(), "P", "p", &list, 5, 0);
  ASSERT_EQ(list.GetCount(), 2);
  EXPECT_EQ(std::string(list.GetAt(0)), dir.Path() + "/one.txt");
}

// Each line as the store has always read it: comments, ";" cuts outside quotes, NUL bytes, CR LF and
// lone CRs, brackets and blanks.
TEST(CUIniFile, LoadReadsEachKindOfLineAsBefore) {
  struct Case {
    const char* name;
    std::string text;  // follows a "[S]\n" header
    const char* key;
    const char* value;  // null: the key is missing
  };
  // Texts with a NUL byte are built with an explicit length, because a plain literal would stop at
  // the NUL. The NUL ends the line before quotes are looked at: k="a, NUL, ;b" is read as k="a,
  // whose quote is never closed, so the quote mark stays in the value. Of several CRs only the one
  // directly before an LF is dropped.
  const std::vector<Case> cases = {
      {"quoted value keeps its semicolon", "k = \"a;b\" ; note\n", "k", "a;b"},
      {"doubled quotes inside quotes", "k=\"say \"\"hi\"\"\"\n", "k", "say \"hi\""},
      {"unclosed quote is cut at the semicolon", "k=\"a;b\n", "k", "\"a"},
      {"text after the closing quote stays", "k=\"a\" b\n", "k", "\"a\" b"},
      {"quote not at the value start", "k=a \"b;c\"\n", "k", "a \"b"},
      {"blanks around key and value", "  k \t=\t v w \t\n", "k", "v w"},
      {"a lone CR stays in the value", "k=v\rw\r\n", "k", "v\rw"},
      {"CR before CR LF stays", "k=v\r\r\n", "k", "v\r"},
      {"NUL byte ends the line", std::string("k=ab\0cd\n", 8), "k", "ab"},
      {"NUL byte in the key ends the line", std::string("k\0x=v\n", 6), "k", nullptr},
      {"NUL inside quotes cuts the quoted value", std::string("k=\"a\0;b\";c\n", 11), "k", "\"a"},
      {"comment line", ";k=v\n", "k", nullptr},
      {"comment after blanks leaves nothing", "  ; k=v\n", "k", nullptr},
      {"a later key of the same name wins", "k=1\nK=22\n", "k", "22"},
      {"a later shorter value wins", "k=long value\nk=s\n", "k", "s"},
      {"a later longer value wins", "k=s\nk=a much longer value\n", "k", "a much longer value"},
      {"key with an open bracket", "[a=b\n", "[a", "b"},
      {"first equals sign splits", "k=a=b\n", "k", "a=b"},
      {"empty quoted value", "k=\"\"\n", "k", ""},
      {"last line without a line end", "k=v", "k", "v"},
      {"last line ends in a lone CR", "k=v\r", "k", "v\r"},
      {"lower case ASCII only folds", "\xc3\xa9=1\n", "\xc3\x89", nullptr},
  };
  testsupport::TempFolder dir;
  for (const Case& c : cases) {
    // Each case overwrites the same file and is loaded into a new store, so no key carries over
    // from the case before.
    std::string path = dir.Write("case.ini", "[S]\n" + c.text);
    C_CUIniFile ini(path.c_str());
    ASSERT_TRUE(ini.Load()) << c.name;
    const char* got = ini.GetString("S", c.key, 0, 0);
    if (!c.value) {
      EXPECT_EQ(got, nullptr) << c.name;
      continue;
    }
    // Must stop the test here on null, since building a std::string from a null pointer is
    // undefined.
    ASSERT_NE(got, nullptr) << c.name;
    EXPECT_EQ(std::string(got), c.value) << c.name;
  }
}

// Shows what counts as a header and what name it gives. A line that opens a bracket without
// closing it is no header, so the section before it stays current.
TEST(CUIniFile, SectionHeadersAsBefore) {
  testsupport::TempFolder dir;
  std::string path = dir.Write("h.ini",
                               "[a]b]\nx=1\n"
                               "[[[deep]]]\nx=2\n"
                               "[]\nx=3\n"
                               "[open\nx=4\n"  // no header: x=4 still goes to "[]"
                               " [Blank] ; note\nx=5\n"
                               "[DEEP]\ny=6\n");
  C_CUIniFile ini(path.c_str());
  ASSERT_TRUE(ini.Load());
  ASSERT_EQ(ini.GetSectionCount(), 4);
  // The name runs past the inner closing bracket.
  EXPECT_STREQ(ini.GetSectionName(0), "a]b");
  EXPECT_STREQ(ini.GetSectionName(1), "deep");
  // "[]" makes a real section with an empty name, which lookups reach through "".
  EXPECT_STREQ(ini.GetSectionName(2), "");
  EXPECT_STREQ(ini.GetSectionName(3), "Blank");
  // x=3 and then x=4 land in this section, and the second replaces the first, so one key remains.
  EXPECT_EQ(ini.GetKeyCount(""), 1);
  EXPECT_STREQ(ini.GetString("", "x", 0, 0), "4");
  EXPECT_STREQ(ini.GetString("deep", "x", 0, 0), "2");
  // [DEEP] matches "deep" and goes on filling it, so y sits beside x there.
  EXPECT_STREQ(ini.GetString("deep", "y", 0, 0), "6");
  EXPECT_STREQ(ini.GetString("blank", "x", 0, 0), "5");
}

namespace {
// The keys of a table in its own order.
std::vector<std::string> TableOrder(C_IniSymbolTab& t) {
  std::vector<std::string> out;
  for (void* p = t.GetFirst(); p; p = t.GetNext()) out.push_back(static_cast<tagSymbolEntry*>(p)->key);
  return out;
}
}  // namespace

// Saved files list keys in the order of the hashed key table the store has always used, through
// its growth past 2,048 keys, removals and keys added again.
TEST(CUIniFile, KeysKeepTheTableOrderOfEarlierSaves) {
  struct Run {
    int count;
    bool removals;
  };
  // Bytes next to the letters, bytes of 0x80 and above, and keys longer than a few words.
  const std::vector<std::string> odd = {"`az{", "@AZ[", "\xc3\xa9\xe0\xff",
                                        "_with a much longer tail of words, 40+ bytes"};
  // Gives each i its own key: 100003 is prime, so i * 7919 leaves a different remainder for each i
  // below it. For i = 13 that is 102947 % 100003 = 2944, and since 13 % 7 is 6 the second odd tail
  // follows: "Key2944@AZ[".
  auto name = [&odd](int i) {
    std::string key = (i % 3 ? "Key" : "mixedCASE_") + std::to_string(i * 7919 % 100003);
    if (i % 7 == 6) key += odd[static_cast<size_t>(i / 7) % odd.size()];
    return key;
  };
  // 2,049 and 2,050 keys sit on either side of the first growth.
  for (Run run : {Run{1, false}, Run{50, true}, Run{2049, false}, Run{2050, false}, Run{4500, true}}) {
    const int count = run.count;
    C_CUIniFile ini;
    C_IniSymbolTab table;
    for (int i = 0; i < count; ++i) {
      std::string key = name(i);
      ini.SetString("S", key.c_str(), "v", 1, 0);
      table.Insert(key.c_str(), "v");
      if (run.removals && i % 5 == 4) {  // take out an earlier key, and every other time add it back
        // i runs through 4, 9, 14 and so on, so i - 3 is 1, 6, 11: each is a key already inserted
        // and not taken out before, and the delete must succeed. The run of 50 takes out 10 keys
        // and puts 5 back, which leaves 45.
        std::string gone = name(i - 3);
        // Flipping bit 0x20 turns 'K' (0x4B) into 'k' (0x6B). The letter ranges matter: the same
        // flip would turn '@' into '`', which is a different key, not another spelling.
        for (char& c : gone)  // every ASCII letter the other way round
          if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) c = static_cast<char>(c ^ 0x20);
        ASSERT_TRUE(ini.DeleteKey("S", gone.c_str())) << gone;
        table.Remove(gone.c_str());
        if (i % 10 == 9) {
          // The key returns in its flipped spelling. The comparison below is exact, so both sides
          // must list it as it was added this time.
          ini.SetString("S", gone.c_str(), "again", 1, 0);
          table.Insert(gone.c_str(), "again");
        }
      }
    }
    std::vector<std::string> expected = TableOrder(table);
    // Compared first, so that a lost or doubled key is reported as a count before the long lists
    // are.
    ASSERT_EQ(ini.GetKeyCount("S"), static_cast<int>(expected.size())) << count;
    std::vector<std::string> got = Keys(ini, "S");
    EXPECT_EQ(got, expected) << count << " keys";
    // Listing a key does not prove that a lookup reaches it, so each one is also looked up by name
    // after the growth and removals.
    for (const std::string& key : expected) ASSERT_NE(ini.GetString("S", key.c_str(), 0, 0), nullptr) << key;
  }
}

// Half the keys of a full section taken out: every other key is still found, and the removed ones
// come back when set again.
TEST(CUIniFile, KeysStayFoundAfterManyRemovals) {
  C_CUIniFile ini;
  const int n = 1000;
  for (int i = 0; i < n; ++i) ini.SetInt("S", ("k" + std::to_string(i)).c_str(), i, 1);
  // Deletes with a capital K although the keys were set with a small one, so the removal has to
  // fold case as lookups do.
  for (int i = 0; i < n; i += 2) ASSERT_TRUE(ini.DeleteKey("S", ("K" + std::to_string(i)).c_str())) << i;
  EXPECT_EQ(ini.GetKeyCount("S"), n / 2);
  for (int i = 0; i < n; ++i) {
    const int got = ini.GetInt("S", ("k" + std::to_string(i)).c_str(), -1);
    // Only odd numbers are left, all of them positive, so a -1 can only be the default of a
    // missing key.
    EXPECT_EQ(got, i % 2 ? i : -1) << i;
  }
  for (int i = 0; i < n; i += 2) ini.SetInt("S", ("k" + std::to_string(i)).c_str(), -i, 1);
  EXPECT_EQ(ini.GetKeyCount("S"), n);
  // The keys set again hold 0 or a negative number, so the default of 1 cannot pass for one of
  // them.
  for (int i = 0; i < n; ++i) EXPECT_EQ(ini.GetInt("S", ("k" + std::to_string(i)).c_str(), 1), i % 2 ? i : -i) << i;
}

// A loaded file written back: sections in file order, keys in table order, values quoted where
// needed, byte for byte as before.
TEST(CUIniFile, SaveOfALoadedFileKeepsItsBytes) {
  testsupport::TempFolder dir;
  std::string path = dir.Write("s.ini",
                               "; head\r\n"
                               "[Main]\r\n"
                               "ChipName = K720A050\r\n"
                               "Zeta=last\r\n"
                               "alpha = first ; note\r\n"
                               "Path = \"a;b\"\r\n"
                               "Pad = \"  x  \"\r\n"
                               "Quote = \"\"\"q\"\" x\"\r\n"
                               "empty=\r\n"
                               "[Second]\n"
                               "k1=1\nk2=2\nk3=3\nk10=10\nk11=11\nK1=one\n"
                               "[main]\r\n"
                               "beta=2\r\n");
  C_CUIniFile ini(path.c_str());
  ASSERT_TRUE(ini.Load());
  // Save writes from the store alone: the comments are gone, "Zeta=last" gets blanks around its
  // equals sign, and beta from the second [main] joins the first section. "K1=one" changed the
  // value of k1 but not its spelling.
  ASSERT_TRUE(ini.Save());
  EXPECT_EQ(testsupport::ReadFile(path),
            "[Main]\r\nPad = \"  x  \"\r\nChipName = K720A050\r\nZeta = last\r\nbeta = 2\r\nalpha = first\r\n"
            "Path = \"a;b\"\r\nempty = \r\nQuote = \"\"\"q\"\" x\"\r\n\r\n"
            "[Second]\r\nk10 = 10\r\nk3 = 3\r\nk2 = 2\r\nk1 = one\r\nk11 = 11\r\n\r\n");
}

// Loading into a store that holds keys, again and again, and after Clear: values stay right.
TEST(CUIniFile, LoadingAgainOverKeptKeys) {
  testsupport::TempFolder dir;
  std::string a = dir.Write("a.ini", "[S]\nk=short\nj=1\n");
  std::string b = dir.Write("b.ini", "[S]\nk=a value longer than before\nn=new\n[T]\nt=1\n");
  C_CUIniFile ini(a.c_str());
  for (int round = 0; round < 3; ++round) {
    ASSERT_TRUE(ini.Load(a.c_str()));
    EXPECT_STREQ(ini.GetString("S", "k", 0, 0), "short") << round;
    ASSERT_TRUE(ini.Load(b.c_str()));
    EXPECT_STREQ(ini.GetString("S", "k", 0, 0), "a value longer than before") << round;
    EXPECT_STREQ(ini.GetString("S", "j", 0, 0), "1") << round;
    EXPECT_STREQ(ini.GetString("S", "n", 0, 0), "new") << round;
    // k and j come from the first file and n from the second. Later rounds replace their values
    // and add no key.
    EXPECT_EQ(ini.GetKeyCount("S"), 3) << round;
  }
  ASSERT_TRUE(ini.DeleteKey("S", "n"));
  ASSERT_TRUE(ini.SetString("S", "j", "set by hand, longer", 0, 0));
  EXPECT_STREQ(ini.GetString("S", "j", 0, 0), "set by hand, longer");
  ini.Clear();
  ASSERT_TRUE(ini.Load(b.c_str()));
  // Only k and n of the second file: a third key would mean that j had outlived Clear.
  EXPECT_EQ(ini.GetKeyCount("S"), 2);
  EXPECT_STREQ(ini.GetString("T", "t", 0, 0), "1");
  // every section deleted by hand: the next load starts afresh
  ASSERT_TRUE(ini.DeleteSection("S"));
  ASSERT_TRUE(ini.DeleteSection("T"));
  ASSERT_TRUE(ini.Load(a.c_str()));
  EXPECT_STREQ(ini.GetString("S", "k", 0, 0), "short");
  EXPECT_EQ(ini.GetKeyCount("S"), 2);
}

// A store written back over its file in that file's layout: comments, blank lines, order, line ends
// and untouched values stay; a changed value keeps its line's comment; removed keys and sections go;
// new keys follow their section's last key, new sections come last.
TEST(CUIniFile, SaveKeepingLayoutChangesOnlyWhatChanged) {
  testsupport::TempFolder dir;
  const std::string path = dir.Write("k.ini",
                                     "; head\r\n"
                                     "\r\n"
                                     "[Main]\r\n"
                                     "Zeta=last\r\n"
                                     "  Path = \"a;b\"   ; quoted\r\n"
                                     "Folder = Out\\\r\n"
                                     "Twice = 1\r\n"
                                     "Gone = x\r\n"
                                     "Twice = 2\r\n"
                                     "; tail of Main\r\n"
                                     "[Dropped]\r\n"
                                     "k = 1\r\n"
                                     "[Other]\n"
                                     "n = 1 ; count");
  C_CUIniFile ini(path.c_str());
  ASSERT_TRUE(ini.Load());
  // The new value holds a semicolon, so it has to be written in quotes again, or reading would cut
  // it to "c".
  ASSERT_TRUE(ini.SetString("Main", "Path", "c;d", 0, 0));
  ASSERT_TRUE(ini.SetString("Main", "Folder", "Out\\", 0, 0));  // the same value: its line stays as written
  // Twice stands on two lines and the later one gave the value 2. Only that line is rewritten,
  // since changing the first would have no effect on reading; "Twice = 1" stays.
  ASSERT_TRUE(ini.SetInt("Main", "Twice", 3, 0));
  ASSERT_TRUE(ini.DeleteKey("Main", "Gone"));
  // Goes after the last key line of Main, before the "; tail of Main" comment.
  ASSERT_TRUE(ini.SetString("Main", "Added", "new", 1, 0));
  ASSERT_TRUE(ini.DeleteSection("Dropped"));
  // This was the last line and had no line end. It gets one, and then a blank line, because
  // [Fresh] follows.
  ASSERT_TRUE(ini.SetInt("Other", "n", 2, 0));
  ASSERT_TRUE(ini.SetString("Fresh", "f", " pad ", 1, 0));
  ASSERT_TRUE(cu_ini::SaveKeepingLayout(ini));
  EXPECT_EQ(testsupport::ReadFile(path),
            "; head\r\n"
            "\r\n"
            "[Main]\r\n"
            "Zeta=last\r\n"
            "  Path = \"c;d\"   ; quoted\r\n"
            "Folder = Out\\\r\n"
            "Twice = 1\r\n"
            "Twice = 3\r\n"
            "Added = new\r\n"
            "; tail of Main\r\n"
            "[Other]\n"
            "n = 2 ; count\r\n"
            "\r\n"
            "[Fresh]\r\n"
            "f = \" pad \"\r\n");

  // Saved again unchanged, the file stays byte for byte.
  const std::string once = testsupport::ReadFile(path);
  // Uses a new store read from the saved file, so the result depends on the file alone and not on
  // the order of the edits above.
  C_CUIniFile again(path.c_str());
  ASSERT_TRUE(again.Load());
  ASSERT_TRUE(cu_ini::SaveKeepingLayout(again));
  EXPECT_EQ(testsupport::ReadFile(path), once);
}

// Keys and sections a save adds come out in the order they were set, as the writers set them (the
// option dialog's settings, the builder's options, the project's information), not in the store's
// table order.
TEST(CUIniFile, SaveKeepingLayoutWritesNewKeysInTheOrderTheyWereSet) {
  struct Case {
    const char* name;
    // Null stands for a file that does not exist yet.
    const char* file;
    std::function<void(C_CUIniFile&)> change;
    const char* saved;
  } const cases[] = {
      {"keys added to a section of the file",
       "[Settings]\r\nOutputName = Demo\r\nBodyName = K720A050\r\n\r\n[Folder1]\r\nName = Source Files\r\n",
       [](C_CUIniFile& ini) {
         // OutputName and BodyName are in the file and keep their lines, while the other eight
         // follow BodyName in loop order, ahead of the blank line and [Folder1].
         for (const char* key : {"OutputName", "PartNumber", "BodyName", "IncludeFolders", "LibraryFolders",
                                 "ResourceFolders", "BuildTarget", "MaxErrors", "MaxWarnings", "AutoSave"}) {
           const char* was = ini.GetString("Settings", key, 0, 0);
           // The copy keeps the text apart from the entry that this call writes to, and the
           // temporary lives until the whole statement ends, so the pointer holds through
           // SetString. A missing key gets "0".
           ini.SetString("Settings", key, was ? std::string(was).c_str() : "0", 1, 0);
         }
       },
       "[Settings]\r\nOutputName = Demo\r\nBodyName = K720A050\r\nPartNumber = 0\r\nIncludeFolders = 0\r\n"
       "LibraryFolders = 0\r\nResourceFolders = 0\r\nBuildTarget = 0\r\nMaxErrors = 0\r\nMaxWarnings = 0\r\n"
       "AutoSave = 0\r\n\r\n[Folder1]\r\nName = Source Files\r\n"},
      {"keys of a new section", "[Settings]\r\nOutputName = Demo\r\n",
       [](C_CUIniFile& ini) {
         for (const char* key : {"AsmListFile", "AsmListFileWithRefTable", "LnkMapFile", "LnkMapFileWithRefTable",
                                 "LnkUseSynthLibFile", "LnkOutFileName", "SysClockFreq", "EnableMultiCode"})
           ini.SetInt("BuildOption", key, 1, 1);
       },
       "[Settings]\r\nOutputName = Demo\r\n\r\n[BuildOption]\r\nAsmListFile = 1\r\nAsmListFileWithRefTable = 1\r\n"
       "LnkMapFile = 1\r\nLnkMapFileWithRefTable = 1\r\nLnkUseSynthLibFile = 1\r\nLnkOutFileName = 1\r\n"
       "SysClockFreq = 1\r\nEnableMultiCode = 1\r\n"},
      {"several new sections, set in turns", "[Settings]\r\nOutputName = Demo\r\n",
       [](C_CUIniFile& ini) {
         // The calls switch between sections. Each section takes its place from the first key set
         // in it, and its own keys keep their order: IR_OUT, BP3UL_WS, BP2UL_WS.
         ini.SetInt("MASK OPTION", "IR_OUT", 0, 1);
         ini.SetString("KestrulInfo", "SystemClockFrequency", "4096000", 1, 0);
         ini.SetInt("MASK OPTION", "BP3UL_WS", 1, 1);
         ini.SetString("KestrulInfo", "EvpFile00", "", 1, 0);
         ini.SetString("Project", "OVXVersion", "2.0", 1, 0);
         ini.SetInt("MASK OPTION", "BP2UL_WS", 0, 1);
       },
       "[Settings]\r\nOutputName = Demo\r\n\r\n[MASK OPTION]\r\nIR_OUT = 0\r\nBP3UL_WS = 1\r\nBP2UL_WS = 0\r\n\r\n"
       "[KestrulInfo]\r\nSystemClockFrequency = 4096000\r\nEvpFile00 = \r\n\r\n[Project]\r\nOVXVersion = 2.0\r\n"},
      {"a new key set twice keeps its first place", "[Settings]\nOutputName = Demo\n",
       [](C_CUIniFile& ini) {
         // Set first to 0 and later to 1, the key is written once, with the last value in its
         // first place. This file has LF line ends, and the added lines follow them.
         ini.SetInt("Settings", "MaskOptionSet", 0, 1);
         ini.SetInt("Settings", "UsedROM", 1, 1);
         ini.SetInt("Settings", "MaskOptionSet", 1, 1);
         ini.SetInt("ProgramInfo", "Alpha", 1, 1);
         ini.SetInt("ProgramInfo", "Zeta", 2, 1);
         ini.SetInt("ProgramInfo", "Alpha", 3, 1);
       },
       "[Settings]\nOutputName = Demo\nMaskOptionSet = 1\nUsedROM = 1\n\n[ProgramInfo]\nAlpha = 3\nZeta = 2\n"},
      {"a file not there yet, as a new project's", nullptr,
       [](C_CUIniFile& ini) {
         // With no file to take a layout from, the lines end in CR LF, and the first section
         // starts the file without a blank line before it.
         ini.SetString("Settings", "OutputName", "Demo", 1, 0);
         ini.SetString("Settings", "OutputFolder", "Code_Release\\", 1, 0);
         ini.SetString("Settings", "BodyName", "K720A050", 1, 0);
         ini.SetInt("Settings", "ProjectType", 2, 1);
         ini.SetString("Folder1", "Name", "Source Files", 1, 0);
         ini.SetInt("Folder1", "Kind", 1, 1);
         ini.SetInt("Folder1", "Compile", 1, 1);
         ini.SetString("Folder1", "Files", "", 1, 0);
         ini.SetString("Folder1", "Extensions", ".ksf,.asm", 1, 0);
       },
       "[Settings]\r\nOutputName = Demo\r\nOutputFolder = Code_Release\\\r\nBodyName = K720A050\r\n"
       "ProjectType = 2\r\n\r\n[Folder1]\r\nName = Source Files\r\nKind = 1\r\nCompile = 1\r\nFiles = \r\n"
       "Extensions = .ksf,.asm\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new folder for each case keeps a p.sprj of one case from being there for the case that
    // needs none.
    testsupport::TempFolder dir;
    const std::string path = c.file ? dir.Write("p.sprj", c.file) : dir.Path("p.sprj");
    C_CUIniFile ini(path.c_str());
    // Load fails on a missing file, so the case without one starts from an empty store that knows
    // only its path.
    if (c.file) {
      ASSERT_TRUE(ini.Load());
    }
    c.change(ini);
    ASSERT_TRUE(cu_ini::SaveKeepingLayout(ini));
    EXPECT_EQ(testsupport::ReadFile(path), c.saved);
  }
}
