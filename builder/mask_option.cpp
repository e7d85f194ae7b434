// C_MaskOption: calls of the mask-option module.
#include "builder/mask_option.h"

#include <strings.h>

#include <algorithm>
#include <cstring>

#include "base/chip_prop_loader.h"
#include "base/module_helpers.h"
#include "builder/build_strings.h"
#include "builder/tool_records.h"
#include "platform/module/module.h"

namespace {
// GetProcAddress returns an untyped address, so these signatures are the whole agreement with the
// module: a wrong parameter here still compiles and shows up first at the call.
typedef int (*PFN_GetOptionBufferSize)(const char*, int*);
typedef int (*PFN_InitOption)(const char*, unsigned char*);
typedef int (*PFN_LoadOptionEx)(I_CUIniFile*, const char*, unsigned char*);
typedef int (*PFN_SaveOptionEx)(I_CUIniFile*, const char*, const unsigned char*);
typedef int (*PFN_NeedSetMask)(const void*);
typedef int (*PFN_SetOption)(HWND, const char*, unsigned char*);

bool SameChip(const std::string& a, const char* b) { return b && strcasecmp(a.c_str(), b) == 0; }

// Copies what fits and zero-fills the rest.
void CopyInto(std::vector<unsigned char>& to, const std::vector<unsigned char>& from) {
  // The target keeps its size. Copying 4 bytes into 8 leaves bytes 4 to 7 zero; copying 8 into 4
  // drops the last four.
  std::fill(to.begin(), to.end(), 0);
  std::memcpy(to.data(), from.data(), std::min(to.size(), from.size()));
}
}  // namespace

// The caller owns the returned handle and must pass it to FreeLibrary. Null stands for a missing
// locator, chip or path as well as for a failed load.
HMODULE C_MaskOption::LoadModule(const char* chip, HWND owner) {
  if (!m_pLocator || !chip) return nullptr;
  const char* path = m_pLocator->GetModulePath(chip);
  if (!path || !*path) return nullptr;
  (void)owner;  // the module's failure box has no owner window
  return LoadLibraryWithMessage(path, kMaskOptionCaption, nullptr, 1);
}

bool C_MaskOption::SelectChip(const char* chip, bool reinit, HWND owner) {
  // The chip is taken over even if the module then fails to load. Without reinit the buffer stays
  // as it was, so it can still hold another chip's bytes.
  m_chip = chip ? chip : "";
  if (!reinit) return true;
  // Emptied before the module is tried, so that after a failure LoadOption and SaveOption find no
  // buffer and return 1 at once.
  m_buffer.clear();
  HMODULE module = LoadModule(chip, owner);
  if (!module) return false;
  auto size = reinterpret_cast<PFN_GetOptionBufferSize>(GetProcAddress(module, "GetOptionBufferSize"));
  auto init = reinterpret_cast<PFN_InitOption>(GetProcAddress(module, "InitOption"));
  int n = 0;
  // The size counts only after a nonzero answer and must lie in 1 to 4095.
  bool ok = size && size(chip, &n) && n > 0 && n < 4096;
  if (ok) {
    m_buffer.assign(static_cast<size_t>(n), 0);
    // A module without InitOption still succeeds, with the zeros assigned above as the options.
    if (init) init(chip, m_buffer.data());
  }
  FreeLibrary(module);
  return ok;
}

int C_MaskOption::LoadOption(svide::I_OptionStore* store, HWND owner) {
  if (!m_pLocator || m_chip.empty() || m_buffer.empty() || !store) return 1;
  HMODULE module = LoadModule(m_chip.c_str(), owner);
  if (!module) return 1;
  auto load = reinterpret_cast<PFN_LoadOptionEx>(GetProcAddress(module, "LoadOptionEx"));
  int result = load ? load(store, m_chip.c_str(), m_buffer.data()) : 1;
  FreeLibrary(module);
  return result;
}

int C_MaskOption::SaveOption(svide::I_OptionStore* store, HWND owner) {
  if (!m_pLocator || m_chip.empty() || m_buffer.empty() || !store) return 1;
  HMODULE module = LoadModule(m_chip.c_str(), owner);
  if (!module) return 1;
  if (auto save = reinterpret_cast<PFN_SaveOptionEx>(GetProcAddress(module, "SaveOptionEx")))
    save(store, m_chip.c_str(), m_buffer.data());
  FreeLibrary(module);
  return 1;
}

