// C_M0EmulationPlayer: the direct way: the editor's file, with every pin in stepped mode, is saved,
// converted by the emulator module and downloaded.
#pragma once

#include <string>

#include "lumetra/emulation/emulation_player.h"

class C_M0EmulationPlayer final : public C_EmulationPlayerBase {
 public:
  C_M0EmulationPlayer(C_EmuLoader* loader, const std::string& workFolder);
  ~C_M0EmulationPlayer() override;

  void Play() override;
  // Saves the document into the emulation file with every pin's mode set to stepped meanwhile.
  int SaveEmulationFile();
  const std::string& GetEmulationFile() const { return m_strEmulationFile; }

 protected:
  // ConvertAndDownload.
  DWORD RunWorker() override;

 private:
  std::string m_strWorkFolder;
  std::string m_strEmulationFile;
};
