// Test support of the pin-model and template tests.
#include "wizard/model/tests/pin_fixture_helpers.h"

#include <cstdio>

#include "platform/fs/fs.h"

// Builds the project a test loads its pin model from, and reads and writes whole files for those
// tests.
TestProject::TestProject(const PinCounts& c) { SetCounts(c); }

void TestProject::SetCounts(const PinCounts& c) {
  C_KestrulInfoMgr& k = info();
  k.SetKeyMatrixInputPinNum(c.inputs);
  k.SetKeyMatrixOutputPinNum(c.outputs);
  k.SetModePinNum(c.modes);
  k.SetDirectTriggerNum(c.triggers);
  k.SetOutputPinNum(c.outputPins);
  k.SetADCPinNum(c.adcs);
  k.SetVolumeMeterPinNum(static_cast<unsigned>(c.meters));
}

void TestProject::UseExtStorage(int kind, int enabled, int pinReference) {
  ext.values[kExtStorageKind] = kind;
  ext.values[kExtStorageEnabled] = enabled;
  ext.values[kExtStoragePin] = pinReference;
  // The agent answers from ext, so the values are stored first and can still be changed later.
  mgr.SetExtendInfoAgent(&agent);
}

std::string ReadAll(const std::string& path) {
  std::string out;
  pfs::ReadFileBytes(path, out);
  return out;
}

void WriteAll(const std::string& path, const std::string& bytes) {
  // Binary mode keeps the line ends as the test wrote them, \r\n or plain \n.
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return;
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}
