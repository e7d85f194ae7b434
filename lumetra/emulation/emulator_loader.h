// The emulator loaders: bind the emulator module's manager for the view. The demo-project loader
// (service kind 1, when "EmulateLMT/Demo" lies beside the module) plays through a private copy of
// the demo project; the direct loader (kind 2) converts the editor's own file.
#pragma once

#include <functional>
#include <string>

#include "lumetra/model/view_services.h"

class CFrameWnd;
class I_LumetraView;
class I_EmulationPlayer;
class C_M0FWLibCfg;
class C_TFFWLibCfg;

// What the view uses of either loader beyond the document model's interface.
class C_EmuLoader : public I_EmulatorLoader, protected I_EmulatorLoaderState {
 public:
  void Destroy() override { delete this; }
  I_EmulatorLoaderState* GetState() override { return this; }
  void SetDocumentPath(const char* path) override { m_strDocument = path ? path : ""; }
  virtual int Initialize(const char* chipItem) = 0;
  virtual int SetChipItemName(const char* name) = 0;
  // Folder of the loaded module, or null.
  virtual const char* GetModuleFolder() = 0;
  // The loader's work folder (empty when none).
  virtual const std::string& GetWorkFolder() const = 0;
  // Where "ChipProperty.cfg" and the other configuration files beside the module are.
  virtual std::string GetProgramFolder() const = 0;
  // The player of the emulation dialog while it is open, else null.
  I_EmulationPlayer* GetPlayer() { return m_pPlayer; }
  I_LumetraView* GetView() { return m_pView; }
  // Shows the emulation (the window side runs its dialog modally in show) with a new player of this
  // loader's way, released after; 1.
  int RunEmulation(const std::function<void(I_EmulationPlayer*, CFrameWnd*)>& show);
  // The library configuration's setting dialog; 0 without a configuration.
  int ShowLibSettings();

 protected:
  explicit C_EmuLoader(I_LumetraView* view) : m_pView(view) {}
  ~C_EmuLoader() override;
  virtual I_EmulationPlayer* MakePlayer() = 0;
  void Reset() override {}
  int GetPinCount() override { return LMT_DEFAULT_PIN_COUNT; }
  void ReleasePlayer();
  std::string m_strDocument;
  I_LumetraView* m_pView;
  I_EmulationPlayer* m_pPlayer = nullptr;
};

class C_M0EmuLoader final : public C_EmuLoader {
 public:
  C_M0EmuLoader(I_EmulatorMgr* mgr, I_LumetraView* view, HMODULE module, const std::string& modulePath = "");

  // Binds the manager to the view's frame with the chip item; nonzero when a chip item is bound.
  int Initialize(const char* chipItem) override;
  I_EmulatorMgr* GetEmulatorMgr() override { return m_pMgr; }
  // The manager's chip item name (extended interface); without it, the name this loader was given.
  const char* GetChipItemName() override;
  // Remembers the name and hands it to the manager (extended interface).
  int SetChipItemName(const char* name) override;
  const char* GetModuleFolder() override { return m_strModuleFolder.empty() ? nullptr : m_strModuleFolder.c_str(); }
  // Made on first use, so a run that never emulates leaves no folder behind.
  const std::string& GetWorkFolder() const override;
  std::string GetProgramFolder() const override;
  // Only with a chip item name; made on first use.
  I_FWLibConfig* GetLibConfig() override;

 private:
  ~C_M0EmuLoader() override;
  I_EmulationPlayer* MakePlayer() override;

  HMODULE m_hModule;
  I_EmulatorMgr* m_pMgr;
  C_M0FWLibCfg* m_pLibConfig = nullptr;
  mutable std::string m_strWorkFolder;
  std::string m_strChipItem;
  std::string m_strModuleFolder;
};

class C_TFEmuLoader final : public C_EmuLoader {
 public:
  // programFolder holds "EmulateLMT/Demo" and "Qide.cfg"; the work folder is made private at once.
  C_TFEmuLoader(I_EmulatorMgr* mgr, I_LumetraView* view, HMODULE module, const std::string& programFolder);

  // Once: binds the manager, copies the demo project, stamps and reads it and opens it; retried after a failure.
  int Initialize(const char* unused) override;
  I_EmulatorMgr* GetEmulatorMgr() override { return m_pMgr; }
  // The demo project's body name, null when there is none.
  const char* GetChipItemName() override { return m_strChipName.empty() ? nullptr : m_strChipName.c_str(); }
  int SetChipItemName(const char*) override { return 1; }
  const char* GetModuleFolder() override { return nullptr; }
  const std::string& GetWorkFolder() const override { return m_strWorkFolder; }
  std::string GetProgramFolder() const override { return m_strProgramFolder; }
  const std::string& GetProjectFile() const { return m_strProjectFile; }
  I_FWLibConfig* GetLibConfig() override;

 private:
  ~C_TFEmuLoader() override;
  I_EmulationPlayer* MakePlayer() override;
  int CopyDemoProject();
  int StampProject();

  HMODULE m_hModule;
  I_EmulatorMgr* m_pMgr;
  C_TFFWLibCfg* m_pLibConfig = nullptr;
  int m_bInitialized = 0;
  std::string m_strProjectFile;
  std::string m_strWorkFolder;
  std::string m_strChipName;
  std::string m_strProgramFolder;
};

// Loads the emulator module from the path and makes the loader its demo folder and service kinds call for;
// null without module, export or manager.
C_EmuLoader* CreateEmulatorLoader(const char* modulePath, I_LumetraView* view);
