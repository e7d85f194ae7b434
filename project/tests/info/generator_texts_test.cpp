// Generator texts: a template with its placeholders replaced, the include format and the stored marker spelling.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "project/generator_texts.h"

namespace {

// Expands generator templates by replacing one kind of placeholder at a time, and compares the
// finished text, the formatted include line and the stored markers with exact literals.
std::string ReplaceAll(std::string s, const std::string& from, const std::string& to) {
  // The search resumes behind the inserted text, so a replacement holding its own placeholder is
  // not expanded again. An empty from would never end.
  for (size_t p = s.find(from); p != std::string::npos; p = s.find(from, p + to.size())) s.replace(p, from.size(), to);
  return s;
}

TEST(GeneratorTexts, OutputStateMacroExpandsToThreeLines) {
  std::string t = gen_text::TPL_OUTPUT_STATE_MACRO;
  t = ReplaceAll(t, gen_text::PH_NEWLINE, gen_text::GEN_NEWLINE);
  t = ReplaceAll(t, gen_text::PH_TAB, gen_text::GEN_TAB);
  t = ReplaceAll(t, gen_text::PH_STATE_NAME, "S");
  EXPECT_EQ(t, "S MACRO\n\tLD S_Port, S_Value\n\tENDM");
}

TEST(GeneratorTexts, IncludeAndMarkers) {
  char buf[64];
  std::snprintf(buf, sizeof buf, gen_text::GEN_INCLUDE, gen_text::GEN_FILE_INPUT_ACTION);
  EXPECT_STREQ(buf, "#INCLUDE \"InputActionDefine.inc\"");
  EXPECT_STREQ(gen_text::GEN_MARK_CODE_END, ";{%[KS]}{%[CodeGeEnd]}");
  EXPECT_STREQ(gen_text::PH_TAB2, "[-TABx2-]");
}

}  // namespace
