// The shell program SvIDE started as a user's script starts it (an argument vector, no shell): usage,
// project creation through the project wrapper, builds of the sample project and of a code-only
// project made from its sources, a broken source line, the option dialog and the resource window.
#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/fs/fs.h"
#include "platform/gdi/surface.h"
#include "tests/support/golden.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_folder.h"

namespace {

using testsupport::ReadFile;

const std::string kBin = TOOLSET_BIN_DIR;

// The project text with the lines "keys" at the head of its section "[KestrulInfo]" (the sample
// carries one already: a second section of that name would not be read).
// The keys given replace the section's keys of the same names (the sample sets some already).
std::string WithIOSettings(std::string project, const std::string& keys) {
  const std::string head = "[KestrulInfo]\n";
  std::istringstream given(keys);
  for (std::string line; std::getline(given, line);) {
    const std::string name = line.substr(0, line.find(" ="));
    for (size_t at = project.find("\n" + name + " ="); at != std::string::npos; at = project.find("\n" + name + " ="))
      project.erase(at + 1, project.find('\n', at + 1) - at);
  }
  const size_t at = project.find(head);
  if (at == std::string::npos) return project + head + keys;
  return project.insert(at + head.size(), keys);
}

struct Outcome : testsupport::ProgramRun {
  std::vector<std::string> Lines() const {
    std::vector<std::string> lines;
    std::istringstream in(out);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
  }
  // The last output record: the build's summary line (the memory use follows it).
  std::string LastRecord() const {
    std::string last;
    for (const std::string& l : Lines())
      if (l.rfind("Memory: ", 0) != 0) last = l;
    return last;
  }
  bool Has(const std::string& line) const {
    for (const std::string& l : Lines())
      if (l == line) return true;
    return false;
  }
};

class SvIDEProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pfs::MakePrivateTempFolder("svide_", dir));
    dir += "/";
  }
  void TearDown() override { pfs::RemoveTree(dir); }

  Outcome Start(const std::string& program, const std::vector<std::string>& args) {
    std::vector<std::string> argv{program};
    argv.insert(argv.end(), args.begin(), args.end());
    Outcome r;
    static_cast<testsupport::ProgramRun&>(r) = testsupport::RunProgramApart(argv);
    return r;
  }
  Outcome SvIDE(const std::vector<std::string>& args) { return Start(kBin + "/SvIDE", args); }

  // The bundled sample project, written afresh by its generator.
  std::string Sample() {
    Outcome made = Start(kBin + "/svide_make_sample", {dir + "sample"});
    EXPECT_EQ(made.status, 0) << made.err;
    return dir + "sample/";
  }

  // The sample's sources without the resource folder: a project the stand-in tools build to the end.
  std::string CodeOnly(const std::string& script) {
    std::string folder = Sample();
    std::string project =
        "[Settings]\nOutputName = Sample\nBodyName = K720A050\nProjectType = 2\n\n"
        "[Folder1]\nName = Source Files\nKind = 1\nCompile = 1\nFiles = main.ksf,sound.asm\nExtensions = .ksf,.asm\n";
    EXPECT_TRUE(pfs::WriteTextFileAtomic(folder + "Code.sprj", project));
    EXPECT_TRUE(pfs::WriteTextFileAtomic(folder + "main.ksf", script));
    return folder;
  }

  std::string dir;
};

constexpr const char kScript[] =
    "; no resources: the tools' subset without PLAY\n"
    "INCLUDE \"sample.inc\"\n"
    "Main: DW LOOP_COUNT, .HIGH.Main, .LOW.Main\n"
    "    DW .HIGH.SoundTable, .LOW.SoundTable\n";

TEST_F(SvIDEProgram, UsageAndBadCommands) {
  Outcome help = SvIDE({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out.rfind("Usage: SvIDE <command>", 0), 0u) << help.out;
  EXPECT_TRUE(help.err.empty());
  Outcome none = SvIDE({});
  EXPECT_EQ(none.status, 2);
  EXPECT_TRUE(none.out.empty());
  EXPECT_NE(none.err.find("Usage: SvIDE"), std::string::npos);
  Outcome unknown = SvIDE({"frobnicate"});
  EXPECT_EQ(unknown.status, 2);
  EXPECT_EQ(unknown.err, "SvIDE: unknown command frobnicate (SvIDE --help lists the commands)\n");
  EXPECT_TRUE(unknown.out.empty());
  Outcome version = SvIDE({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out.rfind("SvIDE ", 0), 0u) << version.out;
  // A command's own help, asked either way.
  for (const std::vector<std::string>& asked : {std::vector<std::string>{"help", "build"}, {"build", "--help"}}) {
    Outcome h = SvIDE(asked);
    EXPECT_EQ(h.status, 0) << h.err;
    EXPECT_EQ(h.out.rfind("Usage: SvIDE build <project> [--rebuild]\n", 0), 0u) << h.out;
    EXPECT_TRUE(h.err.empty());
  }
  Outcome noSuch = SvIDE({"help", "frobnicate"});
  EXPECT_EQ(noSuch.status, 2);
  EXPECT_NE(noSuch.err.find("no command frobnicate"), std::string::npos);
  Outcome noChip = SvIDE({"new", dir + "P"});
  EXPECT_EQ(noChip.status, 2);
  EXPECT_NE(noChip.err.find("--chip"), std::string::npos);
  Outcome noProject = SvIDE({"build", dir + "missing.sprj"});
  EXPECT_EQ(noProject.status, 1);
  EXPECT_NE(noProject.err.find("no project file " + dir + "missing.sprj"), std::string::npos) << noProject.err;
}

// The files a project file's folder lists ("Files = a,b" lines of the [FolderN] section so named).
std::set<std::string> FolderFiles(const std::string& text, const std::string& name) {
  std::set<std::string> out;
  std::istringstream in(text);
  std::string line, files;
  bool named = false;
  auto take = [&] {
    if (!named) return;
    std::istringstream list(files);
    for (std::string f; std::getline(list, f, ',');)
      if (!f.empty()) out.insert(f);
  };
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty() && line[0] == '[') {
      take();
      named = false;
      files.clear();
    } else if (line == "Name = " + name) {
      named = true;
    } else if (line.rfind("Files = ", 0) == 0) {
      files += (files.empty() ? "" : ",") + line.substr(8);
    }
  }
  take();
  return out;
}

// The memory figures a build left in a resource file's SIZE line: the used one follows the
// compiler's output, the total is the chip's, and the share follows both.
void ExpectBuildFigures(const std::string& qres, long total) {
  long t = 0, used = 0, other = -1, share = -1;
  const size_t at = qres.find("\nSIZE\t");
  ASSERT_NE(at, std::string::npos) << qres;
  ASSERT_EQ(std::sscanf(qres.c_str() + at + 6, "%ld\t%ld\t%ld\t%ld", &t, &used, &other, &share), 4) << qres;
  EXPECT_EQ(t, total) << qres;
  EXPECT_GT(used, 10000) << qres;
  EXPECT_EQ(other, 0) << qres;
  EXPECT_EQ(share, used * 100 / total) << qres;
}

// The resource file with its SIZE line set to given figures.
std::string WithFigures(const std::string& qres, const std::string& figures) {
  const size_t at = qres.find("\nSIZE\t");
  if (at == std::string::npos) return qres;
  const size_t end = qres.find('\n', at + 1);
  return qres.substr(0, at + 1) + "SIZE\t" + figures + qres.substr(end);
}

// The files of a folder and its sub-folders, relative to it.
std::set<std::string> FilesIn(const std::string& folder, const std::string& relative = "") {
  std::set<std::string> out;
  for (const pfs::FindEntry& e : pfs::ListFolder(folder + relative)) {
    std::string r = relative + e.name;
    if (e.isDirectory)
      for (const std::string& f : FilesIn(folder, r + "/")) out.insert(f);
    else
      out.insert(r);
  }
  return out;
}

