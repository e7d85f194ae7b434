// RAM figures of a pin configuration and the pin-selection checker's ranges.
#include <gtest/gtest.h>

#include <string>

#include "base/cu_element_list.h"
#include "wizard/model/pin_mapping.h"
#include "wizard/model/pin_selection_checker.h"
#include "wizard/model/tests/pin_fixture_helpers.h"

namespace {

// Checks the RAM figures a loaded pin model derives from the chip, the pin counts, the option
// flags and the library settings, and the ranges the selection checker offers for a kind of pin.
// The RAM tests fill a TestProject, load a model from it and compare single figures or whole
// ranges gathered by RangeOf. Option flags and light settings may change after Load and still
// count, while a change of the pin mapping is followed by a new model. The checker tests take a
// chip object from Chip and hand it back with Release.
void Add(C_CUElementList<unsigned long>& l, std::initializer_list<unsigned long> v) {
  for (unsigned long x : v) l.Add(x);
}

struct Range {
  int ok, bank, first, last, freeFirst, freeLast;
  bool operator==(const Range& o) const {
    // Two refused ranges are equal whatever their other fields hold, since those count only when
    // ok is set.
    return ok == o.ok && (!ok || (bank == o.bank && first == o.first && last == o.last && freeFirst == o.freeFirst &&
                                  freeLast == o.freeLast));
  }
};

std::ostream& operator<<(std::ostream& os, const Range& r) {
  // The test framework prints a failed comparison through this operator. Hex stays set on a stream
  // until changed, hence the return to decimal before the free offsets.
  return os << "{" << r.ok << ", bank " << r.bank << ", " << std::hex << r.first << "-" << r.last << std::dec << ", "
            << r.freeFirst << ".." << r.freeLast << "}";
}

Range RangeOf(C_TFPinMapping& m, int k) {
  // Zeroed first, so a refused call that fills nothing still leaves defined values to print.
  Range r{};
  r.ok = m.GetRamRange(k, &r.bank, &r.first, &r.last, &r.freeFirst, &r.freeLast);
  return r;
}

I_ChipObject* Chip(const char* name) {
  C_ChipInfoLoader loader;
  loader.LoadFromModuleDirectory(nullptr);
  // Gives null when no chip service was loaded, so callers assert the result before using it. The
  // chip is used after the local loader is gone.
  return loader.GetService() ? loader.GetService()->GetChip(name) : nullptr;
}

}  // namespace

TEST(PinRam, BaseRamOfTheListedFamilies) {
  struct Row {
    // Measured against the plain 5 of K745D020, one volume meter adds 1, option bit 12 adds 1 and
    // one trigger adds 2.
    const char* chip;
    PinCounts counts;
    int flag;
    int expected;
  } rows[] = {
      {"K745D020", {}, 0, 5},           {"Q722H120", {}, 0, 7},         {"Q722H250", {}, 0, 8},
      {"K745D020", {0, 0, 0, 0, 0, 0, 1}, 0, 6}, {"K745D020", {}, 1 << 12, 6}, {"K745D020", {0, 0, 0, 1}, 0, 7},
      {"K745D020", {2, 0}, 0, 5},       // a key matrix needs inputs and outputs
      {"K720W064", {2, 2}, 0, 3},       // other chips: the chip's figure
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.chip);
    TestProject project(r.counts);
    project.info().SetOptionalFunctionFlag(r.flag);
    C_TFPinMapping m;
    ASSERT_EQ(m.Load(r.chip, &project.mgr), 1);
    EXPECT_EQ(m.GetBaseRam(), r.expected);
  }
}

