// SplitText: trimmed parts, an empty last part dropped, inner empty parts kept.
#include <gtest/gtest.h>

#include "options/maskoption/split_text.h"

// Runs texts through SplitText with a semicolon as separator, checking the result and the number
// of parts, then the trimmed texts themselves.
TEST(SplitText, PartsAreTrimmedAndAnEmptyLastPartIsDropped) {
  struct Case {
    const char* name;
    const char* text;
    int count;
    bool result;
  } cases[] = {
      {"final separator", "Disable;Enable;", 2, true},
      {"no final separator", "1.7;1.9", 2, true},
      {"blanks", " High ; Low ;  ", 2, true},
      {"inner empty part", "a;;b", 3, true},
      {"empty", "", 0, false},
  };
  // SplitText appends, so each case needs its own list for the count to be right.
  for (const Case& c : cases) {
    C_CUStringList parts;
    EXPECT_EQ(SplitText(c.text, ";", parts), c.result) << c.name;
    EXPECT_EQ(parts.GetCount(), c.count) << c.name;
  }
  C_CUStringList parts;
  SplitText(" High ; Low ;", ";", parts);
  EXPECT_STREQ(parts.GetAt(0), "High");
  EXPECT_STREQ(parts.GetAt(1), "Low");
}
