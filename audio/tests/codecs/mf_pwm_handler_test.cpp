// Tests of the MIPS-First PWM handler: level merging, pass-through records and the reserved codes.
#include "audio/codecs/mf_pwm_handler.h"

#include <gtest/gtest.h>

#include <memory>

#include "audio/action_event_mgr.h"

namespace {

// Feeds short event lists to the handler and checks the records that come out. Convert puts the
// events into a fresh event manager and runs its list through a handler; the result begins with
// two level records at position 0, followed by records for toggles and passed-on events. A test
// that also reads GetRecordInfo passes its own handler, because the default one is gone when
// Convert returns.
struct Ev {
  int code;
  DWORD position;
  int value;
};

std::vector<S_PwmRecord> Convert(const std::vector<Ev>& events, C_MFPwmHandler* handler = nullptr) {
  C_ActionEventMgr mgr;
  for (const Ev& e : events) mgr.AddEventAtSample(e.code, e.position, "", e.value);
  C_MFPwmHandler local;
  return (handler ? handler : &local)->ConvertToRecords(mgr.GetEventList());
}

void ExpectRecord(const S_PwmRecord& r, DWORD position, int byte4, int byte5) {
  EXPECT_EQ(r.position, position);
  EXPECT_EQ(r.byte4, byte4);
  EXPECT_EQ(r.byte5, byte5);
}

TEST(MFPwmHandler, PassThroughEventsFollowTheTwoLevelRecords) {
  const auto r = Convert({{5, 100, 7}, {300, 200, 9}, {31, 300, 1}});
  ASSERT_EQ(r.size(), 5u);
  ExpectRecord(r[0], 0, 0, 0);
  ExpectRecord(r[1], 0, 0, 0);
  ExpectRecord(r[2], 100, 5, 7);
  ExpectRecord(r[3], 200, 300 & 0xFF, 9);  // only the low 8 bits of the code are kept
  ExpectRecord(r[4], 300, 31, 1);
}

TEST(MFPwmHandler, ToggledLevelsAccumulateFromTheRunningLevel) {
  C_MFPwmHandler handler;
  // Both events at 50 fold into one record: 0 ^ 0x0F = 0x0F, then 0x0F ^ 0x03 = 0x0C. The event at
  // 90 gives 0x0C ^ 0x01 = 0x0D.
  const auto r = Convert({{247, 50, 0x0F}, {247, 50, 0x03}, {247, 90, 0x01}}, &handler);
  ASSERT_EQ(r.size(), 4u);
  ExpectRecord(r[2], 50, 0, 0x0C);
  ExpectRecord(r[3], 90, 0, 0x0D);  // the running A went on from 0x0C
  EXPECT_EQ(handler.GetRecordInfo().at(2).kind, 1);
  EXPECT_EQ(handler.GetRecordInfo().at(2).a, 0x0C);
}

TEST(MFPwmHandler, LevelBytesDependOnWhichLevelsAreSet) {
  {
    const auto r = Convert({{250, 10, 0x33}});
    ASSERT_EQ(r.size(), 2u);
    ExpectRecord(r[1], 0, 0, 0x33);  // B alone goes to byte 5
  }
  {
    C_MFPwmHandler handler;
    // Codes 251 and 250 set levels A and B of record 1, which stays at position 0 although the
    // events lie at 10 and 20; code 255 fills record 0.
    const auto r = Convert({{251, 10, 0x11}, {250, 20, 0x22}, {255, 0, 0x44}}, &handler);
    ExpectRecord(r[1], 0, 0x22, 0x11);  // both: A in byte 5, B in byte 4
    ExpectRecord(r[0], 0, 0, 0x44);
    EXPECT_EQ(handler.GetRecordInfo().at(1).bothSet, 1u);
  }
  {
    // Record 1's levels seed the toggles: B starts at 0x0F, toggled by 0x01.
    const auto r = Convert({{250, 0, 0x0F}, {246, 30, 0x01}, {247, 30, 0x02}});
    ASSERT_EQ(r.size(), 3u);
    // Codes 246 and 247 at the same position share one record: B is 0x0F ^ 0x01 = 0x0E in byte 4,
    // A is 0 ^ 0x02 in byte 5.
    ExpectRecord(r[2], 30, 0x0E, 0x02);
  }
  EXPECT_TRUE(Convert({{100, 5, 1}, {245, 6, 1}}).size() == 2u);  // 32..245 are dropped
}

TEST(MFPwmHandler, ReservedCodesRaiseTheMessage) {
  struct Row {
    int code;
    const char* text;
  };
  const std::vector<Row> rows = {
      {253, "Error converting MIPS-First PWM. 253 is a reserved number. \tCurrently it was not used. Please "
            "Check!(MFPwmHandler:85)"},
      {252, "Error converting MIPS-First PWM. 252 is a reserved number. \tCurrently it was not used. Please "
            "Check!(MFPwmHandler:85)"},
      {249, "Error converting MIPS-First PWM. 249 is a reserved number. \t\t\t\t\t\t\t\t\t\tCurrently it was not "
            "used. Please Check!(MFPwmHandler:107)"},
      {248, "Error converting MIPS-First PWM. 248 is a reserved number. \t\t\t\t\t\t\t\t\t\tCurrently it was not "
            "used. Please Check!(MFPwmHandler:107)"},
  };
  for (const Row& row : rows) {
    try {
      Convert({{1, 0, 1}, {row.code, 10, 1}});
      ADD_FAILURE() << row.code;
    } catch (const C_MFPwmError& e) {
      EXPECT_STREQ(e.what(), row.text);
      EXPECT_EQ(e.GetCode(), row.code);
    }
  }
}

TEST(MFPwmHandler, ArrayFormIsSixBytesPerRecordAndNullForNoEvents) {
  C_ActionEventMgr mgr;
  C_MFPwmHandler handler;
  DWORD count = 99;
  EXPECT_EQ(handler.ConvertEvents(mgr.GetEventList(), &count), nullptr);
  EXPECT_EQ(count, 0u);
  mgr.AddEventAtSample(9, 0x01020304, "", 0x7F);
  // The caller owns the block and must free it with delete[], hence the array form of unique_ptr.
  std::unique_ptr<BYTE[]> block(handler.ConvertEvents(mgr.GetEventList(), &count));
  ASSERT_EQ(count, 3u);
  const BYTE expected[6] = {0x04, 0x03, 0x02, 0x01, 9, 0x7F};
  // Two level records of 6 bytes come first, so the event's record starts at byte 12: position
  // with its low byte first, then code and value.
  EXPECT_EQ(std::vector<BYTE>(block.get() + 12, block.get() + 18), std::vector<BYTE>(expected, expected + 6));
}

}  // namespace
