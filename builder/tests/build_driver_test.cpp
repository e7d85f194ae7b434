// The builder's driver in the suite's own process: MIDI bits of the mask options, the time tests of
// the out-of-date selection, linking a node with nothing to link, and the symbol-alias move.
#include <gtest/gtest.h>

#include <cstdlib>

#include <cstring>
#include <memory>

#include "base/cu_ini_file.h"
#include "builder/build_k720.h"
#include "builder/build_strings.h"
#include "outside/svide/host_build_project.h"
#include "outside/svide/host_ide_host.h"
#include "outside/svide/host_main_window.h"
#include "outside/svide/host_project_settings.h"
#include "outside/svide/host_tool_settings.h"
#include "outside/svide/host_workspace_view.h"
#include "platform/fs/fs.h"
#include "platform/module/module.h"
#include "platform/msg/msg.h"
#include "platform/msg/uihost.h"
#include "platform/sys/clock.h"
#include "project/kestrul_info_mgr.h"
#include "project/synth_lib_config_info_mgr.h"

namespace {

// The tool stand-ins leave their call logs beside the outputs only when asked; these tests read them.
[[maybe_unused]] const bool kStandInLogs = [] {
  // The initialiser runs before main, so the variables are set before the first test. Without
  // them, a test that finds no assembler log would prove nothing.
  setenv("K720ASM_LOG", "1", 1);
  setenv("K720LINK_LOG", "1", 1);
  setenv("MABREL_LOG", "1", 1);
  return true;
}();

// Stands in for the running environment: the host points at members of the fixture, and the
// builder works on them. Tests first fill settings, tools and nodes, then call Start, because the
// chip and the objects are handed over there.
class BuildDriver : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pfs::MakePrivateTempFolder("builddrv_", folder));
    folder += "/";
    settings.folderText = folder;
    settings.targetName = "Demo";
    host.outputRoot = folder;
    host.outputWindow = window.GetSafeHwnd();
    host.projectSettings = &settings;
    host.toolSettings = &tools;
    host.workspaceView = &view;
    projectFile.path = folder + "Demo.prj";
    code = &project.AddNode("Code");
    code->hasAssembler = code->hasLinker = true;
    code->assembler.modulePath = "K720Asm.dll";
    code->linker.modulePath = "K720Link.dll";
    // The output folder of the "Code" node. It must exist before tests put objects into it, since
    // Write is given only a file name and text.
    pfs::CreateFolderTree(folder + "Code_Release");
  }
  void TearDown() override {
    // Ends the builder while its folder and the host objects it was given still exist. As a member
    // it would otherwise live until after RemoveTree.
    builder.reset();
    pfs::RemoveTree(folder);
  }
  void Start(const char* chip) {
    settings.chip = chip;
    // Can be called again within a test for another chip. The old builder is destroyed by this
    // assignment, so a mask buffer or manager pointer taken from it must be fetched anew.
    builder = std::make_unique<C_BuildK720>(&project);
    builder->Initialize(&host, &projectFile);
  }
  std::string Write(const std::string& name, const std::string& text) {
    std::string path = folder + name;
    // ASSERT_TRUE would not compile here, because it returns without a value from a function that
    // must return the path.
    EXPECT_TRUE(pfs::WriteTextFileAtomic(path, text));
    return path;
  }
  // Compares whole lines, so the expected text has to include the leading number, as in "3 :
  // Error: ...".
  bool HasLine(const std::string& line) {
    for (const std::string& l : window.OutputLines())
      if (l == line) return true;
    return false;
  }
  // Dates a file some seconds from now.
  static void Date(const std::string& path, int64_t secondsFromNow) {
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    // Goes through whole seconds, which is why the tests use distances of 10 and 60 seconds rather
    // than fractions.
    FILETIME t = pfs::UnixTimeToFileTime(pfs::FileTimeToUnixTime(now) + secondsFromNow);
    pfs::SetFileTimes(path, nullptr, &t, &t);
  }
  static bool InFuture(const std::string& path) {
    FILETIME now, t;
    GetSystemTimeAsFileTime(&now);
    pfs::GetFileTimes(path, nullptr, nullptr, &t);
    // The margin of 5 seconds keeps a file just touched from counting as future. A file dated 10
    // seconds ahead still counts, as long as the check comes within about 5 seconds.
    return pfs::FileTimeToUnixTime(t) > pfs::FileTimeToUnixTime(now) + 5;
  }

  std::string folder;
  C_HostMainWindow window;
  C_HostBuildProject project;
  C_HostProjectNode* code = nullptr;
  C_HostProjectSettings settings;
  C_HostToolSettings tools;
  C_HostWorkspaceView view;
  C_HostIDEHost host;
  C_HostProjectFile projectFile;
  std::unique_ptr<C_BuildK720> builder;
};

struct MidiCase {
  const char* name;
  const char* chip;
  int multiMidiNums;
  int maxNote;
  unsigned char byte2;  // from 0xFF
};

// The parameter comes in through WithParamInterface because BuildDriver already derives from Test;
// TestWithParam would add a second Test base.
class MidiOptions : public BuildDriver, public ::testing::WithParamInterface<MidiCase> {};

