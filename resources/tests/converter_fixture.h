// The converter tests' fixture: source and output folders, stand-in logs, a host window, a project.
#pragma once

#include <memory>

#include "melody/tests/support/smf_builder.h"
#include "project/module_stat_info_mgr.h"
#include "resources/res_converter.h"
#include "resources/tests/res_test_support.h"

namespace res_test {

inline std::string Bytes(const std::vector<uint8_t>& v) { return std::string(v.begin(), v.end()); }

// A melody with NRPN events, programs and drum notes (format 1, so not filtered).
inline std::string Melody(int events, std::vector<uint8_t> programs, std::vector<uint8_t> drums) {
  melody_test::TrackBytes t;
  for (int i = 0; i < events; ++i) t.Cc(0, 0, 99, static_cast<uint8_t>(i + 1)).Cc(0, 0, 6, static_cast<uint8_t>(10 + i));
  for (uint8_t p : programs) t.Program(0, 0, p);
  for (uint8_t d : drums) t.On(0, 9, d).Off(10, 9, d);
  t.On(0, 0, 60).Off(96, 0, 60).End();
  melody_test::TrackBytes second;
  second.End();
  return Bytes(melody_test::Smf(1, 96, {t, second}));
}

class ConverterTest : public ::testing::Test {
 protected:
  std::string Out() const { return out.path() + "/"; }
  bool ToBinary(const char* chip, const std::string& res, C_CUString& outPath, int kind, void* extra = nullptr,
                I_ModuleStatInfoMgr* manager = nullptr) {
    std::unique_ptr<C_ResConverter> conv(C_ResConverterMgr::CreateConverter(chip, host.hwnd, manager ? manager : &mgr));
    outPath.Assign(Out().c_str());
    return conv->ConvertToBinary(res.c_str(), outPath, "", kind, extra, nullptr);
  }
  TempDir src, out;
  StandinLogs logs;
  RecordWindow host;
  C_ModuleStatInfoMgr mgr;
};

}  // namespace res_test
