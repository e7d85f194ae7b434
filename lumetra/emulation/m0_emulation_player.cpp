// The direct way's emulation player.
#include "lumetra/emulation/m0_emulation_player.h"

#include <vector>

#include "interfaces/mimerun.h"
#include "lumetra/emulation/emulator_loader.h"
#include "lumetra/emulation/view_host.h"

namespace {

// A pin's settings as the pin property setting gives them.
struct S_PinSettings {
  // Stays false when the setting has no record for the pin, and SaveEmulationFile then skips it in
  // both of its loops.
  bool read = false;
  WORD value = 0;
  BYTE a = 0, mode = 0, defaultLevel = 0, b = 0;
  DWORD mapLow = 0, mapHigh = 0;
  S_PinSettingRecord record{};
  // Copies of the entries, because the copied record still carries the pointer that GetPinSetting
  // returned.
  std::vector<S_PinSettingItem> items;
};

// Null for a pin the setting has no record of: such a pin is left alone.
S_PinSettings ReadPin(I_PinSettingAccessor* s, int pin) {
  S_PinSettings p;
  const S_PinSettingRecord* r = s->GetPinSetting(pin, &p.value, &p.a, &p.mode, &p.defaultLevel, &p.b, &p.mapLow, &p.mapHigh);
  if (!r) return p;
  p.read = true;
  p.record = *r;
  if (r->items && r->itemCount) p.items.assign(r->items, r->items + r->itemCount);
  return p;
}

// The write takes its own copy of the entries.
void WritePin(I_PinSettingAccessor* s, int pin, S_PinSettings& p, BYTE mode) {
  // The count and pointer are set again from the copied entries, so the pointer from the earlier
  // read is not handed back.
  S_PinSettingRecord r = p.record;
  r.itemCount = static_cast<DWORD>(p.items.size());
  r.items = p.items.empty() ? nullptr : p.items.data();
  s->SetPinSetting(pin, p.value, p.a, mode, p.defaultLevel, p.b, p.mapLow, p.mapHigh, &r);
}

}  // namespace

C_M0EmulationPlayer::C_M0EmulationPlayer(C_EmuLoader* loader, const std::string& workFolder)
    : C_EmulationPlayerBase(loader), m_strWorkFolder(workFolder), m_strEmulationFile(workFolder + "/LMTEmu.wio") {}

C_M0EmulationPlayer::~C_M0EmulationPlayer() { EndEmulation(); }

int C_M0EmulationPlayer::SaveEmulationFile() {
  I_LumetraView* view = m_pLoader ? m_pLoader->GetView() : nullptr;
  if (!view) return 0;
  I_PinSettingAccessor* s = GetPinSettings();
  // The setting is changed in place, so the earlier modes are kept here for the second loop.
  // Without an accessor both loops are skipped and the document is still saved.
  BYTE modes[LMT_EMULATOR_PIN_COUNT] = {};
  bool read[LMT_EMULATOR_PIN_COUNT] = {};
  for (int pin = 0; s && pin < LMT_EMULATOR_PIN_COUNT; ++pin) {
    S_PinSettings p = ReadPin(s, pin);
    if (!p.read) continue;
    read[pin] = true;
    modes[pin] = p.mode;
    WritePin(s, pin, p, LMT_PIN_OUTPUT_STEPPED);
  }
  const int saved = view->SaveDocumentAs(m_strEmulationFile.c_str());
  // Runs whatever the save returned, so a refused save also gets its modes back. Each pin is read
  // afresh, and the mode is the one value replaced.
  for (int pin = 0; s && pin < LMT_EMULATOR_PIN_COUNT; ++pin) {
    if (!read[pin]) continue;
    S_PinSettings p = ReadPin(s, pin);
    if (p.read) WritePin(s, pin, p, modes[pin]);
  }
  return saved;
}

DWORD C_M0EmulationPlayer::RunWorker() {
  I_EmulatorMgr* mgr = Manager();
  if (!mgr) return 0;
  Progress("Converting...");
  // A failed conversion ends without an error text and without a download; a failed download sets
  // one.
  const int converted = mgr->ConvertFile(m_strEmulationFile.c_str(), 1, 1);
  int downloaded = 0;
  if (converted) {
    Progress("Downloading...");
    downloaded = mgr->Download("USB") ? 1 : 0;
    m_bDownloaded = downloaded;
    if (!downloaded) SetErrorText("Fail to download ROM file!");
  }
  // Reached after success and failure alike, so the progress does not stay on view.
  if (m_pView) m_pView->HideProgress();
  return converted && downloaded ? 1 : 0;
}

void C_M0EmulationPlayer::Play() {
  SetErrorText("");
  if (!m_pLoader || !Manager()) return;
  if (m_bNeedsPrepare) {
    // The file has to be on disk before Prepare, because RunWorker converts it from there. Once
    // prepared, a later Play goes straight to StartTarget.
    if (!SaveEmulationFile()) return;
    if (!Prepare()) return;
  }
  StartTarget(false);
  if (m_pView) m_pView->UpdateControls();
}