int C_MaskOption::GetOptionBufferSize(const char* chip, HWND owner) {
  HMODULE module = LoadModule(chip, owner);
  if (!module) return 0;
  auto size = reinterpret_cast<PFN_GetOptionBufferSize>(GetProcAddress(module, "GetOptionBufferSize"));
  int n = 0;
  // Failures of the call and sizes outside SelectChip's limits both end as 0, the one value
  // EditOption has to test.
  if (!size || !size(chip, &n) || n <= 0 || n >= 4096) n = 0;
  FreeLibrary(module);
  return n;
}

int C_MaskOption::NeedSetMask(HWND owner, const char* chip, const char* projectFile) {
  const char* path = m_pLocator && chip ? m_pLocator->GetModulePath(chip) : nullptr;
  HMODULE module = path && *path ? LoadLibrary(path) : nullptr;
  if (!module) return 0;
  auto need = reinterpret_cast<PFN_NeedSetMask>(GetProcAddress(module, "NeedSetMask"));
  tagToolParam record{};
  record.hOutputWnd = owner;
  std::strncpy(record.chip, chip, 19);
  if (projectFile) std::strncpy(record.projectFile, projectFile, sizeof record.projectFile - 1);
  int result = need ? need(&record) : 0;
  FreeLibrary(module);
  return result;
}

int C_MaskOption::EditOption(HWND owner, const char* chip, int show, int init) {
  if (!m_pLocator || m_chip.empty() || !chip) return 0;
  int n = GetOptionBufferSize(chip, owner);
  if (n == 0) return 0;
  size_t size = static_cast<size_t>(n);
  // A pending edit for the same chip is reopened as it was left. With no edit pending and the
  // current chip asked for, the else branch starts over from m_buffer, which discards what an
  // unconfirmed edit left behind.
  if (!m_editChip.empty() || !SameChip(m_chip, chip)) {
    bool otherChip = !m_editChip.empty() && !SameChip(m_editChip, chip);
    if (otherChip || !m_hasEditBuffer) {
      if (init) {
        m_editBuffer.assign(size, 0);
        I_ItemProperty* item = GetChipItemProperty(chip);
        bool family = item && item->IsA("720");
        // Within the "720" items the current bits carry over to the other chip; other chips get
        // their module's defaults.
        if (family && !m_buffer.empty()) {
          CopyInto(m_editBuffer, m_buffer);
        } else {
          HMODULE module = LoadModule(chip, owner);
          auto fill = module ? reinterpret_cast<PFN_InitOption>(GetProcAddress(module, "InitOption")) : nullptr;
          int ok = fill ? fill(chip, m_editBuffer.data()) : 0;
          if (module) FreeLibrary(module);
          if (!ok) {
            // The half-made buffer and its flag go together, so the next call prepares a new one.
            m_editBuffer.clear();
            m_hasEditBuffer = false;
            return 0;
          }
        }
        m_hasEditBuffer = true;
      } else if (!m_hasEditBuffer) {
        m_editBuffer.assign(size, 0);
        if (!m_buffer.empty()) CopyInto(m_editBuffer, m_buffer);
        m_hasEditBuffer = true;
      }
    }
  } else {
    m_editBuffer.assign(size, 0);
    if (!m_buffer.empty()) CopyInto(m_editBuffer, m_buffer);
    m_hasEditBuffer = true;
  }
  HMODULE module = LoadModule(chip, owner);
  if (!module) return 0;
  auto edit = reinterpret_cast<PFN_SetOption>(GetProcAddress(module, show ? "ShowOption" : "SetOption"));
  int result = edit ? edit(owner, chip, m_editBuffer.data()) : 0;
  FreeLibrary(module);
  // Set on confirmation alone; this name is what marks the edit as pending for HasPendingEdit and
  // CommitOption.
  if (result) m_editChip = chip;
  return result;
}

int C_MaskOption::CommitOption(int keep, const char* chip, int reset, HWND owner) {
  if (!m_pLocator) return 2;
  int result = 0;
  if (!keep) {
    m_editBuffer.clear();
    m_hasEditBuffer = false;
  } else if (m_editChip.empty() || !SameChip(m_editChip, chip)) {
    if (SameChip(m_chip, chip)) return m_buffer.empty() ? 0 : 2;
    SelectChip(chip, reset != 0, owner);
  } else {
    // A copy is enough: once m_editChip is cleared below, the next EditOption for this chip
    // refills the edit buffer from m_buffer.
    m_buffer = m_editBuffer;
    m_chip = chip;
    result = 1;
  }
  m_editChip.clear();
  return result;
}
