// Test support of the RAM-variable generator.
#include "backend/ramvars/tests/ramvars_test_support.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "platform/fs/fs.h"
#include "tests/support/golden.h"

// Fills a hub of project managers from plain settings and gives the tests helpers for files and
// logs. The constructor hands the address of ext to mgr before Apply writes the settings into
// both. Apply can run again on the same hub to change its project. The log class keeps formatted
// lines in memory for a test to look at, and ExpectGolden compares a produced file with a stored
// one.
TestHub::TestHub(const RamProject& p) {
  mgr.SetExtendInfoAgent(&ext);
  Apply(p);
}

void TestHub::Apply(const RamProject& p) {
  C_KestrulInfoMgr& k = mgr.KestrulInfo();
  k.SetKeyMatrixInputPinNum(p.inputs);
  k.SetKeyMatrixOutputPinNum(p.outputs);
  k.SetDirectTriggerNum(p.triggers);
  k.SetOutputPinNum(p.outputPins);
  k.SetOptionalFunctionFlag(p.flags);
  k.SetSystemClockFrequency(p.clock);
  k.SetSpeakerTypeValue(p.speakerType);
  // Hands the setter one entry named "t", or two empty lists when the value is 0. The lists are
  // locals, so their addresses are valid only during the call of set.
  auto debounce = [](int value, auto set) {
    C_CUStringList names;
    C_CUElementList<unsigned long> values;
    if (value) {
      names.Add("t");
      values.Add(static_cast<unsigned long>(value));
    }
    set(&names, &values);
  };
  debounce(p.triggerDebounce, [&](I_CUStringList* n, ULongList* v) { k.SetDirectTriggerDebounceTimes(n, v); });
  debounce(p.keyDebounce, [&](I_CUStringList* n, ULongList* v) { k.SetKeyMatrixDebounceTimes(n, v); });
  C_SynthLibConfigInfoMgr& s = mgr.SynthLibConfig();
  s.SetEVONums(static_cast<WORD>(p.evoNums));
  s.SetEVOSR(static_cast<WORD>(p.evoSr));
  s.SetMultiMidiNums(p.multiMidi);
  s.SetSpeakerSwitch(p.speakerSwitch);
  // All 24 keys are written, so a second Apply with fewer keys clears the rest: touchKeys 3 gives
  // keys 0 to 2 the value 10 and keys 3 to 23 the value 0.
  for (int key = 0; key < 24; ++key) s.SetTouchKeyThreshold(key, key < p.touchKeys ? 10 : 0, 0);
  ext.SetMiddleCOctave(p.middleC);
  unsigned char bytes[kOptionByteCount] = {p.optionByte0};
  ext.SetOptionBytes(bytes);
  C_LumetraPinMapInfoMgr& light = mgr.PinMap();
  // Channels 0 to 31 are switched off first, or those of an earlier Apply would stay on.
  for (int c = 0; c < 32; ++c) light.SetPinConvert(c, 0);
  for (const RamProject::LightPin& pin : p.lightPins) {
    tagLumetraPinCurveInfo curve{};
    light.SetPinMap(pin.channel, 0, static_cast<BYTE>(pin.pinIndex), static_cast<BYTE>(pin.pwmType), 0, 0, pin.multi,
                    &curve);
    light.SetPinConvert(pin.channel, 1);
  }
}

void C_CapturingLog::Log(const char* format, int level, ...) {
  char text[1024];
  va_list args;
  va_start(args, level);
  // A longer text is cut to 1023 characters plus the closing zero.
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  lines.push_back(std::to_string(level) + ": " + text);
}

void C_CapturingLog::LogAt(const char* format, int level, const char* sourceFile, int sourceLine, ...) {
  char text[1024];
  va_list args;
  va_start(args, sourceLine);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  lines.push_back(std::to_string(level) + ": " + text + "(" + sourceFile + ":" + std::to_string(sourceLine) + ")");
}

std::string ReadFile(const std::string& path) {
  std::string out;
  pfs::ReadFileBytes(path, out);
  return out;
}

void WriteFile(const std::string& path, const std::string& bytes) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return;
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

bool Exists(const std::string& path) { return pfs::IsRegularFile(path); }

void ExpectGolden(const std::string& path, const std::string& golden) {
  // A missing file ends only this function; the calling test fails but runs on.
  ASSERT_TRUE(Exists(path)) << path;
  testsupport::ExpectGoldenText(ReadFile(path), testsupport::SourcePath("backend/ramvars/tests/testdata/" + golden));
}
