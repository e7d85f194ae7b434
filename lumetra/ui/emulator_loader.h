// The emulator loader of the direct way: binds the emulator module's manager (service kind 2) for
// the view, keeps the chip item it was bound with, and releases module and manager at its end.
#pragma once

#include <string>

#include "lumetra/model/view_services.h"

class I_LumetraView;

class C_M0EmuLoader final : public I_EmulatorLoader, private I_EmulatorLoaderState {
 public:
  C_M0EmuLoader(I_EmulatorMgr* mgr, I_LumetraView* view, HMODULE module);

  void Destroy() override { delete this; }
  // Binds the manager to the view's frame with the chip item; nonzero when a chip item is bound.
  int Initialize(const char* chipItem);
  I_EmulatorMgr* GetEmulatorMgr() override { return m_pMgr; }
  I_EmulatorLoaderState* GetState() override { return this; }
  void SetDocumentPath(const char* path) override { m_strDocument = path ? path : ""; }
  // The firmware-library configuration is not part of this loader: none.
  I_FWLibConfig* GetLibConfig() override { return nullptr; }
  const char* GetChipItemName() override { return m_strChipItem.empty() ? nullptr : m_strChipItem.c_str(); }
  int SetChipItemName(const char* name);

 private:
  ~C_M0EmuLoader() override;
  void Reset() override {}
  int GetPinCount() override { return LMT_DEFAULT_PIN_COUNT; }

  HMODULE m_hModule;
  I_EmulatorMgr* m_pMgr;
  I_LumetraView* m_pView;
  std::string m_strChipItem;
  std::string m_strDocument;
};

// Loads the emulator module from the path and makes its loader; null without module, export or manager.
C_M0EmuLoader* CreateEmulatorLoader(const char* modulePath, I_LumetraView* view);