TEST_P(MidiOptions, OctaveBitsAndFlag) {
  const MidiCase& c = GetParam();
  void* part = nullptr;
  host.statOwner.QueryPart(7, &part);
  // QueryPart fills an untyped pointer, so this cast is the only statement of which interface part
  // 7 has; a different type would compile just as well.
  static_cast<I_SynthLibConfigInfoMgr*>(part)->SetMultiMidiNums(c.multiMidiNums);
  host.extendInfo.SetMaxNote(c.maxNote);
  Start(c.chip);
  unsigned char* mask = builder->m_maskOption.GetBuffer();
  ASSERT_NE(mask, nullptr);
  // Starting from all ones shows which bits the call clears; bits 0, 1 and 7 survive in every case
  // below.
  mask[2] = 0xFF;
  builder->ApplyMidiOptions();
  EXPECT_EQ(mask[2], c.byte2);
}

// Bits 2 to 4 carry the octave. Note 30 gives 30 / 12 = 2, so 0x83 + 0x08 = 0x8B; note 100 gives
// 8, capped at 7, so 0x83 + 0x1C = 0x9F. Without MIDI the three bits are zero. The last chip keeps
// bit 6 set instead, 0xC3.
INSTANTIATE_TEST_SUITE_P(Builder, MidiOptions,
                         ::testing::Values(MidiCase{"MaxNote100CapsAtSeven", "Q720H001", 0, 100, 0x9F},
                                           MidiCase{"MaxNote30", "Q720H001", 0, 30, 0x8B},
                                           MidiCase{"MultiMidiTwoStillMidi", "Q720H001", 2, 30, 0x8B},
                                           MidiCase{"MultiMidiOneIsNoMidi", "Q720H001", 1, 30, 0x83},
                                           MidiCase{"NoMidiChipK720", "K720A050", 0, 30, 0x83},
                                           MidiCase{"OctaveFlagChip", "Q720L081", 0, 30, 0xC3}),
                         [](const ::testing::TestParamInfo<MidiCase>& info) { return std::string(info.param.name); });

TEST_F(BuildDriver, GeneratedSilencesGetNoTimeTest) {
  std::string source = Write("main.asm", "NOP\n");
  code->files.Add(source.c_str());
  // None of the three resources exists on disk, so what separates them is their name and
  // extension.
  project.includedResources[source] = {folder + "quiet.sil", folder + "_MIDI_SIL1.mid", folder + "_MIDI_SIL2.wav"};
  Start("K720A050");
  C_CUStringList list;
  // main.asm has no object yet, so it is selected whatever happens with the resources.
  EXPECT_EQ(builder->CollectOutdatedSources(0, code, &list), 1);
  EXPECT_FALSE(HasLine("1 : File [" + folder + "quiet.sil] does not exist."));
  EXPECT_FALSE(HasLine("3 : Error: File [" + folder + "_MIDI_SIL1.mid] does not exist."));
  // The exemption does not rest on the "_MIDI_SIL" prefix alone: with the .wav extension the
  // missing file is reported.
  EXPECT_TRUE(HasLine("3 : Error: File [" + folder + "_MIDI_SIL2.wav] does not exist."));
}

// A missing source (or a folder in its place) was reported by each of the three checks and counted by none:
// the build linked, packed and said "0 error(s)".
TEST_F(BuildDriver, AMissingSourceIsReportedOnceAndCountsAsAnError) {
  code->files.Add(Write("a.asm", "NOP\n").c_str());
  code->files.Add((folder + "gone.asm").c_str());
  // The path exists but is a folder, so a check for mere existence would let it through as a
  // source.
  pfs::CreateFolderTree(folder + "dir.asm");
  code->files.Add((folder + "dir.asm").c_str());
  Start("K720A050");
  // Clears the counts left by Start, so the total checked below comes from the three checks alone.
  builder->ResetCounts();
  C_CUStringList list, objects;
  builder->CollectOutdatedSources(0, code, &list);
  // Meets the same two missing sources a second time, and CheckGlobalSymbols a third time; neither
  // may report or count them again.
  builder->IsLinkNeeded(0, code, &objects, (folder + "Demo.rom").c_str(), nullptr);
  builder->CheckGlobalSymbols(code, nullptr);
  for (const char* name : {"gone.asm", "dir.asm"}) {
    int said = 0;
    for (const std::string& l : window.OutputLines())
      said += l == "3 : Error: File [" + folder + name + "] does not exist.";
    EXPECT_EQ(said, 1) << name;
  }
  // Two missing names give two errors, not six, although three checks went over them.
  EXPECT_EQ(builder->m_errors, 2);
  EXPECT_EQ(builder->AssembleOutdatedSources(0, code, 1), 0) << "the errors stop the build";
}

TEST_F(BuildDriver, FutureSourceAsksOnceThenYesToAllTouchesTheRest) {
  std::string a = Write("a.asm", "NOP\n");
  std::string b = Write("b.asm", "NOP\n");
  code->files.Add(a.c_str());
  code->files.Add(b.c_str());
  // 10 seconds lie beyond the margin of InFuture, so the two checks after the call can tell
  // whether the files were touched.
  Date(a, 10);
  Date(b, 10);
  Start("K720A050");
  uihost::ScopedScript script;
  // A single answer is prepared for two future files: yes to all has to cover b.asm without a
  // second box.
  uihost::answer_message_box(IDYESTOALL);
  C_CUStringList list;
  // 1 switches the question on. Yes to all sets it back to 0, which is how the remaining files are
  // touched without asking.
  builder->m_askFileTime = 1;
  builder->CollectOutdatedSources(0, code, &list);
  auto shown = uihost::records();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_NE(shown[0].text.find("is over system time!"), std::string::npos);
  EXPECT_FALSE(InFuture(a));
  EXPECT_FALSE(InFuture(b));
  EXPECT_EQ(builder->m_askFileTime, 0);
}

