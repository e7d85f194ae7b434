// The synthesis-library copy of the builder's snapshot and the wizard's pages: counts as they stand,
// format lists only for the channels a configuration holds, the kept values by the caller's choice.
#include <gtest/gtest.h>

#include "base/cu_ini_file.h"
#include "project/synth_lib_config_copy.h"
#include "project/synth_lib_config_info_mgr.h"

namespace {

int SpeechCount(C_SynthLibConfigInfoMgr& c, int channel) { return c.GetSpeechFormats(channel)->GetCount(); }
int MelodyCount(C_SynthLibConfigInfoMgr& c, int channel) { return c.GetMelodyFormats(channel)->GetCount(); }

// Every held channel of the source gets one speech and one melody format; every channel of the
// destination starts with two of each, so a channel the copy skips still shows two.
void Fill(C_SynthLibConfigInfoMgr& source, C_SynthLibConfigInfoMgr& dest) {
  for (int c = 0; c < C_SynthLibConfigInfoMgr::kChannels; ++c) {
    source.AddSpeechFormat(c, static_cast<E_ResType>(c + 1));
    source.AddMelodyFormat(c, static_cast<E_InstrumentType>(1));
    for (int i = 0; i < 2; ++i) {
      dest.AddSpeechFormat(c, static_cast<E_ResType>(3));
      dest.AddMelodyFormat(c, static_cast<E_InstrumentType>(2));
    }
  }
}

TEST(SynthLibConfigCopy, ChannelCountsOutOfRangeCopyOnlyTheHeldChannels) {
  struct Case {
    WORD channels, polyphony;
    int speechCopied, melodyCopied;  // channels whose lists the copy replaces
  } cases[] = {
      {0, 0, 0, 0},     {1, 3, 1, 3},      {31, 32, 31, 32},  {32, 32, 32, 32},
      {33, 40, 32, 32}, {0, 65535, 0, 32}, {65535, 0, 32, 0},
  };
  for (const Case& k : cases) {
    for (unsigned keep : {0u, kSynthKeepEvoRate | kSynthKeepSpeechDB | kSynthKeepMixing | kSynthKeepTouchThresholds}) {
      SCOPED_TRACE(testing::Message() << k.channels << "/" << k.polyphony << " keep " << keep);
      C_SynthLibConfigInfoMgr source, dest;
      Fill(source, dest);
      source.SetChannelNum(k.channels);
      source.SetPolyphonyNum(k.polyphony);
      source.SetCapability(5);
      CopySynthLibConfig(&source, &dest, keep);
      EXPECT_EQ(dest.GetChannelNum(), k.channels);
      EXPECT_EQ(dest.GetPolyphonyNum(), k.polyphony);
      EXPECT_EQ(dest.GetCapability(), 5);  // the values after the lists are reached
      for (int c = 0; c < C_SynthLibConfigInfoMgr::kChannels; ++c) {
        EXPECT_EQ(SpeechCount(dest, c), c < k.speechCopied ? 1 : 2) << "speech channel " << c;
        EXPECT_EQ(MelodyCount(dest, c), c < k.melodyCopied ? 1 : 2) << "melody channel " << c;
      }
      if (k.speechCopied > 0) {
        E_ResType f{};
        ASSERT_TRUE(dest.GetSpeechFormats(k.speechCopied - 1)->GetAt(0, &f));
        EXPECT_EQ(static_cast<int>(f), k.speechCopied);
      }
    }
  }
}

TEST(SynthLibConfigCopy, ACountReadFromAProjectFileIsBoundedToo) {
  C_CUIniFile store;
  store.SetInt("SynthLibConfigInfo", "ChannelNum", 200, 1);
  store.SetInt("SynthLibConfigInfo", "PolyphonyNum", 300, 1);
  C_SynthLibConfigInfoMgr source, dest;
  ASSERT_EQ(source.Load(&store), 1);
  ASSERT_EQ(source.GetChannelNum(), 200);
  CopySynthLibConfig(&source, &dest);
  EXPECT_EQ(dest.GetChannelNum(), 200);
  EXPECT_EQ(dest.GetPolyphonyNum(), 300);
}

TEST(SynthLibConfigCopy, EachKeptGroupStaysAndTheRestIsCarried) {
  // Destination defaults: EVOSR 0, dB adjustment off at 0.0, mixing 1, thresholds 0.
  struct Case {
    const char* name;
    unsigned keep;
    bool evoRate, speechDB, mixing, thresholds;  // true: carried from the source
  } cases[] = {
      {"the wizard's pages", kSynthKeepNothing, true, true, true, true},
      {"the builder's snapshot", kSynthKeepMixing, true, true, false, true},
      {"the pin map's scratch copy",
       kSynthKeepEvoRate | kSynthKeepSpeechDB | kSynthKeepMixing | kSynthKeepTouchThresholds, false, false, false,
       false},
      {"EVO rate only", kSynthKeepEvoRate, false, true, true, true},
      {"dB only", kSynthKeepSpeechDB, true, false, true, true},
      {"thresholds only", kSynthKeepTouchThresholds, true, true, true, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    C_SynthLibConfigInfoMgr source, dest;
    source.SetEVOSR(12800);
    source.SetEnableSpeechDBAdjustment(1);
    source.SetSpeechDBAdjustmentValue(-2.5);
    source.SetMixPlaySpeechMidi(0);
    source.SetTouchKeyThreshold(23, 41, 0);
    source.SetTouchKeyThreshold(0, 9, 1);
    source.SetEVONums(3);  // never kept
    source.SetEnableStdSPI(1);
    source.SetSPIROMSelectPin("BP1.3");
    source.SetUserDefinedStackSize(12);
    CopySynthLibConfig(&source, &dest, k.keep);
    EXPECT_EQ(dest.GetEVOSR(), k.evoRate ? 12800 : 0);
    EXPECT_EQ(dest.GetEnableSpeechDBAdjustment(), k.speechDB ? 1 : 0);
    EXPECT_EQ(dest.GetSpeechDBAdjustmentValue(), k.speechDB ? -2.5 : 0.0);
    EXPECT_EQ(dest.GetMixPlaySpeechMidi(), k.mixing ? 0 : 1);
    EXPECT_EQ(dest.GetTouchKeyThreshold(23, 0), k.thresholds ? 41 : 0);
    EXPECT_EQ(dest.GetEVONums(), 3);
    // Never copied: the other touch groups, SPI, SIM pins and stack.
    EXPECT_EQ(dest.GetTouchKeyThreshold(0, 1), 0);
    EXPECT_EQ(dest.GetEnableStdSPI(), 0);
    EXPECT_STREQ(dest.GetSPIROMSelectPin(), "BP0.0");
    EXPECT_EQ(dest.GetUserDefinedStackSize(), 0);
  }
}

TEST(SynthLibConfigCopy, OntoItselfOrWithASideMissingChangesNothing) {
  C_SynthLibConfigInfoMgr c;
  c.SetChannelNum(2);
  c.AddSpeechFormat(1, static_cast<E_ResType>(59));
  c.SetPolyphonyNum(1);
  c.AddMelodyFormat(0, static_cast<E_InstrumentType>(2));
  CopySynthLibConfig(&c, &c);
  EXPECT_EQ(SpeechCount(c, 1), 1);
  EXPECT_EQ(MelodyCount(c, 0), 1);
  CopySynthLibConfig(nullptr, &c);
  CopySynthLibConfig(&c, nullptr);
  EXPECT_EQ(c.GetChannelNum(), 2);
  EXPECT_EQ(SpeechCount(c, 1), 1);
}

}  // namespace
