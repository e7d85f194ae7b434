// Loading the fixture modules by name and path, export lookup, search order and module paths.
#include "platform/module/module.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Loads fixture modules through Windows-style calls and checks the handles, exports, paths and
// error codes that come back. Tests that load a module also free it, so its reference count is
// back at zero before a later test loads the same file. Error codes are read straight after the
// failing call, because another call may replace them. The destructor test gathers text in g_said
// inside this process, while the process-end test starts ModuleEndHelper and reads its output from
// a file.
typedef int (*GetFormatFn)(int, int);
typedef HMODULE (*SelfFn)();
typedef HMODULE (*LoadFn)(const char*);

// The folder comes from a build macro and may hold links or relative parts, so tests comparing it
// with a reported folder pass it through fs::canonical first.
std::string BinDir() { return TOOLSET_BIN_DIR; }

// Call this right after the failure being described: the missing-module test expects the text to
// hold the file name, which the numeric code alone can't carry.
std::string MessageOf(DWORD code) {
  char buf[512];
  FormatMessage(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, code, 0, buf, sizeof buf, nullptr);
  return buf;
}

class TempFolder : public testsupport::TempFolder {
 public:
  TempFolder() : testsupport::TempFolder("moduletest") {}
  const std::string& path() const { return Path(); }
};

TEST(LoadLibrary, ModuleWithTheExportIsLoadedByNameAndCalled) {
  // A null handle ends the test here, since the lines below call through it; the message is built
  // only when the assertion fails.
  HMODULE h = LoadLibrary("FixtureWithExport.dll");
  ASSERT_NE(h, nullptr) << MessageOf(GetLastError());
  auto fn = reinterpret_cast<GetFormatFn>(GetProcAddress(h, "GetFormat"));
  ASSERT_NE(fn, nullptr);
  EXPECT_EQ(fn(3, 4), 304);
  // The module sees itself under the handle the loader gave.
  auto self = reinterpret_cast<SelfFn>(GetProcAddress(h, "FixtureSelf"));
  ASSERT_NE(self, nullptr);
  EXPECT_EQ(self(), h);
  EXPECT_EQ(sys::ModuleFolder(h), fs::canonical(BinDir()).string());
  EXPECT_TRUE(FreeLibrary(h));
}

