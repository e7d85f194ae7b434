// The demo-project way's emulation player and its LMT_SIMULATION.INI.
#include "lumetra/emulation/tf_emulation_player.h"

#include <cstdio>

#include "base/cu_ini_file.h"
#include "base/item_property.h"
#include "base/path_text.h"
#include "interfaces/mimerun.h"
#include "lumetra/emulation/emulator_loader.h"
#include "lumetra/emulation/lmt_fw_lib_rules.h"
#include "lumetra/emulation/view_host.h"
#include "lumetra/model/view_services.h"
#include "platform/fs/fs.h"
#include "platform/fw/win_app.h"

namespace {

// Brings the demo project in line with the current chip and settings, builds it, downloads it and
// starts playback. Play saves the open document as the demo wave and calls Prepare when
// preparation is due, then starts the target. RunWorker does the slow part: UpdateDemoProject
// writes the simulation ini and adjusts the project file, then the manager builds and downloads.
// PlayLine supplies the ini's last line from kind and format; in the general kind a format other
// than 1, 2 or 3 gives MDM on K728C chips and MD4 elsewhere.
const char* PlayLine(E_LMTSimulationIni kind, const std::string& chip, int format) {
  static const char* const kPcm = "\tPLAY LMT_EMULATION_DEMO <FORMAT = PCM>\n";
  static const char* const kMpm = "\tPLAY LMT_EMULATION_DEMO <FORMAT = MPM>\n";
  static const char* const kQm4 = "\tPLAY LMT_EMULATION_DEMO <FORMAT = QM4>\n";
  static const char* const kMdm = "\tPLAY LMT_EMULATION_DEMO <FORMAT = MDM>\n";
  static const char* const kApm = "\tPLAY LMT_EMULATION_DEMO <FORMAT = APM>\n";
  static const char* const kEvo = "\tPLAY LMT_EMULATION_DEMO <CH = EVO1,FORMAT = EVO>\n";
  static const char* const kMd4 = "\tPLAY LMT_EMULATION_DEMO <FORMAT = MD4>\n";
  switch (kind) {
    case LMT_SIM_INI_K720:
      return format == 18 ? kPcm : kMpm;
    case LMT_SIM_INI_Q720:
      return format == 18 ? kPcm : kQm4;
    default:
      break;
  }
  if (format == 1) return kMdm;
  if (format == 2) return kApm;
  if (format == 3) return kEvo;
  return lmtlib::BeginsWith(chip, "K728C") ? kMdm : kMd4;
}

}  // namespace

// Returns 1 once the file is written and 0 if writing fails. For the general kind with chip K745C,
// output 3 and format 4, the text holds the two EQU lines with 3 and 4, the DAC_5mA speaker line
// and the MD4 play line.
int WriteSimulationIni(const std::string& folder, E_LMTSimulationIni kind, const std::string& chipName,
                       int audioOutput, int format) {
  const std::string path = pfs::JoinPath(folder, LMT_SIMULATION_INI);
  // A read-only copy from an earlier run would otherwise stand in the way of the replacement.
  if (pfs::FileExists(path)) pfs::SetReadOnly(path, false);
  std::string text;
  char line[128];
  std::snprintf(line, sizeof line, "WITH_SIMULATION_AUDIO_OUTPUT EQU %d\n", audioOutput);
  text += line;
  std::snprintf(line, sizeof line, "WITH_SIMULATION_FORMAT\tEQU\t%d\n", format);
  text += line;
  // The speaker line belongs to the general kind only, and Q722H and Q722J go without it as well.
  // Any output other than 1 or 2 is written as DAC_5mA.
  if (kind == LMT_SIM_INI_GENERAL && !lmtlib::BeginsWith(chipName, "Q722H") && !lmtlib::BeginsWith(chipName, "Q722J")) {
    if (audioOutput == 1)
      text += "\tSET_SPEAKER_OUTPUT_TYPE_TO EPWM\n";
    else if (audioOutput == 2)
      text += "\tSET_SPEAKER_OUTPUT_TYPE_TO DAC_3mA\n";
    else
      text += "\tSET_SPEAKER_OUTPUT_TYPE_TO DAC_5mA\n";
  }
  text += PlayLine(kind, chipName, format);
  // A text file: CRLF line ends, never half-written.
  return pfs::WriteTextFileAtomic(path, text) ? 1 : 0;
}

C_TFEmulationPlayer::C_TFEmulationPlayer(const std::string& projectFile, const std::string& workFolder,
                                         C_EmuLoader* loader)
    : C_EmulationPlayerBase(loader), m_strProjectFile(projectFile), m_strWorkFolder(workFolder) {}

std::string C_TFEmulationPlayer::GetDemoWave() const {
  return m_strWorkFolder + "/EmulateLMT/Demo/LMT_EMULATION_DEMO.wio";
}

