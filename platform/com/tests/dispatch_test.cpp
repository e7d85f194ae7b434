// Dispatch members by name and the arguments Invoke reads.
#include <gtest/gtest.h>

#include "platform/com/dispatch.h"

namespace {

// Checks the dispatch helpers against a three-member table. The lookup tests pass a batch of names
// and read back one id per name, while the argument test fills a VARIANTARG array by hand and
// fetches values by call position.
const com::DispatchMember kMembers[] = {{"Initial", 1}, {"DoModal", 2}, {"GetBreakPointTable", 3}};

TEST(Dispatch, NamesFindTheirIdsWithoutRegardToCase) {
  char a[] = "initial", b[] = "GETBREAKPOINTTABLE";
  LPOLESTR names[] = {a, b};
  DISPID ids[2] = {};
  EXPECT_EQ(com::DispatchIdsOfNames(kMembers, 3, names, 2, ids), S_OK);
  EXPECT_EQ(ids[0], 1);
  EXPECT_EQ(ids[1], 3);
}

TEST(Dispatch, AnUnknownNameIsReportedAndGetsTheUnknownId) {
  char a[] = "DoModal", b[] = "Close";
  LPOLESTR names[] = {a, b};
  DISPID ids[2] = {};
  EXPECT_EQ(com::DispatchIdsOfNames(kMembers, 3, names, 2, ids), DISP_E_UNKNOWNNAME);
  // The known name still gets its id although the call as a whole reports failure.
  EXPECT_EQ(ids[0], 2);
  EXPECT_EQ(ids[1], DISPID_UNKNOWN);
}

TEST(Dispatch, ArgumentsAreReadInCallOrderWithTheirTypesChecked) {
  VARIANTARG args[2];
  VariantInit(&args[0]);
  VariantInit(&args[1]);
  // The array holds the last argument first.
  args[1].vt = VT_UI4;
  args[1].ulVal = 7;
  ULONG slot = 0;
  args[0].vt = VT_UI4 | VT_BYREF;
  args[0].pulVal = &slot;
  // Two arguments, none named: position 0 reads args[1] and position 1 reads args[0].
  DISPPARAMS p{args, nullptr, 2, 0};
  EXPECT_EQ(com::DispatchCheckCount(&p, 2), S_OK);
  EXPECT_EQ(com::DispatchCheckCount(&p, 1), DISP_E_BADPARAMCOUNT);
  ULONG first = 0;
  EXPECT_EQ(com::DispatchArgUInt(&p, 0, &first), S_OK);
  EXPECT_EQ(first, 7u);
  ULONG* second = nullptr;
  EXPECT_EQ(com::DispatchArgUIntRef(&p, 1, &second), S_OK);
  EXPECT_EQ(second, &slot);
  // A value and a reference are not interchangeable, in either direction; position 2 lies past the
  // count and gets a different error.
  EXPECT_EQ(com::DispatchArgUIntRef(&p, 0, &second), DISP_E_TYPEMISMATCH);
  EXPECT_EQ(com::DispatchArgUInt(&p, 1, &first), DISP_E_TYPEMISMATCH);
  EXPECT_EQ(com::DispatchArgUInt(&p, 2, &first), DISP_E_PARAMNOTFOUND);
}

}  // namespace
