// The synthesis configuration filled from the chip information's description of a library.
#include <gtest/gtest.h>

#include <vector>

#include "builder/build_util.h"
#include "project/synth_lib_config_info_mgr.h"

namespace {

std::vector<int> Formats(C_SynthLibConfigInfoMgr& config, int channel) {
  std::vector<int> out;
  I_CUElementList<E_ResType>* list = config.GetSpeechFormats(channel);
  for (int i = 0; list && i < list->GetCount(); ++i) {
    E_ResType t{};
    if (list->GetAt(i, &t)) out.push_back(static_cast<int>(t));
  }
  return out;
}

TEST(SynthConfigFromChip, KnownLibraryFillsEveryValue) {
  C_BuildUtil util;
  C_SynthLibConfigInfoMgr config;
  // An old format of channel 0 goes; every channel gets the library's formats by their type numbers.
  config.SetChannelNum(1);
  config.AddSpeechFormat(0, static_cast<E_ResType>(5));
  ASSERT_EQ(util.FillSynthConfigFromChip(&config, "SynLib.cfg"), 1);
  EXPECT_EQ(config.GetCapability(), 21);
  WORD before = 0, after = 0;
  config.GetLibUsedRAM(&before, &after);
  EXPECT_EQ(before, 12);
  EXPECT_EQ(after, 6);
  EXPECT_EQ(config.GetStackUsedRAM(), 3);
  EXPECT_EQ(config.GetPolyphonyNum(), 4);
  ASSERT_EQ(config.GetChannelNum(), 3);
  // "PCM" is the first type of that name (44), "MD4" is 47.
  for (int c = 0; c < 3; ++c) EXPECT_EQ(Formats(config, c), (std::vector<int>{44, 47})) << c;
}

TEST(SynthConfigFromChip, UnknownLibraryLeavesTheConfiguration) {
  C_BuildUtil util;
  C_SynthLibConfigInfoMgr config;
  config.SetCapability(7);
  config.SetChannelNum(2);
  EXPECT_EQ(util.FillSynthConfigFromChip(&config, "Other.cfg"), 0);
  EXPECT_EQ(util.FillSynthConfigFromChip(&config, ""), 0);
  EXPECT_EQ(util.FillSynthConfigFromChip(nullptr, "SynLib.cfg"), 0);
  EXPECT_EQ(config.GetCapability(), 7);
  EXPECT_EQ(config.GetChannelNum(), 2);
}

}  // namespace
