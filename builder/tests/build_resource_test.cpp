// The resource steps of a build driven through the shell stand-in: a project with two sounds, a silence, a
// melody and two equations in its resource file; adjustment warnings, converted binaries and objects, the
// sentence list, the EVP table, the play-equation tables and the sample-rate report.
#include <gtest/gtest.h>

#include <cstdlib>

#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "base/cu_ini_file.h"
#include "builder/tests/build_fixture.h"
#include "interfaces/svresmgr.h"
#include "project/module_stat_info_interfaces.h"
#include "resources/elf_object_file.h"
#include "tests/support/sound_fixture.h"

namespace {

// The tool stand-ins leave their call logs beside the outputs only when asked; these tests read them.
[[maybe_unused]] const bool kStandInLogs = [] {
  setenv("K720ASM_LOG", "1", 1);
  setenv("K720LINK_LOG", "1", 1);
  setenv("MABREL_LOG", "1", 1);
  return true;
}();

std::string Wave(int rate, int samples) { return testsupport::PcmWave(rate, testsupport::Ramp(samples, 397)); }

// A one-track melody at 120 beats per minute: tempo 500000, one note.
std::string Melody() {
  std::string track = {0x00, static_cast<char>(0xFF), 0x51, 0x03, 0x07, static_cast<char>(0xA1), 0x20,
                       0x00, static_cast<char>(0x90), 0x3C, 0x40,
                       0x60, static_cast<char>(0x80), 0x3C, 0x00,
                       0x00, static_cast<char>(0xFF), 0x2F, 0x00};
  std::string m = std::string("MThd") + std::string("\0\0\0\x06\0\0\0\x01\0\x60", 10) + "MTrk";
  uint32_t n = static_cast<uint32_t>(track.size());
  m += static_cast<char>(n >> 24);
  m += static_cast<char>(n >> 16);
  m += static_cast<char>(n >> 8);
  m += static_cast<char>(n);
  return m + track;
}

std::string ResLine(int id, int kind, int format, int location, int nscOn, int nscLevel, int spcLevel, int silenceMs,
                    const std::string& path) {
  std::vector<std::string> f = {"RES", std::to_string(id), std::to_string(kind), std::to_string(format),
                                std::to_string(location), "1", "0", "0", "0", "0", std::to_string(nscOn),
                                std::to_string(nscLevel), std::to_string(spcLevel), "0", "0", "0", "0", "0",
                                std::to_string(silenceMs), "0", path};
  std::string line;
  for (size_t i = 0; i < f.size(); ++i) line += (i ? "\t" : "") + f[i];
  return line + "\n";
}

class ResourceBuild : public BuildFixture {
 protected:
  void SetUp() override {
    BuildFixture::SetUp();
    settings.chip = "K720M100";
    code->outputExtension = ".oc";  // the shell's object suffix, which the resource objects share
    AddSource("main.asm", "NOP\n");
    resources = &project.AddNode("Resource");
    hello = Write("hello.wav", Wave(8000, 400));
    world = Write("world.wav", Wave(8000, 300));
    tune = Write("tune.mid", Melody());
    std::string text = "SVQRES\t1\nCHIP\tK720M100\n";
    text += ResLine(1, 2, 44, 0, 0, 0, 0, 0, hello);
    text += ResLine(2, 2, 44, 1, 1, 3, 0, 0, world);
    text += ResLine(3, 4, 0, 0, 0, 0, 0, 200, "");
    text += ResLine(4, 3, 9, 0, 0, 0, 0, 0, tune);
    text += "EQU\t1\t1\t1\tHello\nENT\t1\t1\t0\t0\t0\nENT\t3\t1\t0\t0\t0\nENT\t2\t1\t0\t0\t0\n";
    text += "EQU\t2\t0\t1\tTune\nENT\t4\t1\t0\t0\t0\n";
    qres = Write("Demo.qres", text);
    resources->files.Add(qres.c_str());
  }

  void Load() {
    Start();
    C_CUIniFile store(projectFile.path.c_str());
    build->LoadProjectOptions(&store);
  }

  std::string Dump() const {
    std::string all;
    for (const std::string& l : Lines()) all += l + "\n";
    return all;
  }

