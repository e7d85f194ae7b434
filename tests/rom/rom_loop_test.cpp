// The editor-to-ROM loop as a user runs it: the sample project built by the shell, its packed image
// read by the independent checker (check_rom.py) against the map and the resource file, a reordered
// equation that changes exactly its table words, and the generated objects each kind of project links.
#include <gtest/gtest.h>

#include <cstdlib>

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/fs/fs.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_folder.h"

namespace {

using testsupport::ReadFile;

// The tool stand-ins leave their call logs beside the outputs only when asked; these tests read them.
[[maybe_unused]] const bool kStandInLogs = [] {
  setenv("K720ASM_LOG", "1", 1);
  setenv("K720LINK_LOG", "1", 1);
  setenv("MABREL_LOG", "1", 1);
  return true;
}();

const std::string kBin = TOOLSET_BIN_DIR;
const std::string kChecker = std::string(TOOLSET_SOURCE_DIR) + "/tests/rom/check_rom.py";

struct Outcome : testsupport::ProgramRun {
  bool Has(const std::string& line) const { return ("\n" + out).find("\n" + line + "\n") != std::string::npos; }
};

class RomLoop : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pfs::MakePrivateTempFolder("romloop_", dir));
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

  // The sample project made by its generator into out/project.
  std::string Sample(const std::string& out) {
    Outcome made = Start(kBin + "/svide_make_sample", {out + "project"});
    EXPECT_EQ(made.status, 0) << made.err;
    return out + "project/";
  }

  // Builds out/project and copies the packed image and the map to out/, as the main job does.
  Outcome Build(const std::string& out, const std::string& project = "Sample.sprj") {
    Outcome r = Start(kBin + "/SvIDE", {"build", out + "project/" + project});
    for (const char* f : {"Sample.obj", "Sample.map"}) {
      std::string bytes;
      if (pfs::ReadFileBytes(out + "project/Code_Release/" + f, bytes)) {
        EXPECT_TRUE(pfs::WriteFileAtomic(out + f, bytes));
      }
    }
    return r;
  }

  Outcome Check(const std::string& out, bool tables = false) {
    std::vector<std::string> args{kChecker, out};
    if (tables) args.push_back("--tables");
    return Start("/usr/bin/python3", args);
  }

  // "NAME word ADDRESS = VALUE" lines of the checker: the table words it expects, by address.
  static std::map<unsigned, std::string> Tables(const Outcome& checked) {
    std::map<unsigned, std::string> words;
    std::istringstream in(checked.out);
    for (std::string line; std::getline(in, line);) {
      size_t at = line.find(" word ");
      if (at == std::string::npos || line.rfind("FAIL", 0) == 0) continue;
      words[std::stoul(line.substr(at + 6, 6), nullptr, 16)] = line;
    }
    return words;
  }

  std::string dir;
};

// The packed image's data (the ROM image and the extra block) without its 256-byte header.
std::string RomOf(const std::string& packed) {
  return packed.size() > 276 ? packed.substr(256, packed.size() - 276) : "";
}

TEST_F(RomLoop, SampleImageHoldsTheMapsAddressesAndDecodableSpeech) {
  std::string out = dir + "out/";
  Sample(out);
  Outcome built = Build(out);
  ASSERT_EQ(built.status, 0) << built.out << built.err;
  EXPECT_NE(built.out.find("Sample.obj - 0 error(s), 0 warning(s)"), std::string::npos) << built.out;
  Outcome checked = Check(out);
  EXPECT_EQ(checked.status, 0) << checked.out << checked.err;
  for (const char* line : {"equation GREETING: 3 entries at 00FFEA", "equation HELLOTWICE: 1 entries at 00FFE4",
                           "equation EFFECT: 1 entries at 00FFFA", "_VOICE.WIO: 4002 samples, correlation 1.0000",
                           "_VOICE.WIO: pin-level events of pins 0,1,2 at their sample positions", "OK"})
    EXPECT_TRUE(checked.Has(line)) << line << "\n" << checked.out;
  EXPECT_NE(checked.out.find("_HELLO.WAV: 2002 samples, correlation 1.0000"), std::string::npos) << checked.out;
  // The wizard's template generation wrote the chip's files into the project.
  for (const char* f : {"KeyScan.asm", "K720Kernel.asm", "UserDefine.ini", "InputActionDefine.inc",
                        "OutputStateDefine.inc", "Configuration.ini"})
    EXPECT_GT(pfs::GetFileLength64(out + "project/" + f), 0) << f;

  // A table word that lost its address is found.
  std::string packed = ReadFile(out + "Sample.obj");
  ASSERT_GT(packed.size(), 256u + 2u * 0xFFEDu);
  packed[256 + 2 * 0xFFEC] = 0;
  ASSERT_TRUE(pfs::WriteFileAtomic(out + "Sample.obj", packed));
  Outcome bad = Check(out);
  EXPECT_EQ(bad.status, 1) << bad.out;
  EXPECT_NE(bad.out.find("FAIL: equation GREETING entry 0 (_HELLO.WAV): word 00FFEC holds 0000, the map gives 01E853"),
            std::string::npos)
      << bad.out;
}

