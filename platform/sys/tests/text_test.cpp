// The code page model: lead bytes, case mapping and comparisons that never split a double-byte character.
#include "platform/sys/text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Runs the multi-byte functions on strings in which a trail byte looks like a letter or a
// backslash, the cases that byte-wise code gets wrong. Most tests choose a code page first, and
// their fixture sets it back. Comparisons are table rows that go through the _mbs functions and
// the lstr functions alike. The rest covers case mapping, stepping, searching, tokens, prefixes,
// suffixes and trimming.
const unsigned char* U(const char* s) { return reinterpret_cast<const unsigned char*>(s); }

class CodePage : public ::testing::Test {
 protected:
  // The code page is process-wide; 0 makes the next test start from the environment or the
  // built-in default.
  void TearDown() override { sys::SetCodePage(0); }
};

TEST_F(CodePage, DefaultIsSingleByteAndEnvironmentCanChooseAnother) {
  sys::SetCodePage(0);
  EXPECT_EQ(GetACP(), 1252u);
  EXPECT_FALSE(IsDBCSLeadByte(0x82));
  setenv("TOOLSET_CODEPAGE", "932", 1);
  // The variable is read only when the default is determined, so a change takes effect through
  // this call and not by itself.
  sys::SetCodePage(0);
  EXPECT_EQ(GetACP(), 932u);
  EXPECT_TRUE(IsDBCSLeadByte(0x82));
  unsetenv("TOOLSET_CODEPAGE");
  sys::SetCodePage(0);
  EXPECT_EQ(GetACP(), 1252u);
}

TEST_F(CodePage, LeadByteRangesOfTheDoubleByteCodePages) {
  // The rows sit on the edges of the lead ranges. Page 932 has a gap from 0xA0 to 0xDF, where
  // bytes are single characters. The page is an argument, so the current one does not matter.
  struct Row {
    UINT cp;
    BYTE byte;
    bool lead;
  } rows[] = {{932, 0x81, true},  {932, 0x9F, true},  {932, 0xA0, false}, {932, 0xDF, false},
              {932, 0xE0, true},  {932, 0xFC, true},  {932, 0xFD, false}, {936, 0x80, false},
              {936, 0x81, true},  {936, 0xFE, true},  {949, 0xB0, true},  {950, 0xA4, true},
              {1252, 0x81, false}, {932, 0x41, false}};
  for (const auto& row : rows)
    EXPECT_EQ(IsDBCSLeadByteEx(row.cp, row.byte) != 0, row.lead) << row.cp << " " << int(row.byte);
}

TEST_F(CodePage, UpperCasingLeavesTrailBytesAlone) {
  sys::SetCodePage(932);
  // 0x82 0x61 is one double-byte character whose trail byte looks like 'a'.
  char text[] = "a\x82\x61z\x95\\b";
  // The pairs 0x82 0x61 and 0x95 0x5C are stepped over whole, so only a, z and b change.
  CharUpper(text);
  EXPECT_STREQ(text, "A\x82\x61Z\x95\\B");
  unsigned char text2[] = "k\x82\x61";
  _mbsupr(text2);
  EXPECT_STREQ(reinterpret_cast<char*>(text2), "K\x82\x61");
  _mbslwr(text2);
  EXPECT_STREQ(reinterpret_cast<char*>(text2), "k\x82\x61");
  EXPECT_EQ(sys::ToUpper("q720\x82\x61"), "Q720\x82\x61");
  // A lead byte just before the end of the buffer stands alone.
  char cut[] = "x\x82";
  // The count is 2 and the lead byte is the second one, so there is no trail byte within the
  // buffer to pair it with.
  EXPECT_EQ(CharUpperBuff(cut, 2), 2u);
  EXPECT_STREQ(cut, "X\x82");
}

