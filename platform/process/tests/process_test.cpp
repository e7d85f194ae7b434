// Starting the helper program from command lines, waits with and without a limit, exit codes.
#include "platform/process/process.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>

#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

// Runs the helper program through the process calls and judges the result by the file it writes:
// working folder, a variable, open descriptors and arguments. Start launches a command line and
// leaves the handles in pi_, a test waits for the end, reads Output and finishes with CloseBoth.
// The wait has to come before Output unless the helper was told to stay alive, in which case the
// tests watch for the file to appear. Two further tests call the program lookup and SpawnProcess
// directly, without this fixture.
class ProcessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(dir_.empty());
    out_ = dir_ + "/out.txt";
  }

  // Starts a command line; the process information is kept for the test.
  bool Start(const std::string& line, LPVOID env = nullptr, const char* folder = nullptr) {
    std::string copy = line;  // the call may write into the line, as the system's does
    STARTUPINFO si{};
    si.cb = sizeof si;
    // Cleared on each start, so a failed one does not leave the handles of an earlier child
    // behind.
    pi_ = PROCESS_INFORMATION{};
    return CreateProcess(nullptr, copy.data(), nullptr, nullptr, FALSE, 0, env, folder, &si, &pi_) != FALSE;
  }

  std::string Output() { return testsupport::ReadFile(out_); }

  // Both closes must succeed, since the two handles are registered separately though they share
  // one process.
  void CloseBoth() {
    EXPECT_TRUE(CloseHandle(pi_.hThread));
    EXPECT_TRUE(CloseHandle(pi_.hProcess));
  }

  // Must stay ahead of dir_, which is initialised from it; members are built in the order of
  // declaration.
  testsupport::TempFolder tmp_{"proctest"};
  std::string dir_ = tmp_.Path(), out_;
  PROCESS_INFORMATION pi_{};
};

TEST_F(ProcessTest, ExeNameRunsTheProgramWithItsArgumentsAndExitCode) {
  // The helper sees the out file as argument 1 and the exit code 7 as argument 2, and echoes only
  // what follows. The last backslash is not before a quote and so stays single.
  ASSERT_TRUE(Start("ProcFixture.exe " + out_ + " 7 plain \"two words\" \"q\\\"uote\" C:\\dir\\")) << GetLastError();
  EXPECT_NE(pi_.dwProcessId, 0u);
  EXPECT_EQ(WaitForSingleObject(pi_.hProcess, INFINITE), static_cast<DWORD>(WAIT_OBJECT_0));
  DWORD code = 0;
  ASSERT_TRUE(GetExitCodeProcess(pi_.hProcess, &code));
  EXPECT_EQ(code, 7u);
  std::string out = Output();
  EXPECT_NE(out.find("arg=plain\narg=two words\narg=q\"uote\narg=C:\\dir\\\n"), std::string::npos) << out;
  CloseBoth();
  EXPECT_FALSE(CloseHandle(pi_.hProcess));  // closed already
}

TEST_F(ProcessTest, WorkingFolderAndEnvironmentBlock) {
  // The literal's own terminator follows the written \0, which makes the double null that ends the
  // block.
  const char block[] = "PROC_FIXTURE_VAR=from block\0OTHER=1\0";
  ASSERT_TRUE(Start("procfixture.EXE " + out_ + " 0", const_cast<char*>(block), dir_.c_str()));
  EXPECT_EQ(WaitForSingleObject(pi_.hProcess, 10000), static_cast<DWORD>(WAIT_OBJECT_0));
  std::string out = Output();
  // The helper reports getcwd, which has symbolic links resolved, so the expected path is made
  // canonical too.
  EXPECT_NE(out.find("cwd=" + fs::canonical(dir_).string() + "\n"), std::string::npos) << out;
  EXPECT_NE(out.find("var=from block\n"), std::string::npos) << out;
  CloseBoth();
}

TEST_F(ProcessTest, OwnEnvironmentAndNoInheritedDescriptors) {
  setenv("PROC_FIXTURE_VAR", "inherited", 1);
  int leaked = open("/dev/null", O_RDONLY);  // not close-on-exec
  ASSERT_GE(leaked, 0);
  ASSERT_TRUE(Start("ProcFixture " + out_ + " 0"));
  EXPECT_EQ(WaitForSingleObject(pi_.hProcess, INFINITE), static_cast<DWORD>(WAIT_OBJECT_0));
  // Closed only after the child has ended, so the descriptor was surely open here during the
  // start.
  close(leaked);
  unsetenv("PROC_FIXTURE_VAR");
  std::string out = Output();
  EXPECT_NE(out.find("var=inherited\n"), std::string::npos) << out;
  // An empty list: the spawn closes descriptors from 3 upwards in the child.
  EXPECT_NE(out.find("fds=\n"), std::string::npos) << out;
  CloseBoth();
}

