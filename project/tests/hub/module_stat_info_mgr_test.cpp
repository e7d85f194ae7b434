// Statistics hub: the part table, the extension agent, attached parts, forwarding, removal with purge, shared files.
#include <gtest/gtest.h>

#include "base/cu_ini_file.h"
#include "project/module_stat_info_mgr.h"

namespace {

// Test agent that answers two numbers and refuses the rest with 0 and a null output. It counts
// each request before looking at the number, so refused ones count too and a test can tell which
// queries reached it.
class Agent final : public I_ExtendInterface {
 public:
  int QueryExtend(int id, void** out) override {
    ++calls;
    // The subtraction below turns the first number into slot 0. The second lands in slot 1, as the
    // tests expect, only while the two constants are consecutive.
    if (id == kPartKestrulExtendInfo || id == kPartSvExtendInfoAgent) {
      *out = &objects[id - kPartKestrulExtendInfo];
      return 1;
    }
    *out = nullptr;
    return 0;
  }
  int Save(I_CUIniFile*) override { return 1; }
  int Load(I_CUIniFile*) override { return 1; }
  int objects[2] = {};
  int calls = 0;
};

// The expected pointers are cast to the exact interface before they become void*. With several
// base classes, a base can sit at a different address from the whole object, so comparing with
// plain &hub could fail although the hub answered correctly.
TEST(ModuleStatInfoMgr, QueryPartAnswersItsTable) {
  C_ModuleStatInfoMgr hub;
  struct Case {
    int number;
    void* expected;
  } cases[] = {
      {kPartHub, static_cast<I_ModuleStatInfoMgr*>(&hub)},
      {kPartResInfoManipulator, nullptr},  // checked below: not null
      {kPartKestrulInfo, static_cast<I_KestrulInfoMgr2*>(&hub.KestrulInfo())},
      {kPartHub2, static_cast<I_ModuleStatInfoMgr2*>(&hub)},
      {kPartInstrumentIndex, static_cast<I_InstrumentIndexInfo*>(&hub.InstrumentIndexInfo())},
      {kPartKestrulInfo2, static_cast<I_KestrulInfoMgr2*>(&hub.KestrulInfo())},
      {kPartSynthLibConfig, static_cast<I_SynthLibConfigInfoMgr*>(&hub.SynthLibConfig())},
      {kPartLumetraPinMap, static_cast<I_LumetraPinMapInfoMgr*>(&hub.PinMap())},
      {kPartExtStorage, static_cast<I_ExtStorageInfoMgr*>(&hub.ExtStorage())},
      {kPartAttached10, nullptr},
      {kPartAttached11, nullptr},
      {kPartIRProtocols, static_cast<I_IRProtocolInfoMgr*>(&hub.IRProtocols())},
  };
  for (const Case& c : cases) {
    // Starts at a non-null dummy value, so a null result shows that the hub really wrote the
    // output. It is never dereferenced.
    void* out = reinterpret_cast<void*>(1);
    EXPECT_EQ(hub.QueryPart(c.number, &out), 1) << c.number;
    if (c.number == kPartResInfoManipulator)
      EXPECT_NE(out, nullptr);
    else
      EXPECT_EQ(out, c.expected) << c.number;
  }
  // Asks for the same part by two numbers and through two hub interfaces; both routes must lead to
  // one object.
  void* a = nullptr;
  void* b = nullptr;
  hub.QueryPart(kPartKestrulInfo, &a);
  static_cast<I_ModuleStatInfoMgr2&>(hub).QueryPart(kPartKestrulInfo2, &b);
  EXPECT_EQ(a, b);
  // No agent is set here, so a number outside the table must give 0 and also overwrite the dummy
  // value with null.
  void* out = reinterpret_cast<void*>(1);
  EXPECT_EQ(hub.QueryPart(256, &out), 0);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(hub.QueryPart(0, &out), 0);
}

TEST(ModuleStatInfoMgr, AgentAndAttachedPartsAreBorrowedAndTakenBack) {
  C_ModuleStatInfoMgr hub;
  Agent agent;
  hub.SetExtendInfoAgent(&agent);
  void* out = nullptr;
  EXPECT_EQ(hub.QueryPart(kPartKestrulExtendInfo, &out), 1);
  EXPECT_EQ(out, &agent.objects[0]);
  EXPECT_EQ(hub.QueryPart(kPartSvExtendInfoAgent, &out), 1);
  EXPECT_EQ(out, &agent.objects[1]);
  // The hub does not know 258, so it passes the query on, and the agent's refusal brings the count
  // to 3. Number 7 is then answered by the hub itself and leaves the count there.
  EXPECT_EQ(hub.QueryPart(258, &out), 0);
  EXPECT_EQ(hub.QueryPart(7, &out), 1);
  EXPECT_EQ(agent.calls, 3) << "known numbers never reach the agent";
  EXPECT_EQ(hub.TakeExtendInfoAgent(), &agent);
  // Taking the agent also detaches it, so a second take finds nothing. The hub only borrows it,
  // which is why a local object can be used.
  EXPECT_EQ(hub.TakeExtendInfoAgent(), nullptr);
  int part10 = 0;
  hub.SetAttachedPart10(&part10);
  EXPECT_EQ(hub.QueryPart(kPartAttached10, &out), 1);
  EXPECT_EQ(out, &part10);
  EXPECT_EQ(hub.TakeAttachedPart10(), &part10);
  // An empty slot still returns 1, with a null output: the return value says the number is known,
  // not that a part is attached. Callers have to check both.
  EXPECT_EQ(hub.QueryPart(kPartAttached10, &out), 1);
  EXPECT_EQ(out, nullptr);
}

TEST(ModuleStatInfoMgr, AddFindAndEquationsWithSharedNames) {
  C_ModuleStatInfoMgr hub;
  I_PrjStatResInfo* r = hub.AddResInfo("Voice.wav", nullptr, 0);
  // Adding a known name returns the existing record, and a null source file adds no line to it.
  EXPECT_EQ(hub.AddResInfo("Voice.wav", nullptr, 0), r);
  EXPECT_EQ(r->GetSrcLineList()->GetCount(), 0);
  EXPECT_EQ(hub.AddResInfo("VOICE.wav", "a.asm", 4), r);
  EXPECT_EQ(r->GetSrcLineList()->GetCount(), 1);
  EXPECT_EQ(hub.AddResInfo(nullptr, "a.asm", 4), nullptr);
  // The lookup ignores both case and the extension, so "voice" finds "Voice.wav".
  EXPECT_EQ(hub.FindResInfoByName("voice"), r);
  I_PrjStatAudioEquInfo* e1 = hub.AddAudioEquInfoWithEquation("E", "a+b", nullptr, 0);
  I_PrjStatAudioEquInfo* e2 = hub.AddAudioEquInfoWithEquation("E", "c+d", nullptr, 0);
  EXPECT_NE(e1, e2);
  EXPECT_EQ(hub.GetAudioEquInfoList()->GetAt(0), e1);
  EXPECT_EQ(hub.FindAudioEquInfoByNameAndEquation("e", "C+D"), e2);
  // The first record named E holds "a+b", which differs from "c+d", so a third record is made
  // although the second already matches. The find call above does look past the first record.
  I_PrjStatAudioEquInfo* e3 = hub.AddAudioEquInfoWithEquation("E", "c+d", nullptr, 0);
  EXPECT_EQ(hub.GetAudioEquInfoList()->GetCount(), 3);
  EXPECT_NE(e3, e2) << "only the first record of the name is compared";
  EXPECT_EQ(hub.FindAudioEquInfoByNameAndEquation("e", nullptr), nullptr);
  EXPECT_EQ(hub.RemoveAudioEquInfoByNameAndEquation("E", "a+b"), 1);
  EXPECT_EQ(hub.GetAudioEquInfoList()->GetCount(), 2);
  EXPECT_NE(hub.AddLabelCallInfo("Main", 1, "a.asm", 1), nullptr);
  EXPECT_NE(hub.AddSectionInfo("CODE", "a.asm", 2), nullptr);
  EXPECT_NE(hub.AddRamAllocateInfo("buf", 8, "a.asm", 3), nullptr);
  EXPECT_EQ(hub.GetRamAllocateInfoList()->GetTotalSize(), 8);
}

TEST(ModuleStatInfoMgr, RemoveSrcFileInfoPurgesRecordsLeftWithoutLines) {
  C_ModuleStatInfoMgr hub;
  hub.AddResInfo("orphan.wav", nullptr, 0);
  EXPECT_EQ(hub.RemoveSrcFileInfo("none.asm"), 1);
  EXPECT_EQ(hub.GetResInfoList()->GetCount(), 0) << "purged even without an entry";
  hub.AddResInfo("a.wav", "a.asm", 1);
  hub.AddResInfo("b.wav", "a.asm", 2);
  // This gives b.wav lines in two files, so it still has one after a.asm is removed, while a.wav
  // is left with none and goes.
  hub.AddResInfo("b.wav", "b.asm", 2);
  hub.AddLabelCallInfo("L", 1, "a.asm", 3);
  hub.AddRamAllocateInfo("r", 2, "a.asm", 4);
  EXPECT_EQ(hub.RemoveSrcFileInfo("A.asm"), 1);
  EXPECT_EQ(hub.GetResInfoList()->GetCount(), 1);
  EXPECT_STREQ(hub.GetResInfoList()->GetAt(0)->GetName(), "b.wav");
  EXPECT_EQ(hub.GetLabelCallInfoList()->GetCount(), 0);
  EXPECT_EQ(hub.GetRamAllocateInfoList()->GetCount(), 1) << "RAM records are not purged";
}

TEST(ModuleStatInfoMgr, CollectSrcFileNamesGathersFilesSharingRecords) {
  C_ModuleStatInfoMgr hub;
  hub.AddResInfo("a.wav", "A.asm", 1);
  hub.AddResInfo("a.wav", "b.ASM", 1);
  hub.AddAudioEquInfoWithEquation("E", "x", "a.asm", 2);
  hub.AddAudioEquInfoWithEquation("E", "x", "c.asm", 2);
  hub.AddResInfo("z.wav", "d.asm", 1);
  C_CUStringList list;
  // Seeding the list with another spelling of b.ASM checks that names are compared without regard
  // to case. That file shares a.wav but is not added again, so only A.asm and c.asm join, and
  // d.asm shares nothing.
  list.Add("B.asm");
  EXPECT_EQ(hub.CollectSrcFileNames("x.asm", &list), 0);
  ASSERT_EQ(hub.CollectSrcFileNames("a.asm", &list), 1);
  ASSERT_EQ(list.GetCount(), 3);
  EXPECT_STREQ(list.GetAt(0), "B.asm");
  EXPECT_STREQ(list.GetAt(1), "A.asm");
  EXPECT_STREQ(list.GetAt(2), "c.asm");
}

TEST(ModuleStatInfoMgr, IndexRecordsSaveIntoBuildOption) {
  C_ModuleStatInfoMgr hub;
  hub.SetUserCmdIndex("cmd.asm", 12, 40);
  hub.ResetUserCmdIndex();
  C_CUIniFile store;
  ASSERT_EQ(hub.SaveUserCmdIndex(&store), 1);
  // The fallback 5 differs from the expected 0 and -1, so a key that was never written would fail
  // the test instead of passing by accident.
  EXPECT_EQ(store.GetInt("BuildOption", "UserCmdSrcLineNo", 5), 0);
  EXPECT_EQ(store.GetInt("BuildOption", "UserCmdMaxIndexNo", 5), -1);
  hub.SetInstrumentIndex("ins.asm", 3, 9);
  ASSERT_EQ(hub.SaveInstrumentIndex(&store), 1);
  EXPECT_EQ(store.GetInt("BuildOption", "InstrumentMaxIndexNo", 0), 9);
  EXPECT_NE(store.GetString("BuildOption", "InstrumentSrcFile", 0, 0), nullptr);
  hub.InstrumentIndexInfo().SetFileIndex(4, "p.ins", nullptr);
  // Resetting has to drop the file entries as well as the index record: the count returns to 0 and
  // the maximum index to -1.
  hub.ResetInstrumentIndex();
  EXPECT_EQ(hub.InstrumentIndexInfo().GetFileCount(), 0);
  EXPECT_EQ(hub.GetInstrumentIndex()->GetMaxIndexNo(), -1);
}

}  // namespace
