// The resource type-name table and its lookup.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "reseditor/res_type_names.h"

// Checks the resource type table for its size, its unique names and its unique codes, then the
// lookup that turns a name into its code. The lookup ignores letter case but wants the whole name,
// and it gives 0 for null or unmatched text.
TEST(ResTypeNames, TableHasItsFiftySevenUniqueNamesAndCodes) {
  int count = 0;
  const S_ResTypeName* names = GetResTypeNames(&count);
  ASSERT_EQ(count, 57);
  std::set<std::string> seen;
  std::set<int> codes;
  for (int i = 0; i < count; ++i) {
    // insert gives false in second for a repeat, so a duplicate fails here.
    EXPECT_TRUE(seen.insert(names[i].name).second) << names[i].name;
    EXPECT_TRUE(codes.insert(names[i].code).second) << names[i].code;
    EXPECT_LE(std::string(names[i].name).size(), 19u) << names[i].name;
    // Both ends of each range count: 32 and 36 must stay without a name, 31 and 37 may have one.
    bool unnamed = (names[i].code >= 32 && names[i].code <= 36) || (names[i].code >= 60 && names[i].code <= 128) ||
                   (names[i].code >= 131 && names[i].code <= 160);
    EXPECT_FALSE(unnamed) << names[i].code;
  }
}

TEST(ResTypeNames, LookUpIgnoresCase) {
  const struct {
    const char* name;
    int code;
  } rows[] = {{"eRES_TYPE_WAV", 2},       {"ERES_TYPE_WAV", 2},      {"eres_type_wav", 2},
              {"eRES_TYPE_LP8", 21},      {"eRES_TYPE_CELP3", 16},   {"eRES_TYPE_Q720H_PCR", 58},
              {"eRES_TYPE_BIN", 161},     {"eRES_TYPE_UNKNOWN", 0},  {"", 0},
              {"eRES_TYPE_WAV ", 0}};
  for (const auto& r : rows) EXPECT_EQ(LookUpResourceType(r.name), r.code) << "'" << r.name << "'";
  EXPECT_EQ(LookUpResourceType(nullptr), 0);
}