TEST_F(ProcessTest, WaitWithALimitTimesOutUntilTheProcessIsTerminated) {
  ASSERT_TRUE(Start("ProcFixture " + out_ + " wait"));
  // Let it write its output first, so it is surely running.
  for (int i = 0; i < 2000 && !fs::exists(out_); ++i) usleep(1000);
  EXPECT_EQ(WaitForSingleObject(pi_.hProcess, 5), static_cast<DWORD>(WAIT_TIMEOUT));
  // The thread handle waits on the process itself, and a limit of 0 only asks for the present
  // state.
  EXPECT_EQ(WaitForSingleObject(pi_.hThread, 0), static_cast<DWORD>(WAIT_TIMEOUT));
  DWORD code = 0;
  ASSERT_TRUE(GetExitCodeProcess(pi_.hProcess, &code));
  EXPECT_EQ(code, static_cast<DWORD>(STILL_ACTIVE));
  EXPECT_EQ(GetProcessId(pi_.hProcess), pi_.dwProcessId);
  ASSERT_TRUE(TerminateProcess(pi_.hProcess, 9));
  EXPECT_EQ(WaitForSingleObject(pi_.hProcess, INFINITE), static_cast<DWORD>(WAIT_OBJECT_0));
  ASSERT_TRUE(GetExitCodeProcess(pi_.hProcess, &code));
  // The code handed to TerminateProcess, not 137 for SIGKILL.
  EXPECT_EQ(code, 9u);
  // The wait above has reaped the child, so the call is refused before any signal is sent.
  EXPECT_FALSE(TerminateProcess(pi_.hProcess, 1));  // already ended
  CloseBoth();
}

TEST_F(ProcessTest, ClosingARunningProcessLeavesItRunning) {
  ASSERT_TRUE(Start("ProcFixture " + out_ + " wait"));
  pid_t pid = static_cast<pid_t>(pi_.dwProcessId);
  // The helper renames its finished file into place, so once it exists the helper has got past its
  // setup.
  for (int i = 0; i < 2000 && !fs::exists(out_); ++i) usleep(1000);
  CloseBoth();
  // Signal 0 sends nothing and only tests that the process exists.
  EXPECT_EQ(kill(pid, 0), 0);
  // The helper would otherwise pause for ever; the thread started by the last close reaps it.
  kill(pid, SIGKILL);
}

TEST_F(ProcessTest, FailuresAreReported) {
  SetLastError(0);
  EXPECT_FALSE(Start("NoSuchProgram.exe a b"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  // The program exists here, so only the missing working folder can fail the start.
  EXPECT_FALSE(Start("ProcFixture " + out_ + " 0", nullptr, (dir_ + "/missing").c_str()));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DIRECTORY));
  // Blanks alone give no arguments, hence no program name.
  EXPECT_FALSE(Start("   "));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  DWORD code;
  EXPECT_FALSE(GetExitCodeProcess(nullptr, &code));
  EXPECT_FALSE(TerminateProcess(nullptr, 0));
}

TEST_F(ProcessTest, ApplicationNameWithAFolderPart) {
  std::string program = std::string(TOOLSET_BIN_DIR) + "\\ProcFixture.exe";
  // The first word fills the place of argv[0] and is replaced by the path found, so the out file
  // is still argument 1.
  std::string line = "ignored " + out_ + " 3 x";
  STARTUPINFO si{};
  si.cb = sizeof si;
  ASSERT_TRUE(CreateProcess(program.c_str(), line.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr,
                            &si, &pi_));
  EXPECT_EQ(WaitForSingleObject(pi_.hProcess, INFINITE), static_cast<DWORD>(WAIT_OBJECT_0));
  DWORD code = 0;
  GetExitCodeProcess(pi_.hProcess, &code);
  EXPECT_EQ(code, 3u);
  EXPECT_NE(Output().find("arg=x\n"), std::string::npos);
  CloseBoth();
}

TEST(FindProgram, ProgramFolderThenSearchPath) {
  // Canonical, to compare equal with the paths that the lookup returns.
  std::string bin = fs::canonical(TOOLSET_BIN_DIR).string();
  EXPECT_EQ(sys::FindProgram("ProcFixture.exe"), bin + "/ProcFixture");
  EXPECT_EQ(sys::FindProgram("PROCFIXTURE.EXE"), bin + "/ProcFixture");
  EXPECT_EQ(sys::FindProgram("ProcFixture"), bin + "/ProcFixture");
  EXPECT_EQ(sys::FindProgram(bin + "\\ProcFixture.exe"), bin + "/ProcFixture");
  EXPECT_FALSE(sys::FindProgram("sh").empty());  // along $PATH
  EXPECT_EQ(sys::FindProgram("NoSuchProgram.exe"), "");
  // With a folder part there is no fallback, although the program folder does hold ProcFixture.
  EXPECT_EQ(sys::FindProgram("/no/such/folder/ProcFixture"), "");
}

TEST(SpawnProcess, ArgumentVectorWithAddedEnvironment) {
  testsupport::TempFolder tmp("spawn");
  const std::string dir = tmp.Path();
  sys::SpawnOptions options;
  // replaceEnvironment stays false, so this entry is added to the inherited variables.
  options.environment = {"PROC_FIXTURE_VAR=added"};
  // A vector is passed on without any splitting, so the quotes around q reach the helper as part
  // of the text.
  HANDLE h = sys::SpawnProcess({"ProcFixture", dir + "/o", "0", "a b", "\"q\""}, options);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(WaitForSingleObject(h, INFINITE), static_cast<DWORD>(WAIT_OBJECT_0));
  EXPECT_TRUE(CloseHandle(h));
  const std::string said = testsupport::ReadFile(dir + "/o");
  EXPECT_NE(said.find("var=added\n"), std::string::npos) << said;
  EXPECT_NE(said.find("arg=a b\narg=\"q\"\n"), std::string::npos) << said;
}

}  // namespace
