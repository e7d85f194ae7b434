// Any byte string opened as a .wio file with the emulator's pin settings (so the "LMTW" and "MIOW" chunk readers
// run) gives a result code and leaves the pin settings usable, never a crash.
#include "fuzz/doc_fuzz_support.h"
#include "fuzz/fuzz_file.h"
#include "interfaces/mimerun.h"
#include "lumetra/model/lmt_content_mgr.h"
#include "platform/module/module.h"

namespace {

// The emulator stand-in beside this program, loaded once; null when it cannot be had.
I_PinPropertySetting* Setting() {
  static I_EmulatorMgr* mgr = [] {
    HMODULE module = LoadLibrary(LMT_EMULATOR_MODULE);
    if (!module) return static_cast<I_EmulatorMgr*>(nullptr);
    auto create = reinterpret_cast<T_CreateEmulatorService>(GetProcAddress(module, LMT_EMULATOR_SERVICE_EXPORT));
    void* out = nullptr;
    if (create) create(2, &out);
    return static_cast<I_EmulatorMgr*>(out);
  }();
  return mgr ? mgr->GetPropertySetting() : nullptr;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzdoc::QuietUi();
  I_PinPropertySetting* setting = Setting();
  if (!setting) __builtin_trap();  // without the stand-in this target would test nothing
  FuzzFile file(data, size);
  if (!file.ok()) return 0;
  if (I_PinSettingAccessor* accessor = QueryPinSettingAccessor(setting)) accessor->ResetSettings();
  C_LMTContentMgr mgr;
  if (mgr.Open(file.path(), {}, setting) == LMT_CONTENT_OK) {
    const std::string out = fuzzdoc::Folder() + "/pins.wio";
    mgr.SaveWio(out.c_str(), setting, {});
  }
  if (I_PinSettingAccessor* accessor = QueryPinSettingAccessor(setting))
    for (int pin = 0; pin < 32; ++pin) accessor->GetPinSettingRecords();
  return 0;
}
