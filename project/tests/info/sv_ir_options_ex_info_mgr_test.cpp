// Extended IR options: initial and load defaults, tick conversions with deviation, no 32-bit wrap.
#include <gtest/gtest.h>

#include "base/cu_ini_file.h"
#include "project/sv_ir_options_ex_info_mgr.h"

namespace {

// Checks how C_SvIROptionsExInfoMgr takes in and hands out a whole IROptionsExRecord, stores it
// and turns microseconds into timer ticks. A new object and one loaded from an empty store hold
// different values, so neither can stand for the other. The tick getters need times and a timer
// frequency, set here with CopyFrom.
TEST(SvIROptionsEx, InitialValuesDifferFromLoadDefaults) {
  C_SvIROptionsExInfoMgr m;
  IROptionsExRecord r{};
  m.CopyTo(&r);
  EXPECT_EQ(r.deviation, 100);
  EXPECT_EQ(r.txPort, -1);
  EXPECT_EQ(r.transceiver, 0);
  C_CUIniFile store;
  m.Load(&store);
  m.CopyTo(&r);
  EXPECT_EQ(r.transceiver, 3);
  EXPECT_EQ(m.IsTransmitterUsed(), 1);
  EXPECT_EQ(m.IsReceiverUsed(), 1);
  EXPECT_EQ(r.deviation, 0);
  EXPECT_EQ(r.txPort, 0);
  EXPECT_EQ(r.implementationNumber, -1);
  EXPECT_EQ(r.timerSelection, -1);
}

TEST(SvIROptionsEx, SaveAndLoadEveryKey) {
  C_SvIROptionsExInfoMgr m;
  IROptionsExRecord r{};
  r.tailerOff = 120000;
  r.headOn = 9000;
  r.rxPin = 5;
  m.CopyFrom(&r);
  C_CUIniFile store;
  m.Save(&store);
  EXPECT_EQ(store.GetKeyCount("SvIROptionsEx"), 23);
  EXPECT_EQ(store.GetInt("SvIROptionsEx", "BitFormatTailerNsNonCarry", 0), 120000);
  C_SvIROptionsExInfoMgr back;
  back.Load(&store);
  IROptionsExRecord b{};
  back.CopyTo(&b);
  // The byte comparison includes any padding, so both records start zeroed.
  EXPECT_EQ(0, memcmp(&r, &b, sizeof r));
}

TEST(SvIROptionsEx, TicksTable) {
  struct Case {
    const char* name;
    int us, hz, deviation, ticks, maxTicks, minTicks;
  } cases[] = {
      {"9 ms at 38 kHz", 9000, 38000, 10, 342, 376, 307},
      {"rounds to nearest", 13, 100000, 0, 1, 1, 1},
      {"120 ms at 38 kHz without wrap", 120000, 38000, 0, 4560, 4560, 4560},
      {"deviation above 100", 1000, 1000000, 150, 1000, 2500, -500},
  };
  // 9000 us at 38000 Hz is 342 ticks; 10 % either way gives 376.2 and 307.8, cut to 376 and 307.
  // In the third case 120000 * 38000 is 4560000000, past 32 bits before the division by a million.
  // A deviation of 150 % makes the minimum negative, and it is not clamped.
  for (const Case& c : cases) {
    C_SvIROptionsExInfoMgr m;
    IROptionsExRecord r{};
    r.headOn = c.us;
    r.headOff = c.us;
    r.timerFrequency = c.hz;
    r.deviation = c.deviation;
    m.CopyFrom(&r);
    int on = 0, off = 0;
    m.GetHeadTicks(&on, &off);
    EXPECT_EQ(on, c.ticks) << c.name;
    int total = m.GetHeadTicksMax(&on, &off);
    EXPECT_EQ(on, c.maxTicks) << c.name;
    EXPECT_EQ(total, static_cast<int>(2.0 * c.ticks * (1 + c.deviation / 100.0))) << c.name;
    m.GetHeadTicksMin(&on, &off);
    EXPECT_EQ(on, c.minTicks) << c.name;
  }
}

}  // namespace