TEST(PinRam, TriggerRamPerPortAndKeyGroups) {
  TestProject project(PinCounts{0, 0, 1, 2});
  C_CUElementList<unsigned long> tp, tb, mp, mb;
  Add(tp, {0, 1});
  Add(tb, {1, 2});
  Add(mp, {1});
  Add(mb, {0});
  project.info().SetUserDefinedDirectTriggerInfo(&tp, &tb);
  project.info().SetUserDefinedModePinInfo(&mp, &mb);
  project.info().SetUserDefinedPinInfo(1);
  C_TFPinMapping m;
  ASSERT_EQ(m.Load("Q722H120", &project.mgr), 1);
  EXPECT_EQ(m.GetTriggerRam(), 6);  // triggers on BP0 and BP1, the mode pin on BP1

  // K720: key-matrix inputs on two ports through the mapping.
  TestProject keys(PinCounts{3, 2});
  C_CUElementList<unsigned long> k, p, b;
  Add(k, {1, 2, 3, 4, 5, 6});
  // The high word is the output port and the low word the input port, with the pins in b packed
  // alike: key 4 has ports 1 and 0 and pins 1 and 1, so it joins output BP1.1 with input BP0.1.
  Add(p, {(2 << 16) | 0, (2 << 16) | 0, (2 << 16) | 1, (1 << 16) | 0, (1 << 16) | 0, (1 << 16) | 1});
  Add(b, {1, 0, 2, (1 << 16) | 1, (1 << 16) | 0, (1 << 16) | 2});
  keys.info().SetUserDefinedKeyMatrixInfo(&k, &p, &b);
  keys.info().SetUserDefinedPinInfo(1);
  C_TFPinMapping km;
  ASSERT_EQ(km.Load("K720W064", &keys.mgr), 1);
  // base 3 + calls 3 x 2 + 1 + keys 4 + (2 - 1) x 2 + 2 x groups
  EXPECT_EQ(km.GetPinRam(-1), 3 + 7 + 4 + 2 + 2 * 2);
  // An explicit 1 takes the place of the group count 2 that -1 found in the mapping, so the sum
  // falls from 20 to 18.
  EXPECT_EQ(km.GetPinRam(1), 3 + 7 + 4 + 2 + 2 * 1);
  keys.info().SetUserDefinedPinInfo(0);
  C_TFPinMapping auto_;
  ASSERT_EQ(auto_.Load("K720W064", &keys.mgr), 1);
  // Without the mapping the term for a second input port drops out and -1 gives 18; asking for 2
  // below brings it back to 20.
  EXPECT_EQ(auto_.GetPinRam(-1), 3 + 7 + 4 + 2 * 2);
  EXPECT_EQ(auto_.GetPinRam(2), 3 + 7 + 4 + (2 - 1 + 2) * 2);
}

TEST(PinRam, UsedFreeAndRangesByForm) {
  // K720W064: banks 0x80-0xFF and 0x200-0x27F, stack in bank 1; library WizSpeech (project RAM 20,
  // stack 6, RAM 30); total 512; pins: base 3 + calls 7.
  TestProject k720;
  k720.info().SetSynthesisLibrary("WizSpeech");
  C_TFPinMapping m;
  ASSERT_EQ(m.Load("K720W064", &k720.mgr), 1);
  EXPECT_EQ(m.GetPinAndProjectRam(-1), 30);
  EXPECT_EQ(m.GetLibraryRam(), 30);
  // The 30 of pins and project is 10 + 20; with the library's 30 and the stack's 6 that leaves 512
  // - 66 = 446.
  EXPECT_EQ(m.GetFreeRam(-1, 1), 512 - (30 + 30 + 6));
  // The flag is set after Load, so the model must look it up at each call. 0x103 sets bits 0, 1
  // and 8, one for each of the three options.
  k720.info().SetOptionalFunctionFlag(0x103);  // IR (kind 1, 4), UserTimer (kind 1, 3), LibExtra (kind 2, 5)
  EXPECT_EQ(m.GetPinRam(-1), 10 + 4 + 3);
  EXPECT_EQ(m.GetLibraryOptionRam(), 5);
  int pins = 0, light = 0;
  k720.light().SetUsedRAMSize(7);
  k720.light().SetUsedStackSize(2);
  // The sum is 31: the project's 20 and the library's 30 are not part of it, and light is its RAM
  // 7 plus its stack 2.
  EXPECT_EQ(m.GetUsedRam(-1, &pins, &light), 17 + 5 + 9);
  EXPECT_EQ(light, 9);
  // Back to zero, so that the ranges below are not narrowed by options or light.
  k720.info().SetOptionalFunctionFlag(0);
  k720.light().SetUsedRAMSize(0);
  k720.light().SetUsedStackSize(0);
  // The library's 30 bytes move the start from 0x80 to 0x9E, which leaves 98 bytes, offsets 0 to
  // 97.
  EXPECT_EQ(RangeOf(m, 0), (Range{1, 0, 0x9E, 0xFF, 0, 97}));
  // The stack's 6 bytes come off the end, 0x27F to 0x279. The 122 bytes left continue the
  // numbering of the first bank, 98 to 219.
  EXPECT_EQ(RangeOf(m, 1), (Range{1, 1, 0x200, 0x279, 98, 219}));
  EXPECT_EQ(RangeOf(m, 2).ok, 0);

  // The K745 group: shared form (K745C000), second-bank form, bank form.
  TestProject k745;
  k745.lib().SetFWLibUsedPage0RamSize(4);
  k745.lib().SetFWLibUsedNonPage0RamSize(10);
  k745.lib().SetStackUsedRAM(8);
  k745.info().SetKSUsedRamSize(6);
  C_TFPinMapping shared;
  ASSERT_EQ(shared.Load("K745C000", &k745.mgr), 1);
  // 0x24 to 0x77 is 84 bytes and 0x90 to 0xEF is 96, so the free offsets run on from 83 to 84 and
  // end at 179.
  EXPECT_EQ(RangeOf(shared, 0), (Range{1, 0, 0x24, 0x77, 0, 83}));
  EXPECT_EQ(RangeOf(shared, 1), (Range{1, 1, 0x90, 0xEF, 84, 179}));
  EXPECT_EQ(RangeOf(shared, 2).ok, 0);
  k745.lib().SetRuntimeValueD(1);
  k745.lib().SetRuntimeValueE(20);
  C_TFPinMapping second;
  ASSERT_EQ(second.Load("K745D020", &k745.mgr), 1);
  EXPECT_EQ(RangeOf(second, 0), (Range{1, 0, 0x24, 0x37, 0, 19}));
  // Both ranges lie in bank 0 here. The first is 20 bytes long, as set by SetRuntimeValueE, and
  // the gap from 0x38 to 0x47 is 16 bytes, the 10 and the 6 set above.
  EXPECT_EQ(RangeOf(second, 1), (Range{1, 0, 0x48, 0x77, 20, 67}));

  // K786P: one bank, library RAM before the user's, stack at its end.
  TestProject k786;
  k786.lib().SetLibUsedRAM(16, 0);
  k786.lib().SetStackUsedRAM(8);
  k786.info().SetKSUsedRamSize(6);
  C_TFPinMapping p;
  ASSERT_EQ(p.Load("K786P116", &k786.mgr), 1);
  EXPECT_EQ(RangeOf(p, 0), (Range{1, 0, 0x56, 0x137, 0, 225}));
  EXPECT_EQ(RangeOf(p, 1).ok, 0);
}