TEST_F(BuildDriver, NodeWithNothingToLinkReportsAndSucceeds) {
  // The node still has two real source files, so the message and the success come from this flag
  // and not from an empty list.
  code->links = false;
  std::string a = Write("a.asm", "NOP\n");
  std::string b = Write("b.asm", "NOP\n");
  code->files.Add(a.c_str());
  code->files.Add(b.c_str());
  Start("K720A050");
  C_CUString linked;
  EXPECT_EQ(builder->GetOutputFileName(code, &linked, nullptr), 0);
  C_CUStringList libraries;
  // Nothing to link counts as success, 1; a 0 here would look like a failed link to the caller.
  EXPECT_EQ(builder->LinkAll(0, code, &linked, 1, 0, "Demo", &libraries, 0), 1);
  EXPECT_TRUE(HasLine("1 : No file(s) in 'Code' folder."));
}

TEST_F(BuildDriver, CountMessageLimitsTable) {
  // With a limit of 1 the first error already reaches it, while the warning limit of 3 stays far
  // off.
  settings.maxErrors = 1;
  settings.maxWarnings = 3;
  Start("K720A050");
  // The value is the message's level: 3 error, 2 warning, 1 neither. The same numbers lead the
  // output lines.
  int error = 3, warning = 2, other = 1;
  EXPECT_EQ(builder->CountMessage(&other), 1);
  EXPECT_EQ(builder->CountMessage(&error), 0);
  EXPECT_TRUE(HasLine("1 : Error: Too Many Error(s). (Exceed 1 Error(s))"));
  // Once the error limit is reached, a warning is refused too and left uncounted, so m_warnings
  // stays 0. The second error likewise leaves m_errors at 1.
  EXPECT_EQ(builder->CountMessage(&warning), 0);
  EXPECT_EQ(builder->CountMessage(&error), 0);
  EXPECT_EQ(builder->m_errors, 1);
  EXPECT_EQ(builder->m_warnings, 0);
}

TEST_F(BuildDriver, SymbolAliasesStayWhenTheCopyFails) {
  std::string source = Write("symalias.ini", "[Alias]\n");
  Start("K720A050");
  std::string out = folder + "Code_Release/";
  // A folder in the target's place makes the copy fail.
  pfs::CreateFolderTree(out + "symalias.ini");
  builder->MoveSymbolAliases(out);
  // The source may go only after a copy has succeeded; deleting it earlier would lose the aliases.
  EXPECT_TRUE(pfs::IsRegularFile(source));
  pfs::RemoveTree(out + "symalias.ini");
  // The same call with the obstacle gone completes the move, so the first failure left nothing
  // that blocks a retry.
  builder->MoveSymbolAliases(out);
  EXPECT_FALSE(pfs::FileExists(source));
  EXPECT_TRUE(pfs::IsRegularFile(out + "symalias.ini"));
}

TEST_F(BuildDriver, GeneratedSourcePaths) {
  // Set before Start, like the chip, so that the builder sees it from the beginning.
  settings.projectType = 2;
  Start("K720A050");
  C_CUString path;
  builder->m_sources.GetLightIOSourcePath(path);
  EXPECT_EQ(path.str(), folder + "LMT_SR.ksx");
  builder->m_sources.GetKeyScanSourcePath(path);
  EXPECT_EQ(path.str(), folder + "KeyScan.asm");
  // Keeps the base name, replaces the extension and moves from the project folder to the node's
  // output folder.
  builder->m_sources.GetGeneratedObjectPath((folder + "KeyScan.asm").c_str(), path);
  EXPECT_EQ(path.str(), folder + "Code_Release/KeyScan.obj");
  builder->GetPlayIndexFileName(path, 1);
  EXPECT_EQ(path.str(), folder + "SV_PlayIndex.asm.app");
  // The second argument picks the form: 1 names the generated source, 0 the object. This object
  // stays in the project folder, unlike the one from GetGeneratedObjectPath.
  builder->GetPlayIndexFileName(path, 0);
  EXPECT_EQ(path.str(), folder + "SV_PlayIndex.obj");
}

TEST_F(BuildDriver, K720CChipsRunAtTheFixedClock) {
  // The lower-case name checks that the chip family is recognised regardless of case.
  Start("k720c010");
  EXPECT_EQ(builder->m_buildOptions.m_nSysClockFreq, 4096000);
}

// Bit 6 of the first mask-option byte (the oscillator divided by two) on a chip whose clock is fixed.
TEST_F(BuildDriver, DividedOscillatorOfAFixedClockChipIsClearedWithTheBox) {
  // K720A100 shares the prefix "K720A" with the fixed K720A050, so the rule cannot go by that
  // prefix. The lower-case entry covers case as well.
  struct Case {
    const char* chip;
    bool fixed;
  } cases[] = {{"K720A050", true}, {"k720b060", true}, {"K720A100", false}};
  for (const Case& c : cases) {
    // Each round gets a fresh builder and fresh buffers, so a bit cleared for one chip cannot
    // carry over to the next.
    Start(c.chip);
    auto* info = static_cast<I_KestrulInfoMgr2*>(builder->m_pIOSettings);
    ASSERT_NE(info, nullptr);
    // Sets up the conflict: the stored clock says 4096000, the build options say 8192000 and the
    // divider bit 0x40 is on.
    info->SetSystemClockFrequency(4096000);
    unsigned char* mask = builder->m_maskOption.GetBuffer();
    ASSERT_NE(mask, nullptr);
    mask[0] |= 0x40;
    builder->m_buildOptions.m_nSysClockFreq = 8192000;
    uihost::ScopedScript script;
    // An answer is prepared only where a box is due; for the third chip the record count must stay
    // 0.
    if (c.fixed) uihost::answer_message_box(IDOK);
    builder->m_options.ApplyFixedClockRule();
    auto shown = uihost::records();
    ASSERT_EQ(shown.size(), c.fixed ? 1u : 0u) << c.chip;
    // A chip whose clock is not fixed keeps both the bit and its 8192000; for the others the two
    // change together.
    EXPECT_EQ(mask[0] & 0x40, c.fixed ? 0 : 0x40) << c.chip;
    EXPECT_EQ(builder->m_buildOptions.m_nSysClockFreq, c.fixed ? 4096000 : 8192000) << c.chip;
    if (c.fixed) {
      EXPECT_EQ(shown[0].caption, "Warning: System clock is changed:");
      // The text repeats the chip as the settings spell it, so "k720b060" stays in lower case.
      EXPECT_EQ(shown[0].text, std::string(c.chip) + " system clock is fixed to 4MHz and OSC/1!");
      EXPECT_EQ(shown[0].icon, static_cast<UINT>(MB_ICONWARNING));
    }
  }
}

}  // namespace

