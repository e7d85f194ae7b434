// Tests of C_CUString and C_CUTokenizer.
#include "base/cu_string.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "base/cu_tokenizer.h"

// Checks the string class and the tokenizer by comparing the resulting text after each call,
// mostly at the edges: null, empty, too long, and positions at or past the end. The objects are
// local to each test, so no state passes from one test to the next.
TEST(CUString, NullTextsBecomeEmpty) {
  C_CUString a(static_cast<const char*>(nullptr));
  EXPECT_STREQ(a.GetString(), "");
  C_CUString b("x");
  b.Assign(nullptr);
  ASSERT_NE(b.GetString(), nullptr);
  EXPECT_STREQ(b.GetString(), "");
}

TEST(CUString, TrimDefaultSetKeepsCarriageReturn) {
  C_CUString a(" \t\n \n");
  a.TrimLeft();
  EXPECT_STREQ(a.GetString(), "");
  C_CUString b("  ab\r \n");
  // The newline and the blank go, then trimming stops at the carriage return, which is not in the
  // default set.
  b.TrimRight();
  EXPECT_STREQ(b.GetString(), "  ab\r");
  b.TrimLeft();
  EXPECT_STREQ(b.GetString(), "ab\r");
  C_CUString c("xxabxx");
  c.TrimLeft("x");
  c.TrimRight("x");
  EXPECT_STREQ(c.GetString(), "ab");
}

TEST(CUString, LeftRightMid) {
  C_CUString s("abcdef");
  EXPECT_STREQ(s.Left(2).GetString(), "ab");
  EXPECT_STREQ(s.Left(0).GetString(), "");
  // Counts below zero act as 0, and counts above the length give the whole text.
  EXPECT_STREQ(s.Left(-3).GetString(), "");
  EXPECT_STREQ(s.Left(99).GetString(), "abcdef");
  EXPECT_STREQ(s.Right(2).GetString(), "ef");
  EXPECT_STREQ(s.Right(99).GetString(), "abcdef");
  EXPECT_STREQ(s.Mid(2).GetString(), "cdef");
  // A start equal to the length, here 6, is still valid and gives an empty text; 7 is the first
  // one that throws.
  EXPECT_STREQ(s.Mid(6).GetString(), "");
  EXPECT_STREQ(s.Mid(1, 2).GetString(), "bc");
  EXPECT_STREQ(s.Mid(4, 10).GetString(), "ef");
  try {
    s.Mid(7);
    FAIL() << "no exception";
  } catch (const std::out_of_range& e) {
    EXPECT_STREQ(e.what(), "invalid string position");
  }
  EXPECT_THROW(s.Mid(7, 1), std::out_of_range);
}

TEST(CUString, FormatAndConcatenation) {
  C_CUString s;
  s.Format("%s-%d", "a", 7);
  EXPECT_STREQ(s.GetString(), "a-7");
  std::string big(20000, 'x');
  s.Format("%s", big.c_str());
  // One place of the buffer is taken by the terminator, so the 20000 letters are cut to the buffer
  // size less one.
  EXPECT_EQ(s.GetLength(), kCUFormatBufferSize - 1);  // cut, never overrun
  C_CUString a("ab");
  EXPECT_STREQ((a + C_CUString("cd")).GetString(), "abcd");
  EXPECT_STREQ((a + static_cast<const char*>(nullptr)).GetString(), "ab");
  EXPECT_STREQ(("x" + a).GetString(), "xab");
}

TEST(CUString, MakeUpperAndCompareNoCase) {
  C_CUString s("c:\\Abc\\d.txt");
  s.MakeUpper();
  EXPECT_STREQ(s.GetString(), "C:\\ABC\\D.TXT");
  EXPECT_EQ(C_CUString("abc").CompareNoCase("ABC"), 0);
  EXPECT_LT(C_CUString("abc").CompareNoCase("abd"), 0);
  EXPECT_GT(C_CUString("abcd").CompareNoCase("ABC"), 0);
}

TEST(CUString, LoadStringOfMissingIdEmptiesText) {
  C_CUString s("keep");
  // The failed load must also clear the old text, so a caller that ignores the result does not go
  // on with "keep".
  EXPECT_FALSE(s.LoadString(65000));
  EXPECT_STREQ(s.GetString(), "");
}

TEST(CUTokenizer, FieldsIncludingEmptyOnes) {
  // Token numbers start at 1. An empty field and a number past the last field both give "", so the
  // result alone cannot tell them apart.
  C_CUTokenizer t("a,,b");
  EXPECT_STREQ(t.GetToken(1), "a");
  EXPECT_STREQ(t.GetToken(2), "");
  EXPECT_STREQ(t.GetToken(3), "b");
  EXPECT_STREQ(t.GetToken(4), "");
  // going back prepares again
  EXPECT_STREQ(t.GetToken(1), "a");
  EXPECT_STREQ(t.GetToken(3), "b");

  C_CUTokenizer u("a,");
  EXPECT_STREQ(u.GetToken(2), "");
  EXPECT_STREQ(u.GetToken(1), "a");

  C_CUTokenizer v(" x\t; y z ,;");
  // Number 0 gives the whole text with only its outer blanks removed; the separators and inner
  // blanks stay.
  EXPECT_STREQ(v.GetToken(0), "x\t; y z ,;");
  EXPECT_STREQ(v.GetToken(1), "x");
  // Both "," and ";" separate fields, and each field loses its outer blanks while the one inside
  // "y z" stays.
  EXPECT_STREQ(v.GetToken(2), "y z");
  EXPECT_STREQ(v.GetToken(3), "");
  EXPECT_STREQ(v.GetToken(4), "");
  EXPECT_STREQ(v.GetToken(9), "");

  C_CUTokenizer e(nullptr);
  EXPECT_STREQ(e.GetToken(1), "");
  EXPECT_STREQ(e.GetToken(0), "");

  C_CUTokenizer lead(",a");
  EXPECT_STREQ(lead.GetToken(1), "");
  EXPECT_STREQ(lead.GetToken(2), "a");
}

TEST(CUTokenizer, TrimBlanksInPlace) {
  // A writable array is needed because the text is trimmed in place; the result to use is the
  // returned pointer, not buf.
  char buf[] = " \tab c\t ";
  char* p = C_CUTokenizer::TrimBlanks(buf);
  EXPECT_STREQ(p, "ab c");
}
