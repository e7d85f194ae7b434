// The editor program run inside a test.
#include "lumetra/app/tests/editor_fixture.h"

#include <cstdlib>

#include "platform/fs/fs.h"

namespace lmttest {

// Gives each test a private temporary folder and runs the editor inside the test's own process.
// SetUp points the registry variable into that folder before a program object exists, Start builds
// the app and keeps pointers to its frame and document, and TearDown closes a program that is
// still open before it unsets the variable and removes the folder.
void EditorFixture::SetUp() {
  ASSERT_TRUE(pfs::MakePrivateTempFolder("lumetra", m_dir));
  setenv("SARVEK_REGISTRY_FILE", (m_dir + "/registry.ini").c_str(), 1);
}

void EditorFixture::TearDown() {
  if (m_app) Finish();
  unsetenv("SARVEK_REGISTRY_FILE");
  if (!m_dir.empty()) pfs::RemoveTree(m_dir);
}

void EditorFixture::Start(std::vector<std::string> args) {
  args.insert(args.begin(), "Lumetra");
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  m_app = std::make_unique<CLumetraApp>();
  m_app->SetCommandLine(static_cast<int>(argv.size()), argv.data());
  ASSERT_TRUE(m_app->InitInstance());
  m_frame = dynamic_cast<CMainFrame*>(m_app->m_pMainWnd);
  ASSERT_NE(m_frame, nullptr);
  m_doc = dynamic_cast<CLumetraDoc*>(m_frame->GetActiveDocument());
  ASSERT_NE(m_doc, nullptr);
}

void EditorFixture::Finish() {
  // The save question is asked only while the window is still there.
  if (m_app->m_pMainWnd) {
    if (m_doc && m_doc->IsChanged()) {
      // Both answers are queued before WM_CLOSE is posted, because the message is handled, and its
      // boxes come up, inside Run.
      uihost::answer_message_box(IDNO);
      uihost::answer_message_box(IDYES);
    }
    m_app->m_pMainWnd->PostMessage(WM_CLOSE);
    m_app->Run();
  }
  m_app.reset();
  m_frame = nullptr;
  m_doc = nullptr;
}

std::string EditorFixture::CopySample(const std::string& name) {
  const std::string to = m_dir + "/" + name;
  EXPECT_TRUE(::CopyFile((std::string(TOOLSET_SOURCE_DIR) + "/samples/" + name).c_str(), to.c_str(), FALSE)) << name;
  return to;
}

}  // namespace lmttest
