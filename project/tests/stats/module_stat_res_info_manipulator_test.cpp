// Resource manipulator and external storage: value mapping to the builder's record and the external lists.
#include <gtest/gtest.h>

#include "project/module_stat_info_mgr.h"

namespace {

TEST(ResInfoManipulator, FillCopiesTheRecordByTitle) {
  C_ModuleStatInfoMgr hub;
  I_PrjStatResInfo* r = hub.AddResInfo("C:\\snd\\Voice.wav", "a.asm", 3);
  void* p = nullptr;
  r->QueryInfo(kStatInfo, &p);
  auto* info = static_cast<I_PrjStatResUIDInfo*>(p);
  info->SetValue1(1);
  info->SetValue2(2);
  info->SetValue3(3);
  // The numbering shifts between the two sides: the record's value 5 becomes value 4 of the
  // C_ResInfo, and the record's type becomes its value 5.
  info->SetValue5(5);
  r->SetType(44);
  void* m = nullptr;
  ASSERT_EQ(hub.QueryPart(kPartResInfoManipulator, &m), 1);
  auto* man = static_cast<I_ResInfoManipulator*>(m);
  C_ResInfo ri;
  EXPECT_EQ(man->FillResInfo("nothing", &ri), 0);
  EXPECT_EQ(man->FillResInfo("voice", nullptr), 0);
  // The lookup goes by title, the file name without folder and extension and with case ignored, so
  // "voice" finds C:\snd\Voice.wav.
  ASSERT_EQ(man->FillResInfo("voice", &ri), 1);
  EXPECT_STREQ(ri.GetName(), "voice");
  EXPECT_STREQ(ri.GetSecondName(), "C:\\snd\\Voice.wav");
  EXPECT_EQ(ri.GetValue1(), 1);
  EXPECT_EQ(ri.GetValue2(), 2);
  EXPECT_EQ(ri.GetValue3(), 3);
  EXPECT_EQ(ri.GetValue4(), 5);
  EXPECT_EQ(ri.GetValue5(), 44);
}

TEST(ResInfoManipulator, StoreCreatesTheRecordWithItsSourceLine) {
  C_ModuleStatInfoMgr hub;
  auto* man = static_cast<C_ModuleStatResInfoManipulator*>(nullptr);
  void* m = nullptr;
  hub.QueryPart(kPartResInfoManipulator, &m);
  // The void pointer has to be cast back to the interface it was handed out as; only then can it
  // be cast down to the class to reach StoreResInfo.
  man = static_cast<C_ModuleStatResInfoManipulator*>(static_cast<I_ResInfoManipulator*>(m));
  C_ResInfo ri;
  // The second name is the full file name and becomes the name of the new record. No first name is
  // set.
  ri.SetSecondName("snd/tone.mid");
  ri.SetValue1(9);
  ri.SetValue2(8);
  ri.SetValue3(7);
  ri.SetValue4(6);
  ri.SetValue5(45);
  ASSERT_EQ(man->StoreResInfo(&ri, "m.asm", 12), 1);
  I_PrjStatResInfo* r = hub.FindResInfo("SND/TONE.MID");
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->GetType(), 45);
  EXPECT_EQ(r->IsModified(), 1);
  void* p = nullptr;
  r->QueryInfo(kStatInfo, &p);
  auto* info = static_cast<I_PrjStatResUIDInfo*>(p);
  EXPECT_EQ(info->GetValue1(), 9);
  EXPECT_EQ(info->GetValue2(), 8);
  EXPECT_EQ(info->GetValue3(), 7);
  // Storing reverses the shift that filling makes: value 4 goes to the record's value 5, and value
  // 5 to its type.
  EXPECT_EQ(info->GetValue5(), 6);
  EXPECT_EQ(r->GetSrcLineList()->GetCount(), 1);
  EXPECT_NE(hub.FindSrcFileInfo("m.asm"), nullptr);
  EXPECT_EQ(man->StoreResInfo(nullptr, "m.asm", 1), 0);
  // The round trip: fill gives back what store put in.
  C_ResInfo back;
  // The title is found behind a forward slash as well.
  ASSERT_EQ(man->FillResInfo("tone", &back), 1);
  EXPECT_EQ(back.GetValue4(), 6);
  EXPECT_EQ(back.GetValue5(), 45);
}

TEST(ExtStorageInfo, WorksOnTheExternalListsOnly) {
  C_ModuleStatInfoMgr hub;
  void* p = nullptr;
  ASSERT_EQ(hub.QueryPart(kPartExtStorage, &p), 1);
  auto* ext = static_cast<I_ExtStorageInfoMgr*>(p);
  hub.AddResInfo("main.wav", nullptr, 0);
  // A resource added through the hub goes to the main list, which this interface does not search.
  EXPECT_EQ(ext->FindResource("main.wav"), nullptr);
  I_PrjStatResInfo* a = ext->AddResource("Ext.wav", "a.asm", 1);
  // A null source file adds no reference, so the record still has just one source line.
  EXPECT_EQ(ext->AddResource("EXT.WAV", nullptr, 0), a);
  EXPECT_EQ(ext->FindResourceByTitle("ext"), a);
  EXPECT_EQ(ext->GetResourceList()->GetCount(), 1);
  ext->AddAudioEqu("E", "x+y", "a.asm", 2);
  EXPECT_EQ(ext->RemoveAudioEquWithEquation("E", "x*y"), 0);
  EXPECT_EQ(ext->GetAudioEquList()->GetCount(), 1);
  EXPECT_NE(ext->FindAudioEquByEquation("x+y"), nullptr);
  EXPECT_EQ(ext->RemoveAudioEquWithEquation("E", "x+y"), 1);
  // That one reference is the last, so removing it takes the whole record out of the list.
  EXPECT_EQ(ext->RemoveResourceSrcLine("ext.wav", "a.asm", 1), 1);
  EXPECT_EQ(ext->GetResourceList()->GetCount(), 0);
  void* cfg = nullptr;
  void* viaHub = nullptr;
  ASSERT_EQ(ext->QueryPart(kPartSynthLibConfig, &cfg), 1);
  hub.QueryPart(kPartSynthLibConfig, &viaHub);
  // Both paths must lead to the same object, not to a copy.
  EXPECT_EQ(cfg, viaHub);
  ext->SetFlag(3);
  EXPECT_EQ(ext->GetFlag(), 3);
}

}  // namespace
