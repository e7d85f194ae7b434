// Helpers of the editor's tests: running the stand-in programs of the program folder, MIDI fixtures, logs.
#pragma once

#include <cstdlib>
#include <string>
#include <vector>

#include "outside/bravik/smf_file.h"
#include "platform/fs/fs.h"
#include "platform/process/process.h"

namespace lmttest {

inline std::string BinDir() { return TOOLSET_BIN_DIR; }

// Runs a program of the program folder to its end; its exit code, or -1 when it could not start.
inline int RunProgram(const std::string& name, const std::vector<std::string>& args) {
  std::vector<std::string> argv{pfs::JoinPath(BinDir(), name)};
  argv.insert(argv.end(), args.begin(), args.end());
  HANDLE h = sys::SpawnProcess(argv);
  if (!h) return -1;
  WaitForSingleObject(h, INFINITE);
  DWORD code = 0;
  GetExitCodeProcess(h, &code);
  CloseHandle(h);
  return static_cast<int>(code);
}

inline std::string ReadText(const std::string& path) {
  std::string s;
  pfs::ReadFileBytes(path, s);
  return s;
}

// A format-1 MIDI file at 500 ticks per quarter and 120 beats per minute (one tick per millisecond):
// a conductor track, then notes of 200 ms on channel 1, and the given user events.
inline smf::File MakeSong(int notes, const std::vector<smf::UserEvent>& events) {
  smf::File f;
  f.format = 1;
  f.division = 500;
  smf::Track conductor;
  conductor.events.push_back({0, {0xFF, 0x51, 0x07, 0xA1, 0x20}});  // 500000 us per quarter
  f.tracks.push_back(conductor);
  smf::Track melody;
  for (int i = 0; i < notes; ++i) {
    melody.events.push_back({uint32_t(i * 250), {0x90, uint8_t(60 + i), 100}});
    melody.events.push_back({uint32_t(i * 250 + 200), {0x80, uint8_t(60 + i), 0}});
  }
  melody.endTick = uint32_t(notes * 250);
  f.tracks.push_back(melody);
  smf::ReplaceUserEvents(f, events);
  return f;
}

// Sets an environment variable for a test's scope.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::string& value) : m_name(name) { setenv(name, value.c_str(), 1); }
  ~ScopedEnv() { unsetenv(m_name.c_str()); }

 private:
  std::string m_name;
};

}  // namespace lmttest
