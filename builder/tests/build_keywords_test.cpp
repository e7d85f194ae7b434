// The keyword files named by "Qide.cfg" for a chip.
#include <gtest/gtest.h>

#include <string>

#include "builder/build_k720.h"
#include "platform/fs/fs.h"

namespace {

// Looks up the keyword file for a chip in a small configuration written to a private folder, and
// checks the return value and the name handed back. FindKeywordFileIn goes through the numbered
// values of the section, and the first one that lists the chip gives the file name. A section or
// configuration file that is not there gives false.
TEST(KeywordFiles, FirstValueListingTheChipWins) {
  std::string folder;
  ASSERT_TRUE(pfs::MakePrivateTempFolder("keywords_", folder));
  std::string cfg = folder + "/Qide.cfg";
  ASSERT_TRUE(pfs::WriteTextFileAtomic(cfg,
                                       "[K720_KSProgram]\n"
                                       "KeyWordIni1 = KsQ720.ini, Q720H001\n"
                                       "KeyWordIni2 = KsK720.ini, K720A100 ,k720a050\n"
                                       "KeyWordIni3 = KsOther.ini, K720A050\n"
                                       "KeyWordIni5 = KsLate.ini, K720C300\n"));
  // K720A050 stands in value 2, in lower case and after stray blanks, and again in value 3.
  // KsK720.ini is expected, so case and blanks do not count and the lower number wins.
  struct {
    const char* chip;
    bool found;
    const char* file;
  } cases[] = {{"K720A050", true, "KsK720.ini"}, {"Q720H001", true, "KsQ720.ini"},
               // Numbering stops at the first missing number.
               {"K720C300", false, ""},
               {"K745A020", false, ""}};
  for (const auto& c : cases) {
    // Starts non-empty, so that the "" expected for an unlisted chip shows that a failed lookup
    // clears the name.
    std::string file = "x";
    EXPECT_EQ(FindKeywordFileIn(cfg.c_str(), "K720_KSProgram", c.chip, file), c.found) << c.chip;
    EXPECT_EQ(file, c.file) << c.chip;
  }
  std::string file;
  EXPECT_FALSE(FindKeywordFileIn(cfg.c_str(), "K720_AsmProgram", "K720A050", file));
  EXPECT_FALSE(FindKeywordFileIn((folder + "/none.cfg").c_str(), "K720_KSProgram", "K720A050", file));
  pfs::RemoveTree(folder);
}

}  // namespace