// A new user's walk: a starter project, two sounds and a melody added, a build to a packed image
// without errors or the clock warning, an edited include that rebuilds, and a clean back to the
// project as it was made plus the added files.
TEST_F(SvIDEProgram, NewProjectBuildsAtOnceAndCleansBackToItself) {
  Outcome unknown = SvIDE({"new", dir + "Nope", "--chip", "NOPE123"});
  EXPECT_EQ(unknown.status, 2);
  EXPECT_NE(unknown.err.find("new: unknown chip NOPE123; the chip information offers K720A050, K720A100, K720B200, "
                             "Q720H001"),
            std::string::npos)
      << unknown.err;
  EXPECT_FALSE(pfs::FileExists(dir + "Nope"));

  Outcome made = SvIDE({"new", dir + "Fresh", "--chip", "K720A050"});
  ASSERT_EQ(made.status, 0) << made.err;
  EXPECT_EQ(made.out, dir + "Fresh/Fresh.sprj\n");
  const std::string folder = dir + "Fresh/", project = folder + "Fresh.sprj";
  std::string text = ReadFile(project);
  for (const char* line : {"BodyName = K720A050", "ProjectType = 2", "OutputName = Fresh", "OutputFolder = Code_Release\\",
                           "MaskOptionSet = 1",
                           "SysClockFreq = 4096000"})
    EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
  // The settings and folders come in the order a person reads them, as the project manager set them.
  EXPECT_EQ(text.rfind("[Settings]\r\nOutputName = Fresh\r\nOutputFolder = Code_Release\\\r\nBodyName = K720A050\r\n"
                       "ProjectType = 2\r\nMaxErrors = 100\r\nMaxWarnings = 100\r\nMaskOptionSet = 1\r\n\r\n"
                       "[Folder1]\r\nName = Source Files\r\nKind = 1\r\nCompile = 1\r\nFiles = Fresh.ksf\r\n"
                       "Extensions = .ksf,.asm\r\n\r\n[Folder2]\r\nName = Include Files\r\nKind = 2\r\n",
                       0),
            0u)
      << text;
  EXPECT_EQ(FolderFiles(text, "Source Files").count("Fresh.ksf"), 1u) << text;
  EXPECT_EQ(FolderFiles(text, "Include Files").count("Fresh.inc"), 1u) << text;
  EXPECT_EQ(FolderFiles(text, "Resource Files").count("Fresh.qres"), 1u) << text;
  EXPECT_EQ(ReadFile(folder + "Fresh.qres").rfind("SVQRES\t1\n", 0), 0u);
  Outcome again = SvIDE({"new", dir + "Fresh", "--chip", "K720A050"});
  EXPECT_EQ(again.status, 1);
  EXPECT_NE(again.err.find("a project is already there"), std::string::npos);
  const std::set<std::string> asMade = FilesIn(folder);

  const std::string samples = std::string(TOOLSET_SOURCE_DIR) + "/samples/project/";
  for (const char* f : {"hello.wav", "world.wav", "tune.mid"})
    ASSERT_TRUE(pfs::WriteFileAtomic(folder + f, ReadFile(samples + f)));
  ASSERT_TRUE(pfs::WriteFileAtomic(folder + "lights.wio", ReadFile(samples + "voice.wio")));
  Outcome added = SvIDE(
      {"add", project, folder + "hello.wav", folder + "world.wav", folder + "tune.mid", folder + "lights.wio"});
  ASSERT_EQ(added.status, 0) << added.err;
  EXPECT_EQ(added.out, "Fresh.qres: hello.wav\nFresh.qres: world.wav\nFresh.qres: tune.mid\nFresh.qres: lights.wio\n");
  Outcome twice = SvIDE({"add", project, folder + "hello.wav"});
  EXPECT_EQ(twice.status, 1);
  EXPECT_NE(twice.err.find("the resource file already holds hello.wav"), std::string::npos) << twice.err;

  Outcome built = SvIDE({"build", project});
  ASSERT_EQ(built.status, 0) << built.out << built.err;
  EXPECT_EQ(built.LastRecord(), "1 : Fresh.obj - 0 error(s), 0 warning(s)");
  for (const char* step : {"1 : Process hello.wav .....", "1 : Process world.wav .....", "1 : Process tune.mid .....",
                           "1 : Process lights.wio .....", "1 : Packing... OK."})
    EXPECT_TRUE(built.Has(step)) << step << "\n" << built.out;
  EXPECT_EQ(built.out.find("System clock"), std::string::npos) << built.out;
  EXPECT_EQ(built.err.find("System clock"), std::string::npos) << built.err;
  EXPECT_EQ(built.err.find("[dialog]"), std::string::npos) << built.err;
  EXPECT_TRUE(pfs::IsRegularFile(folder + "Code_Release/Fresh.obj"));
  // The resource file keeps the build's memory figures for the resource window's bar.
  ExpectBuildFigures(ReadFile(folder + "Fresh.qres"), 130816);

  Outcome upToDate = SvIDE({"build", project});
  EXPECT_FALSE(upToDate.Has("1 : Assembling Code ...")) << upToDate.out;
  // The include's time moves past the object's: the script that includes it is assembled again.
  struct stat object {};
  ASSERT_EQ(stat((folder + "Code_Release/Fresh.oc").c_str(), &object), 0);
  struct timespec later[2] = {object.st_mtim, object.st_mtim};
  later[0].tv_sec += 1, later[1].tv_sec += 1;
  ASSERT_TRUE(pfs::WriteTextFileAtomic(folder + "Fresh.inc", ReadFile(folder + "Fresh.inc") + "; edited\n"));
  ASSERT_EQ(utimensat(AT_FDCWD, (folder + "Fresh.inc").c_str(), later, 0), 0);
  Outcome edited = SvIDE({"build", project});
  EXPECT_EQ(edited.status, 0) << edited.err;
  EXPECT_TRUE(edited.Has("1 : Assembling Code ...")) << edited.out;
  EXPECT_TRUE(edited.Has("1 : Fresh.ksf - 0 error(s), 0 warning(s)")) << edited.out;
  Outcome rebuilt = SvIDE({"build", project, "--rebuild"});
  EXPECT_TRUE(rebuilt.Has("1 : Assembling Code ...")) << rebuilt.out;

  Outcome clean = SvIDE({"clean", project});
  EXPECT_EQ(clean.status, 0) << clean.err;
  std::set<std::string> expected = asMade;
  for (const char* f : {"hello.wav", "world.wav", "tune.mid", "lights.wio"}) expected.insert(f);
  EXPECT_EQ(FilesIn(folder), expected);
}

// A program project of a chip without a script: no main script is made; an added assembly
// source goes into the source folder, an include into the include folder, and both come out again.
TEST_F(SvIDEProgram, AddAndRemovePutFilesInTheirFolders) {
  ASSERT_EQ(SvIDE({"new", dir + "Prog", "--chip", "K720A050", "--kind", "program"}).status, 0);
  const std::string folder = dir + "Prog/", project = folder + "Prog.sprj";
  EXPECT_FALSE(pfs::FileExists(folder + "Prog.ksf"));
  ASSERT_TRUE(pfs::WriteTextFileAtomic(folder + "start.asm", "INCLUDE \"defs.inc\"\nStart: DW N\n"));
  ASSERT_TRUE(pfs::WriteTextFileAtomic(folder + "defs.inc", "N EQU 1\n"));
  ASSERT_TRUE(pfs::WriteTextFileAtomic(folder + "notes.txt", "x\n"));
  Outcome added = SvIDE({"add", project, folder + "start.asm", folder + "defs.inc"});
  ASSERT_EQ(added.status, 0) << added.err;
  EXPECT_EQ(added.out, "Source Files: start.asm\nInclude Files: defs.inc\n");
  std::string text = ReadFile(project);
  EXPECT_EQ(FolderFiles(text, "Source Files").count("start.asm"), 1u) << text;
  EXPECT_EQ(FolderFiles(text, "Include Files").count("defs.inc"), 1u) << text;
  Outcome refused = SvIDE({"add", project, folder + "notes.txt", folder + "missing.asm"});
  EXPECT_EQ(refused.status, 1);
  EXPECT_NE(refused.err.find("no folder of the project takes .txt files"), std::string::npos) << refused.err;
  EXPECT_NE(refused.err.find("no file " + folder + "missing.asm"), std::string::npos) << refused.err;
  Outcome removed = SvIDE({"remove", project, folder + "defs.inc"});
  ASSERT_EQ(removed.status, 0) << removed.err;
  EXPECT_EQ(removed.out, "Include Files: defs.inc removed\n");
  EXPECT_EQ(ReadFile(project).find("defs.inc"), std::string::npos);
  EXPECT_TRUE(pfs::IsRegularFile(folder + "defs.inc"));
  Outcome notThere = SvIDE({"remove", project, folder + "defs.inc"});
  EXPECT_EQ(notThere.status, 1);
  EXPECT_NE(notThere.err.find("the project holds no defs.inc"), std::string::npos) << notThere.err;
}

// The builder takes an old report out of the project and tells the shell's main window (1124/16):
// the shell hands the change to the project manager, which writes the project file.
TEST_F(SvIDEProgram, FilesTheBuildTakesOutLeaveTheProjectFile) {
  std::string folder = CodeOnly(kScript);
  std::string project = ReadFile(folder + "Code.sprj");
  const std::string listed = "Files = main.ksf,sound.asm";
  project.replace(project.find(listed), listed.size(), listed + ",old.txt");
  ASSERT_TRUE(pfs::WriteFileAtomic(folder + "Code.sprj", project));
  ASSERT_TRUE(pfs::WriteTextFileAtomic(folder + "old.txt", "an old report\n"));
  Outcome r = SvIDE({"build", folder + "Code.sprj"});
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_NE(ReadFile(folder + "Code.sprj").find("Files = main.ksf,sound.asm\r\n"), std::string::npos)
      << ReadFile(folder + "Code.sprj");
  EXPECT_TRUE(pfs::IsRegularFile(folder + "old.txt"));
}

// Before a build the project options are checked: their lines come first, and a project whose
// pins the check refuses (counts given, no pins assigned) is not built at all.
TEST_F(SvIDEProgram, BuildChecksTheProjectOptionsFirst) {
  std::string folder = Sample();
  Outcome ok = SvIDE({"build", folder + "Sample.sprj"});
  ASSERT_EQ(ok.status, 0) << ok.out << ok.err;
  const std::vector<std::string> lines = ok.Lines();
  ASSERT_GE(lines.size(), 3u) << ok.out;
  EXPECT_EQ(lines[0], "1 : Start checking options ......");
  EXPECT_EQ(lines[1], "1 : Check options : 0 error(s), 0 warning(s)");
  EXPECT_EQ(lines[2], "1 : Generating resource information ....");
  // The sample carries the chip's fixed clock: the build has nothing to reset or warn about.
  EXPECT_EQ(ok.err.find("System clock"), std::string::npos) << ok.err;
  EXPECT_EQ(ok.out.find("System clock"), std::string::npos) << ok.out;

  folder = Sample();
  ASSERT_TRUE(pfs::WriteTextFileAtomic(
      folder + "Sample.sprj", WithIOSettings(ReadFile(folder + "Sample.sprj"),
                                             "KeyMatrixInputPinNum = 3\nKeyMatrixOutputPinNum = 2\n"
                                             "DirectTriggerNum = 2\nOutputPinNum = 2\n")));
  Outcome refused = SvIDE({"build", folder + "Sample.sprj"});
  EXPECT_EQ(refused.status, 1) << refused.out;
  EXPECT_TRUE(refused.Has("1 : Start checking options ......")) << refused.out;
  EXPECT_NE(refused.out.find("3 : Error: "), std::string::npos) << refused.out;
  EXPECT_EQ(refused.out.find("1 : Check options : 0 error(s)"), std::string::npos) << refused.out;
  EXPECT_EQ(refused.out.find("Generating resource information"), std::string::npos) << refused.out;
  EXPECT_NE(refused.err.find("do not pass their check"), std::string::npos) << refused.err;
}

