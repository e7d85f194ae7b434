// A private project folder with a code-generator container over the shell stand-in's code node.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "outside/svide/host_build_project.h"
#include "platform/fs/fs.h"
#include "platform/sys/clock.h"
#include "wizard/model/app_wizard_720.h"
#include "wizard/model/input_action_720.h"
#include "wizard/model/output_state_720.h"

// Gives each test a private temporary folder and a wizard whose project folder and host point at
// test data, so the generators write real files that the tests read back. SetUp installs the
// counting tick source before a test can create a state, since state ids come from it. TearDown
// releases the wizard, then drops the tick source, whose lambda captures this fixture, and removes
// the folder last.
class CodeGenFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pfs::MakePrivateTempFolder("codegen", m_dir));
    // State ids are tick counts: a fixed clock makes them known.
    sys::SetTickSource([this] { return static_cast<ULONGLONG>(m_tick++); });
    m_wizard = new C_AppWizard720(nullptr, nullptr);
    m_wizard->SetProjectFolder(m_dir.c_str());
    m_wizard->SetHost(&m_code);
  }
  void TearDown() override {
    m_wizard->Release();
    sys::SetTickSource({});
    pfs::RemoveTree(m_dir);
  }

  std::string Path(const std::string& name) const { return m_dir + "/" + name; }
  void SetProjectFiles(const std::vector<std::string>& files) {
    m_code.files.RemoveAll();
    for (const std::string& f : files) m_code.files.Add(f.c_str());
  }
  C_InputAction720& Input() { return *m_wizard->GetInputAction(); }
  C_OutputState720& Output() { return *m_wizard->GetOutputState(); }
  static std::string Bytes(const std::string& path) {
    std::string b;
    pfs::ReadFileBytes(path, b);
    return b;
  }
  static bool Write(const std::string& path, const std::string& bytes) { return pfs::WriteFileAtomic(path, bytes); }
  // Turns each LF into CR LF. The input must use plain LF, since a CR already there would be
  // doubled.
  static std::string Crlf(const std::string& text) {
    std::string out;
    for (char c : text) out += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return out;
  }

  std::string m_dir;
  unsigned m_tick = 1000;
  C_HostProjectNode m_code{"Code"};
  C_AppWizard720* m_wizard = nullptr;
};
