// Tests of the chip-information binding and the chip property loader, with and without Partlore.dll.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "base/chip_info_loader.h"
#include "base/chip_prop_loader.h"
#include "base/file_helpers.h"
#include "base/module_helpers.h"
#include "platform/msg/uihost.h"
#include "tests/support/temp_folder.h"

namespace {
// Checks how chip data is found: item properties through the module or straight from a property
// file, the chip service with its interfaces, and the helpers that load modules. Every test holds
// a ScopedScript and reads uihost::records to see which message boxes were shown, so both the
// wording and the number of boxes are part of what is tested. The ChipInfoLoader tests begin with
// Unbind, because all loaders in the process share one binding. Fixtures come from the folder
// named by the build macro TOOLSET_BIN_DIR, and temporary folders stand for places where files are
// absent.
std::string BinDir() { return TOOLSET_BIN_DIR; }

std::string ReadAll(const std::string& p) { return testsupport::ReadFile(p); }

// Only the property file is copied, so a loader pointed at this folder finds no module there.
void CopyPropertyFile(const testsupport::TempFolder& dir) {
  dir.Write("ChipProperty.cfg", ReadAll(BinDir() + "/ChipProperty.cfg"));
}
}  // namespace

TEST(ChipPropLoader, FixtureChipsThroughTheModule) {
  uihost::ScopedScript script;
  // The expected box text further down is built from BinDir, so the two folders must agree to the
  // letter, with no trailing slash.
  EXPECT_EQ(GetModuleDirectory(0).str(), BinDir());
  struct Row {
    const char* item;
    const char* family;
    const char* notFamily;
    int ram;
  };
  // Each row names a family the item must belong to and one it must not, so an IsA that always
  // gives the same answer fails.
  const Row rows[] = {{"K720A050", "K720", "Q720", 288}, {"Q720H001", "Q720", "K720", 544}, {"K745A020", "K745", "K720", 160}};
  for (const Row& r : rows) {
    I_ItemProperty* p = GetChipItemProperty(r.item);
    ASSERT_NE(p, nullptr) << r.item;
    EXPECT_TRUE(p->Exists()) << r.item;
    EXPECT_TRUE(p->IsA(r.family)) << r.item;
    EXPECT_FALSE(p->IsA(r.notFamily)) << r.item;
    EXPECT_EQ(p->GetInt("RamSize"), r.ram) << r.item;
    EXPECT_EQ(GetChipItemProperty(r.item), p) << r.item;  // one object per item
  }
  // The item answers to "Q720H" as well as to "Q720" in the table above.
  EXPECT_TRUE(GetChipItemProperty("Q720H001")->IsA("Q720H"));
  EXPECT_TRUE(GetChipItemProperty("Q720H001")->GetBool("IsSupportMIDI"));
  EXPECT_FALSE(GetChipItemProperty("K720A050")->GetBool("IsSupportMIDI"));
  int n = 0;
  const char** ports = GetChipItemProperty("K720A050")->GetTextList("PortName", &n);
  // This has to stop the test on a mismatch, because ports[3] is read next.
  ASSERT_EQ(n, 4);
  EXPECT_STREQ(ports[3], "BP3");
  I_ItemProperty** attached = GetChipItemProperty("K720A050")->GetItemList("Attached_Chip", &n);
  ASSERT_EQ(n, 1);
  // The list holds property objects, not names, so the attached chip can be queried directly.
  EXPECT_STREQ(attached[0]->GetString("AppendName"), "EXT");
  // No lookup so far may show a box, so the single one counted below belongs to the missing item.
  EXPECT_TRUE(uihost::records().empty());

  // a missing item shows one box, then the same empty property
  I_ItemProperty* missing = GetChipItemProperty("NOCHIP");
  ASSERT_NE(missing, nullptr);
  EXPECT_FALSE(missing->Exists());
  EXPECT_EQ(missing->GetInt("RamSize"), -1);
  // The second request comes before the records are read, so a count of one also proves that the
  // box is not repeated.
  EXPECT_EQ(GetChipItemProperty("NOCHIP"), missing);
  auto shown = uihost::records();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].caption, "Error");
  EXPECT_EQ(shown[0].text, "Fail to load chip item [NOCHIP] from file " + BinDir() + "/ChipProperty.cfg");
}