// The project's own output folder takes the build's outputs.
TEST_F(SvIDEProgram, BuildWritesIntoTheProjectsOutputFolder) {
  std::string folder = CodeOnly(kScript);
  std::string project =
      "[Settings]\nOutputName = Sample\nOutputFolder = Out\\Release\\\nBodyName = K720A050\nProjectType = 2\n\n"
      "[Folder1]\nName = Source Files\nKind = 1\nCompile = 1\nFiles = main.ksf,sound.asm\nExtensions = .ksf,.asm\n";
  ASSERT_TRUE(pfs::WriteTextFileAtomic(folder + "Code.sprj", project));
  Outcome r = SvIDE({"build", folder + "Code.sprj"});
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_TRUE(pfs::IsRegularFile(folder + "Out/Release/Sample.bin"));
  EXPECT_TRUE(pfs::IsRegularFile(folder + "Out/Release/main.oc"));
  EXPECT_FALSE(pfs::FileExists(folder + "Code_Release"));
  ASSERT_EQ(SvIDE({"clean", folder + "Code.sprj"}).status, 0);
  EXPECT_FALSE(pfs::FileExists(folder + "Out"));
  EXPECT_TRUE(pfs::IsRegularFile(folder + "main.ksf"));
}

TEST_F(SvIDEProgram, MissingModuleIsNamedWithItsFolder) {
  std::string alone = dir + "alone/";
  pfs::CreateFolderTree(alone);
  ASSERT_TRUE(pfs::WriteFileAtomic(alone + "SvIDE", ReadFile(kBin + "/SvIDE")));
  chmod((alone + "SvIDE").c_str(), 0700);
  // The platform library is the program's own, beside it; only the shell's modules are missing.
  ASSERT_EQ(symlink((kBin + "/libtoolset_platform.so").c_str(), (alone + "libtoolset_platform.so").c_str()), 0);
  Outcome r = Start(alone + "SvIDE", {"new", dir + "P", "--chip", "K720A050"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("cannot load the module SvIDEWrap.dll from " + dir + "alone"), std::string::npos) << r.err;
  EXPECT_TRUE(r.out.empty());
}

TEST_F(SvIDEProgram, SampleProjectBuildsToItsPackedImage) {
  std::string folder = Sample();
  Outcome r = SvIDE({"build", folder + "Sample.sprj"});
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_TRUE(r.Has("1 : Sample.qres")) << r.out;
  EXPECT_TRUE(r.Has("1 : main.ksf - 0 error(s), 0 warning(s)")) << r.out;
  EXPECT_TRUE(r.Has("1 : sound.asm - 0 error(s), 0 warning(s)")) << r.out;
  EXPECT_TRUE(r.Has("1 : Process hello.wav .....")) << r.out;
  EXPECT_TRUE(r.Has("1 : Linking Code ...")) << r.out;
  // A first build packs without being asked to rebuild: the packed target is not the linked file.
  EXPECT_TRUE(r.Has("1 : Packing " + folder + "Code_Release/Sample.obj ...")) << r.out;
  EXPECT_EQ(r.LastRecord(), "1 : Sample.obj - 0 error(s), 0 warning(s)");
  for (const std::string& l : r.Lines()) EXPECT_NE(l.rfind("3 ", 0), 0u) << l;
  // The sample's mask options are confirmed in the project: the build opens no mask-option editor.
  EXPECT_EQ(r.err.find("[dialog] Mask Options"), std::string::npos) << r.err;
  // The ROM and RAM use of the memory table, after the records: the chip's ROM above its program
  // start, the code and resource words the map counts, the RAM the generator leaves.
  for (const char* line : {"Memory: Total: 130816 Words", "Memory: Used: 31976 Words",
                           "Memory: Available Working RAM: WR0 ~ WR14", "Memory: Available Normal RAM: R0 ~ R78"})
    EXPECT_TRUE(r.Has(line)) << line << "\n" << r.out;
  std::string object = ReadFile(folder + "Code_Release/main.oc");
  // The trigger's dispatch of the wizard's include comes first.
  EXPECT_NE(object.find("LABEL TG1F 0\nLABEL Main 8\n"), std::string::npos) << object;
  EXPECT_NE(object.find("W 3c0\nR Greeting 1\nR Greeting 2\n"), std::string::npos) << object;
  std::string map = ReadFile(folder + "Code_Release/Sample.map");
  EXPECT_NE(map.find("  000808 Main\r\n"), std::string::npos) << map;
  for (const char* name : {" _HELLO.WAV\r\n", " _WORLD.WAV\r\n", " _TUNE.MID\r\n", " _{200}.SIL\r\n", " GREETING\r\n",
                           " HELLOTWICE\r\n"})
    EXPECT_NE(map.find(name), std::string::npos) << name << map;
  // The main job's outputs: RAM variables beside the project, the rest in the configuration folder.
  for (const char* f : {"RamVar.ini", "Code_Release/Sample.rpt", "Code_Release/Sample.frm", "Code_Release/ICEIOMap.ini",
                        "Code_Release/Sample.bin"})
    EXPECT_TRUE(pfs::IsRegularFile(folder + f)) << f;
}

// The tool stand-ins' call logs are for the tests: a person's build leaves none in the project, and
// each setting brings its own back.
TEST_F(SvIDEProgram, StandInLogsOnlyWhenTheirSettingAsks) {
  const char* const settings[] = {"K720ASM_LOG", "K720LINK_LOG", "MABREL_LOG"};
  const auto logsIn = [](const std::string& folder) {
    std::set<std::string> found;
    for (const auto& e : std::filesystem::recursive_directory_iterator(folder)) {
      const std::string ext = e.path().extension().string();
      if (ext == ".asmlog" || ext == ".lnklog" || ext == ".hdtlog" || ext == ".uidlog")
        found.insert(e.path().filename().string());
    }
    return found;
  };
  for (const char* s : settings) unsetenv(s);
  std::string folder = Sample();
  Outcome plain = SvIDE({"build", folder + "Sample.sprj"});
  ASSERT_EQ(plain.status, 0) << plain.out << plain.err;
  EXPECT_EQ(logsIn(folder), std::set<std::string>());
  for (const char* s : settings) setenv(s, "0", 1);
  Outcome zero = SvIDE({"build", folder + "Sample.sprj", "--rebuild"});
  ASSERT_EQ(zero.status, 0) << zero.out << zero.err;
  EXPECT_EQ(logsIn(folder), std::set<std::string>());
  for (const char* s : settings) setenv(s, "1", 1);
  Outcome asked = SvIDE({"build", folder + "Sample.sprj", "--rebuild"});
  for (const char* s : settings) unsetenv(s);
  ASSERT_EQ(asked.status, 0) << asked.out << asked.err;
  const std::set<std::string> logs = logsIn(folder);
  for (const char* name : {"main.oc.asmlog", "Sample.bin.lnklog", "Sample.bin.hdtlog"})
    EXPECT_EQ(logs.count(name), 1u) << name << " " << ::testing::PrintToString(logs);
}

// What a build reports does not depend on what it had to redo: a repack after a changed source (no resource
// converted) and a build with nothing out of date give the form's note range and the whole report (but its
// time) of the full build.
TEST_F(SvIDEProgram, FormAndReportDoNotDependOnWhatTheBuildRedid) {
  std::string folder = Sample();
  const std::string form = folder + "Code_Release/Sample.frm", report = folder + "Code_Release/Sample.rpt";
  const auto withoutTime = [](std::string text) {
    const size_t at = text.find("Built time : ");
    if (at != std::string::npos) text.erase(at, text.find('\n', at) - at);
    return text;
  };
  ASSERT_EQ(SvIDE({"build", folder + "Sample.sprj"}).status, 0);
  const std::string fullReport = withoutTime(ReadFile(report));
  EXPECT_NE(ReadFile(form).find(". Notes Pitch Range: C4 ~ C5\r\n"), std::string::npos) << ReadFile(form);
  EXPECT_NE(fullReport.find("In voice.wio :"), std::string::npos) << fullReport;
  std::ofstream(folder + "main.ksf", std::ios::app) << "; edited\n";
  Outcome repack = SvIDE({"build", folder + "Sample.sprj"});
  ASSERT_EQ(repack.status, 0) << repack.out;
  EXPECT_FALSE(repack.Has("1 : Process hello.wav .....")) << repack.out;
  EXPECT_TRUE(repack.Has("1 : Packing... OK.")) << repack.out;
  EXPECT_NE(ReadFile(form).find(". Notes Pitch Range: C4 ~ C5\r\n"), std::string::npos) << ReadFile(form);
  EXPECT_EQ(withoutTime(ReadFile(report)), fullReport);
  ASSERT_EQ(SvIDE({"build", folder + "Sample.sprj"}).status, 0);
  EXPECT_NE(ReadFile(form).find(". Notes Pitch Range: C4 ~ C5\r\n"), std::string::npos) << ReadFile(form);
  EXPECT_EQ(withoutTime(ReadFile(report)), fullReport);
}

// A sound the resource file names but that is not there is named with its path and "no such file", and the
// build fails.
TEST_F(SvIDEProgram, AMissingSoundSaysNoSuchFileWithItsPath) {
  std::string folder = Sample();
  ASSERT_EQ(std::remove((folder + "hello.wav").c_str()), 0);
  Outcome r = SvIDE({"build", folder + "Sample.sprj"});
  EXPECT_NE(r.status, 0) << r.out;
  EXPECT_TRUE(
      r.Has("3 " + folder + "Sample.qres: (-1) Get speech information fail. " + folder + "hello.wav: no such file"))
      << r.out;
  EXPECT_FALSE(pfs::IsRegularFile(folder + "Code_Release/Sample.bin"));
}

// The packed image checked by a reader of its own (python3): header, 10-bit words, checksum, trailer,
// and each resource's data where the report and the map put it. A changed byte is found.
TEST_F(SvIDEProgram, PackedImagePassesTheIndependentCheck) {
  std::string folder = Sample();
  Outcome r = SvIDE({"build", folder + "Sample.sprj"});
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  std::string built = folder + "Code_Release/";
  std::string checker = std::string(TOOLSET_SOURCE_DIR) + "/outside/svide/tests/check_packed_image.py";
  Outcome checked = Start("/usr/bin/python3", {checker, built + "Sample.obj", built + "Sample.map", built + "Sample.rpt"});
  EXPECT_EQ(checked.status, 0) << checked.out << checked.err;
  for (const char* line :
       {"hello.wav: 6053 words at 01E853", "world.wav: 9053 words at 0194DF", "voice.wio: 12311 words at 01B83C",
        "tune.mid: 14 words at 00FFD6", "# Silence - 200 ms: 4473 words at 018366",
        "2*hello<SP0,8000>: 6 words at 00FFE4", "voice<SP0,8000>: 6 words at 00FFFA", "OK"})
    EXPECT_TRUE(checked.Has(line)) << line << "\n" << checked.out;
  std::string packed = ReadFile(built + "Sample.obj");
  ASSERT_GT(packed.size(), 256u + 2u * 0x1E853u + 2u);
  packed[256 + 2 * 0x1E853 + 1] ^= 0x40;
  ASSERT_TRUE(pfs::WriteFileAtomic(dir + "bad.obj", packed));
  Outcome bad = Start("/usr/bin/python3", {checker, dir + "bad.obj", built + "Sample.map", built + "Sample.rpt"});
  EXPECT_EQ(bad.status, 1) << bad.out;
  EXPECT_NE(bad.out.find("FAIL: hello.wav: the image at 01E853 differs"), std::string::npos) << bad.out;
}

struct Times {
  std::map<std::string, std::pair<long, long>> files;  // name: seconds, nanoseconds
};

Times TimesOf(const std::string& folder) {
  Times t;
  for (const pfs::FindEntry& e : pfs::ListFolder(folder)) {
    struct stat s {};
    if (stat((folder + e.name).c_str(), &s) == 0) t.files[e.name] = {s.st_mtim.tv_sec, s.st_mtim.tv_nsec};
  }
  return t;
}

// Of the outputs, only those a build writes every time (the report, the symbol summary and the ICE
// map) change without a changed source; a touched WAVE sound makes its binary and object again, the
// equation tables that play it, the link, the pack and the forms.
TEST_F(SvIDEProgram, SecondBuildRebuildsNothingAndATouchedWaveOnlyItself) {
  std::string folder = Sample();
  ASSERT_EQ(SvIDE({"build", folder + "Sample.sprj"}).status, 0);
  std::string built = folder + "Code_Release/";
  Times first = TimesOf(built);
  const std::string project = ReadFile(folder + "Sample.sprj");
  Outcome again = SvIDE({"build", folder + "Sample.sprj"});
  ASSERT_EQ(again.status, 0) << again.out << again.err;
  // A build that changed nothing writes the project file as it found it (the options included).
  EXPECT_EQ(ReadFile(folder + "Sample.sprj"), project);
  for (const char* step : {"1 : Assembling Code ...", "1 : Process tune.mid .....", "1 : Process hello.wav .....",
                           "1 : Linking Code ...", "1 : Packing... OK."})
    EXPECT_FALSE(again.Has(step)) << step << "\n" << again.out;
  EXPECT_EQ(again.LastRecord(), "1 : Sample.obj - 0 error(s), 0 warning(s)");
  const std::set<std::string> everyTime = {"Sample.rpt", "Sample.dbi", "ICEIOMap.ini", "CheckList_K720AB.Doc"};
  Times second = TimesOf(built);
  EXPECT_EQ(first.files.size(), second.files.size());
  for (const auto& [name, time] : first.files)
    if (!everyTime.count(name)) { EXPECT_EQ(second.files[name], time) << name << " was written again"; }

  // The sound's time moves just past the binaries made from it (and stays behind the clock).
  struct stat made {};
  ASSERT_EQ(stat((built + "Sample.obj").c_str(), &made), 0);
  struct timespec after = made.st_mtim;
  after.tv_nsec += 1000;
  if (after.tv_nsec >= 1000000000) after.tv_sec += 1, after.tv_nsec -= 1000000000;
  struct timespec later[2] = {after, after};
  ASSERT_EQ(utimensat(AT_FDCWD, (folder + "hello.wav").c_str(), later, 0), 0);
  Outcome touched = SvIDE({"build", folder + "Sample.sprj"});
  ASSERT_EQ(touched.status, 0) << touched.out << touched.err;
  EXPECT_TRUE(touched.Has("1 : Process hello.wav .....")) << touched.out;
  EXPECT_FALSE(touched.Has("1 : Process world.wav .....")) << touched.out;
  EXPECT_FALSE(touched.Has("1 : Assembling Code ...")) << touched.out;
  EXPECT_TRUE(touched.Has("1 : Linking Code ...")) << touched.out;
  EXPECT_TRUE(touched.Has("1 : Packing... OK.")) << touched.out;
  const std::set<std::string> remade = {"hello.wav.rbf",    "hello.wav.oc",  "SentenceList.oc", "EvpAddrTable.oc",
                                        "Sample.bin",       "Sample.map",    "Sample.obj",      "Sample.frm",
                                        "Sample_AP065.frm", "Sample_EXT.frm"};
  Times third = TimesOf(built);
  for (const auto& [name, time] : second.files) {
    if (everyTime.count(name)) continue;
    if (remade.count(name))
      EXPECT_NE(third.files[name], time) << name << " was not made again";
    else
      EXPECT_EQ(third.files[name], time) << name << " was written again";
  }
}

TEST_F(SvIDEProgram, CodeProjectLinksToAnImageAndRebuildsNothingUpToDate) {
  std::string folder = CodeOnly(kScript);
  Outcome r = SvIDE({"build", folder + "Code.sprj"});
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_EQ(r.LastRecord(), "1 : Sample.obj - 0 error(s), 0 warning(s)");
  std::string map = ReadFile(folder + "Code_Release/Sample.map");
  // main.ksf's 5 words from the program start, then sound.asm's table.
  EXPECT_NE(map.find("  000800 Main\r\n"), std::string::npos) << map;
  EXPECT_NE(map.find("  000805 SoundTable\r\n"), std::string::npos) << map;
  EXPECT_NE(map.find("  00080B TableEnd\r\n"), std::string::npos) << map;
  // The generated sources follow them: the light/IO source's word, the key scan's 6 and the script
  // kernel's 3 of the chip's templates.
  EXPECT_NE(map.find("Total size of used memory ( 22) words"), std::string::npos) << map;
  std::string image = ReadFile(folder + "Code_Release/Sample.bin");
  // The head and the gap up to the program start, 22 words of code and the 8 trailer words.
  ASSERT_EQ(image.size(), 2u * (0x800u + 22u + 8u));
  // Each word in two bytes, high byte first, the value in the upper 10 bits.
  auto word = [&](size_t i) { return (((unsigned char)image[2 * i] << 8) | (unsigned char)image[2 * i + 1]) >> 6; };
  std::vector<int> words;
  for (size_t i = 0x800; i < 0x80C; ++i) words.push_back(word(i));
  EXPECT_EQ(words, (std::vector<int>{3, 2, 0, 2, 5, 0x200, 12, 2, 5, 2, 0xB, 0}));
  // The head names the program start.
  EXPECT_EQ(word(0), 2);
  EXPECT_EQ(word(1), 0);

  struct stat before {};
  ASSERT_EQ(stat((folder + "Code_Release/main.oc").c_str(), &before), 0);
  Outcome again = SvIDE({"build", folder + "Code.sprj"});
  EXPECT_EQ(again.status, 0) << again.out;
  EXPECT_FALSE(again.Has("1 : Assembling Code ...")) << again.out;
  struct stat after {};
  ASSERT_EQ(stat((folder + "Code_Release/main.oc").c_str(), &after), 0);
  EXPECT_EQ(before.st_mtim.tv_sec, after.st_mtim.tv_sec);
  EXPECT_EQ(before.st_mtim.tv_nsec, after.st_mtim.tv_nsec);

  Outcome clean = SvIDE({"clean", folder + "Code.sprj"});
  EXPECT_EQ(clean.status, 0) << clean.err;
  EXPECT_FALSE(pfs::FileExists(folder + "Code_Release"));
}

// A broken line of the sample's script: the records name the file and the line, the build fails, and
// neither an image nor a packed file nor a map is left, nor a file half written.
TEST_F(SvIDEProgram, BrokenLineNamesFileAndLineAndLeavesNoImage) {
  std::string folder = Sample();
  std::string script = ReadFile(folder + "main.ksf");
  ASSERT_TRUE(pfs::WriteTextFileAtomic(folder + "main.ksf", script + "    BOGUS 1\n    DW 2000\n"));
  Outcome r = SvIDE({"build", folder + "Sample.sprj"});
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(r.Has("3 " + folder + "main.ksf: Error: line 18: unknown statement 'BOGUS'")) << r.out;
  EXPECT_TRUE(r.Has("3 " + folder + "main.ksf: Error: line 19: value 2000 does not fit a 10-bit word")) << r.out;
  EXPECT_TRUE(r.Has("1 : main.ksf - 2 error(s), 0 warning(s)")) << r.out;
  // The builder's own "can't be generated" record counts too.
  EXPECT_TRUE(r.Has("1 : Sample.obj - 3 error(s), 0 warning(s)")) << r.out;
  for (const char* f : {"Sample.bin", "Sample.obj", "Sample.map", "main.oc", "Sample.frm"})
    EXPECT_FALSE(pfs::FileExists(folder + "Code_Release/" + f)) << f;
  for (const pfs::FindEntry& e : pfs::ListFolder(folder + "Code_Release/"))
    EXPECT_NE(e.name[0], '.') << "a half-written file is left: " << e.name;
  EXPECT_NE(r.err.find("the build of " + folder + "Sample.sprj failed"), std::string::npos);
}

TEST_F(SvIDEProgram, UndefinedNameFailsTheLink) {
  std::string folder = CodeOnly("Main: DW Nowhere\n");
  Outcome r = SvIDE({"build", folder + "Code.sprj"});
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(r.Has("3 " + folder + "main.ksf: Error: undefined symbol 'Nowhere'")) << r.out;
  EXPECT_FALSE(pfs::FileExists(folder + "Code_Release/Sample.bin"));
}

// The assembler and linker come from the shell's tool configuration beside the program: a program
// folder whose configuration names no modules for the chip's family, or a linker that is not there,
// builds nothing.
TEST_F(SvIDEProgram, ToolModulesComeFromTheToolConfiguration) {
  std::string folder = Sample();
  std::string alt = dir + "alt/";
  ASSERT_TRUE(pfs::CreateFolderTree(alt));
  for (const pfs::FindEntry& e : pfs::ListFolder(kBin)) {
    if (e.name == "SvIDE" || e.name == "SvIDETools.ini") continue;
    ASSERT_EQ(symlink((kBin + "/" + e.name).c_str(), (alt + e.name).c_str()), 0) << e.name;
  }
  ASSERT_TRUE(pfs::WriteFileAtomic(alt + "SvIDE", ReadFile(kBin + "/SvIDE")));
  chmod((alt + "SvIDE").c_str(), 0700);

  ASSERT_TRUE(pfs::WriteTextFileAtomic(alt + "SvIDETools.ini", "[Q720]\nAssembler = K720Asm.dll\nLinker = K720Link.dll\n"));
  Outcome none = Start(alt + "SvIDE", {"build", folder + "Sample.sprj"});
  EXPECT_EQ(none.status, 1);
  EXPECT_NE(none.err.find("the tool configuration " + alt + "SvIDETools.ini names no assembler and linker for K720A050"),
            std::string::npos) << none.err;

  ASSERT_TRUE(pfs::WriteTextFileAtomic(alt + "SvIDETools.ini", "[K720]\nAssembler = K720Asm.dll\nLinker = Lnk.dll\n"));
  Outcome missing = Start(alt + "SvIDE", {"build", folder + "Sample.sprj"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_TRUE(missing.Has("1 : main.ksf - 0 error(s), 0 warning(s)")) << missing.out;
  EXPECT_FALSE(missing.Has("1 : Linking Code ...")) << missing.out;
  EXPECT_NE(missing.err.find("Lnk.dll"), std::string::npos) << missing.err;
  EXPECT_FALSE(pfs::FileExists(folder + "Code_Release/Sample.bin"));

  ASSERT_EQ(symlink((kBin + "/K720Link.so").c_str(), (alt + "Lnk.so").c_str()), 0);
  Outcome named = Start(alt + "SvIDE", {"build", folder + "Sample.sprj"});
  EXPECT_EQ(named.status, 0) << named.out << named.err;
  EXPECT_TRUE(pfs::IsRegularFile(folder + "Code_Release/Sample.obj"));
}

void ExpectGolden(const std::string& made, const char* name) {
  gdi::Surface shot;
  std::string error;
  ASSERT_TRUE(gdi::ReadPng(made, &shot, &error)) << error;
  testsupport::ExpectGoldenImage(shot, testsupport::SourcePath(std::string("outside/svide/tests/testdata/") + name));
}

TEST_F(SvIDEProgram, OptionDialogAndResourceWindowAreCaptured) {
  std::string folder = Sample();
  Outcome options = SvIDE({"options", folder + "Sample.sprj"});
  ASSERT_EQ(options.status, 0) << options.err;
  EXPECT_EQ(options.out, folder + "Sample_options.png\n");
  ExpectGolden(folder + "Sample_options.png", "options_sample.png");
  // The dialog was cancelled: the project file is as the generator wrote it.
  Outcome fresh = Start(kBin + "/svide_make_sample", {dir + "again"});
  EXPECT_EQ(ReadFile(folder + "Sample.sprj"), ReadFile(dir + "again/Sample.sprj"));

  Outcome resources = SvIDE({"resources", folder + "Sample.sprj", "--png", dir + "res.png"});
  ASSERT_EQ(resources.status, 0) << resources.err;
  EXPECT_EQ(resources.out, dir + "res.png\n");
  ExpectGolden(dir + "res.png", "resources_sample.png");
}

TEST_F(SvIDEProgram, OptionPageTreeIsShownWithOnePage) {
  std::string folder = Sample();
  Outcome pages = SvIDE({"pages", folder + "Sample.sprj"});
  ASSERT_EQ(pages.status, 0) << pages.err;
  EXPECT_EQ(pages.out, folder + "Sample_pages.png\n");
  ExpectGolden(folder + "Sample_pages.png", "pages_sample.png");
  Outcome mapping = SvIDE({"pages", folder + "Sample.sprj", "--page", "File Extension Mapping", "--png", dir + "map.png"});
  ASSERT_EQ(mapping.status, 0) << mapping.err;
  ExpectGolden(dir + "map.png", "pages_mapping_sample.png");
  Outcome none = SvIDE({"pages", folder + "Sample.sprj", "--page", "Nothing"});
  EXPECT_EQ(none.status, 1);
  EXPECT_NE(none.err.find("no page Nothing"), std::string::npos) << none.err;
}

TEST_F(SvIDEProgram, WizardPagesAreShownCheckedAndApplied) {
  std::string folder = Sample();
  // The pages' column widths come from a registry of the test's own.
  setenv("SARVEK_REGISTRY_FILE", (dir + "registry.ini").c_str(), 1);
  Outcome wizard = SvIDE({"wizard", folder + "Sample.sprj", "--png", dir + "wizard.png"});
  ASSERT_EQ(wizard.status, 0) << wizard.err;
  EXPECT_EQ(wizard.out, "Pages: Audio Synthesizer,IO Settings,Input Action,Output State\nPage: IO Settings\n"
                       "Check: 1, code 0\nApply: 1, step 64\n" + dir + "wizard.png\n");
  ExpectGolden(dir + "wizard.png", "wizard_io_settings_sample.png");
  // Apply wrote the pages' settings into the project.
  const std::string saved = ReadFile(folder + "Sample.sprj");
  EXPECT_NE(saved.find("[KestrulInfo]"), std::string::npos) << saved;
  EXPECT_NE(saved.find("SystemClockFrequency = "), std::string::npos) << saved;
  EXPECT_NE(saved.find("KeyMatrixInputPinNum = 0"), std::string::npos) << saved;
  EXPECT_NE(saved.find("SynthesisLibrary = "), std::string::npos) << saved;

  // Under a UI script the frame's commands switch between the four pages, capture each and close.
  ASSERT_TRUE(pfs::WriteTextFileAtomic(dir + "pages.txt",
                                       "command 32902\ncommand 32904\ncommand 32901\ncommand 32901\ncommand 32904\n"
                                       "command 32901\ncommand 32904\ncommand 57665\n"));
  setenv("TOOLSET_UI_SCRIPT", (dir + "pages.txt").c_str(), 1);
  Outcome walked = SvIDE({"wizard", folder + "Sample.sprj", "--png", dir + "w.png"});
  unsetenv("TOOLSET_UI_SCRIPT");
  ASSERT_EQ(walked.status, 0) << walked.err;
  EXPECT_EQ(walked.out, "Pages: Audio Synthesizer,IO Settings,Input Action,Output State\nPage: IO Settings\n"
                        "Page: Audio Synthesizer\nPage: IO Settings\nPage: Input Action\nPage: Output State\n"
                        "Check: 1, code 0\nApply: 1, step 64\n" + dir + "w.png\n");
  ExpectGolden(dir + "w-2.png", "wizard_synthesizer_sample.png");
  ExpectGolden(dir + "w-3.png", "wizard_input_action_sample.png");
  ExpectGolden(dir + "w-4.png", "wizard_output_state_sample.png");
  Outcome none = SvIDE({"wizard", folder + "Sample.sprj", "--page", "Nothing", "--png", dir + "none.png"});
  EXPECT_EQ(none.status, 1);
  EXPECT_NE(none.err.find("no page Nothing"), std::string::npos) << none.err;
  unsetenv("SARVEK_REGISTRY_FILE");
}

// The wizard's Apply on the sample with keys and triggers gives the main script a label stub for
// each of them; the next build takes the script as it was left, without a clock warning.
TEST_F(SvIDEProgram, BuildAfterTheWizardsApplyOnTheSample) {
  setenv("SARVEK_REGISTRY_FILE", (dir + "registry.ini").c_str(), 1);
  const std::string folder = Sample();
  ASSERT_TRUE(pfs::WriteTextFileAtomic(
      folder + "Sample.sprj", WithIOSettings(ReadFile(folder + "Sample.sprj"),
                                             "KeyMatrixInputPinNum = 3\nKeyMatrixOutputPinNum = 2\n"
                                             "DirectTriggerNum = 2\nOutputPinNum = 2\nModePinNum = 1\n")));
  Outcome wizard = SvIDE({"wizard", folder + "Sample.sprj", "--png", dir + "apply.png"});
  unsetenv("SARVEK_REGISTRY_FILE");
  ASSERT_EQ(wizard.status, 0) << wizard.out << wizard.err;
  EXPECT_NE(wizard.out.find("Apply: 1, step 64\n"), std::string::npos) << wizard.out;
  std::string script = ReadFile(folder + "main.ksf");
  std::erase(script, '\r');  // the script is rewritten in text mode
  // The sample's state uses the first trigger's falling edge, and its rising edge has its stub already.
  EXPECT_NE(script.find("\n[Program]\nTG2R:\nTG2F:\n\tEND\nKEY1R:\n"), std::string::npos) << script;
  EXPECT_EQ(script.find("TG1F:\n"), std::string::npos) << script;
  EXPECT_NE(script.find("KEY6F:\n\tEND\n"), std::string::npos) << script;

  Outcome built = SvIDE({"build", folder + "Sample.sprj"});
  ASSERT_EQ(built.status, 0) << built.out << built.err;
  EXPECT_TRUE(built.Has("1 : main.ksf - 0 error(s), 0 warning(s)")) << built.out;
  EXPECT_EQ(built.LastRecord(), "1 : Sample.obj - 0 error(s), 0 warning(s)") << built.out;
  EXPECT_EQ(built.err.find("System clock"), std::string::npos) << built.err;
  EXPECT_EQ(built.out.find("System clock"), std::string::npos) << built.out;
}

// The wizard sees the project's mask options as the builder hands them over: with the chip's
// default (IR output on BP0.3 off) a third key input on BP0.3 is no conflict; with "PIRO = 0" in the
// project's mask options the IR output takes BP0.3 and the check names both.
TEST_F(SvIDEProgram, WizardChecksThePinsAgainstTheProjectsMaskOptions) {
  const std::string pins =
      "KeyMatrixInputPinNum = 3\nKeyMatrixOutputPinNum = 2\nDirectTriggerNum = 2\nOutputPinNum = 2\nModePinNum = 1\n";
  setenv("SARVEK_REGISTRY_FILE", (dir + "registry.ini").c_str(), 1);
  {
    SCOPED_TRACE("the chip's default mask options");
    const std::string folder = Sample();
    ASSERT_TRUE(pfs::WriteTextFileAtomic(folder + "Sample.sprj", WithIOSettings(ReadFile(folder + "Sample.sprj"), pins)));
    Outcome wizard = SvIDE({"wizard", folder + "Sample.sprj", "--png", dir + "off.png"});
    EXPECT_EQ(wizard.status, 0) << wizard.err;
    EXPECT_NE(wizard.out.find("Check: 1, code 0\nApply: 1, step 64\n"), std::string::npos) << wizard.out;
  }
  {
    SCOPED_TRACE("IR output on BP0.3 on");
    const std::string folder = Sample();
    ASSERT_TRUE(pfs::WriteTextFileAtomic(folder + "Sample.sprj",
                                         WithIOSettings(ReadFile(folder + "Sample.sprj"), pins) + "[MASK OPTION]\nPIRO = 0\n"));
    Outcome wizard = SvIDE({"wizard", folder + "Sample.sprj", "--png", dir + "on.png"});
    EXPECT_EQ(wizard.status, 1);
    EXPECT_NE(wizard.out.find("Check: 0, code 8: Pin [BP0.3] is assigned to [IR Output on BP03] and [KI3] at the "
                              "same time."),
              std::string::npos)
        << wizard.out;
  }
  unsetenv("SARVEK_REGISTRY_FILE");
}

// The value of a key in a section of a project file's text; "-" when the section or key is missing.
std::string ProjectValue(const std::string& text, const std::string& section, const std::string& key) {
  std::istringstream in(text);
  bool inside = false;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty() && line[0] == '[') {
      inside = line == "[" + section + "]";
      continue;
    }
    const size_t eq = line.find('=');
    if (!inside || eq == std::string::npos) continue;
    auto trim = [](std::string v) {
      v.erase(0, v.find_first_not_of(" \t"));
      v.erase(v.find_last_not_of(" \t") + 1);
      return v;
    };
    if (trim(line.substr(0, eq)) == key) return trim(line.substr(eq + 1));
  }
  return "-";
}

// A mask option changed in the wizard reaches the project with the pages' Apply: "IR Output on
// BP0.3" turned on in the "Audio Synthesizer" page's mask-option editor leaves "PIRO = 0" in the
// project's mask options (the chip's default is 1, the output off); a cancelled editor changes nothing.
TEST_F(SvIDEProgram, WizardWritesTheMaskOptionsItsPagesChanged) {
  setenv("SARVEK_REGISTRY_FILE", (dir + "registry.ini").c_str(), 1);
  struct Case {
    const char* name;
    const char* answer;
    const char* piro;
  } cases[] = {{"OK on the editor", "ok", "0"}, {"the editor cancelled", "cancel", "1"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string folder = Sample();
    ASSERT_TRUE(pfs::WriteTextFileAtomic(dir + "mask.txt", std::string("command 32902\ncommand 3113\nset 1025 Enable\n"
                                                                       "dialog ") +
                                                               c.answer + "\ncommand 57665\n"));
    setenv("TOOLSET_UI_SCRIPT", (dir + "mask.txt").c_str(), 1);
    Outcome wizard = SvIDE({"wizard", folder + "Sample.sprj", "--png", dir + "mask.png"});
    unsetenv("TOOLSET_UI_SCRIPT");
    ASSERT_EQ(wizard.status, 0) << wizard.out << wizard.err;
    EXPECT_NE(wizard.out.find("Page: Audio Synthesizer\nCheck: 1, code 0\nApply: 1, step 64\n"), std::string::npos)
        << wizard.out;
    const std::string saved = ReadFile(folder + "Sample.sprj");
    EXPECT_EQ(ProjectValue(saved, "MASK OPTION", "PIRO"), c.piro) << saved;
    EXPECT_EQ(ProjectValue(saved, "MASK OPTION", "WTON"), "1") << "the options the editor left keep their values";
  }
  unsetenv("SARVEK_REGISTRY_FILE");
}

// The sample names its build's configuration folder as its output folder, relative to the project:
// before any build OK on its option dialog asks to make that folder and saves; after a build it saves
// without a question.
TEST_F(SvIDEProgram, OkOnTheSampleOptionDialogSaves) {
  const std::string folder = Sample();
  struct Step {
    const char* name;
    const char* answers;
    const char* outputName;
  } steps[] = {
      {"before a build", "set 15011 Voice\ndialog ok\nbox ok\n", "Voice"},
      {"after a build", "set 15011 Sample\ndialog ok\n", "Sample"},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    if (std::string(s.name) == "after a build") {
      Outcome build = SvIDE({"build", folder + "Sample.sprj"});
      ASSERT_EQ(build.status, 0) << build.err;
    }
    ASSERT_TRUE(pfs::WriteTextFileAtomic(dir + "answers.txt", s.answers));
    setenv("TOOLSET_UI_SCRIPT", (dir + "answers.txt").c_str(), 1);
    Outcome options = SvIDE({"options", folder + "Sample.sprj"});
    unsetenv("TOOLSET_UI_SCRIPT");
    EXPECT_EQ(options.status, 0) << options.err;
    EXPECT_EQ(options.err, "") << "every answer used, none missing";
    EXPECT_TRUE(pfs::IsDirectory(folder + "Code_Release"));
    const std::string saved = ReadFile(folder + "Sample.sprj");
    EXPECT_NE(saved.find(std::string("OutputName = ") + s.outputName), std::string::npos) << saved;
    EXPECT_NE(saved.find("OutputFolder = Code_Release\\"), std::string::npos) << saved;
  }
}

// A build applies the wizard's Input Action and Output State pages on the project's own settings:
// the generators write their includes and "UserSettings.cfg", the script includes them and gets
// the label stubs of the keys used, and the state variable reaches "AppWizardRAMVar.ini" with the
// RAM include; the generated statements assemble and link.
TEST_F(SvIDEProgram, ABuildRunsTheWizardsCodeGenerators) {
  const std::string folder = Sample();
  const std::string project = folder + "Sample.sprj";
  ASSERT_TRUE(pfs::WriteTextFileAtomic(project, WithIOSettings(ReadFile(project), "DirectTriggerNum = 1\n")));
  ASSERT_TRUE(pfs::WriteTextFileAtomic(folder + "UserSettings.cfg",
                                       "[InputAction_General]\nFlags=1\n[InputAction_State_0]\nName=Waiting\nKey=1000\n"
                                       "Enabled=1\nIndex=0\n[InputAction_0]\nStateIndex=0\nItemIndex=0\nKeySet1LO=0\n"
                                       "KeySet1HI=0\nKeySet2LO=1\nKeySet2HI=0\nFalling=Main\n"));
  Outcome built = SvIDE({"build", project});
  ASSERT_EQ(built.status, 0) << built.out << built.err;
  EXPECT_EQ(built.LastRecord(), "1 : Sample.obj - 0 error(s), 0 warning(s)");
  EXPECT_EQ(ReadFile(folder + "AppWizardRAMVar.ini"), "[Declaration]\r\nDefine\t_INPUT_ACTION_NR0_\tR79\r\n");
  const std::string actions = ReadFile(folder + "InputActionDefine.inc");
  for (const char* part : {"#IFNDEF _INPUTACTIONDEFINE_INC_", "Enable Waiting_PortEn = {TG1F}", "\t\t\tJP Main",
                           "TG1F:\t\t_TG1F_Dispatch_"})
    EXPECT_NE(actions.find(part), std::string::npos) << part << "\n" << actions;
  EXPECT_NE(ReadFile(folder + "OutputStateDefine.inc").find("#IFNDEF _OUTPUTSTATEDEFINE_INC_"), std::string::npos);
  const std::string settings = ReadFile(folder + "UserSettings.cfg");
  EXPECT_NE(settings.find("Name=Waiting"), std::string::npos) << settings;
  EXPECT_NE(settings.find("[OutputState_General]"), std::string::npos) << settings;
  EXPECT_EQ(ReadFile(folder + "main.ksf").rfind("#include \"InputActionDefine.inc\"", 0), 0u) << ReadFile(folder + "main.ksf");
  // Applied again on the same settings, nothing generated changes.
  Outcome again = SvIDE({"build", project});
  ASSERT_EQ(again.status, 0) << again.out << again.err;
  EXPECT_EQ(ReadFile(folder + "InputActionDefine.inc"), actions);
}

TEST_F(SvIDEProgram, SampleGeneratorWritesTheBundledFiles) {
  std::string folder = Sample();
  std::string bundled = std::string(TOOLSET_SOURCE_DIR) + "/samples/project/";
  for (const char* f : {"Sample.sprj", "main.ksf", "sound.asm", "sample.inc", "UserSettings.cfg", "Sample.qres",
                        "hello.wav", "world.wav", "tune.mid"})
    EXPECT_EQ(ReadFile(folder + f), ReadFile(bundled + f)) << f;
}

}  // namespace

namespace {

// The program under a UI script of the given lines (and, when set, a registry of the test's own).
class SvIDEScripted : public SvIDEProgram {
 protected:
  Outcome Scripted(const std::string& lines, const std::vector<std::string>& args) {
    EXPECT_TRUE(pfs::WriteTextFileAtomic(dir + "script.txt", lines));
    setenv("TOOLSET_UI_SCRIPT", (dir + "script.txt").c_str(), 1);
    Outcome r = SvIDE(args);
    unsetenv("TOOLSET_UI_SCRIPT");
    return r;
  }
  // The sample project with its mask options never confirmed; its path.
  std::string UnconfirmedSample() {
    const std::string project = Sample() + "Sample.sprj";
    std::string text = ReadFile(project);
    const size_t at = text.find("MaskOptionSet = 1");
    EXPECT_NE(at, std::string::npos) << text;
    if (at != std::string::npos) text.replace(at, 17, "MaskOptionSet = 0");
    EXPECT_TRUE(pfs::WriteTextFileAtomic(project, text));
    return project;
  }
};

// The project tree under a script: its nodes with their menus, a walk through them, a context
// command that reaches the project manager, the shell's build through the root's menu, and the
// history file the close writes.
TEST_F(SvIDEScripted, ProjectTreeListsItsNodesAndRunsTheirCommands) {
  const std::string folder = Sample();
  ASSERT_FALSE(pfs::FileExists(folder + "Sample.info"));
  Outcome tree = Scripted("command 32901\ncommand 32901\ncommand 32901\ncommand 32904\ncommand 32903\nmenu 37401\n"
                          "command 57665\n",
                          {"tree", folder + "Sample.sprj", "--png", dir + "tree.png"});
  ASSERT_EQ(tree.status, 0) << tree.err;
  for (const char* line :
       {"node: Sample (image 10) menu: Set As Startup Project, Add Files..., Build Project, Rebuild Project, Clear "
        "Project, Option",
        "node:   Source Files (image 8) menu: Add Exist Files, Add New File", "node:     main.ksf (image 9) menu: Open, Compiling, Remove",
        "node:     sound.asm (image 1) menu: Open, Compiling, Remove", "node:     sample.inc (image 7) menu: Open, Remove",
        "node:     Sample.qres (image 6) menu: Open, Remove File, Active", "selected: Source Files", "selected: main.ksf",
        "selected: sound.asm", "command: sound.asm: Remove"})
    EXPECT_TRUE(tree.Has(line)) << line << "\n" << tree.out;
  // The removal went through the project manager into the project file, in the file's own line ends.
  const std::string project = ReadFile(folder + "Sample.sprj");
  EXPECT_NE(project.find("\nFiles = main.ksf\n"), std::string::npos) << project;
  EXPECT_TRUE(pfs::IsRegularFile(folder + "sound.asm"));
  EXPECT_TRUE(pfs::IsRegularFile(folder + "Sample.info"));
  EXPECT_EQ(ReadFile(folder + "Sample.info").rfind("SvPJInfo", 0), 0u);
  ExpectGolden(dir + "tree-2.png", "tree_sample.png");

  Outcome build = Scripted("command 32903\nmenu 37402\ncommand 57665\n", {"tree", folder + "Sample.sprj", "--png", dir + "t.png"});
  ASSERT_EQ(build.status, 0) << build.err;
  EXPECT_TRUE(build.Has("command: Sample: Build Project")) << build.out;
  EXPECT_TRUE(build.Has("shell: build")) << build.out;
  EXPECT_TRUE(build.Has("1 : Sample.obj - 0 error(s), 0 warning(s)")) << build.out;
}

// Each kind of node shows its own picture of the shell's image list: the project, folders and a
// sub-folder, the resource file and a file of every kind the file-kind table names, and one it does not.
TEST_F(SvIDEProgram, ProjectTreeShowsThePictureOfEachNodeKind) {
  const std::string folder = Sample();
  ASSERT_TRUE(pfs::WriteTextFileAtomic(
      folder + "Kinds.sprj",
      "[Settings]\nOutputName = Kinds\nBodyName = K720A050\nProjectType = 2\n\n"
      "[Folder1]\nName = Source Files\nKind = 1\nCompile = 1\nFiles = main.ksf,sound.asm,filter.c,steps.idt,more.ksx\n"
      "Extensions = .ksf,.asm,.c,.idt,.ksx\n\n"
      "[Folder2]\nName = Include Files\nKind = 2\nFiles = chip.h,sample.inc\nExtensions = .h,.inc\n\n"
      "[Folder3]\nName = Resource Files\nKind = 3\nResource = 1\nFiles = Sample.qres\nExtensions = .qres\n\n"
      "[Folder4]\nName = Other Files\nFiles = Kinds.qproj,Kinds.qsln,image.bin\nSubFolders = Voices\n"
      "Sub:Voices = voice.wav\n"));
  for (const char* file : {"filter.c", "steps.idt", "more.ksx", "chip.h", "Kinds.qproj", "Kinds.qsln", "image.bin", "voice.wav"})
    ASSERT_TRUE(pfs::WriteTextFileAtomic(folder + file, "\n"));
  Outcome tree = SvIDE({"tree", folder + "Kinds.sprj", "--png", dir + "kinds.png"});
  ASSERT_EQ(tree.status, 0) << tree.err;
  struct Case {
    const char* node;
    int image;
  } cases[] = {{"Kinds", 10},         {"  Source Files", 8},  {"    main.ksf", 9},      {"    sound.asm", 1},
               {"    filter.c", 2},   {"    steps.idt", 4},   {"    more.ksx", 9},      {"  Include Files", 8},
               {"    chip.h", 3},     {"    sample.inc", 7},  {"    Sample.qres", 6},   {"  Other Files", 8},
               {"    Kinds.qproj", 10}, {"    Kinds.qsln", 11}, {"    image.bin", 5},   {"    Voices", 8},
               {"      voice.wav", 0}};
  for (const Case& c : cases) {
    const std::string line = std::string("node: ") + c.node + " (image " + std::to_string(c.image) + ")";
    bool found = false;
    for (const std::string& l : tree.Lines()) found = found || l.rfind(line, 0) == 0;
    EXPECT_TRUE(found) << line << "\n" << tree.out;
  }
  ExpectGolden(dir + "kinds.png", "tree_node_kinds.png");
}

// The resource window under a script: its loop runs the settings check with the editor's own
// lines as records, captures the window whose memory bar shows the last build's figures, and closes.
TEST_F(SvIDEScripted, ResourceWindowChecksItsSettingsAndShowsTheLastBuild) {
  const std::string folder = Sample();
  ASSERT_EQ(SvIDE({"build", folder + "Sample.sprj"}).status, 0);
  ExpectBuildFigures(ReadFile(folder + "Sample.qres"), 130816);
  // The golden shows fixed figures, so that it does not follow each change of the compiler's output.
  ASSERT_TRUE(pfs::WriteFileAtomic(folder + "Sample.qres",
                                   WithFigures(ReadFile(folder + "Sample.qres"), "130816\t31967\t0\t24")));
  Outcome r = Scripted("command 32905\ncommand 32904\ncommand 57665\n",
                       {"resources", folder + "Sample.sprj", "--png", dir + "res.png"});
  EXPECT_TRUE(r.Has("1 : Start checking resource settings ......")) << r.out << r.err;
  // The sample's sounds are of the format the shell offers on every channel: nothing to report.
  EXPECT_TRUE(r.Has("Check: 1")) << r.out;
  EXPECT_TRUE(r.Has("1 : " + folder + "Sample.qres: 0 error(s), 0 warning(s)")) << r.out;
  EXPECT_TRUE(r.Has(dir + "res.png")) << r.out;
  ExpectGolden(dir + "res-2.png", "resources_after_build_sample.png");
  // --check headless without a script: the check's lines, and its result decides the status.
  Outcome check = SvIDE({"resources", folder + "Sample.sprj", "--check", "--png", dir + "c.png"});
  EXPECT_TRUE(check.Has("1 : Start checking resource settings ......")) << check.out;
  EXPECT_TRUE(check.Has("Check: 1")) << check.out;
  EXPECT_FALSE(check.Has("not support")) << check.out;
  EXPECT_EQ(check.status, 0) << check.out;
  // A sound of a format no channel plays (MD4) is reported, as resource and as equation entry.
  std::string qres = ReadFile(folder + "Sample.qres");
  const std::string hello = "RES\t1\t2\t44\t";
  ASSERT_NE(qres.find(hello), std::string::npos) << qres;
  qres.replace(qres.find(hello), hello.size(), "RES\t1\t2\t47\t");
  ASSERT_TRUE(pfs::WriteFileAtomic(folder + "Sample.qres", qres));
  Outcome md4 = SvIDE({"resources", folder + "Sample.sprj", "--check", "--png", dir + "m.png"});
  EXPECT_TRUE(md4.Has("3 : Error: (hello.wav) Format not support \"MD4\".")) << md4.out;
  EXPECT_TRUE(md4.Has("3 : Error: (Greeting - hello.wav) Channel (1) not support format \"MD4\".")) << md4.out;
  EXPECT_FALSE(md4.Has("(world.wav) Format not support")) << md4.out;
  EXPECT_TRUE(md4.Has("Check: 0")) << md4.out;
  EXPECT_EQ(md4.status, 1) << md4.out;
}

// The breakpoint editor as the shell makes it: by class id once Sentrel is registered, else by
// its plain factory; OK keeps the edited table beside the project, Cancel leaves it.
TEST_F(SvIDEScripted, BreakpointEditorKeepsTheProjectsTable) {
  const std::string folder = Sample();
  Outcome plain = Scripted("set 213 main.ksf\nset 214 4\ndialog ok\n", {"breakpoints", folder + "Sample.sprj"});
  ASSERT_EQ(plain.status, 0) << plain.err;
  EXPECT_TRUE(plain.Has("Editor: plain factory")) << plain.out;
  EXPECT_TRUE(plain.Has("source\t1\t4\tmain.ksf\t\t0")) << plain.out;
  EXPECT_TRUE(plain.Has("Dialog: OK")) << plain.out;
  EXPECT_EQ(ReadFile(folder + "Sample.bpt"), "; SvIDE's breakpoints of Sample.sprj\r\nsource\t1\t4\tmain.ksf\t\t0\r\n");

  // Registered in a registry of the test's own, the component serves the same table.
  setenv("SARVEK_REGISTRY_FILE", (dir + "registry.ini").c_str(), 1);
  void* sentrel = dlopen((kBin + "/Sentrel.so").c_str(), RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(sentrel, nullptr) << dlerror();
  auto registerServer = reinterpret_cast<long (*)()>(dlsym(sentrel, "DllRegisterServer"));
  ASSERT_NE(registerServer, nullptr);
  ASSERT_EQ(registerServer(), 0);
  Outcome component = Scripted("dialog cancel\n", {"breakpoints", folder + "Sample.sprj"});
  unsetenv("SARVEK_REGISTRY_FILE");
  ASSERT_EQ(component.status, 0) << component.err;
  EXPECT_TRUE(component.Has("Editor: component")) << component.out;
  EXPECT_TRUE(component.Has("source\t1\t4\tmain.ksf\t\t0")) << component.out;
  EXPECT_TRUE(component.Has("Dialog: Cancel")) << component.out;
  EXPECT_EQ(ReadFile(folder + "Sample.bpt"), "; SvIDE's breakpoints of Sample.sprj\r\nsource\t1\t4\tmain.ksf\t\t0\r\n");

  // Headless without a script the dialog is captured and cancelled.
  Outcome shot = SvIDE({"breakpoints", folder + "Sample.sprj", "--png", dir + "bp.png"});
  ASSERT_EQ(shot.status, 0) << shot.err;
  ExpectGolden(dir + "bp.png", "breakpoints_sample.png");
  ASSERT_TRUE(pfs::WriteTextFileAtomic(folder + "Sample.bpt", "source\t1\n"));
  Outcome bad = SvIDE({"breakpoints", folder + "Sample.sprj"});
  EXPECT_EQ(bad.status, 1);
  EXPECT_NE(bad.err.find("Sample.bpt: line 1 is no breakpoint"), std::string::npos) << bad.err;
}

// A build of a project whose mask options were never confirmed opens the editor; the options the
// person confirms there stay confirmed, so the next build does not ask again.
TEST_F(SvIDEScripted, MaskOptionsConfirmedInTheBuildsEditorStayConfirmed) {
  const std::string project = UnconfirmedSample();
  Outcome first = Scripted("dialog ok\n", {"build", project});
  EXPECT_EQ(first.status, 0) << first.out << first.err;
  EXPECT_EQ(first.err, "") << "the editor took the script's answer";
  EXPECT_NE(ReadFile(project).find("MaskOptionSet = 1"), std::string::npos) << ReadFile(project);
  Outcome second = SvIDE({"build", project});
  EXPECT_EQ(second.status, 0) << second.out << second.err;
  EXPECT_EQ(second.err.find("[dialog] Mask Options"), std::string::npos) << second.err;
}

// "SvIDE options" reaches the mask-option editor through the chip page's "&Mask Options": options
// never confirmed open on the chip's defaults; what the person confirms there is saved with OK, and
// a build then asks no more.
TEST_F(SvIDEScripted, OptionDialogOpensTheMaskOptionEditorAndOkKeepsItsOptions) {
  const std::string project = UnconfirmedSample();
  // The option dialog presses the button, then OK; the editor it opened takes the next answer, and
  // OK's question about making the output folder the one after it.
  Outcome options = Scripted("press 15032\ndialog ok\ndialog ok\nbox ok\n", {"options", project});
  EXPECT_EQ(options.status, 0) << options.err;
  EXPECT_EQ(options.err, "") << "every answer used, none missing";
  const std::string saved = ReadFile(project);
  EXPECT_NE(saved.find("MaskOptionSet = 1"), std::string::npos) << saved;
  EXPECT_NE(saved.find("[MASK OPTION]"), std::string::npos) << saved;
  Outcome build = SvIDE({"build", project});
  EXPECT_EQ(build.status, 0) << build.out << build.err;
  EXPECT_EQ(build.err.find("[dialog] Mask Options"), std::string::npos) << build.err;
}


// A project file edited by hand keeps its comments, blank lines and key order through the option
// dialog's OK: only the value the person changed is written again, the others as they were read.
TEST_F(SvIDEScripted, OptionDialogOkChangesOnlyTheChangedLineOfAHandEditedProject) {
  const std::string project = Sample() + "Sample.sprj";
  const std::string sample = ReadFile(project);
  const size_t folders = sample.find("[Folder1]");
  ASSERT_NE(folders, std::string::npos) << sample;
  const std::string edited =
      "; Kept by hand: the options first, the names after.\n"
      "\n"
      "[Settings]\n"
      "MaskOptionSet=1\n"
      "ProjectType = 2   ; a script project\n"
      "OutputFolder = Code_Release\\\n"
      "  MaxErrors = 100\n"
      "MaxWarnings = 100\n"
      "; where the build looks\n"
      "IncludeFolders =\n"
      "LibraryFolders =\n"
      "ResourceFolders =\n"
      "BuildTarget = 0\n"
      "AutoSave = 1\n"
      "AutoOpenReport = 0\n"
      "ManualModules = 0\n"
      "AutoCheck = 0\n"
      "PartNumber = K720A050\n"
      "BodyName = K720A050\n"
      "OutputName = Sample\n"
      "\n" +
      sample.substr(folders);
  ASSERT_TRUE(pfs::WriteTextFileAtomic(project, edited));
  const std::string original = ReadFile(project);
  Outcome options = Scripted("set 15013 57\ndialog ok\nbox ok\n", {"options", project});
  EXPECT_EQ(options.status, 0) << options.err;
  std::string expected = original;
  ASSERT_NE(expected.find("  MaxErrors = 100\r\n"), std::string::npos) << expected;
  expected.replace(expected.find("  MaxErrors = 100"), 17, "  MaxErrors = 57");
  EXPECT_EQ(ReadFile(project), expected);
}


}  // namespace

// A script's answers for the option dialog's "Directories" page reach it though its tab is not the
// one shown: the output folder is saved as the script gives it, ending in one backslash (one is
// added to a folder given without it). A line for a control the dialog lacks is said, not dropped.
TEST_F(SvIDEScripted, OptionDialogTakesTheOutputFolderOfItsDirectoriesPage) {
  const std::string folder = Sample(), project = folder + "Sample.sprj";
  ASSERT_TRUE(pfs::CreateFolderTree(folder + "out [1]/it's"));
  struct Case {
    const char* given;
    const char* saved;
  } const cases[] = {
      {"out [1]\\it's\\", "\nOutputFolder = out [1]\\it's\\\n"},
      {"out [1]", "\nOutputFolder = out [1]\\\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.given);
    Outcome options = Scripted(std::string("set 15024 ") + c.given + "\ndialog ok\n", {"options", project});
    EXPECT_EQ(options.status, 0) << options.err;
    EXPECT_EQ(options.err, "") << "every answer used, none missing";
    const std::string saved = ReadFile(project);
    EXPECT_NE(saved.find(c.saved), std::string::npos) << saved;
  }
  Outcome missing = Scripted("set 15999 x\ndialog cancel\n", {"options", project});
  EXPECT_NE(missing.err.find("set 15999 x: no control of that id"), std::string::npos) << missing.err;
}
