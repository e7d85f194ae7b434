// Test support of the pin-model and template tests: a project with its counts, a private folder,
// and an external-storage settings object answered through the project's extension agent.
#pragma once

#include <map>
#include <string>

#include "project/extend_interface.h"
#include "project/module_stat_info_mgr.h"
#include "tests/support/temp_folder.h"
#include "wizard/model/ext_storage_settings.h"

struct PinCounts {
  int inputs = 0, outputs = 0, modes = 0, triggers = 0, outputPins = 0, adcs = 0, meters = 0;
};

class C_TestExtStorageSettings final : public I_ExtStorageSettings {
 public:
  int GetValue(int number, int* value, int, int) override {
    auto it = values.find(number);
    if (it == values.end()) return 0;
    if (value) *value = it->second;
    return 1;
  }
  int SetValue(int number, int value, int) override {
    values[number] = value;
    return 1;
  }
  std::map<int, int> values;
};

class C_TestExtAgent final : public I_ExtendInterface {
 public:
  explicit C_TestExtAgent(I_ExtStorageSettings* s) : m_s(s) {}
  int QueryExtend(int id, void** out) override {
    *out = id == kExtStorageSettingsId ? static_cast<void*>(m_s) : nullptr;
    return *out ? 1 : 0;
  }
  int Save(I_CUIniFile*) override { return 1; }
  int Load(I_CUIniFile*) override { return 1; }

 private:
  I_ExtStorageSettings* m_s;
};

// A project information manager with the given pin counts.
struct TestProject {
  explicit TestProject(const PinCounts& c = PinCounts());
  void SetCounts(const PinCounts& c);
  // Attaches external-storage settings (ids 2, 3, 4) answered as the project's part 257.
  void UseExtStorage(int kind, int enabled, int pinReference);
  C_KestrulInfoMgr& info() { return mgr.KestrulInfo(); }
  C_SynthLibConfigInfoMgr& lib() { return mgr.SynthLibConfig(); }
  C_LumetraPinMapInfoMgr& light() { return mgr.PinMap(); }

  C_ModuleStatInfoMgr mgr;
  C_TestExtStorageSettings ext;
  C_TestExtAgent agent{&ext};
};

// A private folder removed with the object.
struct TestFolder : testsupport::TempFolder {
  TestFolder() : testsupport::TempFolder("wizmodel"), path(Path()) {}
  const std::string path;
};

std::string ReadAll(const std::string& path);
void WriteAll(const std::string& path, const std::string& bytes);