TEST(ChipPropLoader, WithoutTheModuleReadsThePropertyFile) {
  uihost::ScopedScript script;
  testsupport::TempFolder dir;
  CopyPropertyFile(dir);
  C_ChipPropLoader loader;
  I_ItemProperty* p = loader.GetItemProperty("K720A050", (dir.Path() + "/").c_str());
  ASSERT_TRUE(p->Exists());
  EXPECT_TRUE(p->IsA("K720"));
  // The folder was given with a trailing slash before and without one here; getting the same
  // object shows that both spellings lead to one entry.
  EXPECT_EQ(loader.GetItemProperty("K720A050", dir.Path().c_str()), p);
  I_ItemProperty* none = loader.GetItemProperty("NOCHIP", dir.Path().c_str());
  EXPECT_FALSE(none->Exists());
  // Called only to repeat the failure: the count below must still be one.
  loader.GetItemProperty("NOCHIP", dir.Path().c_str());
  auto shown = uihost::records();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].text, "Fail to load chip item [NOCHIP] from file " + dir.Path() + "/ChipProperty.cfg");

  testsupport::TempFolder empty;
  // This item was loaded from the first folder, so its absence here shows that results are kept
  // per folder and not by item name alone.
  I_ItemProperty* nofile = loader.GetItemProperty("K720A050", empty.Path().c_str());
  EXPECT_FALSE(nofile->Exists());
  shown = uihost::records();
  ASSERT_EQ(shown.size(), 2u);
  // The records add up within a test, so the new box is the second one.
  EXPECT_EQ(shown[1].text, "Cannot find file " + empty.Path() + "/ChipProperty.cfg to load chip item info[K720A050]");
  // The "." is dropped, "b/.." cancels out, slashes turn into backslashes and letters into
  // capitals, which leaves "\A\C.CFG".
  EXPECT_EQ(C_ChipPropLoader::CanonicalPath("/a/./b/../C.cfg"), "\\A\\C.CFG");
}

TEST(ChipInfoLoader, ServiceChipsAndInterfaces) {
  uihost::ScopedScript script;
  C_ChipInfoLoader::Unbind();
  C_ChipInfoLoader first, second;
  ASSERT_TRUE(first.LoadFromModuleDirectory(nullptr));
  // Names the same folder explicitly, with a trailing slash, and must join the binding the first
  // loader made.
  ASSERT_TRUE(second.Load(nullptr, (BinDir() + "/").c_str()));
  I_ChipInfoService* service = first.GetService();
  ASSERT_NE(service, nullptr);
  EXPECT_EQ(second.GetService(), service);  // one binding per process
  EXPECT_EQ(service->GetChip("NOCHIP"), nullptr);

  I_ChipObject* chip = service->GetChip("K720A050");
  ASSERT_NE(chip, nullptr);
  EXPECT_EQ(chip->GetChipId(), 0x7205);
  EXPECT_EQ(chip->GetRomSize(), 0x20000);
  // Both start at -1, so the expected bank 0 can only come from the call having written it.
  int bank = -1, offset = -1;
  EXPECT_TRUE(chip->GetProgramStart(&bank, &offset));
  EXPECT_EQ(bank, 0);
  EXPECT_EQ(offset, 0x100);
  I_ChipPortInfo* ports = C_ChipInfoLoader::GetChipInterface3(chip);
  ASSERT_NE(ports, nullptr);
  // The three port groups together must account for all 16 I/O pins.
  EXPECT_EQ(ports->GetPortPinCount0() + ports->GetPortPinCount1() + ports->GetPortPinCount2(), 16);
  EXPECT_EQ(ports->GetIoPinCount(), 16);
  int in = 0, out = 0;
  EXPECT_TRUE(ports->GetKeypadSize(1, &in, &out));
  EXPECT_EQ(in, 4);
  EXPECT_EQ(out, 4);
  I_ChipFeatureInfo* features = C_ChipInfoLoader::GetChipInterface4(chip);
  ASSERT_NE(features, nullptr);
  EXPECT_EQ(features->GetRamSize(), 288);
  EXPECT_EQ(features->GetDefaultInstrumentCount(), -1);
  EXPECT_EQ(features->GetSoundExtensions()->GetCount(), 5);
  I_ChipPortList* outputs = features->GetOutputPorts();
  ASSERT_EQ(outputs->GetCount(), 2);
  EXPECT_STREQ(outputs->GetAt(1)->GetName(), "BP3");
  EXPECT_EQ(outputs->GetAt(1)->GetFirstPin(), 15);
  // With a count of 2 the valid indexes are 0 and 1; the next one gives null.
  EXPECT_EQ(outputs->GetAt(2), nullptr);
  EXPECT_EQ(features->GetLibraryPinRanges(), nullptr);
  int lo = 0, hi = 0;
  features->GetVolumeRange(&lo, &hi);
  EXPECT_EQ(hi, 15);
  I_ChipSynthesisLibrary* lib = features->GetSynthesisLibrary("Speech4");
  ASSERT_NE(lib, nullptr);
  EXPECT_EQ(lib->GetAudioOutputs()->GetCount(), 2);
  lib->Release();
  I_ChipEventInfo* events = C_ChipInfoLoader::GetChipInterface7(chip);
  ASSERT_NE(events, nullptr);
  EXPECT_STREQ(events->GetDefaultEventChannel(), "EV0");
  // An unknown interface number and a null chip both give null, and the last check of this test
  // requires that no box appears.
  EXPECT_EQ(C_ChipInfoLoader::QueryChipInterface(chip, 99), nullptr);
  EXPECT_EQ(C_ChipInfoLoader::QueryChipInterface(nullptr, 3), nullptr);
  // The chip is released after the last use of the interfaces obtained from it, which are not
  // released on their own.
  chip->Release();
  I_ChipInfoObject* info = service->GetInfoObject("SynLib.cfg");
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->GetCount(), 3);
  info->Release();
  EXPECT_TRUE(uihost::records().empty());
}

