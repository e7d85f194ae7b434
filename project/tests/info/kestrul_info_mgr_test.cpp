// Script-project information: defaults of an empty store, documented keys, list setters and repeat loads.
#include <gtest/gtest.h>

#include "base/cu_ini_file.h"
#include "project/kestrul_info_mgr.h"
#include "tests/support/temp_folder.h"

namespace {

// Checks the store round trip of C_KestrulInfoMgr. A test fills the manager through its setters
// and saves into a C_CUIniFile, or fills the store by hand and loads it, then reads back through
// keys or getters. The manager works on the C_SynthLibConfigInfoMgr passed to its constructor:
// SetEnableSIM reaches it, and Save writes it to the same store. That object must therefore
// outlive the manager, which declaring lib first ensures. Stored list keys number entries from 1,
// the getters from 0.
const char S[] = "KestrulInfo";

C_CUElementList<unsigned long> Values(std::initializer_list<unsigned long> v) {
  C_CUElementList<unsigned long> l;
  for (unsigned long x : v) l.Add(x);
  return l;
}

TEST(KestrulInfo, EmptyStoreLoadsTheDefaults) {
  C_SynthLibConfigInfoMgr lib;
  C_KestrulInfoMgr k(&lib);
  C_CUIniFile store;
  ASSERT_TRUE(k.Load(&store));
  EXPECT_EQ(k.GetKeyMatrixInputPinNum(), 0);
  EXPECT_EQ(k.GetVolumeMeterLEDOnValue(), 1);
  EXPECT_EQ(k.GetUserFunctionCallLevel(), 2);
  EXPECT_EQ(k.GetScanDelayCount(), 1);
  EXPECT_EQ(k.GetRandomRangeCount(), 0);
  EXPECT_STREQ(k.GetSynthesisLibrary(), "");
  EXPECT_EQ(k.GetKeyMatrixNames()->GetCount(), 0);
}

TEST(KestrulInfo, SaveWritesTheDocumentedKeysAndTheVersion) {
  testsupport::TempFolder dir;
  std::string qide = dir.Write("Qide.cfg", "[IDESystem]\r\nOVXVersion=3.21\r\n");
  C_SynthLibConfigInfoMgr lib;
  C_KestrulInfoMgr k(&lib);
  // Save takes the version from this file and writes it under Project, so the path must be set
  // before saving.
  k.SetIdeConfigPath(qide.c_str());
  C_CUStringList names;
  names.Add("A");
  names.Add("B");
  C_CUElementList<unsigned long> vals = Values({10, 20});
  // Names and values are parallel lists: entry 1 of both becomes KeyMatrix_DebounceTime2.
  k.SetKeyMatrixDebounceTimes(&names, &vals);
  k.AddRandomRange(1, 9);
  k.SetVolumeMeterPinNum(3);
  C_CUElementList<unsigned long> one = Values({5});
  k.SetVolumeMeterVolumeLevels(&one);
  C_CUElementList<unsigned long> ports = Values({1}), pins = Values({4});
  k.SetUserDefinedADCPinInfo(&ports, &pins);
  int v = 7;
  k.SetModePinDebounceTime("M", &v);
  C_CUIniFile store;
  ASSERT_TRUE(k.Save(&store));
  EXPECT_STREQ(store.GetString("Project", "OVXVersion", 0, 0), "3.21");
  EXPECT_EQ(store.GetInt(S, "KeyMatrix_DebounceTimeNum", 0), 2);
  EXPECT_STREQ(store.GetString(S, "KeyMatrix_DebounceTime1_Name", 0, 0), "A");
  EXPECT_EQ(store.GetInt(S, "KeyMatrix_DebounceTime2_Value", 0), 20);
  EXPECT_EQ(store.GetInt(S, "RandomRange1_UpperBound", 0), 9);
  EXPECT_EQ(store.GetInt(S, "VolumeMeterVolumeLevel1", 0), 5);
  // Three pins are set but only one level, and a level that was not given leaves no key behind.
  EXPECT_EQ(store.GetString(S, "VolumeMeterVolumeLevel2", 0, 0), nullptr);
  EXPECT_EQ(store.GetInt(S, "UserDefinedADCPinInfo1_PinIndex", 0), 4);
  // The setter without an order still stores 0 as KeyOrder; the fallback -1 tells that from a
  // missing key.
  EXPECT_EQ(store.GetInt(S, "UserDefinedADCPinInfo1_KeyOrder", -1), 0);
  EXPECT_STREQ(store.GetString(S, "ModePin_DebounceTime_Name", 0, 0), "M");
  EXPECT_EQ(store.GetInt("SynthLibConfigInfo", "LCDWIDTH", 0), 64) << "the library configuration is saved too";
}

TEST(KestrulInfo, LoadingTwiceGivesTheListsOfOneLoad) {
  C_CUIniFile store;
  store.SetInt(S, "RandomRangeNum", 2, 1);
  // Only one bound of the second range is stored. The count key decides the length, so both ranges
  // load and missing bounds do not shorten the list.
  store.SetInt(S, "RandomRange2_LowerBound", 4, 1);
  store.SetInt(S, "KeyMatrix_DebounceTimeNum", 1, 1);
  store.SetInt(S, "ADCConversionRateNum", 1, 1);
  store.SetInt(S, "UserDefinedKeyMatrixInfoNum", 2, 1);
  store.SetInt(S, "VolumeMeterPinNum", 3, 1);
  store.SetInt(S, "VolumeMeterVolumeLevel1", 8, 1);
  store.SetString(S, "KeyMatrixName1", "K1", 1, 0);
  C_SynthLibConfigInfoMgr lib;
  C_KestrulInfoMgr k(&lib);
  ASSERT_TRUE(k.Load(&store));
  // Load must clear the lists before it fills them, otherwise the lists below would hold their
  // entries twice.
  ASSERT_TRUE(k.Load(&store));
  EXPECT_EQ(k.GetRandomRangeCount(), 2);
  int lo = 0, hi = 0;
  EXPECT_EQ(k.GetRandomRange(1, &lo, &hi), 1);
  EXPECT_EQ(lo, 4);
  EXPECT_EQ(k.GetRandomRange(2, &lo, &hi), 0);
  int value = 0;
  EXPECT_NE(k.GetKeyMatrixDebounceTime(0, &value), nullptr);
  EXPECT_EQ(k.GetKeyMatrixDebounceTime(1, &value), nullptr);
  EXPECT_NE(k.GetADCConversionRate(0, &value), nullptr);
  EXPECT_EQ(k.GetADCConversionRate(1, &value), nullptr);
  int order = 0, port = 0, pin = 0;
  EXPECT_EQ(k.GetUserDefinedKeyMatrixInfo(1, &order, &port, &pin), 1);
  EXPECT_EQ(k.GetUserDefinedKeyMatrixInfo(2, &order, &port, &pin), 0);
  EXPECT_EQ(k.GetVolumeMeterVolumeLevel(0), 8u);
  EXPECT_EQ(k.GetVolumeMeterVolumeLevel(2), 0u);
  // Index 2 is a pin without a stored level, index 3 is past the three pins; both read as 0 and
  // cannot be told apart.
  EXPECT_EQ(k.GetVolumeMeterVolumeLevel(3), 0u);
  EXPECT_EQ(k.GetKeyMatrixNames()->GetCount(), 1);
}

TEST(KestrulInfo, AHugeStoredCountIsBounded) {
  C_CUIniFile store;
  store.SetInt(S, "RandomRangeNum", 2000000000, 1);
  store.SetInt(S, "VolumeMeterPinNum", -1, 1);
  C_SynthLibConfigInfoMgr lib;
  C_KestrulInfoMgr k(&lib);
  ASSERT_TRUE(k.Load(&store));
  EXPECT_LE(k.GetRandomRangeCount(), 4096);
}

TEST(KestrulInfo, ListSettersAndVoltageTexts) {
  C_SynthLibConfigInfoMgr lib;
  C_KestrulInfoMgr k(&lib);
  C_CUElementList<unsigned long> ports = Values({1, 2, 3}), pins = Values({4, 5});
  // Three ports against two pins: the call returns 0, yet the two complete pairs are kept, so
  // index 1 exists and index 2 does not.
  EXPECT_EQ(k.SetUserDefinedDirectTriggerInfo(&ports, &pins), 0);
  int port = 0, pin = 0;
  EXPECT_EQ(k.GetUserDefinedDirectTriggerInfo(1, &port, &pin), 1);
  EXPECT_EQ(pin, 5);
  EXPECT_EQ(k.GetUserDefinedDirectTriggerInfo(2, &port, &pin), 0);
  C_CUElementList<unsigned long> orders = Values({9, 8}), p2 = Values({1, 2}), q2 = Values({3, 4});
  EXPECT_EQ(k.SetUserDefinedOutputPinInfoWithKeyOrder(&orders, &p2, &q2), 2);
  int order = 0;
  k.GetUserDefinedOutputPinInfoWithKeyOrder(1, &order, &port, &pin);
  EXPECT_EQ(order, 8);
  // 0x21 has bits 0 and 5 set, which select 2.2V and 2.7V. The cursor starts at 0 and carries the
  // position from call to call; null ends the walk.
  k.SetVoltageMask(0x21);
  unsigned char cursor = 0;
  EXPECT_STREQ(k.GetNextVoltageText(&cursor), "2.2V");
  EXPECT_STREQ(k.GetNextVoltageText(&cursor), "2.7V");
  EXPECT_EQ(k.GetNextVoltageText(&cursor), nullptr);
  k.SetEnableSIM(1);
  EXPECT_EQ(lib.GetEnableSIM(), 1);
  C_KeyEntryMapAction a;
  a.SetKeyEntry("Key1");
  a.SetAction("Play");
  EXPECT_EQ(k.AddKeyEntryMapAction(&a), 1);
  // Key entries are found without regard to case.
  ASSERT_NE(k.FindKeyEntryMapAction("KEY1"), nullptr);
  EXPECT_STREQ(k.FindKeyEntryMapAction("key1")->GetAction(), "Play");
}

}  // namespace
