// Shared helpers of the resource tests: scratch folders, file ages, outside programs run by argument vector.
#pragma once

#include <string>
#include <vector>

#include "project/prj_stat_res_info.h"
#include "tests/support/temp_folder.h"

namespace res_test {

class TempDir : public testsupport::TempFolder {
 public:
  TempDir() : TempFolder("res_test") {}
  const std::string& path() const { return Path(); }
  std::string file(const std::string& name) const { return Path(name); }
  std::string write(const std::string& name, const std::string& bytes) const { return Write(name, bytes); }
};

// Sets the last-write time to now + offset seconds.
void SetAge(const std::string& path, int offsetSeconds);
// Runs argv[0] (searched on PATH) with the arguments; its standard output goes into *out. Exit code or -1.
int Run(const std::vector<std::string>& argv, std::string* out = nullptr);
bool HavePython();
// The suite's own scripts in resources/tests/testdata/.
std::string Script(const std::string& name);

// A standalone resource record with address ranges (start, end) in bank 0.
struct RecordWithRanges {
  explicit RecordWithRanges(const std::string& path, int kind = 0) : record(path.c_str(), nullptr) {
    record.SetType(kind);
  }
  void Add(const char* name, int start, int end) { record.AddAddrRange(name, 0, start, 0, end); }
  I_PrjStatResUIDInfo* Common() {
    void* p = nullptr;
    record.QueryInfo(kStatInfo, &p);
    return static_cast<I_PrjStatResUIDInfo*>(p);
  }
  C_PrjStatResInfo record;
};

}  // namespace res_test

#include "base/messages.h"
#include "platform/msg/msg.h"

namespace res_test {

// A 16-bit mono PCM WAVE of n samples (a ramp).
std::string Wave(int rate, int samples);

struct Record {
  int kind;
  std::string source;
  int value;
  std::string text;
};

// A window that keeps the output records it is sent.
class RecordWindow {
 public:
  RecordWindow();
  ~RecordWindow();
  RecordWindow(const RecordWindow&) = delete;
  RecordWindow& operator=(const RecordWindow&) = delete;
  bool Has(const std::string& text) const;
  // Texts only, in order.
  std::vector<std::string> Texts() const;
  HWND hwnd = nullptr;
  std::vector<Record> records;
};

// Points the stand-ins' log settings at files of a scratch folder for the life of the object.
class StandinLogs {
 public:
  StandinLogs();
  ~StandinLogs();
  std::string Read(const char* module) const;  // e.g. "CSND722X"
  void Clear();

 private:
  TempDir m_dir;
};

}  // namespace res_test
