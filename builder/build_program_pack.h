// Packing through the chip's packer module, the request forms and the options file.
#pragma once

#include <string>

#include "builder/build_base.h"

class C_BuildK720;

class C_K720Pack {
 public:
  explicit C_K720Pack(C_BuildK720& owner) : m_builder(owner) {}
  C_K720Pack(const C_K720Pack&) = delete;
  C_K720Pack& operator=(const C_K720Pack&) = delete;

  // Packing through the chip's packer module, the request forms and the options file.
  int PackAndWriteRequestForms(int force, const char* linked, const char* packed, int errorsAllowed,
                               int warningsAllowed, int value);
  int WriteOptionsFile(const char* output);
  // Writes the options file as "prjsetting.bin" in the temp folder; *(const char**)value gets its path.
  int ExportProjectSettings(intptr_t value);
  // The first four mask-option bytes, little-endian, unmasked.
  uint32_t MaskOptionWord();
  HMODULE LoadPacker();
  std::string m_exportedSettings;

 private:
  C_BuildK720& m_builder;
};
