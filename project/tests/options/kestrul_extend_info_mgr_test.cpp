// Extended script-project information: envelope files, note range, option-byte copy, IR agent
// items and section "KestrulInfo".
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "base/cu_ini_file.h"
#include "project/kestrul_extend_info_mgr.h"

namespace {

// Drives a C_KestrulExtendInfoMgr through its setters, its two queried interfaces and an ini
// store, and checks the state it keeps. The envelope and note fields go out with Save and come
// back with Load, while the option bytes are set directly and pass through a filter chosen by the
// chip name. Load also works out the IR transmitter from those bytes and the project keys, so they
// must be set before it runs.
TEST(KestrulExtendInfo, EnvelopeFilesHaveSixteenSlots) {
  C_KestrulExtendInfoMgr info;
  EXPECT_STREQ(info.GetEvpFile(15), "");
  EXPECT_EQ(info.GetEvpFile(16), nullptr);
  info.SetEvpFile(16, "x");
  info.SetEvpFile(3, nullptr);
  EXPECT_STREQ(info.GetEvpFile(3), "");
  info.SetEvpFile(3, "piano.evx");
  EXPECT_STREQ(info.GetEvpFile(3), "piano.evx");
}

// The chip name must be set before the bytes, since it decides which fields survive. An object
// without bytes starts with 1 in byte 4.
TEST(KestrulExtendInfo, OptionBytesKeepTheFieldsOfTheChipFamily) {
  const unsigned char in[9] = {0xFF, 0xFF, 0xFF, 0xFF, 0x05, 0x00, 0x00, 0x00, 0x07};
  C_KestrulExtendInfoMgr k720;
  const unsigned char fresh[9] = {0, 0, 0, 0, 1, 0, 0, 0, 0};
  EXPECT_EQ(std::memcmp(k720.GetOptionBytes(), fresh, 9), 0);
  k720.SetChipName("K720A050");
  k720.SetMaskOption(0x1234, in);
  // From the same input a K720 chip keeps bytes 0 and 1 whole, 0xFF becomes 0x7F in byte 2 and
  // 0x03 in byte 3, 0x05 stays, and byte 8 drops from 0x07 to 0.
  const unsigned char kept[9] = {0xFF, 0xFF, 0x7F, 0x03, 0x05, 0x00, 0x00, 0x00, 0x00};
  EXPECT_EQ(std::memcmp(k720.GetOptionBytes(), kept, 9), 0);
  EXPECT_EQ(k720.GetMaskOptionStore(), 0x1234u);

  C_KestrulExtendInfoMgr q720;
  q720.SetChipName("Q720H001");
  q720.SetOptionBytes(in);
  EXPECT_EQ(std::memcmp(q720.GetOptionBytes(), in, 9), 0);
}

TEST(KestrulExtendInfo, QueryExtendHandsOutItsTwoParts) {
  C_KestrulExtendInfoMgr info;
  void* out = &info;
  EXPECT_EQ(info.QueryExtend(256, &out), 1);
  // The pointer travels as void*, so it must already be the address of the requested base part;
  // the caller casts it straight back to that interface.
  EXPECT_EQ(out, static_cast<I_KestrulExtendInfoMgr*>(&info));
  EXPECT_EQ(info.QueryExtend(257, &out), 1);
  EXPECT_EQ(out, static_cast<I_SvExtendInfoAgent*>(&info));
  // The pointer still holds the agent's address here, so null proves that a refused query clears
  // it.
  EXPECT_EQ(info.QueryExtend(258, &out), 0);
  EXPECT_EQ(out, nullptr);
}

TEST(KestrulExtendInfo, AgentItems) {
  C_KestrulExtendInfoMgr a, b;
  int v = 77;
  // The data length is not answered here: the result is 0 and the caller's 77 stays untouched.
  EXPECT_EQ(a.GetValue(kAgentIrDataLength, &v, 0, 0), 0);
  EXPECT_EQ(v, 77);
  EXPECT_EQ(a.SetValue(kAgentIrDataLength, 5, 0), 0);
  EXPECT_EQ(a.SetValue(kAgentIrTransmitter, 1, 0), 1);
  EXPECT_EQ(a.SetValue(kAgentIrReceiver, 1, 0), 1);
  EXPECT_EQ(a.SetValue(kAgentIrReceiverPin, 0x10002, 0), 1);
  b.CopyExtendInfoItems(a);
  for (int item : {kAgentIrTransmitter, kAgentIrReceiver, kAgentIrReceiverPin}) {
    int x = 0, y = 0;
    // Asserting both answers first keeps two unanswered zeros from passing as equal.
    ASSERT_EQ(a.GetValue(item, &x, 0, 0), 1);
    ASSERT_EQ(b.GetValue(item, &y, 0, 0), 1);
    EXPECT_EQ(x, y) << item;
  }
}

TEST(KestrulExtendInfo, SaveAndLoadSectionKestrulInfo) {
  C_KestrulExtendInfoMgr info;
  info.SetEvpFile(0, "/tmp/a.evp");
  info.SetMiddleCOctave(1);
  info.SetMinNote(12);
  info.SetMaxNote(96);
  C_CUIniFile store;
  ASSERT_EQ(info.Save(&store), 1);
  EXPECT_STREQ(store.GetString("KestrulInfo", "EvpFile00", 0, 0), "/tmp/a.evp");
  EXPECT_STREQ(store.GetString("KestrulInfo", "EvpFile15", 0, 0), "");
  // The fallback -5 differs from the expected values, so a key that was not written shows up.
  EXPECT_EQ(store.GetInt("KestrulInfo", "MiddleCOctave", -5), 1);
  EXPECT_EQ(store.GetInt("KestrulInfo", "MinNote", -5), 12);
  EXPECT_EQ(store.GetInt("KestrulInfo", "MaxNote", -5), 96);

  // The hub and the builder save and load the agent through its extension interface.
  C_KestrulExtendInfoMgr back;
  I_ExtendInterface* agent = &back;
  ASSERT_EQ(agent->Load(&store), 1);
  EXPECT_STREQ(back.GetEvpFile(0), "/tmp/a.evp");
  EXPECT_EQ(back.GetMiddleCOctave(), 1);
  EXPECT_EQ(back.GetMinNote(), 12);
  EXPECT_EQ(back.GetMaxNote(), 96);

  C_CUIniFile empty;
  // The object still holds the values loaded above, so this shows that Load resets missing keys
  // instead of merging.
  ASSERT_EQ(back.Load(&empty), 1);
  EXPECT_STREQ(back.GetEvpFile(0), "");
  EXPECT_EQ(back.GetMinNote(), -1);
  EXPECT_EQ(back.GetMaxNote(), -1);
  EXPECT_EQ(agent->Save(nullptr), 0);
  EXPECT_EQ(agent->Load(nullptr), 0);
}

// The transmitter follows "IR Output On BP03", bit 4 of option byte 0 (set: output off).
TEST(KestrulExtendInfo, LoadDerivesTheIrTransmitterFromTheIrOutputBit) {
  // The transmitter comes on when bit 4 of byte 0 is clear and, for subtype 2, flag 4096 is also
  // set. With subtype 2 and flags 0 it is 0; with subtype 0 the same flags give 1.
  struct Row {
    const char* name;
    unsigned char byte0;
    int subType;
    int flags;
    int transmitter;
  } rows[] = {
      {"ScriptWithIrFunction", 0x00, 2, 4096, 1},
      {"ScriptWithoutIrFunction", 0x00, 2, 0, 0},
      {"OtherProject", 0x00, 0, 0, 1},
      {"OutputOff", 0x10, 2, 4096, 0},
      {"ModulationBitIsNotTheOutputBit", 0x08, 2, 4096, 1},
  };
  for (const auto& r : rows) {
    C_KestrulExtendInfoMgr info;
    unsigned char bytes[9] = {r.byte0, 0, 0, 0, 1, 0, 0, 0, 0};
    info.SetOptionBytes(bytes);
    // The receiver is switched on beforehand so that the 0 after Load proves it was reset.
    info.SetValue(kAgentIrReceiver, 1, 0);
    info.SetValue(kAgentIrReceiverPin, 0x10003, 0);
    C_CUIniFile store;
    store.SetInt("Project", "ProjectSubType", r.subType, 1);
    store.SetInt("KestrulInfo", "OptionalFunctionFlag", r.flags, 1);
    ASSERT_EQ(info.Load(&store), 1);
    int tx = -1, rx = -1, pin = -1;
    info.GetValue(kAgentIrTransmitter, &tx, 0, 0);
    info.GetValue(kAgentIrReceiver, &rx, 0, 0);
    info.GetValue(kAgentIrReceiverPin, &pin, 0, 0);
    EXPECT_EQ(tx, r.transmitter) << r.name;
    EXPECT_EQ(rx, 0) << r.name;
    EXPECT_EQ(pin, 0x10003) << r.name << ": the receiver pin is kept";
  }
}

}  // namespace