namespace {

struct PackCase {
  const char* name;
  const char* chip;
  const char* body;
  const char* chipText;
  uint32_t maskWord;  // from 0xFFFFFFFF
};

class PackRecord : public BuildDriver, public ::testing::WithParamInterface<PackCase> {};

TEST_P(PackRecord, ChipTextAndFamilyBlock) {
  const PackCase& c = GetParam();
  settings.bodyName = c.body;
  Start(c.chip);
  unsigned char* mask = builder->m_maskOption.GetBuffer();
  ASSERT_NE(mask, nullptr);
  // With all bits set, the word in the family block shows exactly the mask that was applied.
  for (int i = 0; i < 4; ++i) mask[i] = 0xFF;
  tagPackParam record;
  builder->FillPackParam(&record, "/p/Demo.bin", "/p/Demo.pck", 0x01020003, 5, 6, 0);
  // A body name that is empty or equals the chip apart from case adds nothing; a different one is
  // appended after a hyphen.
  EXPECT_STREQ(record.chip, c.chipText);
  EXPECT_STREQ(record.linkedFile, "/p/Demo.bin");
  EXPECT_STREQ(record.targetFile, "/p/Demo.pck");
  EXPECT_EQ(record.errorsAllowed, 5);
  EXPECT_EQ(record.warningsAllowed, 6);
  ASSERT_NE(record.familyBlock, nullptr);
  // The cast makes the comparison unsigned; as a signed 32-bit value, 0xFFFFFFFF would be -1.
  EXPECT_EQ(static_cast<uint32_t>(record.familyBlock[0]), c.maskWord);
  EXPECT_EQ(record.familyBlock[2], 0x01020003);
  EXPECT_EQ(record.familyBlock[3], 0);
}

INSTANTIATE_TEST_SUITE_P(Builder, PackRecord,
                         ::testing::Values(PackCase{"K720KeepsTheWord", "K720A050", "", "K720A050", 0xFFFFFFFFu},
                                           PackCase{"Q720IsMasked", "Q720H001", "q720h001", "Q720H001", 0x7c807fbbu},
                                           PackCase{"OtherBody", "K720A050", "K720A050P", "K720A050-K720A050P",
                                                    0xFFFFFFFFu}),
                         [](const ::testing::TestParamInfo<PackCase>& info) { return std::string(info.param.name); });

}  // namespace

