// C_InputAction720: the input-action generator, which turns the states and key actions of a project into
// "InputActionDefine.inc" and brings the project's script labels up to date with it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "wizard/model/state_code_gen.h"

class C_InputAction720 : public C_StateCodeGen {
 public:
  explicit C_InputAction720(C_AppWizard720* owner);

  int GetId() override { return 1; }
  int GetOutputPath(char* path) override;
  void GetRamVariableNames(I_CUStringList* names) override;

  void SetKeyCounts(int keys, int triggers);
  int GetKeyCount() const { return m_keyCount; }
  int GetTriggerCount() const { return m_triggerCount; }
  int SetKeyAction(int state, int item, uint32_t maskLow, uint32_t maskHigh, const char* falling, const char* rising);
  int RemoveKeyAction(int state, int item);
  uint64_t GetKeyMask(const KeySettings* entry) const;
  std::string GetKeyComboText(const KeySettings* entry) const;
  void SetOutputStatesAvailable(int value) { m_outputStatesAvailable = value; }
  void GetKeyNames(C_CUStringList& names) const;
  int CheckSettings();
  int GenerateAndWrite(std::string& text);
  // Loads the tables, then refreshes the derived data (and the RAM-variable count).
  bool LoadSettings();

  void RefreshUsage();
  int CodeGenMain(std::string& text);
  // Every key and trigger of a mask, joined by " + ".
  std::string MaskText(uint64_t mask) const;

  // The script update: labels of the generated file against the project's script.
  int UpdateScriptLabels(const char* scriptPath);
  static bool UpdateScriptFile(std::vector<unsigned char>& keyFlags, const char* scriptPath,
                               std::vector<unsigned char>& triggerFlags, int triggerCount, int keyCount,
                               bool includeInput, bool includeOutput);
  // 0 keep, 1 give the line up behind the marker, 2 take a given-up line back.
  static int MarkScriptLabel(std::vector<unsigned char>& flags, const char* text, int count, bool marked);
  static void MarkDefinedLabel(std::vector<unsigned char>& keyFlags, const char* text,
                               std::vector<unsigned char>& triggerFlags, int triggerCount, int keyCount);
  // The script rewrite on texts; the answer is whether labels changed, rewritten whether the text differs.
  static bool UpdateScriptText(const std::string& script, std::string& out, bool& rewrite,
                               std::vector<unsigned char>& keyFlags, std::vector<unsigned char>& triggerFlags,
                               int triggerCount, int keyCount, bool includeInput, bool includeOutput);

 private:
  std::string DisplayName(const KeyContext& row) const { return row.alias.empty() ? row.name : row.alias; }
  std::string SectionStateVariable();
  std::string SectionEnableMasks();
  std::string SectionComboInputs();
  std::string SectionStateMacros();
  std::string DispatchMacro(int row, bool falling);
  std::string ComboTests(int state, int row);
  std::string SectionDispatchLabels();

  int m_keyCount = 0;
  int m_triggerCount = 0;
  int m_outputStatesAvailable = 0;
  std::vector<KeySettings*> m_combos;
};
