// C_TFTemplateGenerator720: the template value provider of the K720 and Q720 speech chips. It adds
// its own list table, three conditional features and the key-scan and port values to the base.
#pragma once

#include <string>
#include <vector>

#include "wizard/model/tf_template_generator.h"

class I_SynthLibConfigInfoMgr;

class C_TFTemplateGenerator720 : public C_TFTemplateGenerator {
 public:
  C_TFTemplateGenerator720(const char* chipName, I_ModuleStatInfoMgr* project, int listKind, int listArgument);
  ~C_TFTemplateGenerator720() override = default;

  C_TemplateGenerator* CreateSubGenerator(int listId, int listArgument) override;
  bool GetValue(const char* name, C_CUString& value) override;
  bool GetConditionalValue(const char* marker, C_CUString& value) override;
  bool OnListMarker(const char* name, int* kind, int* count, int* listId) override;
  bool IsListEnd(const char* name) override;

  void SetFullMode(BYTE full) { m_fullMode = full; }
  BYTE GetFullMode() const { return m_fullMode; }
  int GetTriggerPortCount() const { return m_triggerPortCount; }
  int GetKeyPortKeyCount() const { return m_keyPortKeyCount; }

  // The RAM offset counter of the whole process; the wizard resets it for each top-level generator.
  static int& RamOffset();
  // The decimal number that starts at position at of text (digits up to the first other character).
  static int ParseNumberAt(const char* text, int at);

 private:
  // Each answers 1 (answered), 0 (a known name not answered: the run fails) or -1 (not its name).
  int K720Value(const char* name, C_CUString& value);
  int ScanValue(const char* name, C_CUString& value);
  int WorkingRamCount(C_CUString& value);

  struct Run {
    std::string port;  // port text, such as "BP0"
    int first = 0;     // index of the run's first item (within the row for keys)
    int mask = 0;      // keys: OR of 1 << input bit, 8 bits
  };
  std::vector<Run> TriggerRuns();
  std::vector<Run> KeyRuns(int row);
  std::string KeyOutputPort(int row);
  void Dispatch(C_CUString& value, int count, const char* stem, const char* target);
  void RamDefinition(C_CUString& value, const char* symbol);
  int Triggers();
  int KeyInputs();
  int KeyOutputs();

  int m_open720 = 0;
  int m_triggerPortCount = 0;
  int m_keyPortKeyCount = 0;
  BYTE m_fullMode = 0;
  I_SynthLibConfigInfoMgr* m_pSynthLib = nullptr;
};
