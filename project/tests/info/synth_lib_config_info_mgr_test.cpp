// Synthesis-library configuration: fresh values, keys written, defaults on load, repeat loads and exact doubles.
#include <gtest/gtest.h>

#include "base/cu_ini_file.h"
#include "project/synth_lib_config_info_mgr.h"

namespace {

// Checks C_SynthLibConfigInfoMgr in three states that must be kept apart: freshly built, loaded
// from a store without its keys, and saved then loaded again. Constructor values and load defaults
// differ for several settings. Some values pass only when their switch is on: the SIM type is
// gated on load, the fixed MIDI channel polyphony on save. The dual-tone switch and the configured
// format list live in the object only and do not come back from the store.
const char S[] = "SynthLibConfigInfo";

TEST(SynthLibConfigInfo, FreshObjectValues) {
  C_SynthLibConfigInfoMgr c;
  // The curve is i * 127 / 15 cut to a whole number, so 0 and 127 are hit exactly; step 4 is 33.87
  // and becomes 33.
  const int velocities[16] = {0, 8, 16, 25, 33, 42, 50, 59, 67, 76, 84, 93, 101, 110, 118, 127};
  for (int i = 0; i < 16; ++i) EXPECT_EQ(c.GetLevelVelocity(i), velocities[i]) << i;
  for (int i = 0; i < 4; ++i) EXPECT_EQ(c.GetMidiChannelNum(i), 4);
  EXPECT_EQ(c.GetLouderSpeechEnable(), 1);
  EXPECT_EQ(c.GetLCDLibType(), -1);
  int w = 0, h = 0;
  c.GetLCDSize(&w, &h);
  EXPECT_EQ(w, 64);
  EXPECT_EQ(h, 32);
  EXPECT_STREQ(c.GetSPIROMSelectPin(), "BP0.0");
  EXPECT_STREQ(c.GetSPIFlashSelectPin(), "BP0.1");
  EXPECT_EQ(c.GetSwitchBankFlag(), 192);
  EXPECT_EQ(c.GetMixPlaySpeechMidi(), 1);
  EXPECT_EQ(c.GetFWLibUsePage0Ram(), 1);
  EXPECT_EQ(c.GetTouchKeyThreshold(0, 0), 0);
  int port = 0, pin = 0;
  // Return 0 says that no pin is assigned, and the port is still written, as -1.
  EXPECT_EQ(c.GetTouchKeyIndex(0, 0, &port, &pin), 0);
  EXPECT_EQ(port, -1);
  EXPECT_EQ(c.CountTouchKeys(4), -1);
  // Arguments are key, value, group. Keys run from 0 to 23 and groups from 0 to 3, so both calls
  // are refused, and reading past the end gives -1 where an unset key gives 0.
  EXPECT_EQ(c.SetTouchKeyThreshold(24, 1, 0), 0);
  EXPECT_EQ(c.SetTouchKeyThreshold(0, 1, 4), 0);
  EXPECT_EQ(c.GetTouchKeyThreshold(24, 0), -1);
}

TEST(SynthLibConfigInfo, LoadOfAnEmptyStoreGivesTheLoadDefaults) {
  C_SynthLibConfigInfoMgr c;
  C_CUIniFile store;
  store.SetInt("Other", "x", 1, 1);
  ASSERT_EQ(c.Load(&store), 1);
  EXPECT_STREQ(c.GetSPIROMSelectPin(), "") << "missing pin name loads empty, not BP0.0";
  EXPECT_EQ(c.GetMixPlaySpeechMidi(), 0);
  EXPECT_EQ(c.GetLevelVelocity(5), 0);
  EXPECT_EQ(c.GetMidiChannelNum(2), 4);
  // A missing threshold loads as -1, whereas a fresh object holds 0.
  EXPECT_EQ(c.GetTouchKeyThreshold(3, 2), -1);
  int port = 0, pin = 0;
  c.GetTouchKeyMode(1, &port, &pin);
  EXPECT_EQ(port, -1);
  EXPECT_EQ(c.GetLCDComSeg(), -1);
  EXPECT_EQ(c.GetSwitchBankFlag(), 192);
}

TEST(SynthLibConfigInfo, FormatListsWriteAnEndMarkAndReloadOnce) {
  C_SynthLibConfigInfoMgr c;
  c.SetChannelNum(1);
  c.AddSpeechFormat(0, static_cast<E_ResType>(43));
  c.AddSpeechFormat(0, static_cast<E_ResType>(44));
  c.SetPolyphonyNum(2);
  c.AddMelodyFormat(1, static_cast<E_InstrumentType>(7));
  C_CUIniFile store;
  ASSERT_EQ(c.Save(&store), 1);
  EXPECT_EQ(store.GetInt(S, "Channel00_SpeechFormat00", -1), 43);
  EXPECT_EQ(store.GetInt(S, "Channel00_SpeechFormat01", -1), 44);
  // A 0 closes the list, so an empty one has its mark at index 00, and 0 cannot serve as a format.
  EXPECT_EQ(store.GetInt(S, "Channel00_SpeechFormat02", -1), 0);
  EXPECT_EQ(store.GetInt(S, "Channel00_MelodyFormat00", -1), 0);
  EXPECT_EQ(store.GetInt(S, "Channel01_MelodyFormat00", -1), 7);
  C_SynthLibConfigInfoMgr back;
  ASSERT_EQ(back.Load(&store), 1);
  ASSERT_EQ(back.Load(&store), 1);
  EXPECT_EQ(back.GetSpeechFormats(0)->GetCount(), 2) << "a second load does not double the lists";
  EXPECT_EQ(back.GetMelodyFormats(1)->GetCount(), 1);
  E_ResType f{};
  back.GetSpeechFormats(0)->GetAt(1, &f);
  EXPECT_EQ(f, 44);
}

TEST(SynthLibConfigInfo, KeysRoundTripWithGatedValues) {
  C_SynthLibConfigInfoMgr c;
  c.SetEnableSIM(0);
  c.SetSIMType(5);
  c.SetMidiFixCHEnable(0);
  c.SetMidiFixCHPolyphonyNum(3, 9);
  // 0.1 + 0.2 is 0.30000000000000004 in binary floating point, so a text with too few digits would
  // read back as 0.3 and fail.
  c.SetSpeechDBAdjustmentValue(0.1 + 0.2);
  c.SetTouchKeyThreshold(5, 40, 0);
  c.SetTouchKeyThreshold(2, 10, 3);
  c.SetTouchKeyIndex(5, 0, 1, 2);
  c.SetSIMChip("SPI-A");
  c.SetLCDSize(128, 64);
  C_CUIniFile store;
  ASSERT_EQ(c.Save(&store), 1);
  EXPECT_EQ(store.GetInt(S, "SIMType", -1), 5) << "always written";
  EXPECT_EQ(store.GetInt(S, "MidiFixCH4PolyphonyNum", -1), 0) << "0 while fixed channels are off";
  // Group 0 thresholds have no group in the key, group 3 uses group then key (3_2), while index
  // keys carry the group even for 0 (0_5).
  EXPECT_EQ(store.GetInt(S, "TouchKeyThreshold5", -1), 40);
  EXPECT_EQ(store.GetInt(S, "TouchKeyThreshold3_2", -1), 10);
  EXPECT_EQ(store.GetInt(S, "TouchKeyIndexPort0_5", -9), 1);
  C_SynthLibConfigInfoMgr back;
  back.Load(&store);
  EXPECT_EQ(back.GetSIMType(), 0) << "read only with SIM on";
  EXPECT_EQ(back.GetSpeechDBAdjustmentValue(), 0.1 + 0.2) << "the double reads back exactly";
  EXPECT_EQ(back.CountTouchKeys(0), 1);
  // Group 3 has a threshold but no pin index and still counts one key, so the count rests on
  // thresholds, and keys left at 0 are not counted.
  EXPECT_EQ(back.CountTouchKeys(3), 1);
  int port = 0, pin = 0;
  EXPECT_EQ(back.GetTouchKeyIndex(5, 0, &port, &pin), 1);
  EXPECT_EQ(pin, 2);
  EXPECT_STREQ(back.GetSIMChip(), "SPI-A");
  int w = 0, h = 0;
  back.GetLCDSize(&w, &h);
  EXPECT_EQ(w, 128);
  store.SetInt(S, "MidiFixCHEnable", 1, 1);
  store.SetInt(S, "MidiFixCH4PolyphonyNum", 6, 1);
  back.Load(&store);
  EXPECT_EQ(back.GetMidiFixCHPolyphonyNum(3), 6);
  c.SetTouchKeyIndex(1, 1, 2, -1);
  EXPECT_EQ(c.GetTouchKeyIndex(1, 1, &port, &pin), 0);
  // A key with a port but no pin is reported as unassigned, yet both numbers are returned.
  EXPECT_EQ(port, 2);
  EXPECT_EQ(pin, -1);
}

TEST(SynthLibConfigInfoMgr, DualToneSwitchAndConfiguredTextsAreKeptButNotSaved) {
  C_SynthLibConfigInfoMgr c;
  EXPECT_EQ(c.GetDualToneDisabled(), 0) << "dual tone on by default";
  EXPECT_EQ(c.GetConfiguredFormatList()->GetCount(), 0);
  c.SetDualToneDisabled(1);
  c.GetConfiguredFormatList()->Add("PCM");
  c.GetConfiguredSampleRateList()->Add("8000");
  c.GetConfiguredSampleRateList()->Add("16000");
  EXPECT_EQ(c.GetDualToneDisabled(), 1);
  EXPECT_STREQ(c.GetConfiguredFormatList()->GetAt(0), "PCM");
  EXPECT_EQ(c.GetConfiguredSampleRateList()->GetCount(), 2);
  EXPECT_NE(static_cast<void*>(c.GetConfiguredFormatList()), static_cast<void*>(c.GetConfiguredSampleRateList()));
  C_CUIniFile store;
  ASSERT_EQ(c.Save(&store), 1);
  C_SynthLibConfigInfoMgr back;
  back.Load(&store);
  EXPECT_EQ(back.GetDualToneDisabled(), 0) << "a setting of the run, not of the project file";
  EXPECT_EQ(back.GetConfiguredFormatList()->GetCount(), 0);
}

}  // namespace