namespace {

TEST_F(BuildDriver, SystemIncludeShadowedOnceProjectFolderFirst) {
  std::string sys = folder + "sys/";
  pfs::CreateFolderTree(sys);
  Write("sys/chip.inc", "; system\n");
  Write("sys/alone.inc", "; system\n");
  Write("chip.inc", "; project copy\n");
  pfs::CreateFolderTree(folder + "inc");
  Write("inc/chip.inc", "; include-folder copy\n");
  tools.includeFolders = {sys};
  // This folder has no trailing slash while the system folder above has one, so both spellings are
  // exercised.
  settings.includeFolders = {folder + "inc"};
  Start("K720A050");
  // chip.inc has two copies outside the system folder but gives one conflict, and alone.inc, which
  // has no namesake, gives none.
  EXPECT_EQ(builder->CheckSystemIncludeConflicts(), 1);
  std::vector<std::string> warnings;
  // rfind with position 0 matches at the start of the line only, so this collects the lines of
  // level 2.
  for (const std::string& l : window.OutputLines())
    if (l.rfind("2 : ", 0) == 0) warnings.push_back(l);
  ASSERT_EQ(warnings.size(), 1u);
  // The copy in the project folder is named, not the one in "inc": the project folder is searched
  // first and the search ends at the first match.
  EXPECT_EQ(warnings[0], "2 : Warning: Duplicated Filename " + folder + "chip.inc conflict with " + sys + "chip.inc");
}

TEST_F(BuildDriver, SystemIncludeFolderOfTheProjectItselfIsNoConflict) {
  Write("own.inc", "; project\n");
  // The project folder doubles as the system folder, so own.inc would be found as its own
  // duplicate if the two places were not recognised as one.
  tools.includeFolders = {folder};
  Start("K720A050");
  EXPECT_EQ(builder->CheckSystemIncludeConflicts(), 0);
}

class KernelSource : public BuildDriver {
 protected:
  // Writes the template and its configuration, then starts the builder. The configuration and the
  // disclosure flag are set after Start, since they are members of the builder that Start creates.
  void Prepare(int disclosure) {
    pfs::CreateFolderTree(folder + "cfg/knl");
    pfs::WriteTextFileAtomic(
        folder + "cfg/Build720.ini",
        "[KSF Template Files]\nGroup1 = Speech, K720A050\n[Speech]\nFilePath = knl\nKnlFile1 = Kernel.asm\n");
    pfs::WriteTextFileAtomic(folder + "cfg/knl/Kernel.asm", "; kernel\n");
    settings.projectType = 2;
    Start("K720A050");
    // The relative "knl" of the FilePath resolves against the folder of this ini file, so it leads
    // to cfg/knl.
    builder->m_config = C_BuildConfig(folder + "cfg/Build720.ini");
    builder->m_buildOptions.m_bBuildWithKSFKernelDisclosure = disclosure;
  }
};

TEST_F(KernelSource, CopiedFromTheChipsTemplate) {
  Prepare(0);
  C_CUString path;
  builder->GetKernelSourcePath(path);
  // The returned path is the project's copy, not the template, so later steps work in the project
  // folder.
  EXPECT_EQ(path.str(), folder + "Kernel.asm");
  std::string text;
  ASSERT_TRUE(pfs::ReadTextFile(path.str(), text));
  EXPECT_EQ(text, "; kernel\n");
}

TEST_F(KernelSource, DisclosureWithoutItsTemplateCopiesNothing) {
  Prepare(1);
  C_CUString path;
  builder->GetKernelSourcePath(path);
  // The path is returned even though nothing could be copied, so a caller cannot take a filled
  // path as proof that the file exists.
  EXPECT_EQ(path.str(), folder + "Kernel.asm");
  // The ordinary Kernel.asm template is present, yet it must not be used in place of the missing
  // disclosure template.
  EXPECT_FALSE(pfs::FileExists(path.str()));
  // The disclosure template's name is KnlFile1 with "_un" before the extension; the copy in the
  // project is still called Kernel.asm.
  pfs::WriteTextFileAtomic(folder + "cfg/knl/Kernel_un.asm", "; open kernel\n");
  builder->GetKernelSourcePath(path);
  std::string text;
  ASSERT_TRUE(pfs::ReadTextFile(path.str(), text));
  EXPECT_EQ(text, "; open kernel\n");
}

TEST_F(BuildDriver, UidFileKeepsTheCaseOfTheResourceFile) {
  C_HostProjectNode& resources = project.AddNode("Resource");
  // The upper-case extension must still be recognised, while the capital V has to survive: on a
  // file system that tells case apart, "voice.uid" would be a different file.
  std::string voice = Write("Voice.QRES", "");
  resources.files.Add(voice.c_str());
  Start("K720A050");
  C_CUIniFile store(projectFile.path.c_str());
  builder->LoadProjectOptions(&store);
  C_CUString uid;
  builder->m_resources.GetUidFilePath(uid);
  ASSERT_NE(builder->m_pResourceMgr, nullptr);
  EXPECT_EQ(uid.str(), folder + "Voice.uid");
}

}  // namespace

namespace {

struct ParameterCase {
  const char* name;
  const char* chip;
  int velAllowed;
};

class ResourceManagerParameters : public BuildDriver, public ::testing::WithParamInterface<ParameterCase> {};

TEST_P(ResourceManagerParameters, FilledInTheStatusRecord) {
  // The capabilities belong to a resource manager that exists without a "Resource" node in the
  // project.
  Start(GetParam().chip);
  ASSERT_NE(builder->m_pResourceMgr, nullptr);
  builder->m_resources.SetResourceManagerChip();
  tagResMgrCapabilities* block = builder->m_pResourceMgr->GetCapabilities();
  EXPECT_EQ(block->nscAllowed, 0);
  EXPECT_EQ(block->melodyAllowed, 0);  // no synthesis library with MIDI in this project
  EXPECT_EQ(block->externalAllowed, 0);
  // Packs three fields into one number, as shifts bind tighter than the bitwise or. 0xF0100 stands
  // for format45Allowed 0, repeatLimited 1 and repeatMax 15.
  uint32_t version = block->format45Allowed | block->repeatLimited << 8 | static_cast<uint32_t>(block->repeatMax) << 16;
  EXPECT_EQ(version, 0xF0100u);
  EXPECT_STREQ(block->projectFile, projectFile.path.c_str());
  EXPECT_EQ(block->velAllowed, GetParam().velAllowed);
  EXPECT_EQ(block->resampling, 1);
  EXPECT_EQ(block->volumeBoost, 1);
  EXPECT_STREQ(block->boostLevels, "0,3,6");
}

INSTANTIATE_TEST_SUITE_P(Builder, ResourceManagerParameters,
                         ::testing::Values(ParameterCase{"K720", "K720A050", 1}, ParameterCase{"Q720L", "Q720L081", 0}),
                         [](const ::testing::TestParamInfo<ParameterCase>& info) {
                           return std::string(info.param.name);
                         });

TEST_F(BuildDriver, IceMapWithoutItsGeneratorShowsTheLoadBox) {
  // With the generator present no load box would appear, so the test has nothing to check. The
  // file is looked up as ".so", while the box names the ".dll".
  if (pfs::FileExists(sys::ModuleFolder(nullptr) + "/GenRamVar720.so")) GTEST_SKIP() << "the generator is installed";
  Start("K720A050");
  uihost::ScopedScript script;
  uihost::answer_message_box(IDOK);
  builder->GenerateIceIoMap();
  auto shown = uihost::records();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].caption, "GenRamVar720.dll");
  EXPECT_EQ(shown[0].text, "load GenRamVar720.dll fail");
  // A failed load must not leave an empty or partial map behind.
  EXPECT_FALSE(pfs::FileExists(folder + "Code_Release/ICEIOMap.ini"));
}

}  // namespace

