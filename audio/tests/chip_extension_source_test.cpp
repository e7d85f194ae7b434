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

TEST(ChipExtensionSource, UnknownChipListsNothing) {
  C_CUStringList list;
  EXPECT_FALSE(GetSupportedExtensions("Z999X000", 0, &list, nullptr));
  EXPECT_EQ(list.GetCount(), 0);
}

}  // namespace
