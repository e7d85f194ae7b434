// Copies of the script-project information: counts, debounce lists and the user pins by chip.
#include "wizard/pages/project_info_copy.h"

#include <gtest/gtest.h>

#include "base/cu_element_list.h"
#include "base/cu_string_list.h"
#include "project/module_stat_info_mgr.h"
#include "project/lumetra_pin_map_info_mgr.h"
#include "project/synth_lib_config_info_mgr.h"

namespace {

// Appends in the given order and clears nothing, so the list passed in has to be empty if it is to
// hold just these values.
void SetList(C_CUElementList<unsigned long>& l, std::initializer_list<unsigned long> v) {
  for (unsigned long x : v) l.Add(x);
}

// Two key rows of one input, one trigger, one output pin with a third value.
void Fill(C_KestrulInfoMgr& k) {
  // One input by two outputs gives two keys, so the three key lists below need two entries each.
  k.SetKeyMatrixInputPinNum(1);
  k.SetKeyMatrixOutputPinNum(2);
  k.SetDirectTriggerNum(1);
  k.SetOutputPinNum(1);
  k.SetEventNum(12);
  k.SetSystemClockFrequency(8192000);
  k.SetSynthesisLibrary("K720Lib.lib");
  k.SetUserDefinedPinInfo(1);
  C_CUStringList names;
  names.Add("20ms");
  names.Add("40ms");
  C_CUElementList<unsigned long> values;
  SetList(values, {20, 40});
  // Names and values are matched by index: "40ms" and 40 are both entry 1.
  k.SetKeyMatrixDebounceTimes(&names, &values);
  C_CUElementList<unsigned long> keys, ports, bits, tp, tb, of, op, ob;
  SetList(keys, {1, 2});
  // Port and bit values hold the output in the high half and the input in the low half. Key 2 has
  // port 0x10000 and bit 0x10000, which is output port 1, bit 1, with input port 0, bit 0.
  SetList(ports, {0x10000, 0x10000});
  SetList(bits, {0x00000, 0x10000});
  k.SetUserDefinedKeyMatrixInfo(&keys, &ports, &bits);
  SetList(tp, {2});
  SetList(tb, {3});
  k.SetUserDefinedDirectTriggerInfo(&tp, &tb);
  SetList(of, {1});
  SetList(op, {1});
  SetList(ob, {3});
  k.SetUserDefinedOutputPinInfoWithKeyOrder(&of, &op, &ob);
}

}  // namespace

// Both chips must receive the same counts, times and pins. They differ only in the output pin's
// third value: Fill sets it to 1, which K720A050 keeps and K722D turns into 0.
TEST(ProjectInfoCopy, CountsTimesAndUserPinsByChip) {
  struct Row {
    const char* chip;
    int third;  // the output pin's third value after the copy
  } rows[] = {{"K720A050", 1}, {"K722D", 0}};
  for (const Row& r : rows) {
    // Fresh managers for each row, so nothing copied for the first chip can satisfy the checks for
    // the second.
    C_ModuleStatInfoMgr from, to;
    Fill(from.KestrulInfo());
    C_KestrulInfoMgr& s = from.KestrulInfo();
    C_KestrulInfoMgr& d = to.KestrulInfo();
    // One object stands for both source arguments and another for both destination arguments. The
    // final 1 asks for the user pins as well; the next test shows the effect of 0.
    CopyScriptProjectInfo(r.chip, &s, &s, &d, &d, 1);
    EXPECT_EQ(d.GetKeyMatrixOutputPinNum(), 2);
    EXPECT_EQ(d.GetEventNum(), 12);
    EXPECT_EQ(d.GetSystemClockFrequency(), 8192000);
    EXPECT_STREQ(d.GetSynthesisLibrary(), "K720Lib.lib");
    EXPECT_EQ(d.GetUserDefinedPinInfo(), 1);
    int value = 0;
    EXPECT_STREQ(d.GetKeyMatrixDebounceTime(1, &value), "40ms");
    EXPECT_EQ(value, 40);
    int key = 0, port = 0, bit = 0;
    ASSERT_TRUE(d.GetUserDefinedKeyMatrixInfo(1, &key, &port, &bit));
    EXPECT_EQ(key, 2);
    EXPECT_EQ(bit, 0x10000);
    ASSERT_TRUE(d.GetUserDefinedDirectTriggerInfo(0, &port, &bit));
    EXPECT_EQ(port, 2);
    EXPECT_EQ(bit, 3);
    // Starts at -1 so that the 0 expected for K722D has to be written by the getter.
    int flag = -1;
    ASSERT_TRUE(d.GetUserDefinedOutputPinInfoWithKeyOrder(0, &flag, &port, &bit)) << r.chip;
    EXPECT_EQ(flag, r.third) << r.chip;
    EXPECT_EQ(port, 1);
    EXPECT_EQ(bit, 3);
  }
}

