// The clipboard store: formats by name across processes, open/empty/set/get/close, and exclusivity.
#include "platform/shm/clipboard.h"

#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "platform/process/process.h"
#include "platform/sys/errors.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

class Clipboard : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(dir_.empty());
    store_ = dir_ + "/store";
    setenv("TOOLSET_CLIPBOARD_DIR", store_.c_str(), 1);
  }
  void TearDown() override {
    CloseClipboard();
    unsetenv("TOOLSET_CLIPBOARD_DIR");
  }

  // Runs the helper program to its end; its exit code.
  DWORD Run(const std::string& line) {
    std::string copy = line;
    STARTUPINFO si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    if (!CreateProcess(nullptr, copy.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) return 1000;
    WaitForSingleObject(pi.hProcess, INFINITE);
    DWORD code = 1001;
    GetExitCodeProcess(pi.hProcess, &code);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return code;
  }

  HGLOBAL TextBlock(const char* text) {
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, std::strlen(text) + 1);
    std::strcpy(static_cast<char*>(GlobalLock(h)), text);
    GlobalUnlock(h);
    return h;
  }

  testsupport::TempFolder tmp_{"cliptest"};
  std::string dir_ = tmp_.Path(), store_;
};

TEST_F(Clipboard, StoreFolderIsPrivate) {
  ASSERT_EQ(sys::ClipboardFolder(), store_);
  struct stat st;
  ASSERT_EQ(stat(store_.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  chmod(store_.c_str(), 0755);  // opened to others: refused
  EXPECT_EQ(sys::ClipboardFolder(), "");
  EXPECT_FALSE(OpenClipboard(nullptr));
  EXPECT_EQ(RegisterClipboardFormat("X"), 0u);
  chmod(store_.c_str(), 0700);
}

TEST_F(Clipboard, TextRoundTripInOneProcess) {
  ASSERT_TRUE(OpenClipboard(nullptr));
  ASSERT_TRUE(EmptyClipboard());
  EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT));
  HGLOBAL block = TextBlock("1,2;3");
  EXPECT_EQ(SetClipboardData(CF_TEXT, block), block);
  EXPECT_STREQ(static_cast<const char*>(GlobalLock(block)), "1,2;3");  // still readable until closed
  GlobalUnlock(block);
  EXPECT_TRUE(CloseClipboard());
  EXPECT_EQ(GlobalSize(block), 0u);  // the clipboard freed it
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));  // without opening
  EXPECT_EQ(CountClipboardFormats(), 1);

  ASSERT_TRUE(OpenClipboard(nullptr));
  HANDLE got = GetClipboardData(CF_TEXT);
  ASSERT_NE(got, nullptr);
  EXPECT_STREQ(static_cast<const char*>(GlobalLock(got)), "1,2;3");
  GlobalUnlock(got);
  EXPECT_EQ(GetClipboardData(CF_UNICODETEXT), nullptr);
  EXPECT_TRUE(CloseClipboard());
  std::string text;
  EXPECT_TRUE(sys::GetClipboardText(&text));
  EXPECT_EQ(text, "1,2;3");
  EXPECT_TRUE(sys::SetClipboardText("other"));
  EXPECT_TRUE(sys::GetClipboardText(&text));
  EXPECT_EQ(text, "other");
}

TEST_F(Clipboard, CallsNeedTheClipboardOpen) {
  HGLOBAL block = TextBlock("x");
  EXPECT_FALSE(EmptyClipboard());
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CLIPBOARD_NOT_OPEN));
  EXPECT_EQ(SetClipboardData(CF_TEXT, block), nullptr);
  EXPECT_EQ(GetClipboardData(CF_TEXT), nullptr);
  EXPECT_FALSE(CloseClipboard());
  ASSERT_TRUE(OpenClipboard(nullptr));
  EXPECT_TRUE(OpenClipboard(nullptr));  // again from the same process
  EXPECT_EQ(SetClipboardData(CF_TEXT, nullptr), nullptr);  // no delayed rendering
  EXPECT_EQ(SetClipboardData(0, block), nullptr);
  CloseClipboard();
  GlobalFree(block);  // still ours: every set failed
}