  C_HostProjectNode* resources = nullptr;
  std::string hello, world, tune, qres;
};

TEST_F(ResourceBuild, ConvertsEveryResourceWithItsWarnings) {
  Load();
  int result = build->Build(0, 0);
  EXPECT_TRUE(HasLine("2 : Warning: Equation (Hello) auto adjusted location from \"External\" to \"Internal\"")) << Dump();
  EXPECT_TRUE(HasLine("2 : Warning: Resource (world.wav) auto adjusted location from \"External\" to \"Internal\""));
  EXPECT_TRUE(HasLine("2 : Warning: Resource (world.wav) auto adjusted NSC from \"Level3\" to \"Off\""));
  EXPECT_EQ(result, 1) << Dump();
  // The summary counts the builder's own warnings; the melody converter freed on the way takes no
  // text of the builder with it.
  EXPECT_EQ(Lines().back(), "1 : Demo.bin - 0 error(s), 3 warning(s)") << Dump();
  for (const char* name : {"hello.wav", "world.wav", "tune.mid"}) {
    EXPECT_TRUE(pfs::IsRegularFile(Out(std::string(name) + ".rbf"))) << name << "\n" << Dump();
    EXPECT_TRUE(pfs::IsRegularFile(Out(std::string(name) + ".oc"))) << name;
  }
  EXPECT_TRUE(pfs::IsRegularFile(Out("SentenceList.oc"))) << Dump();
  EXPECT_TRUE(pfs::IsRegularFile(Out("EvpAddrTable.oc")));
  // A successful build leaves the in-circuit emulator's IO map.
  EXPECT_TRUE(pfs::IsRegularFile(Out("ICEIOMap.ini"))) << Dump();
  // Every sound plays at a suggested rate: the report is written and removed again, nothing is sent.
  EXPECT_FALSE(pfs::FileExists(Out("SpeechSRCheck.txt")));
  EXPECT_FALSE(HasLine("1 : " + std::string(80, '*')));
  // The resource manager holds each sound's words: the binary without its 6-byte header, halved.
  auto* manager = static_cast<I_ResourceMgr*>(build->GetResourceManager());
  ASSERT_NE(manager, nullptr);
  I_Resource* r = static_cast<I_ResList*>(manager->GetResources())->Find(hello.c_str());
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->GetEncodedSize(), static_cast<int>((pfs::GetFileLength(Out("hello.wav.rbf")) - 6) / 2));
  // Clean takes the sentence objects with the other outputs.
  build->CollectOutputFiles(0);
  EXPECT_FALSE(pfs::FileExists(Out("SentenceList.oc")));
  EXPECT_FALSE(pfs::FileExists(Out("EvpAddrTable.oc")));
}

