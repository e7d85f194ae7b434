// The generated files on the 128-, 224- and 256-byte fixture chips against golden files, the Develop.ini
// gate, the overflow questions, companions rewritten only when changed, and failed writes keeping the
// previous files.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utime.h>

#include <cstdlib>

#include "backend/ramvars/gen_ram_var.h"
#include "backend/ramvars/tests/ramvars_test_support.h"
#include "base/cu_ini_file.h"
#include "platform/fs/fs.h"
#include "platform/msg/msg.h"
#include "platform/msg/uihost.h"

namespace {

// Runs the generator on fixture projects and checks what ends up on disk. Three projects, each
// tied to one chip, are turned into the include, its companions, the IO map and the keyword files,
// and every result is compared with a golden file. The remaining tests use the Generator bundle to
// check return values and file contents when generation is switched off, overflows or cannot
// write. The rule running through them is that a failed write returns 0 and the file it could not
// replace keeps its old text.
RamProject Project128() {
  RamProject p;
  p.inputs = 2;
  p.outputs = 2;
  p.triggers = 2;
  p.outputPins = 3;
  p.flags = 0x01 | 0x04 | 0x20 | 0x80000;
  p.touchKeys = 2;
  p.speakerType = 1;
  p.triggerDebounce = 20000000;
  p.keyDebounce = 100000000;
  p.lightPins = {{0, 2, 1, 0x0000000000123405LL}, {3, 0, 2, 0x04}};
  return p;
}

RamProject Project224() {
  RamProject p;
  p.inputs = 4;
  p.outputs = 1;
  p.outputPins = 2;
  // The 0x10000 bit moves the selectable blocks to the second bank, so this project's golden files
  // cover that layout.
  p.flags = 0x10000 | 0x02 | 0x08 | 0x10 | 0x400 | 0x800;
  p.touchKeys = 5;
  p.evoNums = 1;
  p.evoSr = 16000;
  p.speakerSwitch = 1;
  p.middleC = 1;
  p.optionByte0 = 0x40;
  p.lightPins = {{1, 2, 0, 0x0000000000003001LL}, {2, 2, 1, 0x0000000000000002LL}};
  return p;
}

RamProject Project256() {
  RamProject p;
  p.triggers = 4;
  p.outputPins = 1;
  p.multiMidi = 0;
  p.flags = 0x80 | 0x100000 | 0x800000;
  p.clock = 8000000;
  return p;
}

// The project is held as a plain function pointer and built only when the test runs. The wizard
// flag decides whether an application wizard is attached, which adds its own variables to the
// layout.
struct ChipCase {
  const char* chip;
  RamProject (*project)();
  int script;
  bool wizard;
};

class GeneratedFiles : public ::testing::TestWithParam<ChipCase> {};

TEST_P(GeneratedFiles, MatchGoldenFiles) {
  const ChipCase& c = GetParam();
  TempFolder dir;
  TestHub hub(c.project());
  C_AppWizardBase wizard(nullptr, nullptr);
  wizard.AddGenerator(new C_TestAppFunc(nullptr, {"_IA_WR0_"}, {"_INPUT_ACTION_NR0_", "_INPUT_ACTION_NR1_"}));
  if (c.wizard) hub.mgr.SetAttachedPart10(static_cast<I_AppWizard*>(&wizard));
  C_CapturingLog log;
  // Each of the three operations gets a fresh generator, so none can lean on state left by an
  // earlier one. The log is shared, so its lines pile up across the runs in call order.
  auto run = [&](auto op) {
    C_GenRamVarQ720H g(c.chip, &hub.mgr, c.script);
    g.SetLogger(&log);
    g.SetModuleFolder(dir.path + "/");
    return op(g);
  };
  EXPECT_EQ(run([&](C_GenRamVarQ720H& g) { return g.GenerateFile(&hub.mgr, c.chip, dir.Path("RamVar.ini").c_str()); }),
            1);
  EXPECT_EQ(run([&](C_GenRamVarQ720H& g) {
              return g.GenerateIceIOFile(&hub.mgr, c.chip, dir.Path("ICEIOMap.ini").c_str());
            }),
            1);
  EXPECT_EQ(run([&](C_GenRamVarQ720H& g) {
              return g.GenerateWordColorFile(&hub.mgr, c.chip, dir.Path("words.ini").c_str());
            }),
            1);
  const std::string folder = c.chip + std::string("/");
  for (const char* file : {"RamVar.ini", "RamVar_Public.ini", "AppWizardRAMVar.ini", "KSFLibConfig.inc", "ICEIOMap.ini",
                           "words.xml", "words.ini"})
    ExpectGolden(dir.Path(file), folder + file);
  // The summary lines of the include, normal RAM first.
  ASSERT_FALSE(log.lines.empty());
  // A reverse search limited to position 0 can match only at the start, which makes this a prefix
  // test that ignores the figures further along the line.
  EXPECT_EQ(log.lines[0].rfind("3: Block:AppWizard NRAM, Bank:", 0), 0u) << log.lines[0];
  EXPECT_EQ(log.lines.back().rfind("3: ====Total Used Working RAM:", 0), 0u) << log.lines.back();
  // The XML check is optional: where xmllint is not installed the probe returns a nonzero status
  // and the check is skipped.
  if (std::system("command -v xmllint >/dev/null 2>&1") == 0) {
    const std::string command = "xmllint --noout '" + dir.Path("words.xml") + "'";
    EXPECT_EQ(std::system(command.c_str()), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Chips, GeneratedFiles,
                         ::testing::Values(ChipCase{"K720R128", Project128, 1, true},
                                           ChipCase{"K720R224", Project224, 0, false},
                                           ChipCase{"Q720R256", Project256, 0, false}),
                         [](const ::testing::TestParamInfo<ChipCase>& i) { return std::string(i.param.chip); });

// Bundles everything one generator needs, for tests that call it several times or change files
// between calls. Unlike the golden-file test, it keeps a single generator alive for the whole
// test.
struct Generator {
  // Inside the initializer list, chip means the parameter, so g does not read the member of the
  // same name, which is initialized after it.
  explicit Generator(const RamProject& p, const char* chip = "K720R128") : hub(p), g(chip, &hub.mgr, 0), chip(chip) {
    g.SetLogger(&log);
    g.SetModuleFolder(dir.path + "/");
  }
  int File(const std::string& name) { return g.GenerateFile(&hub.mgr, chip, dir.Path(name).c_str()); }
  // The order of these members matters. The hub must exist before g, whose constructor takes a
  // pointer to its manager, and since destruction runs backwards, g goes away while the log, hub
  // and folder are still there.
  TempFolder dir;
  TestHub hub;
  C_CapturingLog log;
  C_GenRamVarQ720H g;
  const char* chip;
};

TEST(RamIncludeFile, DevelopIniCanSwitchTheIncludeOff) {
  // The braces are needed: with round brackets this line would declare a function instead of an
  // object.
  Generator gen{RamProject()};
  WriteFile(gen.dir.Path("Develop.ini"), "[Codegen]\nGenRamVar = 0\n");
  // Switching the include off counts as success, so the caller sees 1 although neither the include
  // nor the library configuration is written.
  EXPECT_EQ(gen.File("RamVar.ini"), 1);
  EXPECT_FALSE(Exists(gen.dir.Path("RamVar.ini")));
  EXPECT_FALSE(Exists(gen.dir.Path("KSFLibConfig.inc")));
}

TEST(RamIncludeFile, NullPathWritesNothing) {
  Generator gen{RamProject()};
  // A null path is also a success: the call returns 1 and leaves the folder empty.
  EXPECT_EQ(gen.g.GenerateFile(&gen.hub.mgr, "K720R128", nullptr), 1);
  EXPECT_EQ(gen.g.GenerateIceIOFile(&gen.hub.mgr, "K720R128", nullptr), 1);
  EXPECT_EQ(gen.g.GenerateWordColorFile(&gen.hub.mgr, "K720R128", nullptr), 1);
  EXPECT_TRUE(pfs::ListFolder(gen.dir.path).empty());
}

TEST(RamIncludeFile, UnknownChipWritesNothing) {
  Generator gen{RamProject(), "NOCHIP00"};
  EXPECT_EQ(gen.File("RamVar.ini"), 0);
  EXPECT_EQ(gen.g.GenerateWordColorFile(&gen.hub.mgr, "NOCHIP00", gen.dir.Path("w.ini").c_str()), 0);
  EXPECT_FALSE(Exists(gen.dir.Path("RamVar.ini")));
  EXPECT_FALSE(Exists(gen.dir.Path("w.xml")));
}

TEST(RamIncludeFile, WorkingOverflowAsksAndFails) {
  uihost::ScopedScript script;
  RamProject p;
  // The same settings as WorkingOverflow in the layout tests, where the free working figure comes
  // out as -5. That is the 5 named in the message.
  p.flags = 0x20000 | 0x800000;
  p.touchKeys = 8;
  p.evoNums = 1;
  Generator gen{p, "K720R224"};
  WriteFile(gen.dir.Path("RamVar.ini"), "old");
  // Answers are queued before the call and used in order: Yes to the question opens the detail
  // box, and OK closes that one.
  uihost::answer_message_box(IDYES);
  uihost::answer_message_box(IDOK);
  EXPECT_EQ(gen.File("RamVar.ini"), 0);
  auto shown = uihost::records();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].text, "Working RAM is overflow. It lacks 5 RAM(s). Would you like to show more detail?");
  // The detail text is the allocator's own list of refused requests, so it begins with the first
  // variable that did not fit.
  EXPECT_EQ(shown[1].text.rfind("You attempt to allocate wIR_", 0), 0u) << shown[1].text;
  // Overflow is found before anything is written, so the old include survives and no public file
  // appears.
  EXPECT_EQ(ReadFile(gen.dir.Path("RamVar.ini")), "old");
  EXPECT_FALSE(Exists(gen.dir.Path("RamVar_Public.ini")));
}

TEST(RamIncludeFile, NormalOverflowAsksPerBankAndFails) {
  uihost::ScopedScript script;
  Generator gen{[] {
                  RamProject p;
                  // Combines 0x10000, which moves blocks to the second bank, with 0x40, the
                  // 90-byte function. That bank then has 86 bytes free, so the function is
                  // refused.
                  p.flags = 0x10040;
                  return p;
                }(),
                "K720R224"};
  // Answering No means no detail box follows, hence the single record below.
  uihost::answer_message_box(IDNO);
  EXPECT_EQ(gen.File("RamVar.ini"), 0);
  auto shown = uihost::records();
  ASSERT_EQ(shown.size(), 1u);
  // The message gives the whole refused request of 90 bytes, although only 4 more would have been
  // enough.
  EXPECT_EQ(shown[0].text, "Normal RAM is overflow. It lacks 90 RAM(s). Would you like to show more detail?");
  EXPECT_FALSE(Exists(gen.dir.Path("RamVar.ini")));
}

TEST(RamIncludeFile, PublicFileThatCannotBeReplacedKeepsThePreviousInclude) {
  Generator gen{RamProject()};
  WriteFile(gen.dir.Path("RamVar.ini"), "old include");
  WriteFile(gen.dir.Path("RamVar_Public.ini"), "old public");
  chmod(gen.dir.Path("RamVar_Public.ini").c_str(), 0444);
  // The include and the public list describe the same layout. If the public file cannot be
  // replaced the include must stay as well, or the two would come from different runs.
  EXPECT_EQ(gen.File("RamVar.ini"), 0);
  EXPECT_EQ(ReadFile(gen.dir.Path("RamVar.ini")), "old include");
  EXPECT_EQ(ReadFile(gen.dir.Path("RamVar_Public.ini")), "old public");
}

// Whole seconds are precise enough, because the result is compared with a fixed stamp far in the
// past and not with another recent write.
time_t ModifiedTime(const std::string& path) {
  struct stat st {};
  stat(path.c_str(), &st);
  return st.st_mtime;
}

TEST(RamIncludeFile, CompanionsAreRewrittenOnlyWhenChanged) {
  Generator gen{RamProject()};
  ASSERT_EQ(gen.File("RamVar.ini"), 1);
  for (const char* f : {"AppWizardRAMVar.ini", "KSFLibConfig.inc", "RamVar.ini"}) {
    // Backdating the files makes a rewrite visible: an untouched file keeps 1000000, while a
    // written one gets the current time.
    struct utimbuf old {1000000, 1000000};
    utime(gen.dir.Path(f).c_str(), &old);
  }
  ASSERT_EQ(gen.File("RamVar.ini"), 1);
  EXPECT_EQ(ModifiedTime(gen.dir.Path("AppWizardRAMVar.ini")), 1000000);
  EXPECT_EQ(ModifiedTime(gen.dir.Path("KSFLibConfig.inc")), 1000000);
  // The include itself is written on each run, even when the project has not changed.
  EXPECT_NE(ModifiedTime(gen.dir.Path("RamVar.ini")), 1000000);
  // An empty declarations text empties a file that still holds declarations.
  WriteFile(gen.dir.Path("AppWizardRAMVar.ini"), "[Declaration]\nDefine\tX\tWR3\n");
  ASSERT_EQ(gen.File("RamVar.ini"), 1);
  // No wizard is attached, so there are no declarations. Skipping the write for an empty text
  // would leave the stale definition in place.
  EXPECT_EQ(ReadFile(gen.dir.Path("AppWizardRAMVar.ini")), "");
}

TEST(IceIoFile, FailedWriteKeepsThePreviousFile) {
  Generator gen{Project128()};
  // The missing folder is not created. The write fails and the result is 0.
  EXPECT_EQ(gen.g.GenerateIceIOFile(&gen.hub.mgr, "K720R128", gen.dir.Path("missing/ICEIOMap.ini").c_str()), 0);
  WriteFile(gen.dir.Path("ICEIOMap.ini"), "old");
  chmod(gen.dir.Path("ICEIOMap.ini").c_str(), 0444);
  EXPECT_EQ(gen.g.GenerateIceIOFile(&gen.hub.mgr, "K720R128", gen.dir.Path("ICEIOMap.ini").c_str()), 0);
  EXPECT_EQ(ReadFile(gen.dir.Path("ICEIOMap.ini")), "old");
}

TEST(IceIoFile, NothingUsedGivesSectionAndRegistersOnly) {
  Generator gen{RamProject()};
  ASSERT_EQ(gen.g.GenerateIceIOFile(&gen.hub.mgr, "K720R128", gen.dir.Path("ICE.ini").c_str()), 1);
  const std::string text = ReadFile(gen.dir.Path("ICE.ini"));
  // With nothing used, the normal registers run from R0 at 0x2C to R83 at 0x7F, since 44 + 83 =
  // 127. Those 84 registers are exactly the free normal bytes the layout tests expect for this
  // chip.
  EXPECT_EQ(text.rfind("[IO Mapping]\r\nR0=0x2C\r\n", 0), 0u) << text;
  EXPECT_NE(text.find("R83=0x7F\r\nWR0=0x0E\r\n"), std::string::npos);
  EXPECT_EQ(text.find("RA0"), std::string::npos);
  // The last line is 11 characters long with its line end. WR17 follows from WR0 at 0x0E: 14 + 17
  // = 31, or 0x1F, giving 18 free working registers.
  EXPECT_EQ(text.substr(text.size() - 11), "WR17=0x1F\r\n");
}

TEST(IceIoFile, PinNamesAreReadWhateverTheirLength) {
  Generator gen{RamProject()};
  // Port and bit may each have more than one digit, and IP0 is reported as port 6. A name is
  // refused when the port number, the dot or a numeric bit is missing.
  struct Row {
    const char* pin;
    bool ok;
    int port, bit;
  } rows[] = {{"BP1.3", true, 1, 3},  {"BP12.10", true, 12, 10}, {"IP0.1", true, 6, 1},
              {"PORT7.2", true, 7, 2}, {"PA.2", false, -1, -1},  {"BP1", false, -1, -1},
              {"BP1.", false, -1, -1}, {"BP1.x", false, -1, -1}, {"", false, -1, -1}};
  for (const Row& r : rows) {
    // Both start at -1 for each row, so a refused name must also leave the outputs untouched.
    int port = -1, bit = -1;
    EXPECT_EQ(gen.g.ParsePinName(r.pin, &port, &bit), r.ok) << r.pin;
    EXPECT_EQ(port, r.port) << r.pin;
    EXPECT_EQ(bit, r.bit) << r.pin;
  }
}

TEST(KeywordFiles, FewerTriggersDropTheNumberedKeyOnly) {
  RamProject p;
  p.triggers = 3;
  Generator gen{p};
  const std::string ini = gen.dir.Path("words.ini");
  ASSERT_EQ(gen.g.GenerateWordColorFile(&gen.hub.mgr, "K720R128", ini.c_str()), 1);
  p.triggers = 2;
  // Changes the project behind the same generator, so the second run updates the existing keyword
  // file with one trigger fewer.
  gen.hub.Apply(p);
  ASSERT_EQ(gen.g.GenerateWordColorFile(&gen.hub.mgr, "K720R128", ini.c_str()), 1);
  C_CUIniFile store(ini.c_str());
  ASSERT_TRUE(store.Load());
  C_CUString value;
  // Only the plain numbered key for the trigger that no longer exists is removed. TG3R, which
  // carries the same number, has to stay.
  EXPECT_FALSE(store.GetValue("Keywords", "TG3", value, 0, 0));
  EXPECT_TRUE(store.GetValue("Keywords", "TG3R", value, 0, 0));
  EXPECT_TRUE(store.GetValue("Keywords", "TG2", value, 0, 0));
  // Each lookup refills value, so this checks TG2 and the last line checks WR0.
  EXPECT_EQ(value.str(), "KEYWORD");
  EXPECT_TRUE(store.GetValue("Keywords", "WR0", value, 0, 0));
  EXPECT_EQ(value.str(), "REGISTER");
}

TEST(KeywordFiles, SaveFailuresAreReported) {
  Generator gen{RamProject()};
  WriteFile(gen.dir.Path("words.xml"), "old");
  // The first case blocks only the XML file, so its failure alone must turn the result into 0.
  chmod(gen.dir.Path("words.xml").c_str(), 0444);
  EXPECT_EQ(gen.g.GenerateWordColorFile(&gen.hub.mgr, "K720R128", gen.dir.Path("words.ini").c_str()), 0);
  EXPECT_EQ(ReadFile(gen.dir.Path("words.xml")), "old");
  EXPECT_EQ(gen.g.GenerateWordColorFile(&gen.hub.mgr, "K720R128", gen.dir.Path("none/words.ini").c_str()), 0);
  // The XML file is made writable again so that the last failure can come only from the read-only
  // ini file.
  chmod(gen.dir.Path("words.xml").c_str(), 0644);
  WriteFile(gen.dir.Path("words.ini"), "[Keywords]\nOLD = KEYWORD\n");
  chmod(gen.dir.Path("words.ini").c_str(), 0444);
  EXPECT_EQ(gen.g.GenerateWordColorFile(&gen.hub.mgr, "K720R128", gen.dir.Path("words.ini").c_str()), 0);
  EXPECT_EQ(ReadFile(gen.dir.Path("words.ini")), "[Keywords]\nOLD = KEYWORD\n");
}

TEST(RamIncludeFile, CompanionThatCannotBeReplacedFailsTheInclude) {
  Generator gen{RamProject()};
  // Companions are rewritten only when their text differs, so the old content forces a write,
  // which then fails on the read-only file.
  WriteFile(gen.dir.Path("KSFLibConfig.inc"), "old");
  chmod(gen.dir.Path("KSFLibConfig.inc").c_str(), 0444);
  EXPECT_EQ(gen.File("RamVar.ini"), 0);
  EXPECT_EQ(ReadFile(gen.dir.Path("KSFLibConfig.inc")), "old");
}

TEST(KeywordFiles, AnIniPathWithoutExtensionGetsItsXmlBesideIt) {
  Generator gen{RamProject()};
  // With no extension to replace, .xml is simply appended: words gives words.xml, just as
  // words.ini does.
  ASSERT_EQ(gen.g.GenerateWordColorFile(&gen.hub.mgr, "K720R128", gen.dir.Path("words").c_str()), 1);
  EXPECT_TRUE(Exists(gen.dir.Path("words.xml")));
  const std::string xml = ReadFile(gen.dir.Path("words.xml"));
  EXPECT_NE(xml.find("<Words StyleIndex=\"12\">CMD00 CMD01"), std::string::npos) << xml;
  EXPECT_NE(xml.find("CMD30</Words>"), std::string::npos);
}

}  // namespace
