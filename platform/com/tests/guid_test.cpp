// Ids in registry text form, and the pointer handles every module of the process shares.
#include <gtest/gtest.h>

#include "platform/com/com.h"
#include "platform/com/pointer_handles.h"

namespace {

// Checks the conversion between GUIDs and text in both directions, then the table that maps
// pointers to 32-bit handles. The text tests compare against known ids, and the handle test
// follows two pointers from first lookup to release.
TEST(GuidText, WritesUpperCaseInBracesAndReadsAnyCase) {
  const GUID g = {0x0A1B2C3D, 0x4E5F, 0x6071, {0x82, 0x93, 0xA4, 0xB5, 0xC6, 0xD7, 0xE8, 0xF9}};
  EXPECT_EQ(StringFromGUID(g), "{0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9}");
  GUID back{};
  ASSERT_TRUE(GUIDFromString("{0a1b2c3d-4e5f-6071-8293-a4b5c6d7e8f9}", &back));
  EXPECT_TRUE(IsEqualGUID(back, g));
  EXPECT_EQ(StringFromGUID(IID_IDispatch), "{00020400-0000-0000-C000-000000000046}");
}

TEST(GuidText, RefusesAnythingElseAndLeavesTheOutputAlone) {
  // Among these are missing braces, a last group one digit short, the non-hex letter G, a plus
  // sign for the first hyphen and a trailing space.
  const char* bad[] = {"",
                       "0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9",
                       "{0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F}",
                       "{0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8FG}",
                       "{0A1B2C3D+4E5F-6071-8293-A4B5C6D7E8F9}",
                       "{0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9} "};
  for (const char* text : bad) {
    // Starting from a known id makes any write by a failed parse visible.
    GUID g = IID_IUnknown;
    EXPECT_FALSE(GUIDFromString(text, &g)) << text;
    EXPECT_TRUE(IsEqualGUID(g, IID_IUnknown)) << text;
  }
}

TEST(PointerHandles, SamePointerSameHandleAndReleasedHandlesResolveToNothing) {
  int a = 0, b = 0;
  EXPECT_EQ(com::HandleFromPointer(nullptr), 0u);
  EXPECT_EQ(com::PointerFromHandle(0), nullptr);
  uint32_t ha = com::HandleFromPointer(&a);
  uint32_t hb = com::HandleFromPointer(&b);
  ASSERT_NE(ha, 0u);
  ASSERT_NE(hb, 0u);
  EXPECT_NE(ha, hb);
  // Asking again for a pointer that has a handle returns that handle and makes no second one.
  EXPECT_EQ(com::HandleFromPointer(&a), ha);
  EXPECT_EQ(com::PointerFromHandleAs<int>(ha), &a);
  com::ReleasePointerHandle(ha);
  EXPECT_EQ(com::PointerFromHandle(ha), nullptr);
  EXPECT_EQ(com::PointerFromHandle(0xFFFFFFFFu), nullptr);
  // The table outlives the test, so the second handle is given back too.
  com::ReleasePointerHandle(hb);
}

}  // namespace