TEST_F(CodePage, SingleByteCodePageMapsLatinLetters) {
  sys::SetCodePage(1252);
  // 0xE9 maps to 0xC9, 32 lower like ASCII, but 0xFF maps to 0x9F, one of the exceptions to that
  // distance.
  char text[] = "caf\xe9 \xff";
  CharUpper(text);
  EXPECT_STREQ(text, "CAF\xc9 \x9f");
  CharLower(text);
  EXPECT_STREQ(text, "caf\xe9 \xff");
  // A value below 0x10000 is a character packed into the pointer, and the result comes back packed
  // the same way.
  EXPECT_EQ(reinterpret_cast<uintptr_t>(CharUpper(reinterpret_cast<LPSTR>(static_cast<uintptr_t>('q')))),
            static_cast<uintptr_t>('Q'));
  EXPECT_TRUE(IsCharAlpha('\xe9'));
  EXPECT_FALSE(IsCharAlpha('1'));
  EXPECT_TRUE(IsCharAlphaNumeric('1'));
  EXPECT_TRUE(IsCharUpper('Q'));
  EXPECT_TRUE(IsCharLower('q'));
}

TEST_F(CodePage, SteppingNeverLandsOnATrailByte) {
  sys::SetCodePage(932);
  // The characters start at offsets 0, 1, 3 and 4, and the terminator is at 5.
  const char* s = "a\x95\\b\x82";  // single, double, single, lone lead byte at the end
  const char* p = CharNext(s);
  EXPECT_EQ(p, s + 1);
  p = CharNext(p);
  EXPECT_EQ(p, s + 3);
  p = CharNext(p);
  EXPECT_EQ(p, s + 4);
  p = CharNext(p);
  EXPECT_EQ(p, s + 5);  // the lone lead byte is one character
  EXPECT_EQ(CharNext(p), p);  // stays on the terminator
  // From offset 3 the step back is two bytes, over the whole character and not onto its trail byte
  // at 2.
  EXPECT_EQ(CharPrev(s, s + 3), s + 1);
  EXPECT_EQ(CharPrev(s, s + 1), s);
  EXPECT_EQ(CharPrev(s, s), s);
  EXPECT_EQ(_mbsinc(U(s) + 1), U(s) + 3);
  EXPECT_EQ(_mbsdec(U(s), U(s) + 4), U(s) + 3);
  EXPECT_EQ(_mbsdec(U(s), U(s) + 3), U(s) + 1);
  // At the start of the text _mbsdec returns null, whereas CharPrev above stays where it is.
  EXPECT_EQ(_mbsdec(U(s), U(s)), nullptr);
  EXPECT_EQ(_mbslen(U(s)), 4u);
  // The result for a lead byte is -1 and not 1, so callers should test for non-zero.
  EXPECT_EQ(_ismbslead(U(s), U(s) + 1), -1);
  EXPECT_EQ(_ismbslead(U(s), U(s) + 3), 0);
}

TEST_F(CodePage, SearchesSkipTrailBytes) {
  sys::SetCodePage(932);
  const char* path = "\x95\\dir\\file";  // 0x95 0x5C is one character ending in a backslash byte
  EXPECT_EQ(reinterpret_cast<const char*>(_mbschr(U(path), '\\')), path + 5);
  EXPECT_EQ(reinterpret_cast<const char*>(_mbsrchr(U(path), '\\')), path + 5);
  // A double-byte character is searched for as one number, the lead byte in the high half.
  EXPECT_EQ(_mbschr(U(path), 0x955C), U(path));
  // The span is counted in bytes: two for the first character and three for "dir".
  EXPECT_EQ(_mbscspn(U(path), U("\\")), 5u);
  // The bytes of "\\x" do occur, but the first of them is a trail byte, so there is no match.
  EXPECT_EQ(_mbsstr(U("\x95\\x"), U("\\x")), nullptr);
  const char* listed = "\x95\\;a";
  EXPECT_EQ(reinterpret_cast<const char*>(_mbspbrk(U(listed), U("\\;"))), listed + 2);
}

