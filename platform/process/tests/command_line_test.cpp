// Splitting command lines by the Windows rules and quoting arguments back.
#include "platform/process/command_line.h"

#include <gtest/gtest.h>

namespace {

// Checks the splitting rules row by row, then the way back from arguments to a line, then the form
// that returns a single block. Each SplitRow holds a test name, a line and the arguments expected
// from it, and the one parameterised test compares them.
struct SplitRow {
  const char* name;
  const char* line;
  std::vector<std::string> args;
};

class Split : public ::testing::TestWithParam<SplitRow> {};

TEST_P(Split, GivesTheArguments) { EXPECT_EQ(sys::CommandLineToArgv(GetParam().line), GetParam().args); }

// The literals are escaped twice over. EvenBackslashesBeforeQuote is really p a\\"b c": two
// backslashes give one and the quote opens quoting, so the result is a\b c.
// OddBackslashesBeforeQuote has three, which give one backslash and a literal quote.
INSTANTIATE_TEST_SUITE_P(
    Rows, Split,
    ::testing::Values(
        SplitRow{"Empty", "", {}},
        SplitRow{"OnlyBlanks", " \t ", {}},
        SplitRow{"Plain", "Morlex.exe a  b\tc", {"Morlex.exe", "a", "b", "c"}},
        SplitRow{"QuotedProgramWithBlanks", "\"C:\\Program Files\\Y.exe\" x", {"C:\\Program Files\\Y.exe", "x"}},
        SplitRow{"ProgramKeepsBackslashBeforeQuote", "\"a\\\\\"b c", {"a\\\\b", "c"}},
        SplitRow{"QuotedArgument", "p \"two words\" x", {"p", "two words", "x"}},
        SplitRow{"QuoteInsideWord", "p --m=\"a b.mid\"", {"p", "--m=a b.mid"}},
        SplitRow{"EvenBackslashesBeforeQuote", "p a\\\\\"b c\"", {"p", "a\\b c"}},
        SplitRow{"OddBackslashesBeforeQuote", "p a\\\\\\\"b", {"p", "a\\\"b"}},
        SplitRow{"BackslashesNotBeforeQuote", "p C:\\dir\\\\file", {"p", "C:\\dir\\\\file"}},
        SplitRow{"TrailingBackslashInQuotes", "p \"C:\\dir\\\\\" next", {"p", "C:\\dir\\", "next"}},
        SplitRow{"DoubledQuoteInsideQuotes", "p \"a\"\"b\"", {"p", "a\"b"}},
        SplitRow{"EmptyQuotedArgument", "p \"\" x", {"p", "", "x"}},
        SplitRow{"UnclosedQuoteRunsToTheEnd", "p \"a b", {"p", "a b"}},
        SplitRow{"BravikOptions", "Bravik.exe -x -\"o1,2\" \"in.mid\"", {"Bravik.exe", "-x", "-o1,2", "in.mid"}}),
    [](const ::testing::TestParamInfo<SplitRow>& info) { return std::string(info.param.name); });

TEST(Quote, RoundTripsAwkwardArguments) {
  // "prog name" goes first because the program is split by its own rule, without backslash
  // escapes; the awkward backslashes and quotes come after it.
  std::vector<std::string> args = {"prog name", "plain", "", "two words", "q\"uote", "tail\\", "\\\\\"x",
                                   "dir\\sub\\", "a\tb"};
  EXPECT_EQ(sys::CommandLineToArgv(sys::ArgvToCommandLine(args)), args);
  EXPECT_EQ(sys::QuoteArgument("plain"), "plain");
  // The trailing backslash is doubled, or it would turn the closing quote into a literal one.
  EXPECT_EQ(sys::QuoteArgument("a b\\"), "\"a b\\\\\"");
}

TEST(CommandLineToArgvA, OneBlockFreedWithLocalFree) {
  int n = 0;
  LPSTR* argv = CommandLineToArgv("Glimmet.exe \"C:\\x\\LMTHotKey.ini\"", &n);
  ASSERT_NE(argv, nullptr);
  ASSERT_EQ(n, 2);
  EXPECT_STREQ(argv[0], "Glimmet.exe");
  EXPECT_STREQ(argv[1], "C:\\x\\LMTHotKey.ini");
  // The pointer array ends with a null entry beyond the counted arguments.
  EXPECT_EQ(argv[2], nullptr);
  LocalFree(argv);
  EXPECT_EQ(CommandLineToArgv(nullptr, &n), nullptr);
}

}  // namespace
