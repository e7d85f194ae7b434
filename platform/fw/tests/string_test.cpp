// CString: formatting, searching, trimming, tokens and buffers.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/fw/string_class.h"

namespace {

// Pins down the string class on plain values: formatted length, search results, cuts with
// positions out of range, trimming, tokens and direct buffer access.
TEST(CStringTest, FormatsTextOfAnyLength) {
  CString s;
  s.Format("%s-%d", std::string(3000, 'a').c_str(), 42);
  // 3000 letters, the dash and two digits make 3003.
  EXPECT_EQ(s.GetLength(), 3003);
  EXPECT_EQ(s.Right(3), "-42");
  s.AppendFormat("|%.2f", 1.5);
  EXPECT_EQ(s.Right(5), "|1.50");
}

TEST(CStringTest, SearchesAndCuts) {
  CString s = "C:\\Work\\demo.wio";
  EXPECT_EQ(s.ReverseFind('\\'), 7);
  EXPECT_EQ(s.Mid(8), "demo.wio");
  EXPECT_EQ(s.Left(2), "C:");
  EXPECT_EQ(s.Find("demo"), 8);
  EXPECT_EQ(s.Find("none"), -1);
  EXPECT_EQ(s.Find('x', 100), -1);  // a start past the end finds nothing
  EXPECT_EQ(s.Mid(100), "");
  EXPECT_EQ(s.Left(-1), "");
  EXPECT_EQ(s.Right(100), s);
}

TEST(CStringTest, TrimsReplacesAndComparesWithoutCase) {
  CString s = "  \tNORMAL \r\n";
  s.Trim();
  EXPECT_EQ(s, "NORMAL");
  EXPECT_EQ(s.CompareNoCase("normal"), 0);
  EXPECT_NE(s.Compare("normal"), 0);
  CString t = "a&b&c";
  // The inserted text is not searched again, otherwise doubling the ampersand would never end; the
  // result counts the two matches.
  EXPECT_EQ(t.Replace("&", "&&"), 2);
  EXPECT_EQ(t, "a&&b&&c");
  CString u = "x";
  u.MakeUpper();
  EXPECT_EQ(u, "X");
}

TEST(CStringTest, TokenizeSkipsEmptyFieldsAndEnds) {
  CString s = ";.wio;;.wav";
  int pos = 0;
  EXPECT_EQ(s.Tokenize(";", pos), ".wio");
  EXPECT_EQ(s.Tokenize(";", pos), ".wav");
  EXPECT_EQ(s.Tokenize(";", pos), "");
  EXPECT_EQ(pos, -1);
}

TEST(CStringTest, BufferTakesBackTheLength) {
  CString s;
  char* p = s.GetBuffer(10);
  std::strcpy(p, "abc");
  // Without a length the string is measured up to the terminating zero.
  s.ReleaseBuffer();
  EXPECT_EQ(s.GetLength(), 3);
  p = s.GetBuffer(0);
  p[1] = 'X';
  // The buffer still holds "abc", so the write makes "aXc" and the given length 2 cuts it to "aX".
  s.ReleaseBuffer(2);
  EXPECT_EQ(s, "aX");
}

}  // namespace