TEST_F(CodePage, TokensOverSeparators) {
  sys::SetCodePage(932);
  // An array and not a literal, because the tokeniser writes zeros over the separators.
  unsigned char text[] = ",a\x95\\b;;c,";
  unsigned char* context = nullptr;
  std::vector<std::string> tokens;
  for (unsigned char* t = sys::MbsTok(text, U(",;"), &context); t; t = sys::MbsTok(nullptr, U(",;"), &context))
    tokens.push_back(reinterpret_cast<char*>(t));
  // Runs of separators and those at the ends make no empty tokens, so ",a..b;;c," gives two.
  ASSERT_EQ(tokens.size(), 2u);
  EXPECT_EQ(tokens[0], "a\x95\\b");
  EXPECT_EQ(tokens[1], "c");
  unsigned char text2[] = "x y";
  // This form has no context argument; the place is remembered between calls.
  EXPECT_STREQ(reinterpret_cast<char*>(_mbstok(text2, U(" "))), "x");
  EXPECT_STREQ(reinterpret_cast<char*>(_mbstok(nullptr, U(" "))), "y");
  EXPECT_EQ(_mbstok(nullptr, U(" ")), nullptr);
}

struct CompareRow {
  const char* name;
  UINT cp;
  const char* a;
  const char* b;
  int sensitive;  // sign of _mbscmp
  int blind;      // sign of _mbsicmp
};

// Only the sign of a comparison is promised to callers, so the value is reduced before it is
// checked.
int Sign(int v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); }

class Comparisons : public ::testing::TestWithParam<CompareRow> {
 protected:
  void TearDown() override { sys::SetCodePage(0); }
};

TEST_P(Comparisons, SignOfTheResult) {
  const CompareRow& r = GetParam();
  sys::SetCodePage(r.cp);
  EXPECT_EQ(Sign(_mbscmp(U(r.a), U(r.b))), r.sensitive);
  EXPECT_EQ(Sign(_mbsicmp(U(r.a), U(r.b))), r.blind);
  EXPECT_EQ(Sign(lstrcmp(r.a, r.b)), r.sensitive);
  EXPECT_EQ(Sign(lstrcmpi(r.a, r.b)), r.blind);
  // Swapping the arguments must turn the sign round, or sorting with this comparison would not be
  // consistent.
  EXPECT_EQ(Sign(_mbsicmp(U(r.b), U(r.a))), -r.blind);
}

// Folding goes to lower case, which shows in the underscore row: '_' is 0x5F, above 'B' at 0x42
// but below 'b' at 0x62. In the katakana row the single byte 0xA1 ranks above the pair 0x81 0x40
// because first bytes decide.
INSTANTIATE_TEST_SUITE_P(
    Rows, Comparisons,
    ::testing::Values(CompareRow{"Equal", 1252, "K720", "K720", 0, 0},
                      CompareRow{"CaseOnly", 1252, "k720", "K720", 1, 0},
                      CompareRow{"Prefix", 1252, "K72", "k720", -1, -1},
                      CompareRow{"UnderscoreFoldsBelowLetters", 1252, "a_", "AB", 1, -1},
                      CompareRow{"LatinLetters", 1252, "\xe9t\xe9", "\xc9T\xc9", 1, 0},
                      // trail bytes 0x61 and 0x41 differ; folding must not make them equal
                      CompareRow{"TrailBytesAreNotFolded", 932, "\x82\x61", "\x82\x41", 1, 1},
                      CompareRow{"SingleFoldedBesideDouble", 932, "x\x82\x61", "X\x82\x61", 1, 0},
                      CompareRow{"KatakanaAfterLead", 932, "\xa1", "\x81\x40", 1, 1},
                      CompareRow{"Empty", 932, "", "a", -1, -1}),
    [](const ::testing::TestParamInfo<CompareRow>& info) { return std::string(info.param.name); });

