// C_BuildResMgr: converting, placing and objecting a build's resources, then the sentence lists.
#include "builder/build_res_mgr.h"

#include <algorithm>
#include <memory>
#include <string>

#include "base/chip_info_loader.h"
#include "base/cu_string.h"
#include "base/file_helpers.h"
#include "base/messages.h"
#include "base/text_utils.h"
#include "builder/build_base.h"
#include "builder/gen_sentence_list.h"
#include "melody/tunewright/converter_call_block.h"
#include "platform/fs/fs.h"
#include "project/kestrul_extend_info_mgr.h"
#include "project/module_stat_info_interfaces.h"
#include "resources/convert_to_file.h"
#include "resources/res_bin_file_converter.h"
#include "resources/res_converter.h"
#include "resources/resource_locator.h"

namespace {

// Takes the resource records of a build from source files to linkable objects. ConvertResources
// runs the steps in a fixed order: binaries first, then addresses, then objects, and last the
// sentence list with its EVP address table. The steps hand each other no data directly; they meet
// in the statistics manager's records and in the files of the output folder. Bit value 2 in a
// record's UID information selects what the conversion loops work on, and a record without that
// information is passed over.
I_PrjStatResUIDInfo* InfoOf(I_PrjStatResInfo* r) {
  void* p = nullptr;
  return r && r->QueryInfo(kStatInfo, &p) ? static_cast<I_PrjStatResUIDInfo*>(p) : nullptr;
}

// Tests one bit and ignores the others: a value 6 of 6 (binary 110) passes, one of 5 (binary 101)
// does not.
bool IsFlagged(I_PrjStatResInfo* r) {
  I_PrjStatResUIDInfo* info = InfoOf(r);
  return info && (info->GetValue6() & 2) != 0;
}

// The last-write time of a file; false when it cannot be read.
bool WriteTimeOf(const std::string& path, FILETIME* out) {
  return pfs::GetFileTimes(path, nullptr, nullptr, out);
}

}  // namespace

// Files written by the steps before a failure stay in the output folder. No address is passed
// along: the locator and the object converter both work on the records of the same manager.
int C_BuildResMgr::ConvertResources(const char* chip, HWND window, I_ModuleStatInfoMgr* mgr, int option,
                                    const char* folder, const char* sentenceList, const char* evpTable,
                                    int addEvpFiles, int skipSentenceLists) {
  // The EVP records must be in the list before the first conversion loop walks it.
  if (addEvpFiles == 1 && !AddEvpResources(mgr)) return 0;
  if (!ConvertToBinary(chip, window, mgr, option, folder)) return 0;
  if (!PlaceResources(chip, window, mgr)) return 0;
  if (!ConvertBinaryToObject(chip, window, mgr, folder)) return 0;
  // The conversion option is handed on as the clock of the sentence list.
  if (!skipSentenceLists && !GenerateSentenceLists(chip, window, mgr, option, folder, sentenceList, evpTable))
    return 0;
  return 1;
}

// Having no manager or no extension part is not an error, since a project may have no EVP files:
// the result is still 1.
int C_BuildResMgr::AddEvpResources(I_ModuleStatInfoMgr* mgr) {
  void* part = nullptr;
  if (!mgr || !mgr->QueryPart(kPartKestrulExtendInfo, &part) || !part) return 1;
  auto* extend = static_cast<I_KestrulExtendInfoMgr*>(part);
  for (unsigned i = 0; i < 16; ++i) {
    C_CUString name(extend->GetEvpFile(i) ? extend->GetEvpFile(i) : "");
    // A slot holding just blanks becomes empty here and is skipped below.
    name.TrimLeft();
    name.TrimRight(" \t\n");
    if (name.IsEmpty()) continue;
    I_PrjStatResInfo* r = mgr->AddResInfo(name.GetString(), " ", 0);
    if (!r) continue;
    r->SetType(10);
    r->SetValue6(r->GetValue6() | 2);
    if (I_PrjStatResUIDInfo* info = InfoOf(r)) info->SetValue5(1);
  }
  return 1;
}

// The folder must end with a separator, because names are appended to it directly.
int C_BuildResMgr::ConvertToBinary(const char* chip, HWND window, I_ModuleStatInfoMgr* mgr, int option,
                                   const char* folder) {
  I_PrjStatResInfoList* list = mgr ? mgr->GetResInfoList() : nullptr;
  if (!list) return 0;
  std::unique_ptr<C_ResConverter> converter(C_ResConverterMgr::CreateConverter(chip, window, mgr));
  if (!converter) return 0;
  std::string out = folder ? folder : "";
  for (int i = 0; i < list->GetCount(); ++i) {
    I_PrjStatResInfo* r = list->GetAt(i);
    if (!r || !IsFlagged(r)) continue;
    std::string name = FileNameAndExtOf(r->GetName());
    // The source extension is kept: "hello.wav" gives "hello.wav.rbf", so "hello.mid" does not
    // share its binary.
    std::string rbf = out + name + ".rbf";
    std::string oc = out + name + ".oc";
    int type = r->GetType();
    // Melodies carry the conversion option (the clock) and the chip with the manager.
    tagConverterExtra midi{option, mgr, chip};
    void* context = type == 9 ? static_cast<void*>(&midi) : static_cast<void*>(mgr);
    // Existence and time must be taken before converting; afterwards nothing would tell a
    // rewritten binary from an untouched one.
    bool existed = pfs::IsRegularFile(rbf);
    FILETIME before{};
    if (existed && !WriteTimeOf(rbf, &before)) return 0;
    C_CUString outPath(out.c_str());
    if (!converter->ConvertToBinary(r->GetName(), outPath, "", type, context, nullptr)) return 0;
    FILETIME after{};
    // A conversion that reports success but leaves no readable binary fails the step.
    if (!WriteTimeOf(rbf, &after)) return 0;
    // Tests for a different time, not a later one, so a binary that went back in time also drops
    // its object.
    bool changed = !existed || before.dwLowDateTime != after.dwLowDateTime ||
                   before.dwHighDateTime != after.dwHighDateTime;
    // A stale object never outlives the binary it was made from.
    if (changed && pfs::IsRegularFile(oc)) DeleteFile(oc.c_str());
  }
  return 1;
}

