// C_MaskOption: calls of the mask-option module.
#include "builder/mask_option.h"

#include "base/module_helpers.h"
#include "builder/build_strings.h"

namespace {
typedef int (*PFN_GetOptionBufferSize)(const char*, int*);
typedef int (*PFN_InitOption)(const char*, unsigned char*);
typedef int (*PFN_LoadOptionEx)(I_CUIniFile*, const char*, unsigned char*);
typedef int (*PFN_SaveOptionEx)(I_CUIniFile*, const char*, const unsigned char*);
}  // namespace

HMODULE C_MaskOption::LoadModule(const char* chip, HWND owner) {
  if (!m_pLocator || !chip) return nullptr;
  const char* path = m_pLocator->GetModulePath(chip);
  if (!path || !*path) return nullptr;
  return LoadLibraryWithMessage(path, kBuilderCaption, owner, 1);
}

bool C_MaskOption::SelectChip(const char* chip, bool reinit, HWND owner) {
  m_chip = chip ? chip : "";
  if (!reinit) return true;
  m_buffer.clear();
  HMODULE module = LoadModule(chip, owner);
  if (!module) return false;
  auto size = reinterpret_cast<PFN_GetOptionBufferSize>(GetProcAddress(module, "GetOptionBufferSize"));
  auto init = reinterpret_cast<PFN_InitOption>(GetProcAddress(module, "InitOption"));
  int n = 0;
  bool ok = size && size(chip, &n) && n > 0 && n < 4096;
  if (ok) {
    m_buffer.assign(static_cast<size_t>(n), 0);
    if (init) init(chip, m_buffer.data());
  }
  FreeLibrary(module);
  return ok;
}

bool C_MaskOption::Load(svide::I_OptionStore* store, const char* chip, HWND owner) {
  if (m_buffer.empty() || m_chip != (chip ? chip : "")) SelectChip(chip, true, owner);
  if (m_buffer.empty() || !store) return false;
  HMODULE module = LoadModule(chip, owner);
  if (!module) return false;
  auto load = reinterpret_cast<PFN_LoadOptionEx>(GetProcAddress(module, "LoadOptionEx"));
  bool ok = load && load(store, chip, m_buffer.data());
  FreeLibrary(module);
  return ok;
}

bool C_MaskOption::Save(svide::I_OptionStore* store, const char* chip, HWND owner) {
  if (m_buffer.empty() || !store) return false;
  HMODULE module = LoadModule(chip, owner);
  if (!module) return false;
  auto save = reinterpret_cast<PFN_SaveOptionEx>(GetProcAddress(module, "SaveOptionEx"));
  bool ok = save && save(store, chip, m_buffer.data());
  FreeLibrary(module);
  return ok;
}
