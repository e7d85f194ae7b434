// The project-information snapshot: the change test and the copies between two managers, the pair
// RefreshScriptInfo / PrepareScriptProject around the wizard's pages, the synthesis library the
// link uses, and the library and clock of a new or loaded project.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "base/cu_ini_file.h"
#include "base/messages.h"
#include "builder/build_k720.h"
#include "outside/svide/host_build_project.h"
#include "outside/svide/host_ide_host.h"
#include "outside/svide/host_main_window.h"
#include "outside/svide/host_project_settings.h"
#include "outside/svide/host_workspace_view.h"
#include "platform/fs/fs.h"
#include "platform/msg/msg.h"
#include "platform/msg/uihost.h"

namespace {

// One manager with its extended information, as the shell's owner and the snapshot are.
struct Info {
  // The manager gets a pointer to this object's own extend, which is declared before stats so that
  // it is constructed earlier and destroyed later. Reordering the two members would leave stats
  // alive after the object it was pointed at.
  Info() { stats.SetExtendInfoAgent(&extend); }
  C_KestrulExtendInfoMgr extend;
  C_ModuleStatInfoMgr stats;
  int clock = 4096000;
};

// Brings every part of an Info across in the order synthesis configuration, script information,
// pin map, extended information, clock. The builder's static functions take the chip name because
// what they carry over depends on its family.
void Copy(const char* chip, Info& from, Info& to) {
  C_BuildK720::CopySynthConfig(chip, &from.stats.SynthLibConfig(), &to.stats.SynthLibConfig());
  // An Info holds a single script information object, so it fills both source parameters, and
  // likewise both target parameters.
  C_BuildK720::CopyScriptInfo(chip, &from.stats.KestrulInfo(), &from.stats.KestrulInfo(), &to.stats.KestrulInfo(),
                              &to.stats.KestrulInfo(), 1);
  C_BuildK720::CopyPinMap(chip, &from.stats.PinMap(), &to.stats.PinMap());
  C_BuildK720::CopyExtendInfo(chip, &from.extend, &to.extend);
  // The extended items travel through this separate call on the manager; the chip-dependent copy
  // above is not the whole of it.
  to.extend.CopyExtendInfoItems(from.extend);
  // The clock is a plain number outside the managers, so it has to be carried by hand. Without
  // this line the system clock row would still differ after the copy.
  to.clock = from.clock;
}

// Each pair goes in as live first, then snapshot. The script and extended information are passed
// twice because one object serves both of the roles the comparison distinguishes.
int Changed(const char* chip, Info& live, Info& snap) {
  return C_BuildK720::HasProjectInfoChanged(
      chip, &live.stats.SynthLibConfig(), &snap.stats.SynthLibConfig(), &live.stats.KestrulInfo(),
      &live.stats.KestrulInfo(), &snap.stats.KestrulInfo(), &snap.stats.KestrulInfo(), &live.stats.PinMap(),
      &snap.stats.PinMap(), &live.extend, &snap.extend, &live.extend, &snap.extend, live.clock, snap.clock);
}

// Each row edits one thing in the live side and states two independent facts: whether the
// comparison reports it, and what the snapshot holds after a copy. A field can be copied yet not
// compared, as the LCD switch is, or neither, as the highest note is.
TEST(SnapshotChangeTest, ReportsWhatTheFamilyComparesAndCopiesWhatItCopies) {
  struct Case {
    const char* name;
    const char* chip;
    std::function<void(Info&)> edit;
    // Compared for equality with the comparison's result, so a reported change has to be exactly
    // 1.
    int changed;
    // After the copy: true when the snapshot took the edit.
    std::function<bool(Info&)> carried;
  } cases[] = {
      {"LCD switch only", "K720A050", [](Info& i) { i.stats.SynthLibConfig().SetEnableLCD(1); }, 0,
       [](Info& s) { return s.stats.SynthLibConfig().GetEnableLCD() == 1; }},
      {"run-time value 79", "K720A050", [](Info& i) { i.stats.SynthLibConfig().SetRuntimeValueB(7); }, 0,
       [](Info& s) { return s.stats.SynthLibConfig().GetRuntimeValueB() == 7; }},
      {"capability", "K720A050", [](Info& i) { i.stats.SynthLibConfig().SetCapability(9); }, 1,
       [](Info& s) { return s.stats.SynthLibConfig().GetCapability() == 9; }},
      {"speech dB as a double", "K720A050", [](Info& i) { i.stats.SynthLibConfig().SetSpeechDBAdjustmentValue(0.25); },
       1, [](Info& s) { return s.stats.SynthLibConfig().GetSpeechDBAdjustmentValue() == 0.25; }},
      {"speech formats of a channel", "K720A050",
       [](Info& i) {
         i.stats.SynthLibConfig().SetChannelNum(1);
         i.stats.SynthLibConfig().AddSpeechFormat(0, static_cast<E_ResType>(3));
       },
       1, [](Info& s) { return s.stats.SynthLibConfig().GetSpeechFormats(0)->GetCount() == 1; }},
      {"key-matrix names", "K720A050",
       [](Info& i) {
         C_CUStringList names;
         names.Add("KEY1");
         i.stats.KestrulInfo().SetKeyMatrixNames(&names);
       },
       1, [](Info& s) { return s.stats.KestrulInfo().GetKeyMatrixNames()->GetCount() == 1; }},
      {"a user-defined key pin", "K720A050",
       [](Info& i) {
         // The three lists run in parallel: entry 0 of each together describes one key pin, here
         // order 1, port 2, pin 3. The check below reads the same entry back by index 0.
         C_CUElementList<unsigned long> orders, ports, pins;
         orders.Add(1);
         ports.Add(2);
         pins.Add(3);
         i.stats.KestrulInfo().SetUserDefinedKeyMatrixInfo(&orders, &ports, &pins);
       },
       1,
       [](Info& s) {
         int o = 0, port = 0, pin = 0;
         return s.stats.KestrulInfo().GetUserDefinedKeyMatrixInfo(0, &o, &port, &pin) == 1 && pin == 3;
       }},
      {"a pin taken into use", "K720A050", [](Info& i) { i.stats.PinMap().SetPinConvert(3, 1); }, 1,
       [](Info& s) { return s.stats.PinMap().GetPinConvert(3) == 1; }},
      {"a pin out of use moved", "K720A050",
       [](Info& i) {
         // The braces zero the curve record, so no indeterminate bytes enter the pin map. Pin 5 is
         // never switched into use here, which is why moving it to port 2 counts as no change
         // although the copy still carries it.
         tagLumetraPinCurveInfo curve{};
         i.stats.PinMap().SetPinMap(5, 2, 1, 0, 0, 0, 0, &curve);
       },
       0,
       [](Info& s) {
         // Port is the one output asked for; the remaining outputs are passed as null.
         WORD port = 0;
         s.stats.PinMap().GetPinMap(5, &port, nullptr, nullptr, nullptr, nullptr, nullptr);
         return port == 2;
       }},
      {"the PWM timer (copied, not compared)", "K720A050", [](Info& i) { i.stats.PinMap().SetFirmwarePWMTimer("T1"); },
       0, [](Info& s) { return std::string(s.stats.PinMap().GetFirmwarePWMTimer()) == "T1"; }},
      {"the conversion method", "K720A050", [](Info& i) { i.stats.PinMap().SetConvertMethod(2); }, 1,
       [](Info& s) { return s.stats.PinMap().GetConvertMethod() == 2; }},
      {"an EVP file", "K720A050", [](Info& i) { i.extend.SetEvpFile(4, "bell.evp"); }, 1,
       [](Info& s) { return std::string(s.extend.GetEvpFile(4)) == "bell.evp"; }},
      {"K720 byte 2 bit 3 (kept: neither copied nor compared)", "K720A050",
       [](Info& i) { i.extend.GetOptionBytes()[2] ^= 0x08; }, 0,
       [](Info& s) { return (s.extend.GetOptionBytes()[2] & 0x08) == 0; }},
      {"K720 byte 2 bit 6", "K720A050", [](Info& i) { i.extend.GetOptionBytes()[2] ^= 0x40; }, 1,
       [](Info& s) { return (s.extend.GetOptionBytes()[2] & 0x40) != 0; }},
      {"Q720 byte 0 bit 2", "Q720H001", [](Info& i) { i.extend.GetOptionBytes()[0] ^= 0x04; }, 0,
       [](Info& s) { return (s.extend.GetOptionBytes()[0] & 0x04) != 0; }},
      {"Q720 byte 1 bit 0", "Q720H001", [](Info& i) { i.extend.GetOptionBytes()[1] ^= 0x01; }, 1,
       [](Info& s) { return (s.extend.GetOptionBytes()[1] & 0x01) != 0; }},
      {"the middle-C octave", "K720A050", [](Info& i) { i.extend.SetMiddleCOctave(5); }, 1,
       [](Info& s) { return s.extend.GetMiddleCOctave() == 5; }},
      {"the highest note (neither copied nor compared)", "K720A050", [](Info& i) { i.extend.SetMaxNote(80); }, 0,
       [](Info& s) { return s.extend.GetMaxNote() == -1; }},
      {"the IR receiver", "K720A050", [](Info& i) { i.extend.SetValue(kAgentIrReceiver, 1, 0); }, 1,
       [](Info& s) {
         int v = 0;
         return s.extend.GetValue(kAgentIrReceiver, &v, 0, 0) && v == 1;
       }},
      {"the system clock", "K720A050", [](Info& i) { i.clock = 8192000; }, 1,
       [](Info& s) { return s.clock == 8192000; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh pair for each row keeps one row's edit from showing up in the next.
    Info live, snap;
    // This first copy levels the two sides, so that any difference found after the edit comes from
    // the edit alone.
    Copy(c.chip, live, snap);
    // A fatal check: if the two sides differ already, the row's result would mean nothing, and the
    // remaining rows are skipped with it.
    ASSERT_EQ(Changed(c.chip, live, snap), 0);
    c.edit(live);
    EXPECT_EQ(Changed(c.chip, live, snap), c.changed);
    Copy(c.chip, live, snap);
    EXPECT_TRUE(c.carried(snap)) << "the copy";
    // This holds for the rows that are not copied as well. Their fields still differ, but the
    // comparison does not look at them, so a copy always settles the question of change.
    EXPECT_EQ(Changed(c.chip, live, snap), 0) << "after the copy";
  }
}

// The option bytes are taken here as one 32-bit word with byte 0 lowest, so 0x00000004 is the same
// bit as the row for byte 0 bit 2 above.
TEST(SnapshotChangeTest, Q720OptionWordsCompareUnderTheFamilyMask) {
  EXPECT_FALSE(IsQ720OptionDifferent(0x00000000, 0x00000004));  // byte 0 bit 2
  // Bits 31, 25 and 24, all in byte 3, are ignored together.
  EXPECT_FALSE(IsQ720OptionDifferent(0x00000000, 0x83000000));
  // Bit 0 shares its byte with the ignored bit 2, so the mask works by bit and not by whole byte.
  EXPECT_TRUE(IsQ720OptionDifferent(0x00000000, 0x00000001));
  // Bit 23 lies directly below the ignored bit 24 and marks the edge of that group.
  EXPECT_TRUE(IsQ720OptionDifferent(0x00000000, 0x00800000));
}

// A builder in the suite's own process over the shell stand-in's objects, with a configuration of
// its own: the staged template groups plus the chips' libraries.
class Snapshot : public ::testing::Test {
 protected:
  void SetUp() override {
    namespace fs = std::filesystem;
    ASSERT_TRUE(pfs::MakePrivateTempFolder("snapshot_", folder));
    // The slash is added once here, so paths throughout the tests are built by plain appending.
    folder += "/";
    std::string cfg = folder + "cfg";
    // The staged files are copied because the configuration is extended below; the source tree
    // stays untouched and each test starts from the same state.
    fs::copy(TOOLSET_SOURCE_DIR "/builder/tests/testdata/staged", cfg, fs::copy_options::recursive);
    std::string ini;
    ASSERT_TRUE(pfs::ReadTextFile(cfg + "/Build720.ini", ini));
    // A group line ties a section to a chip, and that section names the folder and file. K720A050
    // leads to Speech and so to Lib/K720Speech.oc, K720A070 leads to Backwards and Lib/Lib.oc. A
    // chip in neither group, such as K720A100, has no library, and some tests depend on that.
    ini +=
        "\n[Library Files]\nGroup1=Speech,K720A050\nGroup2=Backwards,K720A070\n\n"
        "[Speech]\nFilePath=Lib\nFile1=K720Speech.oc\n\n[Backwards]\nFilePath=Lib\nFile1=Lib.oc\n";
    ASSERT_TRUE(pfs::WriteTextFileAtomic(cfg + "/Build720.ini", ini));
    configPath = cfg + "/Build720.ini";
    pfs::CreateFolderTree(folder + "project");
    project = folder + "project/";
    settings.folderText = project;
    settings.targetName = "Demo";
    settings.projectType = 2;
    settings.chip = "K720A050";
    host.outputRoot = project;
    host.outputWindow = window.GetSafeHwnd();
    host.projectSettings = &settings;
    host.workspaceView = &view;
    projectFile.path = project + "Demo.prj";
    // The node is kept so that a test can ask which files the project tree holds.
    code = &buildProject.AddNode("Code");
  }
  // Kept apart from SetUp so that a test can first change the settings or write files. It may be
  // called again within a test: the builder is replaced, while the host and its live information
  // stay as the previous round left them.
  void Start() {
    builder = std::make_unique<C_BuildK720>(&buildProject);
    builder->Initialize(&host, &projectFile);
    // Assigned after Initialize, so that the private configuration is the one in force when the
    // test goes on.
    builder->m_config = C_BuildConfig(configPath);
  }
  void TearDown() override {
    // The builder goes first, while the host objects it points to and the folder it works in still
    // exist.
    builder.reset();
    pfs::RemoveTree(folder);
  }
  std::string Read(const std::string& name) {
    std::string text;
    pfs::ReadTextFile(project + name, text);
    return text;
  }
  // The live script information belongs to the host and not to the builder, so values set through
  // it outlast a new Start.
  C_KestrulInfoMgr& Live3() { return host.statOwner.KestrulInfo(); }

  std::string folder, project, configPath;
  C_HostMainWindow window;
  C_HostBuildProject buildProject;
  C_HostProjectNode* code = nullptr;
  C_HostProjectSettings settings;
  C_HostWorkspaceView view;
  C_HostIDEHost host;
  C_HostProjectFile projectFile;
  // Declared last, hence destroyed first, ahead of the host, project and settings objects it was
  // given pointers to.
  std::unique_ptr<C_BuildK720> builder;
};

TEST_F(Snapshot, PagesThatChangedNothingWriteNothingBack) {
  Start();
  Live3().SetSystemClockFrequency(4096000);
  // The clock is held in two places, the script information and the build options. Both get the
  // same value so that the clock cannot count as a change.
  builder->m_buildOptions.m_nSysClockFreq = 4096000;
  Live3().SetSynthesisLibrary("K720Speech.lic");
  builder->RefreshScriptInfo(0);
  // Cleared so that the 1 expected below must have been set by PrepareScriptProject.
  builder->m_pendingChange = 0;
  EXPECT_EQ(builder->PrepareScriptProject(), 1);
  EXPECT_EQ(builder->m_pendingChange, 1);
  EXPECT_FALSE(pfs::IsRegularFile(project + "RamVar.ini"));
  EXPECT_FALSE(pfs::IsRegularFile(project + "ScriptInfo.inc"));
  // A pending build makes the same pages regenerate.
  view.buildPending = 1;
  // Nothing but the pending flag differs from the first call, so the files that appear now are due
  // to it.
  EXPECT_EQ(builder->PrepareScriptProject(), 1);
  EXPECT_TRUE(pfs::IsRegularFile(project + "RamVar.ini"));
  EXPECT_EQ(Read("ScriptInfo.inc"), "; Script information\n");
}

TEST_F(Snapshot, AnEditOfThePagesReachesTheProjectWithTheChipsLibrary) {
  Start();
  Live3().SetSystemClockFrequency(4096000);
  builder->m_buildOptions.m_nSysClockFreq = 4096000;
  Live3().SetSynthesisLibrary("K720Speech.lic");
  // The result is 0, yet the snapshot has been taken, and the edits below work on it.
  ASSERT_EQ(builder->RefreshScriptInfo(0), 0) << "the shell has no symbol provider";
  // The pages edit the snapshot: another clock and another library.
  builder->m_snapshot.m_ownStats.KestrulInfo().SetSystemClockFrequency(8192000);
  builder->m_snapshot.m_ownStats.KestrulInfo().SetSynthesisLibrary("Other.lic");
  builder->m_projectFilesChanged = 0;
  // The active file sits in a subfolder, which lets the search list below show its folder as an
  // entry separate from the project folder.
  builder->m_activeFile = (project + "Res/Voice.qres").c_str();
  settings.includeFolders = {project + "inc/"};
  settings.includeFolders2 = {folder + "shared/"};
  EXPECT_EQ(builder->PrepareScriptProject(), 1);
  EXPECT_EQ(builder->m_buildOptions.m_nSysClockFreq, 8192000);
  // The chip's library is the one the link uses: the name comes back, the project files changed, and
  // the chip information's description fills the synthesis configuration.
  EXPECT_STREQ(Live3().GetSynthesisLibrary(), "K720Speech.lic");
  EXPECT_EQ(builder->m_projectFilesChanged, 1);
  EXPECT_EQ(host.statOwner.SynthLibConfig().GetCapability(), 33);
  EXPECT_EQ(host.statOwner.SynthLibConfig().GetPolyphonyNum(), 2);
  // The configuration lists K720Speech.oc, while the path for the link ends in .lic; folder and
  // base name come from the chip's section.
  EXPECT_EQ(builder->m_buildOptions.m_lnkSynthLibFile.str(), folder + "cfg/Lib/K720Speech.lic");
  EXPECT_TRUE(pfs::IsRegularFile(project + "RamVar.ini"));
  // The resource manager searches the active file's folder, the project folder and the include lists.
  ASSERT_NE(builder->m_pResourceMgr, nullptr);
  std::string searched;
  builder->m_pResourceMgr->Query(0x5F03, nullptr, &searched);
  // The order matters as well as the content: active file's folder, project folder, first include
  // list, second include list, joined by semicolons.
  EXPECT_EQ(searched, project + "Res/;" + project + ";" + project + "inc/;" + folder + "shared/");
  MSG msg;
  while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
  std::vector<WPARAM> notices;
  // Other output records may arrive too, so just the two notices of interest are gathered.
  // Comparing the whole vector then checks that each came once and 17 came before 19.
  for (const auto& m : window.Messages())
    if (m.message == kOutputRecordMessage && (m.wParam == 17 || m.wParam == 19)) notices.push_back(m.wParam);
  EXPECT_EQ(notices, (std::vector<WPARAM>{17, 19}));
}

// Full mode regenerates the template's main script; a script of the user's, under the project's name,
// goes only after a yes, and a file of the user's named like the template's is never touched.
TEST_F(Snapshot, FullModeReplacesTheUsersScriptOnlyAfterAYes) {
  struct Case {
    const char* name;
    int answer;
    const char* expected;
  } cases[] = {
      {"kept on no", IDNO, "; mine\n"},
      {"replaced on yes", IDYES, "; Main script of the template\n"},
  };
  // One builder serves both rows, so the refresh and the two files are set up anew in each round.
  Start();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(pfs::WriteTextFileAtomic(project + "Demo.ksf", "; mine\n"));
    ASSERT_TRUE(pfs::WriteTextFileAtomic(project + "Main.ksf", "; other\n"));
    // The template's other script asks too when it is there; only the project's script is asked about here.
    DeleteFile((project + "Tables.ksf").c_str());
    // The argument 1 selects full mode, where the other tests pass 0. It has to precede
    // PrepareScriptProject, which acts on it.
    builder->RefreshScriptInfo(1);
    uihost::ScopedScript script;
    // The answer is queued before the call that raises the question, and the scope ends with the
    // round, so the next row counts its own single box.
    uihost::answer_message_box(c.answer);
    EXPECT_EQ(builder->PrepareScriptProject(), 1);
    auto shown = uihost::records();
    // Fatal because the next line indexes the first record.
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "File '" + project + "Demo.ksf' exists. Replace it?");
    EXPECT_EQ(Read("Demo.ksf"), c.expected);
    EXPECT_EQ(Read("Main.ksf"), "; other\n");
    // Expected for both answers: refusing the replacement keeps the user's text, but the script
    // still belongs to the project's code node.
    EXPECT_TRUE(code->HoldsFile((project + "Demo.ksf").c_str()));
    EXPECT_FALSE(code->HoldsFile((project + "Main.ksf").c_str()));
  }
}

// The file name is assembled from the configured base name, then _PCR for playing backwards, then
// _MFP for method 2. With flags 0x04 and method 2, Lib becomes Lib_PCR_MFP.lic; with flags 0x01
// and method 2 it becomes Lib_MFP.lic.
TEST_F(Snapshot, TheLinkedLibraryNamesPlayingBackwardsAndTheConversionMethod) {
  Start();
  struct Case {
    const char* chip;
    int functions;  // the script information's optional-function flags
    int method;     // the light/IO conversion method
    int result;
    const char* library;
  } cases[] = {
      {"K720A070", 0x04, 2, 1, "Lib/Lib_PCR_MFP.lic"},
      {"K720A070", 0x04, 1, 1, "Lib/Lib_PCR.lic"},
      {"K720A070", 0x01, 2, 1, "Lib/Lib_MFP.lic"},  // the IR function is set, not playing backwards
      {"K720A070", 0x00, 1, 1, "Lib/Lib.lic"},
      {"K720A050", 0x04, 1, 1, "Lib/K720Speech.lic"},  // this chip's library cannot play backwards
      {"K720A100", 0x04, 2, 0, ""},                    // no library named for the chip
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.chip) + " " + std::to_string(c.functions) + " " + std::to_string(c.method));
    Live3().SetOptionalFunctionFlag(c.functions);
    host.statOwner.PinMap().SetConvertMethod(c.method);
    // The output starts out filled, so the row without a library shows that a failed lookup
    // empties it instead of leaving the old text.
    C_CUString out("left over");
    EXPECT_EQ(builder->m_snapshot.ReadSynthLibInfo(c.chip, out), c.result);
    EXPECT_EQ(out.str(), c.result ? folder + "cfg/" + c.library : "");
  }
}

