// C_TFEmulationPlayer: the demo-project way: the editor's file is saved into the private copy of the
// demo project, the project is set up for the chip's library (LMT_SIMULATION.INI, clock, speaker type,
// DAMA), built by the emulator module and downloaded.
#pragma once

#include <string>

#include "lumetra/emulation/emulation_player.h"

// The kinds of LMT_SIMULATION.INI.
enum E_LMTSimulationIni { LMT_SIM_INI_K720 = 0, LMT_SIM_INI_Q720 = 1, LMT_SIM_INI_GENERAL = 2 };

#define LMT_SIMULATION_INI "LMT_SIMULATION.INI"

// Writes LMT_SIMULATION.INI anew into the folder (CRLF lines); 0 when it cannot be written.
int WriteSimulationIni(const std::string& folder, E_LMTSimulationIni kind, const std::string& chipName,
                       int audioOutput, int format);

class C_TFEmulationPlayer final : public C_EmulationPlayerBase {
 public:
  C_TFEmulationPlayer(const std::string& projectFile, const std::string& workFolder, C_EmuLoader* loader);

  void Play() override;
  // Sets the demo project up for the library's format, output, clock and loop; 1 when the ini was written.
  int UpdateDemoProject();
  const std::string& GetProjectFile() const { return m_strProjectFile; }
  std::string GetDemoWave() const;

 protected:
  // BuildAndDownload.
  DWORD RunWorker() override;

 private:
  std::string m_strProjectFile;
  std::string m_strWorkFolder;
};