namespace {

TEST_F(BuildDriver, OutputDatedInTheFutureIsDeleted) {
  std::string source = Write("main.asm", "NOP\n");
  code->files.Add(source.c_str());
  std::string object = Write("Code_Release/main.obj", "OBJ\n");
  // An object dated ahead would look newer than its source even after later edits, so the source
  // would not be assembled again.
  Date(object, 60);
  Start("K720A050");
  C_CUStringList list;
  // With the object deleted, the source counts as out of date and is selected in the same pass.
  EXPECT_EQ(builder->CollectOutdatedSources(0, code, &list), 1);
  EXPECT_TRUE(HasLine("1 : File time of file " + object + " is over system time. Deleted for normal operation."));
  EXPECT_FALSE(pfs::FileExists(object));
}

TEST_F(BuildDriver, GeneratedFilesOfAnEmptyListWriteNothing) {
  Start("K720A050");
  // The marker letters show that an empty list writes nothing, not even a closing zero.
  char buffer[4] = {'x', 'x', 'x', 'x'};
  EXPECT_EQ(builder->GetGeneratedFiles(buffer), 0);
  EXPECT_EQ(buffer[0], 'x');
  builder->m_generatedFiles.Add("a.rpt");
  builder->m_generatedFiles.Add("b.frm");
  // Called twice by design: with a null buffer it returns the size needed, and the second call
  // fills a block of that size.
  std::vector<char> block(static_cast<size_t>(builder->GetGeneratedFiles(nullptr)));
  ASSERT_EQ(block.size(), 13u);  // the texts, their zeros and the final extra zero
  builder->GetGeneratedFiles(block.data());
  // The lengths are explicit because both strings contain zeros; comparing them as C strings would
  // stop after "a.rpt".
  EXPECT_EQ(std::string(block.data(), block.size()), std::string("a.rpt\0b.frm\0\0", 13));
}

}  // namespace

namespace {

// A scripted item: it has a fixed kind and answer and counts how often Select is called. The owner
// is a borrowed pointer, so owners must outlive their items.
class Item final : public I_TargetItem {
 public:
  Item(int kind, I_TargetItem* owner, int usable) : m_kind(kind), m_owner(owner), m_usable(usable) {}
  int Select() override {
    ++selected;
    return m_usable;
  }
  I_TargetItem* GetOwner() override { return m_owner; }
  int GetKind() override { return m_kind; }
  int selected = 0;

 private:
  int m_kind;
  I_TargetItem* m_owner;
  int m_usable;
};

TEST_F(BuildDriver, CheckTargetItemAsksTheOwner) {
  Start("K720A050");
  Item usable(0, nullptr, 1), unusable(0, nullptr, 0);
  Item other(2, &usable, 1);
  // An item of kind 2 is answered with 7 at once, without Select, although both it and its owner
  // are usable.
  EXPECT_EQ(builder->CheckTargetItem(&other), 7);
  EXPECT_EQ(other.selected, 0);
  // Both items answer 0 themselves and differ only in their owner, so the results 1 and 0 must
  // come from there. The item itself is still selected once.
  Item a(1, &usable, 0), b(1, &unusable, 0);
  EXPECT_EQ(builder->CheckTargetItem(&a), 1);
  EXPECT_EQ(a.selected, 1);
  EXPECT_EQ(builder->CheckTargetItem(&b), 0);
}

TEST_F(BuildDriver, BuildNeededByWorkspaceSourcesOrTarget) {
  std::string source = Write("main.asm", "NOP\n");
  code->files.Add(source.c_str());
  Start("K720A050");
  // The pending mark of the workspace is enough on its own, before files are looked at.
  view.buildPending = 1;
  EXPECT_EQ(builder->IsBuildNeeded(), 1);
  view.buildPending = 0;
  EXPECT_EQ(builder->IsBuildNeeded(), 1);  // no object yet
  Write("Code_Release/main.obj", "OBJ\n");
  // Written after the source, so neither the object nor the linked file is older than what it is
  // made from.
  Write("Code_Release/Demo.bin", "BIN\n");
  // An existing resource manager that is not modified leaves nothing to do.
  EXPECT_EQ(builder->IsBuildNeeded(), 0);
  // Files are still up to date at this point, so the 1 comes from the modified mark alone.
  builder->m_pResourceMgr->SetModified(1);
  EXPECT_EQ(builder->IsBuildNeeded(), 1);
}

TEST_F(BuildDriver, OutputFilesGoToTheHost) {
  std::string source = Write("main.asm", "NOP\n");
  code->files.Add(source.c_str());
  code->settings = {"-g"};
  // Packing and the request form account for the last of the three notices, the one for the packed
  // target.
  project.packing = true;
  project.requestForms = {"Demo.frm"};
  Start("K720A050");
  EXPECT_EQ(builder->CollectOutputFiles(3), 1);
  ASSERT_EQ(host.notices.size(), 3u);
  EXPECT_EQ(host.notices[0].slot, 7);
  // Lists travel as texts each closed by a zero, with one more zero at the end; a single entry
  // therefore ends in two.
  EXPECT_EQ(host.notices[0].file, folder + "main" + std::string(2, '\0'));  // sources without extension
  EXPECT_EQ(host.notices[0].settings, std::string("-g\0\0", 4));
  // The kind is the argument given to CollectOutputFiles, passed on unchanged.
  EXPECT_EQ(host.notices[0].kind, 3);
  EXPECT_EQ(host.notices[1].slot, 8);  // the linking node's extra output name (empty)
  EXPECT_EQ(host.notices[2].file, folder + "Code_Release/Demo");
  EXPECT_EQ(host.notices[2].settings, std::string("Demo.frm\0\0", 10));
  // A host that refuses a notice turns the result into -1, distinct from the 1 of a complete run.
  host.refuseNotices = 1;
  EXPECT_EQ(builder->CollectOutputFiles(3), -1);
}

TEST_F(BuildDriver, AddedFileOfTheNodesKindIsAnnounced) {
  code->settings = {"-g"};
  Start("K720A050");
  // Four calls give two notices: notes.txt is not a source of the node, and the call with -1 is
  // ignored. A removal is announced like an addition, and ".ASM" matches in spite of its case.
  builder->OnFileAdded((folder + "new.asm").c_str(), 0, 0, 0);
  builder->OnFileAdded((folder + "notes.txt").c_str(), 0, 0, 0);
  builder->OnFileRemoved((folder + "old.ASM").c_str(), 0, 0, 0);
  builder->OnFileAdded((folder + "x.asm").c_str(), -1, 0, 0);
  ASSERT_EQ(host.notices.size(), 2u);
  // The extension stays here, whereas CollectOutputFiles sends its source names without it.
  EXPECT_EQ(host.notices[0].file, folder + "new.asm");
  EXPECT_EQ(host.notices[1].file, folder + "old.ASM");
}

TEST_F(BuildDriver, DuplicatedProjectOnlyWithItsFlag) {
  Start("K720A050");
  std::string path = Write("Demo.prj", "[Project]\n");
  C_CUIniFile store(path.c_str());
  store.Load();
  EXPECT_EQ(builder->UpdateDuplicatedProject(&store), 0);
  // Changes the loaded store alone, not the file, so the next call has to read the flag from the
  // store it is given.
  store.SetString("OtherOption", "DuplicateFlag", "1", 1, 0);
  EXPECT_EQ(builder->UpdateDuplicatedProject(&store), 1);
  // The update also wrote the build options into the store, which shows as a clock entry the
  // project text did not have.
  EXPECT_NE(store.GetString("BuildOption", "SysClockFreq", 0, 0), nullptr);
}

}  // namespace