TEST_F(Snapshot, NewProjectsStartAt4096kHzWithTheConfiguredLibrary) {
  // The order of the chips matters: the library checks after the loop look at the state left by
  // the last one, K720A050, which the configuration names a library for.
  for (const char* chip : {"K720C300", "K720A050"}) {
    SCOPED_TRACE(chip);
    settings.chip = chip;
    Start();
    // Both clocks start from a different value, so that 4096000 afterwards proves a reset and not
    // a leftover from the previous round.
    Live3().SetSystemClockFrequency(8192000);
    builder->m_buildOptions.m_nSysClockFreq = 8192000;
    EXPECT_EQ(builder->m_snapshot.ApplyNewProjectLibrary(), 1);
    EXPECT_EQ(Live3().GetSystemClockFrequency(), 4096000);
    EXPECT_EQ(builder->m_buildOptions.m_nSysClockFreq, 4096000);
    EXPECT_EQ(host.statOwner.SynthLibConfig().GetMultiMidiNums(), 1);
    EXPECT_EQ(builder->m_options.m_targetName.str(), "Demo");
  }
  // A program project takes the configured library.
  EXPECT_STREQ(Live3().GetSynthesisLibrary(), "K720Speech.oc");
  EXPECT_EQ(builder->m_buildOptions.m_lnkSynthLibFile.str(), folder + "cfg/Lib/K720Speech.oc");
}

