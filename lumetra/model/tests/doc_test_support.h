// Test helpers of the document model: private folders, small WAVE files, the emulator stand-in.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "audio/wav_data.h"
#include "audio/formats/wav_file.h"
#include "interfaces/mimerun.h"
#include "platform/fs/fs.h"
#include "platform/module/module.h"
#include "platform/process/process.h"
#include "platform/sys/handles.h"
#include "tests/support/temp_folder.h"

namespace doctest {

// A private folder removed at the end of the test.
class TempFolder : public testsupport::TempFolder {
 public:
  TempFolder() : testsupport::TempFolder("doc") {}
  const std::string& Folder() const { return Path(); }
};

// Every test process gets its own clipboard store.
inline void UsePrivateClipboard(const std::string& folder) { setenv("TOOLSET_CLIPBOARD_DIR", folder.c_str(), 1); }

// A 16-bit PCM WAVE file: a ramp of `frames` samples per channel (channel c adds 100 * c).
inline bool WriteWave(const std::string& path, uint32_t rate, uint32_t frames, uint16_t channels = 1,
                      int eventsEvery = 0) {
  std::vector<int16_t> s(static_cast<size_t>(frames) * channels);
  for (uint32_t i = 0; i < frames; ++i)
    for (uint16_t c = 0; c < channels; ++c)
      s[static_cast<size_t>(i) * channels + c] = static_cast<int16_t>((i % 2000) * 10 + 100 * c);
  C_WavData d;
  d.SetFormat(rate, 0, channels, 16, 16, TRUE);
  if (!d.SetData(s.data(), static_cast<DWORD>(s.size() * 2))) return false;
  if (eventsEvery > 0)
    for (uint32_t p = 0; p < frames; p += static_cast<uint32_t>(eventsEvery))
      d.GetEventMgr()->AddEventAtSample(1, p, nullptr, 2);
  return d.ExportAs(WAV_TYPE_WAVE, path.c_str()) != 0;
}

// Runs a program from an argument vector (no shell) with its standard output in a file; its exit code,
// or -1 when it could not be started.
inline int RunProgram(const std::vector<std::string>& argv, const std::string& outputFile) {
  FILE* f = std::fopen(outputFile.c_str(), "w");
  if (!f) return -1;
  std::fflush(stdout);
  int saved = dup(1);
  dup2(fileno(f), 1);
  HANDLE process = sys::SpawnProcess(argv);
  dup2(saved, 1);
  close(saved);
  std::fclose(f);
  if (!process) return -1;
  WaitForSingleObject(process, INFINITE);
  DWORD code = 0;
  GetExitCodeProcess(process, &code);
  CloseHandle(process);
  return static_cast<int>(code);
}

// The emulator stand-in, loaded from the program folder.
class Emulator {
 public:
  Emulator() {
    m_module = LoadLibrary(LMT_EMULATOR_MODULE);
    if (!m_module) return;
    auto create = reinterpret_cast<T_CreateEmulatorService>(GetProcAddress(m_module, LMT_EMULATOR_SERVICE_EXPORT));
    void* out = nullptr;
    if (create) create(2, &out);
    m_mgr = static_cast<I_EmulatorMgr*>(out);
  }
  ~Emulator() {
    if (m_mgr) m_mgr->Release();
    if (m_module) FreeLibrary(m_module);
  }
  Emulator(const Emulator&) = delete;
  Emulator& operator=(const Emulator&) = delete;
  I_EmulatorMgr* Manager() { return m_mgr; }
  I_PinPropertySetting* Setting() { return m_mgr ? m_mgr->GetPropertySetting() : nullptr; }
  I_PinSettingAccessor* Accessor() { return QueryPinSettingAccessor(Setting()); }

 private:
  HMODULE m_module = nullptr;
  I_EmulatorMgr* m_mgr = nullptr;
};

}  // namespace doctest
