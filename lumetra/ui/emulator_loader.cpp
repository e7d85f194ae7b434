// Binding of the emulator module for the view.
#include "lumetra/ui/emulator_loader.h"

#include "lumetra/ui/lumetra_view.h"
#include "platform/module/module.h"

C_M0EmuLoader::C_M0EmuLoader(I_EmulatorMgr* mgr, I_LumetraView* view, HMODULE module)
    : m_hModule(module), m_pMgr(mgr), m_pView(view) {}

C_M0EmuLoader::~C_M0EmuLoader() {
  if (m_pMgr) m_pMgr->Release();
  if (m_hModule) FreeLibrary(m_hModule);
}

int C_M0EmuLoader::Initialize(const char* chipItem) {
  m_strChipItem = chipItem ? chipItem : "";
  if (!m_pView || !m_pMgr) return 0;
  CFrameWnd* frame = m_pView->GetTopLevelFrame();
  if (!m_pMgr->Initialize(frame ? frame->m_hWnd : nullptr, chipItem)) return 0;
  return m_strChipItem.empty() ? 0 : 1;
}

int C_M0EmuLoader::SetChipItemName(const char* name) {
  m_strChipItem = name ? name : "";
  return 1;
}

C_M0EmuLoader* CreateEmulatorLoader(const char* modulePath, I_LumetraView* view) {
  if (!modulePath || !*modulePath) return nullptr;
  HMODULE module = LoadLibraryEx(modulePath, nullptr, 0);
  if (!module) return nullptr;
  auto create = reinterpret_cast<T_CreateEmulatorService>(GetProcAddress(module, LMT_EMULATOR_SERVICE_EXPORT));
  void* out = nullptr;
  if (create) create(2, &out);
  if (!out) {
    FreeLibrary(module);
    return nullptr;
  }
  return new C_M0EmuLoader(static_cast<I_EmulatorMgr*>(out), view, module);
}