TEST_F(Clipboard, EmptyRemovesEveryFormat) {
  UINT curve = RegisterClipboardFormat("LUMETRATOOL@PALETTE@CLIPBOARD_CURVEDATA");
  ASSERT_TRUE(OpenClipboard(nullptr));
  SetClipboardData(CF_TEXT, TextBlock("t"));
  SetClipboardData(curve, TextBlock("curve"));
  EXPECT_EQ(CountClipboardFormats(), 2);
  EXPECT_TRUE(EmptyClipboard());
  EXPECT_EQ(CountClipboardFormats(), 0);
  EXPECT_FALSE(IsClipboardFormatAvailable(curve));
  CloseClipboard();
}

TEST_F(Clipboard, RegisteredNamesGiveTheSameIdInEveryProcess) {
  UINT id = RegisterClipboardFormat("Sarvek-Equation-{0A1B}");
  EXPECT_GE(id, 0xC000u);
  EXPECT_EQ(RegisterClipboardFormat("sarvek-equation-{0a1b}"), id);  // case-blind
  UINT other = RegisterClipboardFormat("Another");
  EXPECT_NE(other, id);
  ASSERT_EQ(Run("ClipFixture id \"Sarvek-Equation-{0A1B}\" " + dir_ + "/id.txt"), 0u);
  std::ifstream in(dir_ + "/id.txt");
  UINT seen = 0;
  in >> seen;
  EXPECT_EQ(seen, id);
  char name[64];
  EXPECT_EQ(GetClipboardFormatName(id, name, sizeof name), 22);
  EXPECT_STREQ(name, "Sarvek-Equation-{0A1B}");
  EXPECT_EQ(GetClipboardFormatName(id, name, 7), 6);
  EXPECT_STREQ(name, "Sarvek");
  EXPECT_EQ(GetClipboardFormatName(0xFFFE, name, sizeof name), 0);
  EXPECT_EQ(RegisterClipboardFormat(""), 0u);
  EXPECT_EQ(RegisterClipboardFormat(nullptr), 0u);
}

TEST_F(Clipboard, DataSetByAnotherProcessIsReadHere) {
  ASSERT_EQ(Run("ClipFixture set \"Sarvek-Equation-{42}\" \"a = b + 1\""), 0u);
  UINT id = RegisterClipboardFormat("Sarvek-Equation-{42}");
  EXPECT_TRUE(IsClipboardFormatAvailable(id));
  ASSERT_TRUE(OpenClipboard(nullptr));
  HANDLE got = GetClipboardData(id);
  ASSERT_NE(got, nullptr);
  EXPECT_EQ(GlobalSize(got), 9u);
  EXPECT_EQ(std::string(static_cast<const char*>(GlobalLock(got)), 9), "a = b + 1");
  GlobalUnlock(got);
  CloseClipboard();

  // Text written without a terminator by the other process still reads as a C string.
  ASSERT_EQ(Run("ClipFixture set CF_TEXT \"no end\""), 0u);
  ASSERT_TRUE(OpenClipboard(nullptr));
  got = GetClipboardData(CF_TEXT);
  ASSERT_NE(got, nullptr);
  EXPECT_EQ(GlobalSize(got), 7u);
  EXPECT_STREQ(static_cast<const char*>(GlobalLock(got)), "no end");
  GlobalUnlock(got);
  EXPECT_FALSE(IsClipboardFormatAvailable(id));  // the other process emptied it first
  CloseClipboard();
}