TEST(LoadLibrary, DecoratedNamesFindThePlainExport) {
  HMODULE h = LoadLibraryEx("FixtureWithExport.dll", nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  ASSERT_NE(h, nullptr);
  FARPROC plain = GetProcAddress(h, "GetFormat");
  ASSERT_NE(plain, nullptr);
  // The decoration is an underscore, the name, then @ and the argument bytes: two 4-byte ints give
  // @8. Both spellings must reach the same address as the plain name.
  EXPECT_EQ(GetProcAddress(h, "_GetFormat@8"), plain);
  EXPECT_EQ(GetProcAddress(h, "GetFormat@8"), plain);
  // The x after @ is not a number, so the name is not treated as decorated and is looked up as it
  // stands.
  EXPECT_EQ(GetProcAddress(h, "_GetFormat@x"), nullptr);
  EXPECT_TRUE(FreeLibrary(h));
}

TEST(LoadLibrary, ModuleWithoutTheExportFailsClearly) {
  HMODULE h = LoadLibrary("FixtureWithoutExport.dll");
  ASSERT_NE(h, nullptr);
  // Clears the error first, so that the code read below must come from this lookup.
  SetLastError(0);
  EXPECT_EQ(GetProcAddress(h, "GetFormat"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PROC_NOT_FOUND));
  EXPECT_EQ(MessageOf(GetLastError()), "The specified procedure could not be found.\r\n");
  // The C library's functions are not exports of the module.
  EXPECT_EQ(GetProcAddress(h, "malloc"), nullptr);
  // Shows that the module's exports can be found at all, so the null results above come from the
  // names asked for.
  EXPECT_NE(GetProcAddress(h, "Unrelated"), nullptr);
  EXPECT_EQ(GetProcAddress(h, nullptr), nullptr);
  EXPECT_TRUE(FreeLibrary(h));
}

TEST(LoadLibrary, NameIsMatchedWithoutRegardToCase) {
  HMODULE h = LoadLibrary("fixturewithexport.DLL");
  ASSERT_NE(h, nullptr);
  // GetModuleHandle adds no reference, so the single FreeLibrary below balances the single load.
  EXPECT_EQ(GetModuleHandle("FIXTUREWITHEXPORT.dll"), h);
  EXPECT_TRUE(FreeLibrary(h));
}

TEST(LoadLibrary, MissingModuleFailsWithItsErrorText) {
  SetLastError(0);
  EXPECT_EQ(LoadLibrary("NoSuchModule.dll"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
  std::string text = MessageOf(GetLastError());
  // rfind with position 0 tests for a prefix: it gives 0 only when the text starts with that
  // sentence.
  EXPECT_EQ(text.rfind("The specified module could not be found.", 0), 0u) << text;
  // The .dll name was mapped before the search, so the text names the .so file.
  EXPECT_NE(text.find("NoSuchModule.so"), std::string::npos) << text;
  EXPECT_EQ(LoadLibrary(nullptr), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(LoadLibrary(""), nullptr);
}

TEST(LoadLibrary, FileThatIsNoModuleGivesBadFormatWithTheLoaderText) {
  TempFolder dir;
  // The temporary stream closes at the end of this statement, so the text is on disk before the
  // load tries to read it.
  std::ofstream(dir.path() + "/Broken.so") << "not an object file";
  EXPECT_EQ(LoadLibrary((dir.path() + "/Broken.dll").c_str()), nullptr);
  // The file exists but can't be loaded, which must be told apart from ERROR_MOD_NOT_FOUND.
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_BAD_EXE_FORMAT));
  EXPECT_FALSE(sys::LastErrorDetail().empty());
}

TEST(LoadLibrary, PathWithFolderIsTakenAsIsWithEitherSeparator) {
  std::string path = BinDir() + "\\FixtureWithExport.dll";
  HMODULE h = LoadLibrary(path.c_str());
  ASSERT_NE(h, nullptr) << MessageOf(GetLastError());
  EXPECT_NE(GetProcAddress(h, "GetFormat"), nullptr);
  EXPECT_TRUE(FreeLibrary(h));
  TempFolder empty;
  // BinDir holds a module of this name, but a name with a folder must not fall back to the
  // program's search.
  EXPECT_EQ(LoadLibrary((empty.path() + "/FixtureWithExport.dll").c_str()), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
}

TEST(LoadLibrary, FolderOfTheLoadingModuleIsSearchedBeforeTheProgramFolder) {
  TempFolder dir;
  // Copying under new names gives files that exist only in the temporary folder, so a successful
  // load of Sibling proves which folder was searched.
  fs::copy_file(BinDir() + "/FixtureWithExport.so", dir.path() + "/PlugIn.so");
  fs::copy_file(BinDir() + "/FixtureWithoutExport.so", dir.path() + "/Sibling.so");
  // The program's own search does not see the plug-in folder.
  EXPECT_EQ(LoadLibrary("Sibling.dll"), nullptr);
  HMODULE plugin = LoadLibrary((dir.path() + "/PlugIn.dll").c_str());
  ASSERT_NE(plugin, nullptr) << MessageOf(GetLastError());
  auto load = reinterpret_cast<LoadFn>(GetProcAddress(plugin, "FixtureLoad"));
  ASSERT_NE(load, nullptr);
  // The load call is made from code inside the plug-in, which makes the plug-in the loading
  // module.
  HMODULE sibling = load("Sibling.dll");
  ASSERT_NE(sibling, nullptr);
  EXPECT_EQ(sys::ModuleFileName(sibling), fs::canonical(dir.path() + "/Sibling.so").string());
  // Then the program folder.
  HMODULE fromProgram = load("FixtureWithoutExport.dll");
  ASSERT_NE(fromProgram, nullptr);
  EXPECT_EQ(sys::ModuleFolder(fromProgram), fs::canonical(BinDir()).string());
  EXPECT_TRUE(FreeLibrary(fromProgram));
  EXPECT_TRUE(FreeLibrary(sibling));
  // The plug-in goes last because load points into its code.
  EXPECT_TRUE(FreeLibrary(plugin));
}

TEST(ModuleHandles, ProgramAndLoadedModules) {
  HMODULE program = GetModuleHandle(nullptr);
  ASSERT_NE(program, nullptr);
  // A static variable lies in the program's own image, so its address can be traced to the
  // program's module; a stack address could not.
  static int local = 0;
  EXPECT_EQ(sys::ModuleFromAddress(&local), program);
  EXPECT_EQ(sys::CurrentModule(), program);
  EXPECT_EQ(sys::ModuleFileName(nullptr), fs::canonical("/proc/self/exe").string());
  EXPECT_EQ(sys::ProgramFolder(), fs::canonical(BinDir()).string());
  EXPECT_EQ(GetModuleHandle("NotLoaded.dll"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
  // A null handle is refused here, although GetModuleFileName and ModuleFileName take null as the
  // program.
  EXPECT_EQ(GetProcAddress(nullptr, "printf"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  int notAModule = 0;
  EXPECT_FALSE(FreeLibrary(reinterpret_cast<HMODULE>(&notAModule)));
  EXPECT_TRUE(FreeLibrary(program));  // the program stays
}

TEST(ModuleHandles, FileNameBufferRules) {
  std::string path = sys::ProgramPath();
  std::string buf(path.size() + 1, 'x');
  EXPECT_EQ(GetModuleFileName(nullptr, buf.data(), static_cast<DWORD>(path.size() + 1)), path.size());
  EXPECT_EQ(std::string(buf.c_str()), path);
  SetLastError(0);
  // One byte short: a path of 10 characters with a buffer of 10 returns 10, stores 9 characters
  // and the terminator, and sets the error.
  DWORD n = GetModuleFileName(nullptr, buf.data(), static_cast<DWORD>(path.size()));
  EXPECT_EQ(n, path.size());
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  EXPECT_EQ(std::string(buf.c_str()), path.substr(0, path.size() - 1));
  int notAModule = 0;
  EXPECT_EQ(GetModuleFileName(reinterpret_cast<HMODULE>(&notAModule), buf.data(), 10), 0u);
}

TEST(ModuleHandles, ModuleIsGoneAfterItsLastFree) {
  // Two loads give one handle with two references: the first free leaves the module findable, the
  // second removes it.
  HMODULE a = LoadLibrary("FixtureWithoutExport.dll");
  HMODULE b = LoadLibrary("FixtureWithoutExport.dll");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a, b);
  EXPECT_TRUE(FreeLibrary(a));
  EXPECT_EQ(GetModuleHandle("FixtureWithoutExport.dll"), b);
  EXPECT_TRUE(FreeLibrary(b));
  EXPECT_EQ(GetModuleHandle("FixtureWithoutExport.dll"), nullptr);
}

// Global because the callback is a plain function pointer with no context argument; each pass of
// the loop below clears it.
std::vector<std::string> g_said;
void Note(const char* text) { g_said.push_back(text); }

// A module freed while running frees another from its static destructor: that free waits until the
// first module is unloaded, and a reference the caller holds keeps the other one loaded.
TEST(ModuleHandles, FreeFromADestructorWaitsForTheUnloadAndHonoursReferences) {
  typedef int (*HoldFn)(void (*)(const char*));
  for (bool callerHoldsTheOther : {false, true}) {
    SCOPED_TRACE(callerHoldsTheOther ? "the caller holds the other" : "only the holder holds the other");
    g_said.clear();
    HMODULE holder = LoadLibrary("FixtureFreesAnother.dll");
    ASSERT_NE(holder, nullptr) << MessageOf(GetLastError());
    auto hold = reinterpret_cast<HoldFn>(GetProcAddress(holder, "FixtureHoldAnother"));
    ASSERT_NE(hold, nullptr);
    ASSERT_EQ(hold(Note), 1);
    HMODULE other = GetModuleHandle("FixtureFreedByAnother.dll");
    ASSERT_NE(other, nullptr);
    if (callerHoldsTheOther) {
      // Takes a second reference, so the free made by the holder's destructor must not unload the
      // other module.
      ASSERT_EQ(LoadLibrary("FixtureFreedByAnother.dll"), other);
    }
    EXPECT_TRUE(FreeLibrary(holder));
    EXPECT_EQ(GetModuleHandle("FixtureFreesAnother.dll"), nullptr);
    // The holder finishes its own destructor before the freed module's text may appear, which
    // shows that the nested free was put off.
    std::vector<std::string> expected = {"holder ends", "holder freed the other", "holder ended"};
    if (callerHoldsTheOther) {
      EXPECT_EQ(g_said, expected);
      ASSERT_EQ(GetModuleHandle("FixtureFreedByAnother.dll"), other);
      auto alive = reinterpret_cast<int (*)()>(GetProcAddress(other, "FixtureAlive"));
      ASSERT_NE(alive, nullptr);
      EXPECT_EQ(alive(), 1);
      EXPECT_TRUE(FreeLibrary(other));
    }
    // Without the caller's reference this text came during FreeLibrary(holder); with it, during
    // the FreeLibrary(other) just above.
    expected.push_back("freed module ends");
    EXPECT_EQ(g_said, expected);
    EXPECT_EQ(GetModuleHandle("FixtureFreedByAnother.dll"), nullptr);
  }
}

// At the end of a process a module's static destructor frees another while the loader still holds
// the first one (freed by the program, kept mapped for the main thread's text): the process ends
// well and every destructor runs.
TEST(ModuleHandles, FreesFromDestructorsAtTheProcessEndUnmapNothing) {
  TempFolder folder;
  const std::string log = folder.path() + "/said.txt";
  // Needs a process of its own, because the behaviour under test happens at exit. The helper
  // returns 2, 3 or 4 when its setup fails, so 0 means main got through.
  ASSERT_EQ(testsupport::RunProgramToFiles({BinDir() + "/ModuleEndHelper"}, log), 0) << "ended by a signal or failed";
  const std::string said = testsupport::ReadFile(log);
  // Here the freed module ends before the holder, unlike the test above: the exit runs the
  // destructors, and the holder's later free finds nothing left to run.
  EXPECT_EQ(said, "main ends\nfreed module ends\nholder ends\nholder freed the other\nholder ended\n");
}

TEST(Names, MappingRules) {
  struct Row {
    const char* in;
    const char* mapped;
  } rows[] = {{"Partlore.dll", "Partlore.so"},     {"Quorvel.Dll", "Quorvel.so"},
              {"Glimmet.exe", "Glimmet"},          {"dir\\Sub\\X.DLL", "dir/Sub/X.so"},
              {"plain", "plain"},                  {"lib.so", "lib.so"}};
  // The .dll ending is matched in either case and becomes .so, .exe is dropped, backslashes turn
  // into slashes, and the case of the rest is kept.
  for (const auto& r : rows) EXPECT_EQ(sys::MapModuleName(r.in), r.mapped) << r.in;
  // A name is stripped only when digits follow the last @ and a name stands before it; so
  // _NoSuffix keeps its underscore and @8 stays whole.
  struct Export {
    const char* in;
    const char* plain;
  } exports[] = {{"_GetFormat@8", "GetFormat"}, {"GetFormat@8", "GetFormat"}, {"@Fast@4", "Fast"},
                 {"_NoSuffix", "_NoSuffix"},    {"Name@", "Name@"},           {"Name@x1", "Name@x1"},
                 {"@8", "@8"}};
  for (const auto& e : exports) EXPECT_EQ(sys::PlainExportName(e.in), e.plain) << e.in;
}

TEST(Names, FindInFolderPrefersTheExactSpelling) {
  TempFolder dir;
  std::ofstream(dir.path() + "/Mixed.so") << "x";
  EXPECT_EQ(sys::FindInFolder(dir.path(), "Mixed.so"), dir.path() + "/Mixed.so");
  // The result carries the spelling found on disk, not the one asked for, so it can be opened on a
  // case-sensitive file system.
  EXPECT_EQ(sys::FindInFolder(dir.path(), "MIXED.SO"), dir.path() + "/Mixed.so");
  EXPECT_EQ(sys::FindInFolder(dir.path(), "other.so"), "");
  EXPECT_EQ(sys::FindInFolder(dir.path() + "/missing", "Mixed.so"), "");
}

}  // namespace
