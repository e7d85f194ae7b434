// Tests of item properties: inheritance through "ISA", lists, references and caching.
#include "base/item_property.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
// Checks typed lookups in items, which are ini sections that can inherit from other sections
// through ISA. Store writes the given text to a file, loads it and returns a new object that the
// caller must delete; the tests put it in a unique_ptr. That pointer is declared before the items
// built on it, so the store outlives them. Sub-items and arrays obtained from an item are used
// without being freed, and repeated calls are expected to return the same pointers.
C_CUIniFile* Store(const testsupport::TempFolder& dir, const std::string& text) {
  std::string path = dir.Write("items.cfg", text);
  auto* ini = new C_CUIniFile(path.c_str());
  ini->Load();
  return ini;
}
}  // namespace

TEST(ItemProperty, InheritanceOrderAndIsA) {
  testsupport::TempFolder dir;
  std::unique_ptr<C_CUIniFile> ini(Store(dir,
                                         "[A]\nISA=[B], [C]\nown=a\n"
                                         "[A0]\nISA=[B], [C]\nk=0\n"
                                         "[B]\nk=1\nISA=[D]\n"
                                         "[C]\nk=2\nc=only in C\nISA=[E]\n"
                                         "[D]\nd=from D\nc=from D\n"
                                         "[E]\ne=from E\n"
                                         "[Bare]\nISA=B\n"));
  C_ItemProperty a(ini.get(), "A");
  // A has no k of its own, so the bases are searched in the order listed, and B gives 1 before C
  // could give 2.
  EXPECT_STREQ(a.GetString("k"), "1");
  EXPECT_STREQ(a.GetString("own"), "a");
  // The search runs A, B, D, C, E. D is reached through B before C gets its turn, so its value
  // hides the one in C.
  EXPECT_STREQ(a.GetString("c"), "from D");  // first base with all its ancestors, depth first
  EXPECT_STREQ(a.GetString("e"), "from E");
  EXPECT_EQ(a.GetString("none"), nullptr);
  EXPECT_TRUE(a.IsA("A"));
  EXPECT_TRUE(a.IsA("C"));
  EXPECT_TRUE(a.IsA("E"));
  EXPECT_FALSE(a.IsA("a"));  // names compare exactly
  EXPECT_FALSE(a.IsA("Bare"));
  C_ItemProperty a0(ini.get(), "A0");
  // An own key wins over inherited ones, even when it stands after the ISA line.
  EXPECT_STREQ(a0.GetString("k"), "0");
  C_ItemProperty bare(ini.get(), "Bare");
  // A base must be written in brackets; ISA=B without them names no base, although section B
  // exists.
  EXPECT_FALSE(bare.IsA("B"));
  EXPECT_TRUE(bare.Exists());
  EXPECT_FALSE(C_ItemProperty(ini.get(), "Missing").Exists());
}

TEST(ItemProperty, CycleOfIsaEndsWithoutHang) {
  testsupport::TempFolder dir;
  std::unique_ptr<C_CUIniFile> ini(Store(dir, "[A]\nISA=[B]\na=1\n[B]\nISA=[C]\n[C]\nISA=[A]\nc=3\n[Self]\nISA=[Self]\n"));
  C_ItemProperty a(ini.get(), "A");
  EXPECT_STREQ(a.GetString("c"), "3");
  // A missing key forces the search round the whole loop A, B, C and back to A, where it has to
  // stop. HasCycle is asked after such a search.
  EXPECT_EQ(a.GetString("missing"), nullptr);
  EXPECT_TRUE(a.HasCycle());
  EXPECT_FALSE(a.IsA("Z"));
  EXPECT_TRUE(a.IsA("C"));
  C_ItemProperty self(ini.get(), "Self");
  EXPECT_EQ(self.GetString("x"), nullptr);
  EXPECT_TRUE(self.HasCycle());
}

