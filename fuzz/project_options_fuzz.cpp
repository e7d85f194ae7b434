// Project options: any option store loads into the IR options, the extended and the script
// information, and any edited text on any item of the option pages is taken or refused, with
// the pin, key-matrix and option checks finishing on the result.
#include <cstdio>
#include <cstring>
#include <string>

#include "fuzz/fuzz_file.h"
#include "project/build_host.h"
#include "project/build_options_k720.h"
#include "project/kestrul_extend_info_mgr.h"
#include "project/module_stat_info_mgr.h"
#include "project/sv_option_mgr.h"

namespace {

// The builder's side without a shell window: the project model only.
class Builder final : public I_BuildHost {
 public:
  // The hub is given a pointer to a member of this object. That member is declared after the hub
  // and so is destroyed before it, which is why the destructor takes the pointer back while both
  // still exist.
  Builder() { hub.SetExtendInfoAgent(&extend); }
  ~Builder() override { hub.TakeExtendInfoAgent(); }
  C_BuildOptionsK720 options;
  C_ModuleStatInfoMgr hub;
  C_KestrulExtendInfoMgr extend;
  // Starts as all zeros, so IsMidiSupported answers false until something sets the top bit of byte
  // 2 through GetMaskOptionBuffer.
  unsigned char mask[9] = {};
  std::string chip = "K720A050";
  int type = 2, errors = 100, warnings = 100;

  HWND GetHostWindow() override { return nullptr; }
  // The comma expression assigns the name and then yields true; a null target gives false without
  // a write. The other text getters follow the same pattern.
  bool GetChipItemName(C_CUString* out) override { return out && (out->Assign(chip.c_str()), true); }
  bool SetChipItemName(const char* c) override { return chip = c ? c : "", true; }
  int GetProjectType() override { return type; }
  int GetMaxErrorCount() override { return errors; }
  void SetMaxErrorCount(int n) override { errors = n; }
  int GetMaxWarningCount() override { return warnings; }
  void SetMaxWarningCount(int n) override { warnings = n; }
  bool GetIncludeFolders(C_CUStringList*) override { return true; }
  bool SetIncludeFolders(I_CUStringList*) override { return true; }
  bool GetProjectFilePath(C_CUString* out) override { return out && (out->Clear(), true); }
  int GetMaskOptionRequired() override { return 0; }
  void SetMaskOptionRequired(int) override {}
  void SetProjectNodeModified() override {}
  C_BuildOptionsK720* GetBuildOptions() override { return &options; }
  I_ModuleStatInfoMgr* GetStatInfoMgr() override { return &hub; }
  I_ExtendInterface* GetKestrulExtendInfo() override { return &extend; }
  BYTE* GetMaskOptionBuffer() override { return mask; }
  int CommitMaskOption(int, const char*) override { return 1; }
  bool IsOptionDialogConfirmed() override { return false; }
  bool IsMidiSupported() override { return (mask[2] & 0x80) != 0; }
  // Fills in a path but still returns false, so the caller meets a failed lookup that has left
  // text behind.
  bool ReadSynthLibInfo(const char* c, C_CUString* path) override {
    if (path) path->Format("C:\\Lib\\%s.lic", c ? c : "");
    return false;
  }
  void AddOptionSymbolDefines(C_CUStringList* defines, const BYTE*) override { defines->Add("D1"); }
  void SetResourceManagerChip() override {}
  void RunWizardGeneration() override {}
  void GenerateWordColorFile() override {}
  int RegenerateFiles(int) override { return 1; }
  bool IsBuildNeeded() override { return false; }
  bool GetTargetFileName(C_CUString* out) override { return out && (out->Assign("t.bin"), true); }
  bool LookupBuildConfig(const char*, C_CUString* out) override { return out && (out->Clear(), false); }
  bool GetLibVersionTexts(const char*, C_CUString*, C_CUString*, C_CUString*) override { return false; }
};

// The pages walked after the edits. Page 0 is not among them, because in an edit line it marks a
// command.
const int kPages[] = {1, 2, 3, 4, 5, 7, 9};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string input(reinterpret_cast<const char*>(data), size);
  // The separator is four bytes long and belongs to neither part. For "[Project]\n--\n1 2 3 x" it
  // is found at 9, so the store is the first 9 bytes and the edits start at 13. Without a
  // separator the whole input is the store and there are no edits.
  size_t split = input.find("\n--\n");
  std::string store = input.substr(0, split);
  std::string edits = split == std::string::npos ? std::string() : input.substr(split + 4);

