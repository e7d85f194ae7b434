// The emulation players' shared part: codecs of the chip, format id, the target's play, pause and
// stop, the end of a session and the worker step.
#include "lumetra/emulation/emulation_player.h"

#include <cstdio>

#include "base/item_property.h"
#include "interfaces/mimerun.h"
#include "lumetra/emulation/emulator_loader.h"
#include "lumetra/emulation/worker_pump.h"
#include "platform/fs/fs.h"
#include "platform/fw/win_app.h"

// Holds the state the emulation players share and drives the target through the loader's emulator
// manager. Prepare runs the subclass's RunWorker on a worker thread while the window thread pumps;
// after that m_bDownloaded decides whether starting, pausing, stopping and ending reach the
// target. A failed preparation, a changed codec id or a start without an image sets
// m_bNeedsPrepare, and a started target clears it. The constructor looks up the chip in the
// configuration file; if it is not there, a message is shown and the codec list stays empty.
C_EmulationPlayerBase::C_EmulationPlayerBase(C_EmuLoader* loader) : m_pLoader(loader) {
  const std::string cfg = pfs::JoinPath(loader ? loader->GetProgramFolder() : std::string("."), LMT_CHIP_PROPERTY_FILE);
  const char* chip = loader ? loader->GetChipItemName() : nullptr;
  auto* item = new C_ItemProperty(cfg.c_str(), chip ? chip : "");
  if (item->Exists()) {
    m_pProperties = item;
  } else {
    item->Release();
    char text[1024];
    std::snprintf(text, sizeof text, "Configuration file %s not found. Or the chipitem \"%s\" not supported!",
                  cfg.c_str(), chip ? chip : "");
    AfxMessageBox(text);
  }
}

C_EmulationPlayerBase::~C_EmulationPlayerBase() {
  if (m_pProperties) m_pProperties->Release();
}

I_EmulatorMgr* C_EmulationPlayerBase::Manager() { return m_pLoader ? m_pLoader->GetEmulatorMgr() : nullptr; }

const S_EmulationCodec* C_EmulationPlayerBase::GetCodecList(int* count) {
  // The configuration is read once; later calls return the same list, so pointers handed out
  // earlier stay valid as long as the player.
  if (!m_bCodecsRead && m_pProperties) {
    m_bCodecsRead = true;
    int n = 0;
    I_ItemProperty** items = m_pProperties->GetItemArray("SupportCodec", &n);
    for (int i = 0; items && i < n; ++i) {
      if (!items[i]) continue;
      const char* name = items[i]->GetString("CodecName");
      m_codecNames.emplace_back(name ? name : "");
      // The name stays null for now: a growing m_codecNames may move its strings, which would
      // leave a pointer taken here dangling.
      m_codecs.push_back({nullptr, items[i]->GetInt("CodecID")});
    }
    // The names are in place now: the vector no longer moves.
    for (size_t i = 0; i < m_codecs.size(); ++i) m_codecs[i].name = m_codecNames[i].c_str();
  }
  if (count) *count = static_cast<int>(m_codecs.size());
  return m_codecs.empty() ? nullptr : m_codecs.data();
}

I_PinSettingAccessor* C_EmulationPlayerBase::GetPinSettings() {
  I_EmulatorMgr* mgr = Manager();
  if (!mgr) return nullptr;
  void* chip = nullptr;
  mgr->GetChipObject(&chip);
  void* settings = nullptr;
  // The settings belong to the chip object and are looked up anew on each call, so a missing
  // manager, chip or settings object gives null.
  if (!chip || !static_cast<I_EmulatorChip*>(chip)->QuerySubObject(LMT_CHIP_PIN_SETTINGS_ID, &settings)) return nullptr;
  return static_cast<I_PinSettingAccessor*>(settings);
}

int C_EmulationPlayerBase::GetCodecID() {
  I_PinSettingAccessor* s = GetPinSettings();
  return s ? s->GetFormatId() : LMT_NO_FORMAT_ID;
}