TEST_F(CodePage, CountedAndPrefixComparisons) {
  sys::SetCodePage(932);
  // The limit of 4 covers "K744" alone; with 5 the letters a and X come in and differ.
  EXPECT_EQ(_mbsnbicmp(U("K744abc"), U("k744XYZ"), 4), 0);
  EXPECT_NE(_mbsnbicmp(U("K744abc"), U("k744XYZ"), 5), 0);
  // This limit counts characters, so 1 covers both bytes of the first one.
  EXPECT_EQ(_mbsnicmp(U("\x82\x61x"), U("\x82\x61y"), 1), 0);
  EXPECT_EQ(_mbsnbcmp(U("\x82\x61"), U("\x82\x62"), 1), 0);  // cut inside the character: lead byte only
  EXPECT_TRUE(sys::StartsWithNoCase("q785abc", "Q785"));
  EXPECT_FALSE(sys::StartsWithNoCase("Q78", "Q785"));
  EXPECT_TRUE(sys::EqualNoCase("Lumetra.INI", "lumetra.ini"));
  // A null text sorts before any other.
  EXPECT_EQ(_mbsicmp(nullptr, U("a")), -1);
  EXPECT_EQ(lstrlen(nullptr), 0);
}

TEST_F(CodePage, SuffixesStartOnACharacterAndFoldLikeTheComparison) {
  sys::SetCodePage(932);
  EXPECT_TRUE(sys::EndsWithNoCase("song.MID", ".mid"));
  EXPECT_FALSE(sys::EndsWithNoCase("id", ".mid"));
  EXPECT_TRUE(sys::EndsWithNoCase("x", ""));
  // "\x83\x41" is one character whose trail byte is "A": it does not end in "a"
  EXPECT_FALSE(sys::EndsWithNoCase("\x83\x41", "a"));
  // The literal is in two parts because a hex escape takes in every hex digit that follows, and
  // "\x41A" would be read as a single escape.
  EXPECT_TRUE(
      sys::EndsWithNoCase("\x83\x41"
                          "A",
                          "a"));
  EXPECT_EQ(sys::ToLower("AB\x82\x61Z"), "ab\x82\x61z");  // the trail byte stays
  sys::SetCodePage(1252);
  EXPECT_EQ(sys::ToLower("\xc9T\xc9"), "\xe9t\xe9");
  EXPECT_TRUE(sys::EqualNoCase("\xc9T\xc9", "\xe9t\xe9"));
  EXPECT_TRUE(sys::EndsWithNoCase("caf\xe9", "\xc9"));
}

// Vertical tab and form feed stay, although isspace counts them as white space.
TEST(Text, TrimmedDropsBlanksTabsAndLineBreaksAtBothEnds) {
  const struct {
    const char* text;
    const char* trimmed;
  } rows[] = {{"  a b  ", "a b"}, {"\tkey = value\r\n", "key = value"}, {" \r\n\t ", ""}, {"", ""}, {"x", "x"},
              {"\va\f", "\va\f"}};  // only the four blanks count
  for (const auto& r : rows) EXPECT_EQ(sys::Trimmed(r.text), r.trimmed) << "[" << r.text << "]";
}

TEST_F(CodePage, PrintableTestsAreMultiByteAware) {
  sys::SetCodePage(932);
  EXPECT_TRUE(_ismbcprint('a'));
  EXPECT_TRUE(_ismbcprint(' '));
  EXPECT_FALSE(_ismbcgraph(' '));
  EXPECT_FALSE(_ismbcprint('\t'));
  // Lead byte 0x82 with trail byte 0x60, passed as one number.
  EXPECT_TRUE(_ismbcprint(0x8260));
  EXPECT_TRUE(_ismbcprint(0xB1));  // half-width katakana
  EXPECT_FALSE(_ismbcprint(0x82));  // a lead byte alone
  EXPECT_TRUE(_ismbblead(0x82));
  EXPECT_TRUE(_ismbcspace('\n'));
}

}  // namespace