  // Declared before the manager, which is given its address, so that it is destroyed after it.
  Builder b;
  C_SvOptionMgr manager(&b);
  manager.SetRamGeneratorPath("/nonexistent/GenRamVar720.dll");
  FuzzFile file(reinterpret_cast<const uint8_t*>(store.data()), store.size(), ".kbp");
  if (file.ok()) {
    C_CUIniFile ini;
    if (ini.Load(file.path())) {
      manager.LoadFromIni(&ini);
      b.extend.Load(&ini);
      void* script = nullptr;
      if (b.hub.QueryPart(kPartKestrulInfo, &script) && script) static_cast<I_KestrulInfoMgr2*>(script)->Load(&ini);
      b.options.Load(&ini);
      // Chip and type are taken over last, so the loads above still see the builder's defaults,
      // while the edits and checks below see the store's values.
      if (const char* chip = ini.GetString("Project", "Chip", 0, 0)) b.chip = chip;
      b.type = ini.GetInt("Project", "Type", 2);
    }
  }
  // Edits: one per line, "page item column text".
  size_t at = 0;
  int lines = 0;
  // At most 64 lines are applied, which bounds the run. A last line without a newline is still
  // used, and sets the position to the end.
  while (at < edits.size() && lines++ < 64) {
    size_t end = edits.find('\n', at);
    std::string line = edits.substr(at, end == std::string::npos ? std::string::npos : end - at);
    at = end == std::string::npos ? edits.size() : end + 1;
    tagOptionItemInfo key{};
    int consumed = 0;
    // The %n item stores how far the scan got and is not counted in the result, so 3 means all
    // numbers were read. For "2 14 1 abc" it stores 7 and the text is "abc"; for "2 14 1" it
    // stores 6 and the text is empty.
    if (std::sscanf(line.c_str(), "%d %d %d %n", &key.page, &key.item, &key.column, &consumed) < 3) continue;
    const char* text = line.c_str() + consumed;
    // Page 0 turns the line into a command made of the item and column numbers, and its text is
    // ignored.
    if (key.page == 0) {
      manager.ExecuteCommand(key.item, key.column, &key);
    } else {
      manager.SetItemValue(&key, text);
    }
  }
  // One set of buffers serves every item; each record only points at them, so their content lasts
  // until the next lookup.
  char value[kItemValueBufferSize], error[kItemValueBufferSize], note[kItemValueBufferSize];
  for (int page : kPages) {
    I_CUElementList<int>* items = nullptr;
    if (!manager.GetPageItems(page, &items) || !items) continue;
    // With 7 pages, 80 items and 6 columns, the walk makes at most 3360 lookups.
    for (int i = 0; i < items->GetCount() && i < 80; ++i) {
      int item = 0;
      items->GetAt(i, &item);
      for (int column = 0; column < 6; ++column) {
        tagOptionItemInfo rec{};
        rec.column = column;
        rec.value = value;
        rec.error = error;
        rec.note = note;
        manager.GetItemInfo(page, item, &rec);
        I_CUStringList* choices = nullptr;
        // Takes the record that GetItemInfo was just given, so the two calls must stay in this
        // order.
        manager.GetItemChoices(&rec, &choices);
      }
    }
  }
  // Comes last so that it checks the options as the store and all the edits left them.
  manager.CheckOptions();
  return 0;
}