TEST(ItemProperty, ListsNumbersAndBooleans) {
  testsupport::TempFolder dir;
  std::unique_ptr<C_CUIniFile> ini(Store(dir,
                                         "[I]\nints={1, 0x10,  3h ,x}\nstrs={a,,b}\nflat=1, 2\n"
                                         "bools={0, false, FALSE, 1, no}\nempty={}\n"
                                         "f1=False\nf2=FALSE\nf3=0\nt1=false0\nt2=no\nt3=00\nblank=\n"
                                         "num=0x1F\nbad=zz\n"));
  C_ItemProperty p(ini.get(), "I");
  int n = -1;
  // The "x" is not a number and is left out, so the count is 3. Both 0x10 and 3h are read as
  // hexadecimal.
  const int* ints = p.GetIntArray("ints", &n);
  ASSERT_EQ(n, 3);
  EXPECT_EQ(std::vector<int>(ints, ints + n), (std::vector<int>{1, 16, 3}));
  const char** strs = p.GetStringArray("strs", &n);
  // The empty entry between the two commas is dropped, so positions in the array can differ from
  // those in the text.
  ASSERT_EQ(n, 2);
  EXPECT_STREQ(strs[0], "a");
  EXPECT_STREQ(strs[1], "b");
  EXPECT_EQ(p.GetStringArray("strs", &n), strs);  // cached: same pointer
  // A value without braces is not a list: the result is null and the count is set to 0. Empty
  // braces give null too.
  EXPECT_EQ(p.GetStringArray("flat", &n), nullptr);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(p.GetStringArray("empty", &n), nullptr);
  EXPECT_EQ(p.GetIntArray("missing", &n), nullptr);
  const int* bools = p.GetBoolArray("bools", &n);
  ASSERT_EQ(n, 5);
  // Only 0 and "false" in any case are false; "no" counts as true.
  EXPECT_EQ(std::vector<int>(bools, bools + n), (std::vector<int>{0, 0, 0, 1, 1}));

  for (const char* k : {"f1", "f2", "f3", "blank", "missing"}) EXPECT_FALSE(p.GetBool(k)) << k;
  // The whole text is compared, so "false0" and "00" are neither of the false words and count as
  // true.
  for (const char* k : {"t1", "t2", "t3"}) EXPECT_TRUE(p.GetBool(k)) << k;
  bool found = true;
  // A blank value counts as not found, while f1 is found and false; only the second argument tells
  // them apart.
  EXPECT_FALSE(p.GetBool("blank", &found));
  EXPECT_FALSE(found);
  EXPECT_FALSE(p.GetBool("f1", &found));
  EXPECT_TRUE(found);

  EXPECT_EQ(p.GetInt("num"), 31);
  EXPECT_EQ(p.GetInt("missing"), -1);
  int ok = 1;
  // A missing or blank number gives -1, which could also be a real value, so callers that care
  // must look at ok.
  EXPECT_EQ(p.GetInt("blank", &ok), -1);
  EXPECT_EQ(ok, 0);
  EXPECT_EQ(p.GetInt("num", &ok), 31);
  EXPECT_EQ(ok, 1);
  p.GetInt("bad", &ok);
  EXPECT_EQ(ok, 0);
}

TEST(ItemProperty, ItemReferences) {
  testsupport::TempFolder dir;
  std::unique_ptr<C_CUIniFile> ini(Store(dir,
                                         "[Chip]\nPort=[PortA]\nPorts={[PortA], junk, [PortB]}\nPlain=Foo\n"
                                         "[PortA]\nBits=8\n[PortB]\nBits=4\n"));
  C_ItemProperty chip(ini.get(), "Chip");
  I_ItemProperty* port = chip.GetItem("Port");
  ASSERT_NE(port, nullptr);
  EXPECT_STREQ(port->GetName(), "PortA");
  EXPECT_EQ(port->GetInt("Bits"), 8);
  EXPECT_EQ(chip.GetItem("Port"), port);
  // A value without brackets still gives an item, but one that does not exist. Callers can go on
  // asking it and get null or -1.
  I_ItemProperty* plain = chip.GetItem("Plain");
  ASSERT_NE(plain, nullptr);
  EXPECT_FALSE(plain->Exists());
  EXPECT_EQ(plain->GetString("Bits"), nullptr);
  EXPECT_EQ(plain->GetInt("Bits"), -1);
  EXPECT_FALSE(plain->IsA(""));
  int n = 0;
  I_ItemProperty** ports = chip.GetItemArray("Ports", &n);
  // "junk" has no brackets and is skipped, leaving PortA and PortB.
  ASSERT_EQ(n, 2);
  EXPECT_EQ(ports[0], port);  // the same sub-item is reused
  EXPECT_EQ(ports[1]->GetInt("Bits"), 4);
  EXPECT_EQ(chip.GetItemList("Ports", &n), ports);
}

TEST(ItemProperty, FromFilePathAndClone) {
  testsupport::TempFolder dir;
  std::string path = dir.Write("c.cfg", "[X]\nk=v\n");
  auto* p = new C_ItemProperty(path.c_str(), "X");
  EXPECT_TRUE(p->Exists());
  // The clone is read after the original has been released, so it must not depend on the original
  // staying alive.
  I_ItemProperty* c = p->Clone();
  p->Release();
  EXPECT_STREQ(c->GetString("k"), "v");
  EXPECT_STREQ(c->GetText("k"), "v");
  c->Release();
  // An item built without a store answers each question with false or null instead of failing.
  C_ItemProperty empty;
  EXPECT_FALSE(empty.Exists());
  EXPECT_FALSE(empty.IsA(""));
  EXPECT_EQ(empty.GetString("k"), nullptr);
}