TEST(ProjectInfoCopy, WithoutUserPinsTheDestinationKeepsItsOwn) {
  C_ModuleStatInfoMgr from, to;
  Fill(from.KestrulInfo());
  Fill(to.KestrulInfo());
  C_KestrulInfoMgr& s = from.KestrulInfo();
  C_KestrulInfoMgr& d = to.KestrulInfo();
  C_CUElementList<unsigned long> tp, tb;
  // Source and destination start out identical, so the source's trigger is moved to port 3, bit 0.
  // Port 2 after the copy then proves that the destination's own pin survived.
  SetList(tp, {3});
  SetList(tb, {0});
  s.SetUserDefinedDirectTriggerInfo(&tp, &tb);
  CopyScriptProjectInfo("K720R224", &s, &s, &d, &d, 0);
  int port = 0, bit = 0;
  ASSERT_TRUE(d.GetUserDefinedDirectTriggerInfo(0, &port, &bit));
  EXPECT_EQ(port, 2);
  // A source with 0 keys empties the destination's key lists.
  s.SetKeyMatrixInputPinNum(0);
  // The source still holds its two key entries and both debounce times. The count decides: 0
  // inputs by 2 outputs is 0 keys, so the destination's lists end up empty, debounce times
  // included.
  CopyScriptProjectInfo("K720R224", &s, &s, &d, &d, 1);
  int key = 0, value = 0;
  EXPECT_FALSE(d.GetUserDefinedKeyMatrixInfo(0, &key, &port, &bit));
  EXPECT_EQ(d.GetKeyMatrixDebounceTime(0, &value), nullptr);
}

TEST(ProjectInfoCopy, KeyActionsIrOptionsAndTheUnsavedValueTravel) {
  C_ModuleStatInfoMgr from, to;
  C_KestrulInfoMgr& s = from.KestrulInfo();
  C_KestrulInfoMgr& d = to.KestrulInfo();
  C_KeyEntryMapAction action;
  action.SetKeyEntry("KEY1");
  action.SetAction("PlaySong");
  s.AddKeyEntryMapAction(&action);
  // The braces zero every field that is not set below. The three that are set have different
  // values, so a mix-up between them would show.
  IROptionsExRecord record{};
  record.carrierFreq = 38000;
  record.txPort = 1;
  record.rxPin = 3;
  s.GetIROptionsExInfo()->CopyFrom(&record);
  s.SetUnsavedValue(1);
  s.SetScanDelayCount(7);
  CopyScriptProjectInfo("K720R224", &s, &s, &d, &d, 1);
  ASSERT_EQ(d.GetKeyEntryMapActionList()->GetCount(), 1);
  EXPECT_STREQ(d.GetKeyEntryMapActionList()->GetAt(0)->GetAction(), "PlaySong");
  IROptionsExRecord copied{};
  d.GetIROptionsExInfo()->CopyTo(&copied);
  EXPECT_EQ(copied.carrierFreq, 38000);
  EXPECT_EQ(copied.txPort, 1);
  EXPECT_EQ(copied.rxPin, 3);
  EXPECT_EQ(d.GetUnsavedValue(), 1);
  EXPECT_EQ(d.GetScanDelayCount(), 7);
}