// A resource file the manager cannot open once built as a project without resources: "0 error(s)" for it,
// then a failure at link on undefined symbols.
TEST_F(ResourceBuild, AResourceFileThatDoesNotOpenFailsTheBuild) {
  std::string good;
  ASSERT_TRUE(pfs::ReadFileBytes(qres, good));
  struct Case {
    const char* name;
    std::string text;
  } cases[] = {{"cut", good.substr(0, good.size() - 1)}, {"foreign", "MThd\0\0\0\x06"}, {"folder", ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    pfs::RemoveTree(qres);
    if (std::string(c.name) == "folder")
      ASSERT_TRUE(pfs::CreateFolderTree(qres));
    else
      ASSERT_TRUE(pfs::WriteFileAtomic(qres, c.text));
    if (build) build->Release();
    build = nullptr;
    if (module) FreeLibrary(module);
    module = nullptr;
    window.Clear();
    Load();
    EXPECT_EQ(build->Build(0, 0), 0);
    EXPECT_TRUE(
        HasLine("3 : Error: Demo.qres : cannot be opened as a resource file (missing, empty, damaged or of "
                "another kind)"))
        << Dump();
    EXPECT_FALSE(HasLine("1 : Demo.qres : 0 error(s), 0 warning(s)")) << Dump();
  }
}

TEST_F(ResourceBuild, SilenceMelodyStaysOutOfTheResourceManager) {
  // A silence after a melody becomes a silence melody of its own.
  std::string text = "SVQRES\t1\n" + ResLine(4, 3, 9, 0, 0, 0, 0, 0, tune) + ResLine(3, 4, 0, 0, 0, 0, 0, 300, "") +
                     "EQU\t1\t0\t1\tPause\nENT\t4\t1\t0\t0\t0\nENT\t3\t1\t0\t0\t0\n";
  Write("Demo.qres", text);
  Load();
  ASSERT_EQ(build->Build(0, 0), 1) << Dump();
  bool melody = false;
  I_PrjStatResInfoList* records = host.statOwner.GetResInfoList();
  for (int i = 0; i < records->GetCount(); ++i)
    if (std::string(records->GetAt(i)->GetName()).find("_MIDI_SIL300") != std::string::npos) melody = true;
  std::string names;
  for (int i = 0; i < records->GetCount(); ++i)
    names += std::string(records->GetAt(i)->GetName()) + " " + std::to_string(records->GetAt(i)->GetType()) + "\n";
  EXPECT_TRUE(melody) << names << Dump();
  auto* manager = static_cast<I_ResourceMgr*>(build->GetResourceManager());
  auto* list = static_cast<I_ResList*>(manager->GetResources());
  EXPECT_EQ(list->GetCount(), 2);
  EXPECT_EQ(list->Find("_MIDI_SIL300.mid"), nullptr);
}

TEST_F(ResourceBuild, ResourcesConvertedForTheManagersFigures) {
  Load();
  C_CUStringList names;
  names.Add(hello.c_str());
  names.Add(world.c_str());
  build->LoadResourcesToManager(reinterpret_cast<intptr_t>(&names));
  EXPECT_TRUE(pfs::IsRegularFile(Out("hello.wav.rbf"))) << Dump();
  EXPECT_TRUE(pfs::IsRegularFile(Out("world.wav.oc")));
  // No sentence lists for the figures.
  EXPECT_FALSE(pfs::FileExists(Out("SentenceList.oc")));
  auto* manager = static_cast<I_ResourceMgr*>(build->GetResourceManager());
  I_Resource* r = static_cast<I_ResList*>(manager->GetResources())->Find(world.c_str());
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->GetEncodedSize(), static_cast<int>((pfs::GetFileLength(Out("world.wav.rbf")) - 6) / 2));
  // Without warnings: the resource keeps its own settings.
  EXPECT_FALSE(HasLine("2 : Warning: Resource (world.wav) auto adjusted NSC from \"Level3\" to \"Off\"")) << Dump();
  EXPECT_EQ(r->GetSettings()->IsNscOn(), 1);
  // The memory table follows the new figures.
  int tables = 0;
  for (const auto& m : window.Messages())
    if (m.message == kOutputRecordMessage && m.wParam == 22) ++tables;
  EXPECT_EQ(tables, 1);
}

// The figures of the memory-usage bar come from the build: the manager's sizes follow the share it is
// given and reach the resource file's SIZE line when it is saved.
TEST_F(ResourceBuild, BuildFillsTheManagersSizesAndTheSizeLine) {
  Load();
  auto* manager = static_cast<I_ResourceMgr*>(build->GetResourceManager());
  ASSERT_NE(manager, nullptr);
  EXPECT_EQ(manager->GetTotalSize(), 0);
  ASSERT_EQ(build->Build(0, 0), 1) << Dump();
  // K720M100: 0x20000 words of ROM, the program from bank 0 offset 0x100.
  const int room = 0x20000 - 0x100;
  EXPECT_GT(manager->GetUsedPercent(), 0);
  EXPECT_EQ(manager->GetTotalSize(), room);
  EXPECT_EQ(manager->GetUsedSize(), room * manager->GetUsedPercent() / 100);
  EXPECT_EQ(manager->GetAddedSize(), 0);
  const std::string saved = folder + "Saved.qres";
  ASSERT_EQ(manager->SaveAs(saved.c_str()), 1);
  std::string text;
  ASSERT_TRUE(pfs::ReadFileBytes(saved, text));
  const std::string line = "SIZE\t" + std::to_string(room) + "\t" + std::to_string(manager->GetUsedSize()) + "\t0\t" +
                           std::to_string(manager->GetUsedPercent()) + "\n";
  EXPECT_NE(text.find(line), std::string::npos) << text;
}