TEST_F(Snapshot, LoadingTakesTheChipsLibraryOrKeepsTheSavedOne) {
  struct Case {
    const char* chip;
    const char* library;  // expected in the script information after the load
    int capability;
  } cases[] = {
      {"K720A050", "K720Speech.lic", 33},
      {"K720A100", "Saved.lic", 0},  // the configuration names no library for this chip
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chip);
    settings.chip = c.chip;
    ASSERT_TRUE(pfs::WriteTextFileAtomic(projectFile.path, "[Project]\n[KestrulInfo]\nSynthesisLibrary=Saved.lic\n"));
    Start();
    // The host outlives the rounds: after the first row it holds K720Speech.lic and capability 33.
    // Both are put back so that the second row's expectations are not met or missed because of the
    // first.
    Live3().SetSynthesisLibrary("Saved.lic");
    host.statOwner.SynthLibConfig().SetCapability(0);
    C_CUIniFile store(projectFile.path.c_str());
    store.Load();
    uihost::ScopedScript script;
    EXPECT_EQ(builder->LoadProjectOptions(&store), 1);
    EXPECT_STREQ(Live3().GetSynthesisLibrary(), c.library);
    EXPECT_EQ(host.statOwner.SynthLibConfig().GetCapability(), c.capability);
  }
}