TEST(ProjectInfoCopy, LightIoPinMapAndSynthesisSettings) {
  C_ModuleStatInfoMgr from, to;
  void* p = nullptr;
  from.QueryPart(kPartLumetraPinMap, &p);
  auto* sm = static_cast<I_LumetraPinMapInfoMgr*>(p);
  to.QueryPart(kPartLumetraPinMap, &p);
  auto* dm = static_cast<I_LumetraPinMapInfoMgr*>(p);
  WORD port = 0;
  BYTE bit = 0, pwm = 0, stop = 0, keep = 0;
  int64_t multi = 0;
  // The curve is copied into a local and edited there, so the source changes only through
  // SetPinMap. Starting from the existing curve keeps its other fields as they were.
  tagLumetraPinCurveInfo curve = *sm->GetPinMap(31, &port, &bit, &pwm, &stop, &keep, &multi);
  curve.xResolution = 12;
  // 0x100000001 does not fit in 32 bits: a copy through a 32-bit value would arrive as 1.
  ASSERT_EQ(sm->SetPinMap(31, 2, 5, 2, 1, 1, 0x100000001LL, &curve), 1);
  sm->SetPinConvert(31, 1);
  sm->SetConvertMethod(2);
  sm->SetUsedRAMSize(300);
  CopyLumetraPinMap(sm, dm);
  // This call also refills port, bit, pwm and multi, so the checks that follow read the
  // destination's values, not those left from the source.
  EXPECT_EQ(dm->GetPinMap(31, &port, &bit, &pwm, &stop, &keep, &multi)->xResolution, 12);
  EXPECT_EQ(port, 2);
  EXPECT_EQ(bit, 5);
  EXPECT_EQ(pwm, 2);
  EXPECT_EQ(multi, 0x100000001LL);
  EXPECT_EQ(dm->GetPinConvert(31), 1);
  EXPECT_EQ(dm->GetConvertMethod(), 2);
  EXPECT_EQ(dm->GetUsedRAMSize(), 300);

  from.QueryPart(kPartSynthLibConfig, &p);
  auto* sl = static_cast<I_SynthLibConfigInfoMgr*>(p);
  to.QueryPart(kPartSynthLibConfig, &p);
  auto* dl = static_cast<I_SynthLibConfigInfoMgr*>(p);
  sl->SetChannelNum(2);
  sl->AddSpeechFormat(1, static_cast<E_ResType>(59));
  dl->SetChannelNum(2);
  // The destination already has a format on the same channel. The copy must replace it, not add to
  // it: one entry afterwards, and it is 59, not 3.
  dl->AddSpeechFormat(1, static_cast<E_ResType>(3));
  sl->SetEVOSR(12800);
  sl->SetSpeechDBAdjustmentValue(3.0);
  sl->SetTouchKeyThreshold(23, 77, 0);
  sl->SetEnableStdSPI(1);
  CopySynthLibConfig(sl, dl);
  ASSERT_EQ(dl->GetSpeechFormats(1)->GetCount(), 1);
  E_ResType f{};
  dl->GetSpeechFormats(1)->GetAt(0, &f);
  EXPECT_EQ(static_cast<int>(f), 59);
  EXPECT_EQ(dl->GetEVOSR(), 12800);
  EXPECT_DOUBLE_EQ(dl->GetSpeechDBAdjustmentValue(), 3.0);
  // The threshold was set as (23, 77, 0), with the value in the middle; the getter takes the first
  // and last arguments.
  EXPECT_EQ(dl->GetTouchKeyThreshold(23, 0), 77);
  EXPECT_EQ(dl->GetEnableStdSPI(), 0);  // not carried
}
