// Tests of the field, number and string-list helpers.
#include "base/text_utils.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {
// Checks the text helpers against tables of inputs and wanted results, printing the row's name or
// text when one fails. Output arguments start with a marker such as "old", 12345 or 7, which shows
// whether a call replaced them or left them alone. The list tests call each join twice, first
// without a buffer for the size and then with one, and expect the same number both times.
void Fill(C_CUStringList& l, std::initializer_list<const char*> items) {
  l.RemoveAll();
  for (const char* s : items) l.Add(s);
}
}  // namespace

TEST(GetToken, Fields) {
  struct Row {
    const char* name;
    const char* text;
    int n;
    const char* want;
  };
  const Row rows[] = {
      {"second", "a, b ;c", 2, "b"},
      {"third", "a, b ;c", 3, "c"},
      {"beyond", "a,b", 3, ""},
      {"whole", "  x , y ", 0, "x , y"},
      {"negative", "\tq\n", -1, "q"},
      {"null", nullptr, 1, ""},
      {"empty middle", "a,,b", 2, ""},
      {"newline trimmed", "a,\n b \n", 2, "b"},
  };
  for (const Row& r : rows) {
    EXPECT_STREQ(GetToken(r.text, r.n).GetString(), r.want) << r.name;
    C_CUString out("old");
    GetToken(out, r.text, r.n);
    EXPECT_STREQ(out.GetString(), r.want) << r.name;
  }
}

TEST(SplitToStringList, StopsAtFirstEmptyField) {
  C_CUStringList l;
  l.Add("old");
  // A null text returns before the list is cleared, so "old" survives this call but not the next.
  SplitToStringList(nullptr, l);
  ASSERT_EQ(l.GetCount(), 1);
  // The empty second field ends the split, so "b" is never reached.
  SplitToStringList("a,,b", l);
  ASSERT_EQ(l.GetCount(), 1);
  EXPECT_STREQ(l.GetAt(0), "a");
  SplitToStringList(" x; y ,z", l);
  ASSERT_EQ(l.GetCount(), 3);
  EXPECT_STREQ(l.GetAt(2), "z");
}

TEST(ParseNumber, Forms) {
  struct Row {
    const char* text;
    bool ok;
    int value;
  };
  // The suffix or prefix picks the base: "10" is 10, "10h" is 16 and "10b" is 2. "0x1b" is
  // hexadecimal although it ends in b, because hexadecimal is tried before binary. A bare "0x",
  // "h" or "b" has no digits and counts as 0.
  const Row rows[] = {
      {"10", true, 10},    {"10h", true, 16},  {"10b", true, 2},   {"1bh", true, 27}, {"0x1b", true, 27},
      {"1B", true, 1},     {"12b", false, 0},  {"", false, 0},     {"0x", true, 0},   {"h", true, 0},
      {"b", true, 0},      {"0XfF", true, 255}, {"FFH", true, 255}, {"-1", false, 0},  {"1 ", false, 0},
      {"0x1g", false, 0},  {"4294967295", true, -1},
  };
  for (const Row& r : rows) {
    int v = 12345;
    EXPECT_EQ(ParseNumber(r.text, v), r.ok) << r.text;
    if (r.ok) {
      EXPECT_EQ(v, r.value) << r.text;
    }
  }
  // Past 32 bits a number is refused; it once wrapped to a small one.
  for (const char* text : {"4294967296", "0x100000000", "100000000h", "100000000000000000000000000000000b"}) {
    int w = 12345;
    EXPECT_FALSE(ParseNumber(text, w)) << text;
  }
  int v = 7;
  // Leading zeros do not count against the 32 bits; the limit is on the value, not on the number
  // of digits.
  ASSERT_TRUE(ParseNumber("0x00000000FFFFFFFF", v));
  EXPECT_EQ(v, -1);
  v = 7;
  EXPECT_FALSE(ParseNumber(nullptr, v));
  EXPECT_EQ(v, 7);
  EXPECT_FALSE(ParseDecimal("", v));
  EXPECT_TRUE(ParseHex("0x", v));
  EXPECT_EQ(v, 0);
  EXPECT_FALSE(ParseBinary("10h", v));
}

TEST(StringListHelpers, FindJoinAndDiffer) {
  C_CUStringList l;
  Fill(l, {"a", "bc"});
  EXPECT_EQ(FindInStringList("BC", &l), 1);
  EXPECT_EQ(FindInStringList("x", &l), -1);
  EXPECT_EQ(FindInStringList("a", nullptr), -1);
  EXPECT_TRUE(IsInStringList("A", &l));
  EXPECT_TRUE(IsInStringList(&l, "A"));
  EXPECT_TRUE(StringListContains("bC", &l));

  // "a,bc" has 4 characters, and the terminator makes 5.
  EXPECT_EQ(JoinStringList(&l, nullptr), 5);
  char buf[8];
  std::memset(buf, 'z', sizeof(buf));
  EXPECT_EQ(JoinStringList(&l, buf), 5);
  EXPECT_STREQ(buf, "a,bc");

  // "a" and "bc" take 2 and 3 bytes with their terminators, and the closing zero makes 6.
  EXPECT_EQ(JoinStringListToMultiString(&l, nullptr), 6);
  std::memset(buf, 'z', sizeof(buf));
  EXPECT_EQ(JoinStringListToMultiString(&l, buf), 6);
  // A string comparison would stop at the first zero, so the bytes are compared.
  EXPECT_EQ(std::memcmp(buf, "a\0bc\0\0", 6), 0);

  C_CUStringList empty;
  buf[0] = 'q';
  EXPECT_EQ(JoinStringList(&empty, buf), 0);
  EXPECT_STREQ(buf, "");
  EXPECT_EQ(JoinStringListToMultiString(&empty, buf), 0);

  C_CUStringList back;
  // The literal's own terminator supplies the second zero that closes the block.
  EXPECT_TRUE(MultiStringToList("a\0bc\0", back));
  ASSERT_EQ(back.GetCount(), 2);
  EXPECT_STREQ(back.GetAt(1), "bc");
  EXPECT_TRUE(MultiStringToList(nullptr, back));
  EXPECT_EQ(back.GetCount(), 0);
  EXPECT_FALSE(MultiStringToList("\0", back));

  C_CUStringList upper, x;
  Fill(l, {"abc"});
  Fill(upper, {"ABC"});
  Fill(x, {"x"});
  EXPECT_EQ(StringListsDiffer(&l, &upper), 0);
  EXPECT_EQ(StringListsDiffer(&empty, &x), 1);
  EXPECT_EQ(StringListsDiffer(&empty, nullptr), 0);
  EXPECT_EQ(StringListsDiffer(&l, &x), 1);
}
