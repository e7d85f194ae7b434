// C_MaskOption: the project's mask-option buffer and its store, kept through the chip's mask-option
// module, which is loaded for each call and freed right after it.
#pragma once

#include <string>
#include <vector>

#include "outside/svide/build_project.h"
#include "outside/svide/ide_host.h"
#include "platform/core/wintypes.h"

class C_MaskOption {
 public:
  C_MaskOption() = default;

  // The locator names the module that serves a chip.
  void SetLocator(svide::I_ToolLocator* locator) { m_pLocator = locator; }
  // Selects the chip; with reinit the buffer is sized and filled with the chip's defaults.
  bool SelectChip(const char* chip, bool reinit, HWND owner);
  bool Load(svide::I_OptionStore* store, const char* chip, HWND owner);
  bool Save(svide::I_OptionStore* store, const char* chip, HWND owner);

  // Null when the chip has no mask options.
  unsigned char* GetBuffer() { return m_buffer.empty() ? nullptr : m_buffer.data(); }
  size_t GetSize() const { return m_buffer.size(); }
  const std::string& GetChip() const { return m_chip; }
  int m_changed = 0;  // the changed mark

 private:
  HMODULE LoadModule(const char* chip, HWND owner);
  svide::I_ToolLocator* m_pLocator = nullptr;
  std::string m_chip;
  std::vector<unsigned char> m_buffer;
};