// Returns 1 when the ini was written, even if the project file could not be loaded or needed no
// change. It returns 0 when a required service is absent or the ini could not be written.
int C_TFEmulationPlayer::UpdateDemoProject() {
  const char* name = m_pLoader ? m_pLoader->GetChipItemName() : nullptr;
  const std::string chip = name ? name : "";
  bool k720 = false, q720 = false;
  {
    const std::string cfg = pfs::JoinPath(m_pLoader ? m_pLoader->GetProgramFolder() : std::string("."),
                                          LMT_CHIP_PROPERTY_FILE);
    auto* item = new C_ItemProperty(cfg.c_str(), chip.c_str());
    // A chip missing from the property file leaves both flags false and is handled as the general
    // kind. Q720 counts only together with 720, since the choice of kind tests k720 first.
    if (item->Exists()) {
      k720 = item->IsA("720");
      q720 = item->IsA("Q720");
    }
    item->Release();
  }
  I_PinSettingAccessor* s = GetPinSettings();
  I_EmulatorMgr* mgr = Manager();
  I_FWLibConfig* cfg = m_pLoader ? m_pLoader->GetLibConfig() : nullptr;
  if (!s || !mgr || !cfg) return 0;
  mgr->BeginProjectUpdate();
  // These four are read before the project is reopened, because they are put back into the pin
  // settings afterwards.
  const int loop = s->GetLoopOption();
  const int format = cfg->GetTargetFormat();
  const int output = cfg->GetAudioOutput();
  const int clock = cfg->GetSystemClock();
  const std::string folder = cu_path::FolderOf(m_strProjectFile);

  const E_LMTSimulationIni kind = k720 ? (q720 ? LMT_SIM_INI_Q720 : LMT_SIM_INI_K720) : LMT_SIM_INI_GENERAL;
  const int written = WriteSimulationIni(folder, kind, chip, output, format);
  if (!written) return 0;

  C_CUIniFile project(m_strProjectFile.c_str());
  if (!project.Load()) return written;
  struct Key {
    const char* section;
    const char* key;
    int value;
  };
  std::vector<Key> keys;
  if (k720) {
    // Output 1 gives speaker 0 and DAMA 1, output 2 gives 1 and 0, and output 3 gives 1 and 1.
    const int speaker = output == 2 || output == 3 ? 1 : 0;
    const int dama = output == 2 ? 0 : 1;
    keys = {{"BuildOption", "SysClockFreq", clock}, {"KestrulInfo", "SpeakerTypeValue", speaker}, {"MASK OPTION", "DAMA", dama}};
  } else if (lmtlib::BeginsWith(chip, "Q745")) {
    keys = {{"MASK OPTION", "User_Defined_SYS_CLK", clock}};
  } else {
    keys = {{"BuildOption", "SysClockFreq", clock}};
  }
  // GetInt's fallback is one less than the wanted value: for a clock of 8192000 a missing key
  // reads as 8191999, which forces the update.
  bool matches = true;
  // A missing key never matches a value.
  for (const Key& k : keys)
    if (project.GetInt(k.section, k.key, k.value - 1) != k.value) matches = false;
  // When every key already agrees, the project is neither saved nor reopened; only the ini has
  // been rewritten.
  if (matches) return written;
  pfs::SetReadOnly(m_strProjectFile, false);
  for (const Key& k : keys) project.SetInt(k.section, k.key, k.value, 1);
  // Save has to come before OpenProject, so that the manager loads the new values and not the old
  // ones.
  project.Save();
  mgr->OpenProject(m_strProjectFile.c_str());
  s->SetLoopOption(loop);
  s->SetFormatId(format);
  s->SetAudioOutput(output);
  s->SetSystemClock(clock);
  if (k720) ::DeleteFile(pfs::JoinPath(folder, "RamVar.ini").c_str());
  return written;
}

// Returns 1 only if update, build and download all succeed; each stage runs only after the one
// before it. Without a manager it returns 0 before showing any progress.
DWORD C_TFEmulationPlayer::RunWorker() {
  I_EmulatorMgr* mgr = Manager();
  if (!mgr) return 0;
  Progress("Building...");
  const int updated = UpdateDemoProject();
  int built = 0, downloaded = 0;
  if (updated) {
    built = mgr->BuildProject() ? 1 : 0;
    if (built) {
      // An earlier successful download is cleared before the next one. The flag then takes the new
      // result, so after a failed download the following run skips the clearing.
      if (m_bDownloaded) mgr->ClearDownload();
      Progress("Download...");
      downloaded = mgr->Download("USB") ? 1 : 0;
      m_bDownloaded = downloaded;
    }
  }
  if (m_pView) m_pView->HideProgress();
  if (updated && built && downloaded) return 1;
  // The first failed stage is named: after a failed update built is 0 too, so the update has to be
  // tested first.
  SetErrorText(!updated ? "Demo code Update fail." : !built ? "Demo code Builder fail." : "Demo code DownLoad fail.");
  return 0;
}

// Clears the previous error, then prepares only if m_bNeedsPrepare is set. The wave must be saved
// before Prepare; if either step fails the target is not started.
void C_TFEmulationPlayer::Play() {
  SetErrorText("");
  if (!m_pLoader || !Manager()) return;
  if (m_bNeedsPrepare) {
    const std::string wave = GetDemoWave();
    I_LumetraView* view = m_pLoader->GetView();
    if (!view || !view->SaveDocumentAs(wave.c_str())) {
      char text[1024];
      std::snprintf(text, sizeof text, "Fail to save file to %s", wave.c_str());
      AfxMessageBox(text);
      return;
    }
    if (!Prepare()) return;
  }
  StartTarget(true);
  if (m_pView) m_pView->UpdateControls();
}
