// The extension lists of chips that the fixed tables do not cover come from the chip-information module.
#include <gtest/gtest.h>

#include <string>

#include "audio/resource_type.h"
#include "base/cu_string_list.h"

namespace {

std::string Joined(C_CUStringList& list) {
  std::string all;
  for (int i = 0; i < list.GetCount(); ++i) {
    if (!all.empty()) all += ",";
    all += list.GetAt(i);
  }
  return all;
}

TEST(ChipExtensionSource, ListsComeFromTheChipInformationModule) {
  C_CUStringList list;
  ASSERT_TRUE(GetSupportedExtensions("K720A050", 0, &list, nullptr));
  std::string all = Joined(list);
  for (const char* ext : {"kam", "apm", "mdm", "20m"})
    EXPECT_NE(all.find(ext), std::string::npos) << ext << " missing in " << all;
}

// With a synthesis library named, the chip answers that library's lists; a library the chip does not
// have gives none.
TEST(ChipExtensionSource, ANamedLibraryGivesItsOwnLists) {
  struct Case {
    const char* library;
    bool ok;
    const char* lists;
  } cases[] = {{nullptr, true, ".WAV,.APM,.MPM,.MID"}, {"KTwo.lib", true, ".WAV,.MPM,.MID"}, {"ktwo.LIB", true, ".WAV,.MPM,.MID"},
               {"Nope.lib", false, ""}};
  for (const Case& c : cases) {
    C_CUStringList list;
    EXPECT_EQ(GetSupportedExtensions("K722L100", 0, &list, c.library), c.ok) << (c.library ? c.library : "none");
    EXPECT_EQ(Joined(list), c.lists) << (c.library ? c.library : "none");
  }
  // The sound category alone keeps the library's sound list.
  C_CUStringList sound;
  ASSERT_TRUE(GetSupportedExtensions("K722L100", 0x1000000, &sound, "KTwo.lib"));
  EXPECT_EQ(Joined(sound), ".WAV,.MPM");
}

TEST(ChipExtensionSource, UnknownChipListsNothing) {
  C_CUStringList list;
  EXPECT_FALSE(GetSupportedExtensions("Z999X000", 0, &list, nullptr));
  EXPECT_EQ(list.GetCount(), 0);
}

}  // namespace
