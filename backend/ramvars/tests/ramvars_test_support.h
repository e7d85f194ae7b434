// Test support of the RAM-variable generator: a project on a fixture chip, a captured log and a private folder.
#pragma once

#include <string>
#include <vector>

#include "base/sv_logger.h"
#include "project/kestrul_extend_info_mgr.h"
#include "project/module_stat_info_mgr.h"
#include "tests/support/temp_folder.h"
#include "wizard/model/app_wizard_720.h"

// The project settings the layout reads, with the values of a project that uses nothing.
struct RamProject {
  int inputs = 0, outputs = 0, triggers = 0, outputPins = 0;
  int flags = 0;
  int clock = 4096000;
  int triggerDebounce = 0, keyDebounce = 0;
  int evoNums = 0, evoSr = 0;
  int multiMidi = 1;
  int speakerSwitch = 0;
  int speakerType = 0;
  int touchKeys = 0;
  int middleC = 0;
  unsigned char optionByte0 = 0;
  struct LightPin {
    int channel, pwmType, pinIndex;
    long long multi;
  };
  std::vector<LightPin> lightPins;
};

struct TestHub {
  explicit TestHub(const RamProject& p = RamProject());
  void Apply(const RamProject& p);

  C_ModuleStatInfoMgr mgr;
  C_KestrulExtendInfoMgr ext;
};

// A code-generator container with one generator whose working and normal names are given.
class C_TestAppFunc final : public C_CodeGenBase {
 public:
  C_TestAppFunc(C_AppWizard720* owner, std::vector<std::string> working, std::vector<std::string> normal)
      : C_CodeGenBase(owner), m_working(std::move(working)), m_normal(std::move(normal)) {}
  void GetNameList(I_CUStringList* names) override {
    for (const std::string& n : m_working) names->Add(n.c_str());
  }
  void GetRamVariableNames(I_CUStringList* names) override {
    for (const std::string& n : m_normal) names->Add(n.c_str());
  }

 private:
  std::vector<std::string> m_working, m_normal;
};

class C_CapturingLog final : public I_SvLog {
 public:
  void Log(const char* format, int level, ...) override;
  void LogAt(const char* format, int level, const char* sourceFile, int sourceLine, ...) override;
  void Write(const char* line) override { lines.push_back(line); }
  int LoadSettings() override { return 1; }
  std::vector<std::string> lines;
};

struct TempFolder : testsupport::TempFolder {
  TempFolder() : testsupport::TempFolder("ramvars"), path(Path()) {}
  const std::string path;
};

std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& bytes);
bool Exists(const std::string& path);
// Compares a file with testdata/<golden>; with TOOLSET_UPDATE_GOLDEN set the golden file is rewritten.
void ExpectGolden(const std::string& path, const std::string& golden);
