// The editor program run inside a test: a private folder with its own registry file, the program started
// on a command line there, and closed at the end with its unsaved changes dropped.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "lumetra/app/lumetra_app.h"
#include "lumetra/app/lumetra_doc.h"
#include "lumetra/app/main_frame.h"
#include "platform/msg/uihost.h"

namespace lmttest {

class EditorFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Starts "Lumetra args..."; a program that comes up without a main frame and a document fails the
  // test (wrap the call in ASSERT_NO_FATAL_FAILURE to stop there).
  void Start(std::vector<std::string> args);
  // Closes the program, answering No to the save question; the test may Start it again.
  void Finish();
  // samples/<name> copied into the folder: its path there.
  std::string CopySample(const std::string& name);
  template <class View>
  View* ActiveView() const {
    return m_frame ? dynamic_cast<View*>(m_frame->GetActiveView()) : nullptr;
  }

  uihost::ScopedScript m_script;
  std::string m_dir;
  std::unique_ptr<CLumetraApp> m_app;
  CMainFrame* m_frame = nullptr;
  CLumetraDoc* m_doc = nullptr;
};

}  // namespace lmttest
