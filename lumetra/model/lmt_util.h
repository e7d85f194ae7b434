// C_LMTUtil (private temporary folder and files, outside programs) and the editor's small shared helpers:
// whole-file reads, path joining (splitting is base/cu_path.h's), text splitting, unit conversions and pin-setting
// queries.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/cu_path.h"
#include "base/cu_string_list.h"
#include "interfaces/mimerun.h"

class C_LMTUtil {
 public:
  C_LMTUtil() = default;
  C_LMTUtil(const C_LMTUtil&) = delete;
  C_LMTUtil& operator=(const C_LMTUtil&) = delete;
  // Deletes every registered file, then forgets the list and the folder.
  ~C_LMTUtil();

  // A private folder (0700) made on first use in the system's temporary folder; empty when it cannot be made.
  std::string GetTempFolder();
  // A new, private, empty file in the temporary folder, created atomically and deleted with this object.
  std::string NewTempFile();
  // Runs a command line (split into an argument vector, never through a shell) and waits for its end.
  void ExecuteCommand(const char* commandLine);

  const std::vector<std::string>& GetTempFiles() const { return m_files; }

 private:
  std::string m_folder;
  std::vector<std::string> m_files;
};

// The process's C_LMTUtil, created on first use (safe from any thread).
std::shared_ptr<C_LMTUtil> GetLMTUtil();

// 1 when the file was read whole, 0 when it cannot be opened or read.
int ReadWholeFile(const char* path, std::vector<uint8_t>& bytes);
void SplitString(const char* text, const char* separators, C_CUStringList& out);
int SamplesToMsec(int64_t count, int rate, bool truncate);
int64_t MsecToSamples(double ms, int rate);

// ---- pin-setting queries

// How the queries reach the open document's pin property-setting object; the application installs it
// (the document, its view and the view's emulator manager). Null source: no pin settings.
void SetPinPropertySettingSource(std::function<I_PinPropertySetting*()> source);
I_PinSettingAccessor* GetPinPropertySetting();
int GetMaxPinSteps();
int GetPinOutputMode(int pin);
int GetPinDefaultLevel(int pin);
bool IsPinConfigured(int pin);
bool CheckPinConfigured(int pin);
int PinEventValueToLevel(int code, int value, int steps);