namespace {

TEST_F(BuildDriver, ResourceManagerWarningsAtTheLimitEndTheBuildWithoutSummary) {
  std::string source = Write("main.asm", "NOP\n");
  code->files.Add(source.c_str());
  project.AddNode("Resource");
  settings.maxWarnings = 3;
  Start("K720A050");
  ASSERT_NE(builder->m_pResourceMgr, nullptr);
  // Puts the resource manager's warnings exactly at the limit of 3, so the build has to stop on
  // reaching it and not on passing it.
  builder->m_pResourceMgr->GetCapabilities()->warnings = 3;
  EXPECT_EQ(builder->Build(0, 0), 0);
  // The summary is recognised by the text between its two counts, so the check holds for whatever
  // numbers it would show.
  for (const std::string& line : window.OutputLines()) EXPECT_EQ(line.find(" error(s), "), std::string::npos) << line;
  // The log would be written beside the object if the assembler had run, so its absence shows that
  // the build stopped earlier.
  EXPECT_FALSE(pfs::FileExists(folder + "Code_Release/main.obj.asmlog"));
}

TEST_F(BuildDriver, ScriptProjectWithoutKsfShowsTheBoxAndStops) {
  std::string source = Write("main.asm", "NOP\n");
  code->files.Add(source.c_str());
  // Type 2 makes this a script project, and its single source is an .asm file, so the required
  // .ksf is missing.
  settings.projectType = 2;
  Start("K720A050");
  uihost::ScopedScript script;
  uihost::answer_message_box(IDOK);
  EXPECT_EQ(builder->Build(0, 0), 0);
  auto shown = uihost::records();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].caption, "Builder");
  EXPECT_EQ(shown[0].text, "In Kestrul project, must have one *.ksf file.");
  EXPECT_FALSE(pfs::FileExists(folder + "Code_Release/main.obj.asmlog"));
}

TEST_F(BuildDriver, ShadowedSystemIncludeAnsweredNoCancelsTheBuild) {
  pfs::CreateFolderTree(folder + "sys");
  Write("sys/chip.inc", "; system\n");
  Write("chip.inc", "; project copy\n");
  tools.includeFolders = {folder + "sys"};
  Start("K720A050");
  uihost::ScopedScript script;
  // No is the refusal and also the preselected answer, checked below, so confirming the box
  // without choosing cancels the build.
  uihost::answer_message_box(IDNO);
  EXPECT_EQ(builder->Build(0, 0), 0);
  auto shown = uihost::records();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].caption, "System Include Files Conflict");
  EXPECT_EQ(shown[0].default_answer, IDNO);
  EXPECT_TRUE(HasLine("3 : Error: Build process canceled by user."));
}

}  // namespace