// Reordering the entries of "Greeting" (hello, pause, world to world, pause, hello) and building again
// changes the ROM only in the words of that table the checker expects to change, and the packer's
// checksum and trailer words.
TEST_F(RomLoop, ReorderedEquationChangesExactlyItsTableWords) {
  std::string first = dir + "first/", second = dir + "second/";
  Sample(first);
  std::string project = Sample(second);
  std::string qres = ReadFile(project + "Sample.qres");
  const std::string hello = "ENT\t1\t1\t15\t0\t0\n", world = "ENT\t2\t1\t15\t0\t0\n";
  size_t a = qres.find(hello), b = qres.find(world);
  ASSERT_TRUE(a != std::string::npos && b != std::string::npos && a < b) << qres;
  qres.replace(b, world.size(), hello);
  qres.replace(a, hello.size(), world);
  ASSERT_TRUE(pfs::WriteFileAtomic(project + "Sample.qres", qres));
  ASSERT_EQ(Build(first).status, 0);
  Outcome built = Build(second);
  ASSERT_EQ(built.status, 0) << built.out;
  Outcome one = Check(first, true), two = Check(second, true);
  ASSERT_EQ(one.status, 0) << one.out;
  ASSERT_EQ(two.status, 0) << two.out;
  std::map<unsigned, std::string> before = Tables(one), after = Tables(two);
  std::set<unsigned> expected;
  for (const auto& [word, line] : after)
    if (before.count(word) && before[word] != line) expected.insert(word);
  EXPECT_FALSE(expected.empty());
  std::string x = RomOf(ReadFile(first + "Sample.obj")), y = RomOf(ReadFile(second + "Sample.obj"));
  ASSERT_EQ(x.size(), y.size());
  const size_t words = (x.size() - 16) / 2;
  std::set<unsigned> changed;
  for (size_t w = 0; w < words; ++w)
    if (x.compare(2 * w, 2, y, 2 * w, 2) != 0 && w != 0x1F && w + 8 < words) changed.insert(static_cast<unsigned>(w));
  EXPECT_EQ(changed, expected);
  EXPECT_TRUE(two.Has("GREETING word 00FFEC = 00DF")) << two.out;
}

// A script project (that is a program project too) and a program project each link their generated
// objects: the linker's input list names them, and the light/IO source of a folder listing ".ksf,.asm"
// takes one extension.
TEST_F(RomLoop, BothProjectKindsLinkTheirGeneratedObjects) {
  struct Kind {
    const char* name;
    const char* type;
    const char* lightIO;
  };
  for (const Kind& kind : {Kind{"script", "2", "LMT_SR.ksx"}, Kind{"program", "1", "LMT_SR.asm"}}) {
    SCOPED_TRACE(kind.name);
    std::string out = dir + kind.name + "/";
    std::string project = Sample(out);
    std::string sprj = ReadFile(project + "Sample.sprj");
    size_t at = sprj.find("ProjectType = 2");
    ASSERT_NE(at, std::string::npos);
    sprj.replace(at, 15, std::string("ProjectType = ") + kind.type);
    ASSERT_TRUE(pfs::WriteFileAtomic(project + "Sample.sprj", sprj));
    Outcome built = Build(out);
    ASSERT_EQ(built.status, 0) << built.out << built.err;
    EXPECT_TRUE(pfs::IsRegularFile(project + kind.lightIO));
    EXPECT_FALSE(pfs::FileExists(project + "LMT_SR.ksf;.asm"));
    std::string log = ReadFile(project + "Code_Release/Sample.bin.lnklog");
    // The key scan comes from the chip's templates; a script project also has the script kernel.
    std::vector<std::string> objects{"KeyScan.oc", "LMT_SR.oc"};
    if (std::string(kind.type) == "2") objects.push_back("K720Kernel.oc");
    for (const std::string& object : objects)
      EXPECT_NE(log.find("input=" + project + "Code_Release/" + object + "\r\n"), std::string::npos) << object << log;
    if (std::string(kind.type) != "2") { EXPECT_EQ(log.find("K720Kernel"), std::string::npos) << log; }
    EXPECT_NE(ReadFile(project + "Code_Release/Sample.map").find(" KeyScan\r\n"), std::string::npos);
  }
}

}  // namespace