// A new project that is not a program gets the snapshot copy too; a snapshot these defaults never took
// is taken first, so the copy keeps the clock they set, and the chip's library follows.
TEST_F(Snapshot, NewLibraryProjectKeepsItsClockThroughTheSnapshotCopy) {
  settings.targetKind = 2;
  ASSERT_TRUE(pfs::WriteTextFileAtomic(projectFile.path, "[Project]\n"));
  // Placed beforehand so that its absence at the end shows the defaults removed it.
  ASSERT_TRUE(pfs::WriteTextFileAtomic(project + "UserSettings.cfg", "[Old]\n"));
  Start();
  C_CUIniFile store(projectFile.path.c_str());
  store.Load();
  builder->m_projectFilesChanged = 0;
  // No RefreshScriptInfo comes before this call, which is the case of a snapshot not yet taken.
  // The test sets no clock either, so the 4096000 expected below comes from the defaults.
  EXPECT_EQ(builder->ApplyNewProjectDefaults(&store), 1);
  // Read from the store object in memory, the same one that was passed in.
  EXPECT_EQ(store.GetInt("OtherOption", "DuplicateFlag", 0), 1);
  EXPECT_EQ(Live3().GetSystemClockFrequency(), 4096000);
  EXPECT_EQ(builder->m_buildOptions.m_nSysClockFreq, 4096000);
  EXPECT_EQ(host.statOwner.SynthLibConfig().GetMultiMidiNums(), 1);
  EXPECT_STREQ(Live3().GetSynthesisLibrary(), "K720Speech.lic");
  EXPECT_EQ(host.statOwner.SynthLibConfig().GetCapability(), 33);
  EXPECT_EQ(builder->m_projectFilesChanged, 1);
  EXPECT_FALSE(pfs::IsRegularFile(project + "UserSettings.cfg"));
}

}  // namespace