int C_BuildResMgr::PlaceResources(const char* chip, HWND window, I_ModuleStatInfoMgr* mgr) {
  C_ChipInfoLoader loader;
  loader.LoadFromModuleDirectory(window);
  I_ChipInfoService* service = loader.GetService();
  I_ChipObject* chipObject = service && chip ? service->GetChip(chip) : nullptr;
  if (!chipObject) {
    // Without the chip there is no ROM size to place against.
    std::string text = std::string("Unknown chip ") + (chip ? chip : "") + ": resources cannot be placed";
    PostToMessageWindow(window, kOutputError, text.c_str(), nullptr, 0);
    return 0;
  }
  int top = chipObject->GetRomSize() - 9;
  // The size is all that is needed, so the chip is released before any pass can return early.
  chipObject->Release();
  C_ResourceLocatorK720 locator(window);
  auto fail = [&]() {
    PostToMessageWindow(window, kOutputError, locator.GetErrorText(), nullptr, 0);
    return 0;
  };
  for (const tagPlacementPass& pass : PlacementPasses(top)) {
    int bank = 0, next = 0, lower = 0, last = 0;
    // Read again before each pass, because the passes that go below the free position start from
    // where the previous one left it.
    locator.GetMemoryState(&bank, &next, &lower, &last);
    // With next at 0x12000 the first-bank case gives 0xFFFF; with next at 0x8000 it gives 0x7FFF.
    int passTop = pass.top == tagPlacementPass::kRomTop       ? top
                  : pass.top == tagPlacementPass::kBelowNext ? next - 1
                                                              : std::min(next, 0x10000) - 1;
    if (!locator.LocateResources(mgr, passTop, static_cast<DWORD>(pass.mask), pass.equations, pass.excluded))
      return fail();
  }
  return 1;
}

std::vector<tagPlacementPass> PlacementPasses(int top) {
  // A ROM size of 0x10000 gives top 0xFFF7 and two passes; 0x20000 gives 0x1FFF7 and three.
  if (top <= 0xFFFF)
    return {{tagPlacementPass::kRomTop, 0x7000000, true, 0}, {tagPlacementPass::kBelowNext, 11, false, 0}};
  // The 0x7000000 mask of the short list is split here: 0x1000000 goes first and 0x6000000 last,
  // and the equations are handled in the last pass.
  return {{tagPlacementPass::kRomTop, 0x1000000, false, 59},
          {tagPlacementPass::kBelowNext, 11, false, 0},
          {tagPlacementPass::kBelowNextInFirstBank, 0x600003B, true, 0}};
}

// The first resource that fails ends the loop, after a message naming it.
int C_BuildResMgr::ConvertBinaryToObject(const char* chip, HWND window, I_ModuleStatInfoMgr* mgr,
                                         const char* folder) {
  I_PrjStatResInfoList* list = mgr ? mgr->GetResInfoList() : nullptr;
  if (!list) return 0;
  C_ResBinFileConverterK720 converter(window);
  for (int i = 0; i < list->GetCount(); ++i) {
    I_PrjStatResInfo* r = list->GetAt(i);
    if (!r || !IsFlagged(r)) continue;
    if (!converter.ConvertRbfToObject(r, folder, ".rbf", ".oc", chip)) {
      std::string text = std::string("Convert resource ") + (r->GetName() ? r->GetName() : "") + " failed!!";
      PostToMessageWindow(window, kOutputError, text.c_str(), nullptr, 0);
      return 0;
    }
  }
  return 1;
}

int C_BuildResMgr::GenerateSentenceLists(const char* chip, HWND window, I_ModuleStatInfoMgr* mgr, int clock,
                                         const char* folder, const char* sentenceList, const char* evpTable) {
  I_PrjStatResInfoList* list = mgr ? mgr->GetResInfoList() : nullptr;
  C_CUStringList objects;
  for (int i = 0; list && i < list->GetCount(); ++i) {
    I_PrjStatResInfo* r = list->GetAt(i);
    if (!r || !IsFlagged(r)) continue;
    std::string oc = std::string(folder ? folder : "") + FileNameAndExtOf(r->GetName()) + ".oc";
    objects.Add(oc.c_str());
  }
  if (!sentenceList || !evpTable) return 0;
  // The sentence list's time decides for both output files. To force new ones, delete it
  // beforehand, as CollectOutdatedSources does.
  if (pfs::IsRegularFile(sentenceList) && !AnyFileNewer(&objects, sentenceList)) return 1;
  C_GenSentenceListK720 generator(mgr);
  if (!generator.GenerateSentenceList(chip, window, clock, sentenceList)) return 0;
  C_ConvertToObjFile writer(evpTable, 0);
  // The table comes from the generator that has just built the sentence list, so this call stays
  // after it.
  if (!generator.WriteEvpAddrTable(chip, &writer)) return 0;
  return writer.Finish() ? 1 : 0;
}
