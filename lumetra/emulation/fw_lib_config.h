// The synthesis-library configurations: what the chip's library needs to reproduce the editor's
// sound, kept in the emulator's pin property setting. The demo-project way converts through the
// outside converter and decoder; the direct way sets the chip's IO pin map from the chip information.
#pragma once

#include <string>

#include "lumetra/emulation/lmt_fw_lib_rules.h"
#include "lumetra/model/view_services.h"

class I_LumetraView;
class I_ChipInfoService;
class C_PCMData;

// The pin property setting behind the manager's chip object, or null.
I_PinSettingAccessor* ChipPinSettings(I_EmulatorChip* chip);

class C_TFFWLibCfg final : public I_FWLibConfig {
 public:
  // programFolder holds "ChipProperty.cfg", "Orvane.dll" and "Tamberel.dll".
  C_TFFWLibCfg(const std::string& projectFile, I_EmulatorMgr* mgr, I_LumetraView* view,
               const std::string& programFolder);
  ~C_TFFWLibCfg() override;
  C_TFFWLibCfg(const C_TFFWLibCfg&) = delete;
  C_TFFWLibCfg& operator=(const C_TFFWLibCfg&) = delete;

  int Refresh() override {
    ApplyDefaults();
    return 1;
  }
  void ApplyDefaults() override;
  int GetTargetFormat() override;
  int GetAudioOutput() override;
  int GetSystemClock() override;
  int GetDefaultPinCount() override { return lmtlib::DefaultPinCount(m_chip); }
  int ShowSettingDialog() override;
  int GetPCMData(I_PCMData** out) override;

  int ConvertToBinary();
  int DecodeBinary(I_PCMData** out);
  const lmtlib::S_Chip& GetChip() const { return m_chip; }
  const std::string& GetDemoWave() const { return m_strDemoWave; }
  const std::string& GetDemoBinary() const { return m_strDemoBinary; }

 private:
  I_PinSettingAccessor* Settings();

  std::string m_strProjectFile;
  lmtlib::S_Chip m_chip;
  std::string m_strDemoWave;
  std::string m_strDemoBinary;
  I_EmulatorMgr* m_pMgr;
  I_LumetraView* m_pView;
  HMODULE m_hDecoder = nullptr;
  HMODULE m_hConverter = nullptr;
  std::string m_strProgramFolder;
};

class C_M0FWLibCfg final : public I_FWLibConfig {
 public:
  // moduleFolder holds "Partlore.dll" and "Partlore.cfg".
  C_M0FWLibCfg(I_EmulatorMgr* mgr, I_LumetraView* view, const std::string& workFolder, const std::string& chipItem,
               const std::string& moduleFolder);
  ~C_M0FWLibCfg() override;
  C_M0FWLibCfg(const C_M0FWLibCfg&) = delete;
  C_M0FWLibCfg& operator=(const C_M0FWLibCfg&) = delete;

  int Refresh() override {
    ApplyDefaults();
    return 1;
  }
  void ApplyDefaults() override;
  int GetTargetFormat() override;
  int GetAudioOutput() override { return 0; }
  int GetSystemClock() override { return 0; }
  int GetDefaultPinCount() override { return 0; }
  int ShowSettingDialog() override;
  int GetPCMData(I_PCMData** out) override;
  const std::string& GetPreviewFile() const { return m_strPreviewFile; }
  // The sound of the file as mono 16-bit PCM; a .wio adds an event per active pin and pass.
  int LoadPreview(const char* path, C_PCMData* pcm);

 private:
  void ApplyPinMap();
  bool BindChipInfo();

  I_EmulatorChip* m_pChip = nullptr;
  I_ChipInfoService* m_pChipInfo = nullptr;
  HMODULE m_hChipInfo = nullptr;
  I_LumetraView* m_pView;
  std::string m_strWorkFolder;
  std::string m_strPreviewFile;
  std::string m_strChipItem;
  std::string m_strModuleFolder;
};