TEST_F(ResourceBuild, ResourceInformationTellsTheShellItsFiles) {
  // The active file's UID file includes a second one; a third named in it is missing.
  std::string uid = Write("Demo.uid", "; resource information\nINCLUDE \"more.uid\"\nINCLUDE \"gone.uid\"\n");
  std::string more = Write("more.uid", "INCLUDE \"Demo.uid\"\n");
  resources->outputExtension = ".rio";
  Load();
  ASSERT_EQ(build->Build(0, 0), 1) << Dump();
  // The active file is collected with the resource node's object suffix.
  ASSERT_EQ(host.collectedFiles.size(), 1u);
  EXPECT_EQ(host.collectedFiles[0].path, qres);
  EXPECT_EQ(host.collectedFiles[0].suffix, ".rio");
  EXPECT_EQ(host.collectedFiles[0].kind, 5);
  EXPECT_EQ(host.collectedFiles[0].option, 0);
  // The resource information is recorded without messages.
  bool recorded = false;
  for (const auto& c : project.counts)
    if (c.source == uid && c.errors == 0 && c.warnings == 0) recorded = true;
  EXPECT_TRUE(recorded);
  // An unchanged resource manager: the workspace view is asked once.
  EXPECT_EQ(view.rebuildPendingAsked, 1);
  // Each UID file, once, as a file of the code node with its object suffix.
  std::vector<std::string> files;
  for (const auto& n : host.notices)
    if (n.slot == 8 && n.kind == 5) {
      EXPECT_EQ(n.settings, std::string(".oc\0\0", 5));
      EXPECT_EQ(n.option, 0);
      files.push_back(n.file);
    }
  EXPECT_EQ(files, (std::vector<std::string>{uid, more}));
  auto log = Log(uid + ".uidlog");
  EXPECT_EQ(log["entry"], "ListUidFiles");
  EXPECT_EQ(log["result"], "2");
}

TEST_F(ResourceBuild, AnIncludedNameWithANulByteNamesNoFile) {
  // The name cut at its NUL byte is the file named on the next line: it was listed twice.
  const char text[] = "INCLUDE \"more.uid\0x\"\nINCLUDE \"more.uid\"\n";
  std::string uid = Write("Demo.uid", std::string(text, sizeof text - 1));
  std::string more = Write("more.uid", "; more\n");
  Load();
  ASSERT_EQ(build->Build(0, 0), 1) << Dump();
  std::vector<std::string> files;
  for (const auto& n : host.notices)
    if (n.slot == 8 && n.kind == 5) files.push_back(n.file);
  EXPECT_EQ(files, (std::vector<std::string>{uid, more}));
  EXPECT_EQ(Log(uid + ".uidlog")["result"], "2");
}

TEST_F(ResourceBuild, ResourceInformationWithoutUidFile) {
  Load();
  ASSERT_EQ(build->Build(0, 0), 1) << Dump();
  for (const auto& n : host.notices) EXPECT_FALSE(n.slot == 8 && n.kind == 5) << n.file;
  EXPECT_EQ(Log(folder + "Demo.uid.uidlog")["result"], "-1");
}

TEST_F(ResourceBuild, VelocityLevelsOffWithoutPermission) {
  // A speaker other than PWM: the chip plays no velocity levels.
  host.statOwner.KestrulInfo().SetSpeakerTypeValue(1);
  std::string text = "SVQRES\t1\n" + ResLine(1, 2, 44, 0, 0, 0, 2, 0, hello) +
                     "EQU\t1\t0\t1\tHello\nENT\t1\t1\t0\t0\t0\n";
  Write("Demo.qres", text);
  Load();
  ASSERT_EQ(build->Build(0, 0), 1) << Dump();
  EXPECT_TRUE(HasLine("2 : Warning: Resource (hello.wav) auto adjusted VEL from \"Level2\" to \"Off\"")) << Dump();
  I_PrjStatResInfo* record = host.statOwner.FindResInfo(hello.c_str());
  ASSERT_NE(record, nullptr);
  tagPrjStatPowerInfo* p = record->GetPowerInfo();
  EXPECT_EQ(static_cast<int>(p->velLevel), 0);
  EXPECT_EQ(static_cast<int>(p->powerRatio), 100);
  EXPECT_EQ(static_cast<int>(p->spcEfficiency), 100);
  EXPECT_EQ(static_cast<int>(p->spcThird), 100);
  // The resource manager's settings are adjusted with it.
  auto* manager = static_cast<I_ResourceMgr*>(build->GetResourceManager());
  I_Resource* r = static_cast<I_ResList*>(manager->GetResources())->Find(hello.c_str());
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->GetSettings()->GetLevel(2), 0);
  // No report without a PWM speaker.
  EXPECT_FALSE(pfs::FileExists(Out("SpeechSRCheck.txt")));
}

}  // namespace

