// C_OutputState720: the output-state generator, which turns the named output states of a project into
// "OutputStateDefine.inc".
#pragma once

#include <cstdint>
#include <string>

#include "wizard/model/state_code_gen.h"

class C_OutputState720 : public C_StateCodeGen {
 public:
  explicit C_OutputState720(C_AppWizard720* owner);

  int GetId() override { return 2; }
  int GetOutputPath(char* path) override;
  void GetRamVariableNames(I_CUStringList* names) override;

  // outputs + vm is at most 64.
  void SetOutputCount(int outputs, int vm);
  int GetOutputCount() const { return m_outputCount; }
  int SetStateOutput(int state, int item, uint32_t maskLow, uint32_t maskHigh, const char* value);
  bool RemoveStateOutput(int state, int item);
  std::string GetEntryText(const KeySettings* entry) const;
  int GetHighestOutputIndex(const KeySettings* entry) const;
  bool HasOutputStates();
  void GetOutputNames(C_CUStringList& names) const;
  int GenerateAndWrite(std::string& text);

  void RefreshUsage();
  int CodeGenMain(std::string& text);
  // Names of the pins of (set1, set2), joined by " + ".
  std::string FormatOutputNames(uint64_t set1, uint64_t set2) const;

 private:
  int m_outputCount = 0;
  int m_vmCount = 0;
};
