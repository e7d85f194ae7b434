// C_MaskOption: the project's mask-option buffer and its store, kept through the chip's mask-option
// module, which is loaded for each call and freed right after it.
#pragma once

#include <string>
#include <vector>

#include "interfaces/svide.h"
#include "platform/core/wintypes.h"

class C_MaskOption {
 public:
  C_MaskOption() = default;

  // The locator names the module that serves a chip.
  void SetLocator(svide::I_ToolLocator* locator) { m_pLocator = locator; }
  // Selects the chip; with reinit the buffer is sized and filled with the chip's defaults.
  bool SelectChip(const char* chip, bool reinit, HWND owner);
  // 1 when there is nothing to load (no locator, chip, buffer or module) or no "LoadOptionEx";
  // else the module's answer.
  int LoadOption(svide::I_OptionStore* store, HWND owner);
  // Always 1; "SaveOptionEx" writes the buffer when the module has it.
  int SaveOption(svide::I_OptionStore* store, HWND owner);

  // The module's buffer size for the chip; 0 without locator, module, export or on failure.
  int GetOptionBufferSize(const char* chip, HWND owner);
  // Does the chip need mask options (module loaded without a message); 0 without module or export.
  int NeedSetMask(HWND owner, const char* chip, const char* projectFile);
  // The editor ("ShowOption" with show, else "SetOption") on the pending buffer; nonzero when confirmed.
  int EditOption(HWND owner, const char* chip, int show, int init);
  // 1 the edit became current, 2 nothing to take over but a current buffer (or no locator), 0 otherwise.
  int CommitOption(int keep, const char* chip, int reset, HWND owner);
  bool HasPendingEdit() const { return !m_editChip.empty(); }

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
  std::string m_editChip;  // empty: no edit pending
  std::vector<unsigned char> m_editBuffer;
  bool m_hasEditBuffer = false;
};