namespace {

std::vector<unsigned> Words(const std::string& bytes) {
  std::vector<unsigned> w;
  for (size_t i = 0; i + 1 < bytes.size(); i += 2)
    w.push_back(static_cast<unsigned char>(bytes[i]) | (static_cast<unsigned char>(bytes[i + 1]) << 8));
  return w;
}

// The words of an object section, low byte first.
std::vector<unsigned> SectionWords(const S_ObjImage& img, const std::string& name) {
  for (const S_ObjSection& s : img.sections)
    if (s.name == name) return Words(s.contents);
  return {};
}

bool HasSymbol(const S_ObjImage& img, const std::string& name) {
  for (const S_ObjSymbol& s : img.symbols)
    if (s.name == name) return true;
  return false;
}

TEST_F(ResourceBuild, SentenceListAndEvpTableWords) {
  Load();
  ASSERT_EQ(build->Build(0, 0), 1) << Dump();
  std::string bytes;
  S_ObjImage img;
  ASSERT_TRUE(pfs::ReadFileBytes(Out("SentenceList.oc"), bytes));
  ASSERT_TRUE(ReadObjectImage(bytes, img));
  // hello (PCM, 8000 Hz: divider 4096000 / 4 / 8000 = 128), the 200 ms silence (code 9, divider 256), world;
  // the address words are the linker's; the section ends with 0x000F.
  EXPECT_EQ(SectionWords(img, "_HELLO_EQU_@1@_"),
            (std::vector<unsigned>{0x0311, 128, 0, 0, 0, 0x0319, 256, 0, 0, 0, 0x0311, 128, 0, 0, 0, 0x000F}));
  // The melody at its own tempo: ratio byte 0x10.
  EXPECT_EQ(SectionWords(img, "_TUNE_EQU_@1@_"), (std::vector<unsigned>{0x0312, 0, 0, 0x10, 0, 0x000F}));
  for (const char* name : {"HELLO", "TUNE", "_HELLO.WAV", "_END_HELLO.WAV", "_{200}.SIL", "_END_{200}.SIL",
                           "_WORLD.WAV", "_END_WORLD.WAV", "_TUNE.MID", "_END_TUNE.MID"})
    EXPECT_TRUE(HasSymbol(img, name)) << name;
  ASSERT_TRUE(pfs::ReadFileBytes(Out("EvpAddrTable.oc"), bytes));
  ASSERT_TRUE(ReadObjectImage(bytes, img));
  // A chip that plays melodies: sixteen empty slots of two words 0x0100, then 0x0300.
  std::vector<unsigned> evp(32, 0x0100);
  evp.push_back(0x0300);
  EXPECT_EQ(SectionWords(img, "CODE"), evp);
  EXPECT_TRUE(HasSymbol(img, "EVP_ADDR_TABLE"));
}

FILETIME WriteTime(const std::string& path) {
  FILETIME t{};
  pfs::GetFileTimes(path, nullptr, nullptr, &t);
  return t;
}

bool SameTime(const FILETIME& a, const FILETIME& b) {
  return a.dwLowDateTime == b.dwLowDateTime && a.dwHighDateTime == b.dwHighDateTime;
}

void SetAge(const std::string& path, int seconds) {
  FILETIME t = pfs::UnixTimeToFileTime(static_cast<int64_t>(std::time(nullptr)) + seconds);
  pfs::SetFileTimes(path, nullptr, &t, &t);
}

TEST_F(ResourceBuild, ObjectStaysWhileItsBinaryIsUnchanged) {
  Load();
  ASSERT_EQ(build->Build(0, 0), 1) << Dump();
  for (const std::string& n : {std::string("hello.wav"), std::string("world.wav"), std::string("tune.mid")}) {
    SetAge(folder + n, -300);
    SetAge(Out(n + ".rbf"), -200);
    SetAge(Out(n + ".oc"), -100);
  }
  FILETIME helloObject = WriteTime(Out("hello.wav.oc"));
  FILETIME worldObject = WriteTime(Out("world.wav.oc"));
  FILETIME worldBinary = WriteTime(Out("world.wav.rbf"));
  // world.wav changes: its binary is made again and its object with it.
  SetAge(world, -50);
  window.Clear();
  ASSERT_EQ(build->Build(0, 0), 1) << Dump();
  EXPECT_TRUE(SameTime(WriteTime(Out("hello.wav.oc")), helloObject));
  EXPECT_FALSE(SameTime(WriteTime(Out("world.wav.rbf")), worldBinary));
  EXPECT_FALSE(SameTime(WriteTime(Out("world.wav.oc")), worldObject));
  EXPECT_TRUE(pfs::IsRegularFile(Out("world.wav.oc")));
}

// The build report gives linear addresses.
TEST_F(ResourceBuild, ReportGivesLinearAddresses) {
  Load();
  ASSERT_EQ(build->Build(0, 0), 1) << Dump();
  std::string report;
  ASSERT_TRUE(pfs::ReadFileBytes(Out("Demo.rpt"), report));
  EXPECT_EQ(report.find("0x0000:"), std::string::npos) << report;
  EXPECT_NE(report.find("    " + hello + " :\r\n                        0x0001"), std::string::npos) << report;
}

TEST_F(ResourceBuild, OutdatedSourceDropsTheSentenceObjects) {
  Load();
  ASSERT_EQ(build->Build(0, 0), 1) << Dump();
  ASSERT_TRUE(pfs::IsRegularFile(Out("SentenceList.oc")));
  C_CUStringList list;
  EXPECT_EQ(build->CollectOutdatedSources(0, code, &list), 0);
  EXPECT_TRUE(pfs::IsRegularFile(Out("SentenceList.oc")));
  // The source changes after its object: the next conversion writes both sentence objects again.
  SetAge(Out("main.oc"), -100);
  EXPECT_EQ(build->CollectOutdatedSources(0, code, &list), 1);
  EXPECT_FALSE(pfs::FileExists(Out("SentenceList.oc")));
  EXPECT_FALSE(pfs::FileExists(Out("EvpAddrTable.oc")));
  ASSERT_EQ(build->Build(0, 0), 1) << Dump();
  EXPECT_TRUE(pfs::IsRegularFile(Out("SentenceList.oc")));
}

TEST_F(ResourceBuild, PlayEquationTablesAssembled) {
  host.statOwner.KestrulInfo().SetOptionalFunctionFlag(0x800000);
  Load();
  ASSERT_EQ(build->Build(0, 0), 1) << Dump();
  std::string object;
  ASSERT_TRUE(pfs::ReadTextFile(folder + "SV_PlayIndex.oc", object)) << Dump();
  // The assembled tables: the two address tables reference the equations' labels, the wait table holds
  // 01H for the sounds of Hello and 02H for the melody of Tune; the text itself is gone.
  for (const char* line : {"LABEL PLAYEQU_ADDR_L_TABLE 0\n", "LABEL PLAYEQU_ADDR_H_TABLE 2\n",
                           "LABEL PLAYEQU_WAIT_IF_BUSY_TABLE 4\n", "CONST PLAYEQU_TOTAL_NUMBER 2\n",
                           "GLOBAL PLAYEQU_WAIT_IF_BUSY_TABLE\n", "EXTERN HELLO\nEXTERN TUNE\n",
                           "R HELLO 2\nR TUNE 2\nR HELLO 1\nR TUNE 1\nW 001\nW 002\n"})
    EXPECT_NE(object.find(line), std::string::npos) << line << object;
  EXPECT_FALSE(pfs::FileExists(folder + "SV_PlayIndex.asm.app"));
}

TEST_F(ResourceBuild, UnalignedSpeechKeepsTheSampleRateReport) {
  Write("world.wav", Wave(8002, 300));
  Load();
  build->Build(0, 0);
  std::string report;
  ASSERT_TRUE(pfs::ReadTextFile(Out("SpeechSRCheck.txt"), report)) << Dump();
  for (const char* row : {"( 1)\t16000\n", "( 2)\t10666\n", "( 3)\t8000\n", "( 4)\t6400\n", "( 5)\t5333\n",
                          "( 6)\t4571\n", "( 7)\t4000\n", "SystemClock = 4096 KHz\n"})
    EXPECT_NE(report.find(row), std::string::npos) << row;
  EXPECT_EQ(report.find("( 8)"), std::string::npos);
  EXPECT_NE(report.find("    [WARNING] [(K20P) world (8002Hz): play at 8002Hz]\n"), std::string::npos);
  EXPECT_NE(report.find("(X) Please reference above-mention warning message\n"), std::string::npos);
  EXPECT_TRUE(HasLine("2 " + Out("SpeechSRCheck.txt") +
                      ": Warning:  (1) - PWM not alignment - please check suggested play sample rate"))
      << Dump();
}

}  // namespace