TEST(ChipInfoLoader, MissingModuleShowsOneBox) {
  uihost::ScopedScript script;
  C_ChipInfoLoader::Unbind();
  testsupport::TempFolder empty;
  C_ChipInfoLoader loader;
  EXPECT_FALSE(loader.Load(nullptr, empty.Path().c_str()));
  auto shown = uihost::records();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].caption, "ChipInfo Loader");
  // Searching backwards from position 0 tests for a prefix, as the error code that follows is not
  // fixed.
  EXPECT_EQ(shown[0].text.rfind("Load '" + empty.Path() + "/Partlore.dll' failed !\r\nError Code ", 0), 0u);
  EXPECT_FALSE(loader.Load(nullptr, nullptr));
  C_ChipInfoLoader::Unbind();
}

TEST(ChipInfoLoader, CreatedServiceIsInitialisedAndReleased) {
  uihost::ScopedScript script;
  testsupport::TempFolder dir;
  std::string log = dir.Path("partlore.log");
  // The variables are set before the first Load and the log is read after the second, so it covers
  // the service from creation to release.
  setenv("PARTLORE_LOG", log.c_str(), 1);
  setenv("PARTLORE_REFUSE_KIND8", "1", 1);
  C_ChipInfoLoader::Unbind();
  C_ChipInfoLoader loader;
  ASSERT_TRUE(loader.Load(nullptr, BinDir().c_str()));
  ASSERT_NE(loader.GetService(), nullptr);
  I_ChipObject* chip = loader.GetService()->GetChip("Q720H001");
  ASSERT_NE(chip, nullptr);
  // The chip is given back before the binding that supplied it is dropped.
  chip->Release();
  // another folder drops the binding: the created service is released
  testsupport::TempFolder other;
  EXPECT_FALSE(loader.Load(nullptr, other.Path().c_str()));
  unsetenv("PARTLORE_REFUSE_KIND8");
  std::string text = ReadAll(log);
  // These checks look for each entry anywhere in the log and do not test their order.
  EXPECT_NE(text.find("CreateServiceInstance 1"), std::string::npos);
  EXPECT_NE(text.find("service initialize " + BinDir() + "/Partlore.cfg"), std::string::npos);
  EXPECT_NE(text.find("service release"), std::string::npos);
  unsetenv("PARTLORE_LOG");
  C_ChipInfoLoader::Unbind();
}

TEST(ModuleHelpers, BoxesOnlyWhenAsked) {
  uihost::ScopedScript script;
  // The last argument switches the box: 0 fails silently, 1 fails the same way and shows one.
  EXPECT_EQ(LoadLibraryWithMessage("NoSuchModule.dll", nullptr, nullptr, 0), nullptr);
  EXPECT_TRUE(uihost::records().empty());
  EXPECT_EQ(LoadLibraryWithMessage("NoSuchModule.dll", nullptr, nullptr, 1), nullptr);
  ASSERT_EQ(uihost::records().size(), 1u);
  EXPECT_EQ(uihost::records()[0].caption, "Load Dll Library");
  HMODULE h = LoadLibraryWithMessage("Stamvel.dll", "x", nullptr, 1);
  ASSERT_NE(h, nullptr);
  EXPECT_NE(GetProcAddressWithMessage(h, "GetFileLen", nullptr, nullptr, 1), nullptr);
  EXPECT_EQ(GetProcAddressWithMessage(h, "Missing", nullptr, nullptr, 1), nullptr);
  // Both failed lookups return null, but the total of two boxes leaves room for just one of them
  // beside the earlier load failure.
  EXPECT_EQ(GetProcAddressWithMessage(nullptr, "Missing", nullptr, nullptr, 1), nullptr);
  auto shown = uihost::records();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[1].caption, "Get Procedure Address");
  // Only the beginning is compared, since the module's location follows it.
  EXPECT_EQ(shown[1].text.rfind("Get 'Missing()' address from '", 0), 0u);
  FreeLibrary(h);
}