TEST_F(Clipboard, OnlyOneProcessHasItOpen) {
  std::string ready = dir_ + "/ready";
  std::string line = "ClipFixture hold " + ready;
  STARTUPINFO si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  ASSERT_TRUE(CreateProcess(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));
  for (int i = 0; i < 5000 && !fs::exists(ready); ++i) usleep(1000);
  ASSERT_TRUE(fs::exists(ready));
  EXPECT_FALSE(OpenClipboard(nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  EXPECT_NE(RegisterClipboardFormat("StillWorks"), 0u);  // the name table does not wait for the opener
  TerminateProcess(pi.hProcess, 1);
  WaitForSingleObject(pi.hProcess, INFINITE);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  EXPECT_TRUE(OpenClipboard(nullptr));
  CloseClipboard();
}

}  // namespace

namespace {

// A desktop clipboard in memory: what this process offered and what other programs put there.
struct Desktop {
  std::vector<std::string> offers;
  std::string text;
  void Install() {
    sys::SetClipboardDesktop({[this](const std::string& t) {
                                offers.push_back(t);
                                text = t;
                              },
                              [this](std::string* out) {
                                *out = text;
                                return !text.empty();
                              }});
  }
  ~Desktop() { sys::SetClipboardDesktop({}); }
};

std::string StoreText() {
  std::string text;
  return sys::GetClipboardText(&text) ? text : "<none>";
}

TEST_F(Clipboard, TextCopiedHereIsOfferedToTheDesktopWhenTheClipboardCloses) {
  Desktop desktop;
  desktop.Install();
  const UINT own = RegisterClipboardFormat("Sarvek desktop test");
  ASSERT_TRUE(OpenClipboard(nullptr));
  ASSERT_TRUE(EmptyClipboard());
  ASSERT_NE(SetClipboardData(CF_TEXT, TextBlock("K720 voice")), nullptr);
  ASSERT_NE(SetClipboardData(own, TextBlock("curves")), nullptr);
  EXPECT_TRUE(desktop.offers.empty()) << "offered before the copy was complete";
  ASSERT_TRUE(CloseClipboard());
  EXPECT_EQ(desktop.offers, std::vector<std::string>{"K720 voice"});
  // Opening again does not take our own text back over the formats copied with it.
  EXPECT_EQ(StoreText(), "K720 voice");
  EXPECT_TRUE(IsClipboardFormatAvailable(own));
  // A copy without text offers nothing.
  ASSERT_TRUE(OpenClipboard(nullptr));
  ASSERT_TRUE(EmptyClipboard());
  ASSERT_NE(SetClipboardData(own, TextBlock("more curves")), nullptr);
  ASSERT_TRUE(CloseClipboard());
  EXPECT_EQ(desktop.offers.size(), 1u);
}

TEST_F(Clipboard, TextAnotherProgramPutOnTheDesktopReplacesTheStoreOnce) {
  Desktop desktop;
  desktop.Install();
  const UINT own = RegisterClipboardFormat("Sarvek desktop test");
  ASSERT_TRUE(OpenClipboard(nullptr));
  ASSERT_TRUE(EmptyClipboard());
  ASSERT_NE(SetClipboardData(own, TextBlock("curves")), nullptr);
  ASSERT_TRUE(CloseClipboard());
  // Another program copies text: the next open takes it as the only content.
  desktop.text = "from a browser";
  EXPECT_EQ(StoreText(), "from a browser");
  EXPECT_FALSE(IsClipboardFormatAvailable(own));
  // Our own copy after it wins, and the same desktop text is not taken again.
  ASSERT_TRUE(OpenClipboard(nullptr));
  ASSERT_TRUE(EmptyClipboard());
  ASSERT_NE(SetClipboardData(own, TextBlock("newer curves")), nullptr);
  ASSERT_TRUE(CloseClipboard());
  ASSERT_TRUE(OpenClipboard(nullptr));
  HANDLE got = GetClipboardData(own);
  ASSERT_NE(got, nullptr);
  EXPECT_STREQ(static_cast<const char*>(GlobalLock(got)), "newer curves");
  GlobalUnlock(got);
  ASSERT_TRUE(CloseClipboard());
  // An empty desktop clipboard takes nothing away.
  desktop.text.clear();
  EXPECT_EQ(StoreText(), "<none>");
  EXPECT_TRUE(IsClipboardFormatAvailable(own));
}

// What one process saw of the desktop, the others of the store know: a second process (its own
// desktop view, the same store) does not take the first one's offered text over newer data.
TEST_F(Clipboard, TheDesktopTextSeenIsSharedThroughTheStore) {
  const UINT own = RegisterClipboardFormat("Sarvek desktop test");
  {
    Desktop first;
    first.Install();
    ASSERT_TRUE(sys::SetClipboardText("shared words"));
    EXPECT_EQ(first.offers.size(), 1u);
  }
  // The store is then given own data by a process without a desktop.
  ASSERT_TRUE(OpenClipboard(nullptr));
  ASSERT_TRUE(EmptyClipboard());
  ASSERT_NE(SetClipboardData(own, TextBlock("curves")), nullptr);
  ASSERT_TRUE(CloseClipboard());
  Desktop second;
  second.text = "shared words";
  second.Install();
  ASSERT_TRUE(OpenClipboard(nullptr));
  EXPECT_NE(GetClipboardData(own), nullptr) << "the seen desktop text was taken again";
  ASSERT_TRUE(CloseClipboard());
}

}  // namespace