namespace {

// Only the pack block masks a Q720 chip's option word; the options file takes it as it is.
TEST_F(BuildDriver, PackBlockMasksTheQ720OptionWord) {
  for (const char* chip : {"Q720H001", "K720A050"}) {
    Start(chip);
    unsigned char* mask = builder->m_maskOption.GetBuffer();
    ASSERT_NE(mask, nullptr) << chip;
    // All 32 bits are set, so the two chips differ only in what the pack block does with them.
    mask[0] = mask[1] = mask[2] = mask[3] = 0xFF;
    tagPackParam record;
    builder->FillPackParam(&record, "a.bin", "a.pck", 0x01020003, 5, 6, 0);
    ASSERT_NE(record.familyBlock, nullptr);
    bool q720 = chip[0] == 'Q';
    EXPECT_EQ(static_cast<uint32_t>(record.familyBlock[0]), q720 ? 0x7C807FBBu : 0xFFFFFFFFu) << chip;
    EXPECT_EQ(record.familyBlock[2], 0x01020003);
    EXPECT_EQ(record.familyBlock[3], 0);
    EXPECT_EQ(record.errorsAllowed, 5);
    // Read after FillPackParam: the word is still complete, so the mask was applied to the block
    // and not to the option buffer itself.
    EXPECT_EQ(builder->m_pack.MaskOptionWord(), 0xFFFFFFFFu) << chip;
  }
}

}  // namespace

namespace {

// Only a sound whose save-power level is on and whose conversion saved nothing gets the warning.
TEST_F(BuildDriver, PowerSavingThatGainsNothingWarns) {
  // The four records surround the rule: level above 0 and efficiency of 100 or more. b fails on
  // its level 0 in spite of 120, c on 99 in spite of level 3, and a sits exactly on 100.
  struct {
    const char* name;
    uint8_t level;
    uint16_t efficiency;
  } records[] = {{"/p/a.wav", 2, 100}, {"/p/b.wav", 0, 120}, {"/p/c.wav", 3, 99}, {"/p/d.wav", 1, 150}};
  for (const auto& r : records) {
    I_PrjStatResInfo* record = host.statOwner.GetResInfoList()->Add(r.name, "", 0);
    ASSERT_NE(record, nullptr);
    record->GetPowerInfo()->velLevel = r.level;
    record->GetPowerInfo()->spcEfficiency = r.efficiency;
  }
  Start("K720A050");
  builder->m_report.CheckPowerSaving();
  // The warning names the sound without its folder.
  EXPECT_TRUE(HasLine("2 : Warning: a.wav converting no efficient of SPC at saving power."));
  EXPECT_FALSE(HasLine("2 : Warning: b.wav converting no efficient of SPC at saving power."));
  EXPECT_FALSE(HasLine("2 : Warning: c.wav converting no efficient of SPC at saving power."));
  EXPECT_TRUE(HasLine("2 : Warning: d.wav converting no efficient of SPC at saving power."));
}

// The mask-option bridge: nothing to load from a module that is missing or has no load export
// answers 1; a failed load is captioned "Mask Option"; an edit for another chip of the "720" items
// starts from the current bits.
TEST_F(BuildDriver, MaskOptionBridgeAnswersForMissingModulesAndCopiesWithinThe720Items) {
  C_CUIniFile store(Write("Options.prj", "[MASK OPTION]\nWTON=0\n").c_str());
  ASSERT_TRUE(store.Load());
  C_HostToolLocator locator{"MaskOptionK720.dll"};
  C_MaskOption bridge;
  bridge.SetLocator(&locator);
  // Chip and buffer must be filled by a working module first; otherwise LoadOption and SaveOption
  // would return 1 before they reach the module under test.
  ASSERT_TRUE(bridge.SelectChip("K720A050", true, nullptr));
  ASSERT_NE(bridge.GetBuffer(), nullptr);
  locator.modulePath = "pack.dll";  // loads, but has no "LoadOptionEx" or "SaveOptionEx"
  EXPECT_EQ(bridge.LoadOption(&store, nullptr), 1);
  EXPECT_EQ(bridge.SaveOption(&store, nullptr), 1);
  {
    uihost::ScopedScript script;
    // Two answers, one for the load box of LoadOption and one for that of SaveOption, as the
    // module is loaded anew in each call.
    uihost::answer_message_box(IDOK);
    uihost::answer_message_box(IDOK);
    locator.modulePath = "NoSuchMaskOption.dll";
    EXPECT_EQ(bridge.LoadOption(&store, nullptr), 1);
    EXPECT_EQ(bridge.SaveOption(&store, nullptr), 1);
    int boxes = 0;
    for (const auto& r : uihost::records())
      if (r.kind == uihost::Kind::MessageBox) {
        ++boxes;
        EXPECT_EQ(r.caption, "Mask Option");
      }
    EXPECT_EQ(boxes, 2);
  }
  locator.modulePath = "MaskOptionK720.dll";
  // A pattern that differs from the defaults, so that the bits can be recognised after the change
  // of chip.
  for (size_t i = 0; i < bridge.GetSize(); ++i) bridge.GetBuffer()[i] = 0xA5;
  uihost::ScopedScript script;
  uihost::answer_dialog([](HWND) { return IDOK; });
  // Another chip with init set: EditOption copies m_buffer for the "720" items instead of calling
  // InitOption. The prepared IDOK confirms the editor, which makes the edit pending.
  ASSERT_NE(bridge.EditOption(nullptr, "S720A001", 0, 1), 0);
  // The pending edit is for this chip, so it becomes the current buffer and the answer is 1.
  ASSERT_EQ(bridge.CommitOption(1, "S720A001", 1, nullptr), 1);
  C_MaskOption defaults;
  defaults.SetLocator(&locator);
  ASSERT_TRUE(defaults.SelectChip("S720A001", true, nullptr));
  // Equal sizes are required first, because the comparison below reads GetSize bytes from both
  // buffers.
  ASSERT_EQ(defaults.GetSize(), bridge.GetSize());
  // Had the edit started from the chip's defaults, the two buffers would be alike; a difference
  // shows that the earlier bits came along.
  EXPECT_NE(std::memcmp(defaults.GetBuffer(), bridge.GetBuffer(), bridge.GetSize()), 0);
}

}  // namespace