TEST(PinSelectionChecker, RangesKeepTheChosenCounts) {
  TestProject host;
  I_ChipObject* chip = Chip("K720W064");
  ASSERT_NE(chip, nullptr);
  C_TFPinSelectionChecker checker;
  ASSERT_EQ(checker.Initialize("K720W064", &host.mgr, chip), 1);
  checker.SetModePinCount(4);
  EXPECT_TRUE(checker.SetKeyOutputCount(3));
  int min = -1, max = -1;
  checker.GetKeyInputRange(&min, &max);
  EXPECT_EQ(min, 0);
  EXPECT_EQ(max, 10);
  void* p = nullptr;
  checker.ProjectInfo()->QueryPart(3, &p);
  auto* info = static_cast<I_KestrulInfoMgr2*>(p);
  // Read after a range query, so this shows that trying out counts for the range leaves the chosen
  // ones in place.
  EXPECT_EQ(info->GetModePinNum(), 4);
  EXPECT_EQ(info->GetKeyMatrixOutputPinNum(), 3);
  EXPECT_EQ(checker.SetKeyInputCount(17), 0);
  // A refused count is not kept: 17 is turned down and the stored value is still 0.
  EXPECT_EQ(info->GetKeyMatrixInputPinNum(), 0);
  EXPECT_EQ(checker.SetKeyInputCount(16), 1);
  // Keys would take pins from the triggers, so both counts go back to 0 before the trigger range
  // is asked.
  checker.SetKeyInputCount(0);
  checker.SetKeyOutputCount(0);
  checker.SetModePinCount(3);
  checker.GetTriggerRange(&min, &max);
  EXPECT_EQ(max, 14);
  // The return value is the number of pins taken off: 14 - 3 = 11.
  EXPECT_EQ(checker.GetRangeLessReserved(&min, &max), 3);
  EXPECT_EQ(max, 11);
  checker.GetRangePerGroup(&min, &max);
  EXPECT_EQ(max, 3);
  chip->Release();
}

TEST(PinSelectionChecker, KeyInputLimitAndExternalStorage) {
  I_ChipObject* chip = Chip("K720W004");
  ASSERT_NE(chip, nullptr);
  struct Row {
    const char* name;
    bool storage;
    int expected;
  } rows[] = {{"LimitOnly", false, 4}, {"StorageTakesAGroup", true, 3}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    TestProject host;
    // The storage settings go onto the host project before Initialize, and they cost one from the
    // upper limit, 4 to 3.
    if (r.storage) host.UseExtStorage(1, 1, (1 << 16) | 3);
    C_TFPinSelectionChecker checker;
    ASSERT_EQ(checker.Initialize("K720W004", &host.mgr, chip), 1);
    int min = -1, max = -1;
    checker.GetKeyInputRange(&min, &max);
    EXPECT_EQ(max, r.expected);
  }
  chip->Release();
}

TEST(PinSelectionChecker, BrokenDescriptionsGiveNoRange) {
  for (const char* name : {"BAD0G000", "BADPIN00"}) {
    SCOPED_TRACE(name);
    I_ChipObject* chip = Chip(name);
    ASSERT_NE(chip, nullptr);
    TestProject host;
    C_TFPinSelectionChecker checker;
    // The chip object exists although its description is refused, and the checker must still
    // answer the queries that follow.
    EXPECT_EQ(checker.Initialize(name, &host.mgr, chip), 0);
    // Starting from -1 shows that the call itself wrote the 0.
    int min = -1, max = -1;
    checker.GetRangePerGroup(&min, &max);  // a group size of 0 divides nothing
    EXPECT_EQ(max, 0);
    checker.GetKeyInputRange(&min, &max);
    EXPECT_EQ(max, 0);
    chip->Release();
  }
}