int C_EmulationPlayerBase::SetCodecID(int id) {
  I_PinSettingAccessor* s = GetPinSettings();
  if (!s) return 0;
  // Setting the id already in use keeps the prepared image; just a different id calls for a new
  // preparation.
  if (s->GetFormatId() != id) {
    s->SetFormatId(id);
    m_bNeedsPrepare = 1;
  }
  return 1;
}

void C_EmulationPlayerBase::SetErrorText(const char* text) {
  std::lock_guard<std::mutex> lock(m_errorLock);
  m_strError = text ? text : "";
}

const char* C_EmulationPlayerBase::GetErrorText() {
  std::lock_guard<std::mutex> lock(m_errorLock);
  // The caller gets a pointer into this copy, so a later SetErrorText from another thread cannot
  // change the text under it. The pointer holds until the next GetErrorText.
  m_strErrorShown = m_strError;
  return m_strErrorShown.empty() ? nullptr : m_strErrorShown.c_str();
}

void C_EmulationPlayerBase::Progress(const char* text) {
  if (m_pView) m_pView->ShowProgress(text, LMT_PROGRESS_BAR_COLOR, LMT_PROGRESS_TEXT_COLOR);
}

void C_EmulationPlayerBase::EndEmulation() {
  I_EmulatorMgr* mgr = Manager();
  if (!mgr || !m_bDownloaded) return;
  mgr->FinishSession();
  const int stopped = mgr->StopTarget();
  // The image is forgotten only when both the stop and the clearing succeed. Otherwise
  // m_bDownloaded stays set and a later call tries again.
  if (stopped && mgr->ClearDownload()) m_bDownloaded = 0;
}

int C_EmulationPlayerBase::Prepare() {
  // Set before the view updates its controls, so they already see the busy state.
  m_bBusy = 1;
  if (m_pView) m_pView->UpdateControls();
  // The lambda captures nothing, so it can serve as a plain thread function; the player travels as
  // its argument.
  auto work = [](void* self) -> DWORD { return static_cast<C_EmulationPlayerBase*>(self)->RunWorker(); };
  const DWORD done = RunWorkerPumping(work, this);
  m_bBusy = 0;
  if (!done) {
    m_bNeedsPrepare = 1;
    if (m_pView) m_pView->UpdateControls();
    return 0;
  }
  return 1;
}

void C_EmulationPlayerBase::StartTarget(bool announceFirst) {
  I_EmulatorMgr* mgr = Manager();
  if (!m_bDownloaded || !mgr) {
    m_bNeedsPrepare = 1;
    return;
  }
  if (announceFirst) Progress("Playing...");
  // A paused target goes on from where it was, otherwise the image plays from the start.
  if (m_bPaused)
    mgr->ResumeTarget();
  else
    mgr->PlayTarget();
  m_bPlaying = 1;
  m_bPaused = 0;
  m_bNeedsPrepare = 0;
  Progress("Playing...");
}

void C_EmulationPlayerBase::Pause() {
  I_EmulatorMgr* mgr = Manager();
  if (m_bDownloaded && mgr) {
    mgr->PauseTarget();
    m_bPlaying = 0;
    m_bPaused = 1;
  }
  // The view is refreshed even when there was no target to pause, and after the flags have
  // changed, so the buttons show the new state.
  if (m_pView) {
    m_pView->UpdateControls();
    m_pView->HideProgress();
  }
}

void C_EmulationPlayerBase::Stop() {
  I_EmulatorMgr* mgr = Manager();
  if (m_bDownloaded && mgr) {
    // m_bDownloaded stays set, so the next start can play the same image without preparing it
    // again.
    mgr->StopTarget();
    m_bPlaying = 0;
    m_bPaused = 0;
  }
  if (m_pView) {
    m_pView->UpdateControls();
    m_pView->HideProgress();
  }
}
