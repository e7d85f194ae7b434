// Light/IO pin map: keys of a fresh save, channel round trip, levels by PWM type and refused arguments.
#include <gtest/gtest.h>

#include "base/cu_ini_file.h"
#include "project/lumetra_pin_map_info_mgr.h"

namespace {

// Checks the 32-channel pin map of C_LumetraPinMapInfoMgr against a store. SetPinMap fills a
// channel and its curve, but the convert flag that lets Save write them comes from Load in these
// tests, so a channel is loaded as converting before it is set and saved. UpdateLevels derives
// output levels that depend on the channels' types.
const char S[] = "LumetraPinMapInfo";

TEST(LumetraPinMapInfo, FreshSaveWritesOnlyConvertFlagsAndProjectKeys) {
  C_LumetraPinMapInfoMgr m;
  C_CUIniFile store;
  ASSERT_EQ(m.Save(&store), 1);
  // One Convert flag for each of the 32 channels plus six project keys; channels that do not
  // convert write nothing else.
  EXPECT_EQ(store.GetKeyCount(S), 32 + 6);
  EXPECT_EQ(store.GetInt(S, "Pin31_Convert", -1), 0);
  EXPECT_EQ(store.GetInt(S, "FirmwarePWMFrequency", 0), 50);
  EXPECT_EQ(store.GetInt(S, "LMTConvertMethod", 0), 1);
  EXPECT_EQ(store.GetInt(S, "HWPwmClockSource", 0), 3);
  EXPECT_STREQ(store.GetString(S, "FirmwarePWMTimer", 0, 0), "");
}

TEST(LumetraPinMapInfo, ChannelRoundTripWithPointsAndNegativeMultiPin) {
  C_LumetraPinMapInfoMgr m;
  tagLMTCurveCtrlPointInfo pts[2] = {{10, 20}, {300, 255}};
  tagLumetraPinCurveInfo curve{5, 640, 100, 1, 2, pts};
  ASSERT_EQ(m.SetPinMap(3, 0xFFFF, 7, 2, 9, 1, -1, &curve), 1);
  C_CUIniFile store;
  // Channel 3 is saved only when it converts.
  ASSERT_EQ(m.Save(&store), 1);
  EXPECT_EQ(store.GetString(S, "Pin3_OutPortIndex", 0, 0), nullptr);
  C_CUIniFile store2;
  // The flag is loaded before SetPinMap, because loading afterwards would replace the values just
  // set.
  store2.SetInt(S, "Pin3_Convert", 1, 1);
  C_LumetraPinMapInfoMgr loaded;
  loaded.Load(&store2);
  loaded.SetPinMap(3, 0xFFFF, 7, 2, 9, 1, -1, &curve);
  ASSERT_EQ(loaded.Save(&store2), 1);
  EXPECT_STREQ(store2.GetString(S, "Pin3_OutPortIndex", 0, 0), "65535");
  EXPECT_STREQ(store2.GetString(S, "Pin3_OutPinMultiPinValue", 0, 0), "-1");
  EXPECT_EQ(store2.GetInt(S, "Pin3_AdjustCurveCtrlPoint1_X", 0), 300);
  C_LumetraPinMapInfoMgr back;
  back.Load(&store2);
  WORD port = 0;
  BYTE pinIdx = 0, type = 0, stop = 0, keep = 0;
  int64_t multi = 0;
  tagLumetraPinCurveInfo* c = back.GetPinMap(3, &port, &pinIdx, &type, &stop, &keep, &multi);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(port, 0xFFFF);
  EXPECT_EQ(pinIdx, 7);
  EXPECT_EQ(type, 2);
  EXPECT_EQ(multi, -1);
  EXPECT_EQ(c->xResolution, 640);
  ASSERT_EQ(c->pointCount, 2u);
  EXPECT_EQ(c->points[1].y, 255);
  BYTE low = 0;
  back.GetPinMapByte(3, nullptr, nullptr, nullptr, nullptr, nullptr, &low);
  // The byte variant returns the low byte of the 64-bit value, so -1 becomes 0xFF.
  EXPECT_EQ(low, 0xFF);
}

TEST(LumetraPinMapInfo, LoadTakesStoreValuesNotTheConstructorOnes) {
  C_LumetraPinMapInfoMgr m;
  WORD port = 0;
  m.GetPinMap(0, &port, nullptr, nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(port, 0xFFFF);
  C_CUIniFile store;
  store.SetInt(S, "Pin0_Convert", 0, 1);
  m.Load(&store);
  m.GetPinMap(0, &port, nullptr, nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(port, 0);
}

TEST(LumetraPinMapInfo, UpdateLevelsAndRefusals) {
  C_LumetraPinMapInfoMgr m;
  tagLumetraPinCurveInfo a{0, 0, 100, 0, 0, nullptr}, b{0, 0, 60, 0, 0, nullptr};
  m.SetPinMap(0, 0, 0, 2, 0, 0, 0, &a);
  m.SetPinMap(1, 0, 0, 2, 0, 0, 0, &b);
  m.SetPinMap(2, 0, 0, 1, 0, 0, 0, &b);
  tagLumetraPinCurveInfo* levels = m.UpdateLevels();
  // Channels 0 and 1 are both type 2 and end with 100, although channel 1 was given 60. Type 1
  // gives 255, and the unset channel 3 gives 1.
  EXPECT_EQ(levels[0].level, 100);
  EXPECT_EQ(levels[1].level, 100);
  EXPECT_EQ(levels[2].level, 255);
  EXPECT_EQ(levels[3].level, 1);
  EXPECT_EQ(m.GetPinMap(32, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), nullptr);
  // A null curve refuses the whole call, so neither the port nor the pin is stored.
  EXPECT_EQ(m.SetPinMap(0, 5, 5, 0, 0, 0, 0, nullptr), 0);
  WORD port = 1;
  m.GetPinMap(0, &port, nullptr, nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(port, 0) << "unchanged by the refused call";
  // A channel past 31 is ignored on write and reads as 0.
  m.SetChannelValue(40, 3);
  EXPECT_EQ(m.GetChannelValue(40), 0);
}

}  // namespace
