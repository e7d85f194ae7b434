// The emulation players with the emulator stand-in: the direct way's save with stepped pins, its
// conversion and download on a worker while the window thread pumps, play and resume, format changes
// and failures; the demo-project way's LMT_SIMULATION.INI and project set-up; the emulation dialog.
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "base/cu_ini_file.h"
#include "interfaces/mimerun.h"
#include "lumetra/emulation/emulator_loader.h"
#include "lumetra/emulation/m0_emulation_player.h"
#include "lumetra/emulation/tf_emulation_player.h"
#include "lumetra/emulation/view_host.h"
#include "lumetra/emulation/worker_pump.h"
#include "lumetra/ui/emulation_dlg.h"
#include "lumetra/ui/tests/ui_test_support.h"
#include "platform/fs/fs.h"
#include "platform/msg/msg.h"
#include "platform/msg/uihost.h"
#include "platform/ui/progress.h"
#include "tests/support/temp_folder.h"
#include "tests/support/uitest.h"

namespace {

using testsupport::ReadFile;

// Binary mode keeps line endings exactly as given.
void Write(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

// The editor's side: saving writes a small file and notes each pin's mode at that moment.
class SavingView final : public I_LumetraView {
 public:
  CFrameWnd* GetTopLevelFrame() override { return nullptr; }
  int SaveDocumentAs(const char* path) override {
    saves.push_back(path);
    for (int pin = 0; settings && pin < 4; ++pin) {
      // 0xFF marks a mode that the accessor did not fill in, which is how a pin without a record
      // shows up in modes.
      BYTE mode = 0xFF;
      settings->GetPinSetting(pin, nullptr, nullptr, &mode, nullptr, nullptr, nullptr, nullptr);
      modes.push_back(mode);
    }
    // Tested after the notes are taken, so a refused save is still listed in saves.
    if (refuse) return 0;
    Write(path, "RIFF");
    return 1;
  }
  int SetDocumentChanged() override { return 1; }
  std::vector<std::string> saves;
  std::vector<int> modes;
  I_PinSettingAccessor* settings = nullptr;
  bool refuse = false;
};

// The dialog's side, as the players call it.
class RecordingPlayerView final : public I_EmulationPlayerView {
 public:
  void ShowProgress(const char* text, COLORREF bar, COLORREF color) override {
    calls.push_back(std::string("show ") + text);
    // An unexpected colour adds an entry of its own, so a test comparing the whole call list fails
    // without checking colours itself.
    if (bar != 0x800000 || color != 0xFFFFFF) calls.push_back("bad colours");
    if (std::this_thread::get_id() != window) offThread++;
  }
  void HideProgress() override { calls.push_back("hide"); }
  void UpdateControls() override { calls.push_back("update"); }
  std::vector<std::string> calls;
  // Taken when the view is constructed, so a test has to create it on the thread that plays the
  // window thread.
  std::thread::id window = std::this_thread::get_id();
  int offThread = 0;
};

class EmulationPlayers : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pfs::MakePrivateTempFolder("emuplay", m_dir));
    // Links the test emulator module into the private folder, so that the loader, its
    // configuration and its log all stay inside m_dir.
    ASSERT_EQ(symlink(TOOLSET_BIN_DIR "/Mimerun.so", (m_dir + "/Mimerun.so").c_str()), 0);
    m_log = m_dir + "/calls.log";
    setenv("MIMERUN_LOG", m_log.c_str(), 1);
    // Clears switches left in the environment, since any of them would change how the test module
    // behaves.
    for (const char* v : {"MIMERUN_KINDS", "MIMERUN_FAIL", "MIMERUN_DELAY_MS", "MIMERUN_NO_EX", "MIMERUN_NO_RECORD"})
      unsetenv(v);
    // The chip items inherit through ISA: Q720H001 leads to Q720 and on to 720, while K745C stands
    // outside that family. K720A050 lists two codecs, ids 3 and 4, which the codec and dialog
    // tests count on.
    Write(m_dir + "/ChipProperty.cfg",
          "[720]\nFamily = K720\n[Q720]\nISA = [720]\n[K720A050]\nISA = [720]\nSupportCodec = {[C1], [C2]}\n"
          "[Q720H001]\nISA = [Q720]\n[C1]\nCodecName = ADPCM\nCodecID = 3\n[C2]\nCodecName = MDPCM\nCodecID = 4\n"
          "[K745C]\nSpeakerTypes = 1\n");
  }
  void TearDown() override {
    // Done here as well as in the test, because a failed assertion can leave a test before it puts
    // the starter back.
    SetWorkerThreadStarter(nullptr);
    for (const char* v : {"MIMERUN_LOG", "MIMERUN_FAIL", "MIMERUN_DELAY_MS", "MIMERUN_NO_EX", "MIMERUN_NO_RECORD"})
      unsetenv(v);
    pfs::RemoveTree(m_dir);
  }
  // The folder holds no demo project at this point, and the loader is expected to be the direct
  // one. The caller has to Destroy it.
  C_EmuLoader* DirectLoader() {
    C_EmuLoader* loader = CreateEmulatorLoader((m_dir + "/Mimerun.dll").c_str(), &m_view);
    EXPECT_NE(dynamic_cast<C_M0EmuLoader*>(loader), nullptr);
    if (loader) {
      EXPECT_EQ(loader->Initialize("K720A050"), 1);
    }
    return loader;
  }
  // The log's lines from the first that begins with `from`.
  std::vector<std::string> Calls(const char* prefix) {
    std::vector<std::string> out;
    std::istringstream in(ReadFile(m_log));
    for (std::string line; std::getline(in, line);)
      if (line.rfind(prefix, 0) == 0) out.push_back(line);
    return out;
  }
  // Counts by prefix over the whole log of the test, so "Download" also counts "Download USB" but
  // not "ClearDownload". Tests that play more than once compare against an earlier count.
  size_t Count(const char* prefix) { return Calls(prefix).size(); }
  std::string m_dir, m_log;
  SavingView m_view;
  uihost::ScopedScript m_script;
};

TEST_F(EmulationPlayers, DirectPlaySavesWithSteppedPinsConvertsAndDownloadsOffTheWindowThread) {
  C_EmuLoader* loader = DirectLoader();
  ASSERT_NE(loader, nullptr);
  auto* player = new C_M0EmulationPlayer(loader, loader->GetWorkFolder());
  RecordingPlayerView view;
  player->SetView(&view);
  I_PinSettingAccessor* s = player->GetPinSettings();
  ASSERT_NE(s, nullptr);
  m_view.settings = s;
  // The modes before playing, compared after it to show that the stepped mode lasted only for the
  // save.
  BYTE before[4];
  for (int pin = 0; pin < 4; ++pin) s->GetPinSetting(pin, nullptr, nullptr, &before[pin], nullptr, nullptr, nullptr, nullptr);

  // The window thread keeps handling its messages while the target works.
  setenv("MIMERUN_DELAY_MS", "40", 1);
  // The message is posted before Play and nothing else here dispatches it. A count of 1 when Play
  // returns therefore shows that Play handles messages while it waits for the worker.
  std::atomic<int> handled{0};
  HWND target = msg::create_target([&](HWND, UINT m, WPARAM, LPARAM) -> LRESULT {
    if (m == WM_USER + 7) ++handled;
    return 0;
  });
  ::PostMessage(target, WM_USER + 7, 0, 0);
  EXPECT_EQ(player->NeedsPrepare(), 1);
  player->Play();
  EXPECT_EQ(handled.load(), 1);
  ::DestroyWindow(target);

  ASSERT_EQ(m_view.saves.size(), 1u);
  EXPECT_EQ(m_view.saves[0], loader->GetWorkFolder() + "/LMTEmu.wio");
  // The modes seen during the save: 2 is the stepped mode written by SaveEmulationFile.
  EXPECT_EQ(m_view.modes, (std::vector<int>{2, 2, 2, 2}));
  for (int pin = 0; pin < 4; ++pin) {
    BYTE mode = 0;
    s->GetPinSetting(pin, nullptr, nullptr, &mode, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(mode, before[pin]) << pin;
  }
  // The two step texts and "hide" come from RunWorker, and the last "update" from the end of Play.
  EXPECT_EQ(view.calls, (std::vector<std::string>{"update", "show Converting...", "show Downloading...", "hide",
                                                  "show Playing...", "update"}));
  // The Converting and Downloading texts come from the worker; "Playing..." is shown on the window
  // thread and is not counted.
  EXPECT_EQ(view.offThread, 2);
  EXPECT_EQ(Calls("ConvertFile"), (std::vector<std::string>{"ConvertFile " + m_view.saves[0] + " 1 1"}));
  EXPECT_EQ(Count("Download USB"), 1u);
  EXPECT_EQ(Count("PlayTarget"), 1u);
  EXPECT_EQ(player->IsPlaying(), 1);
  EXPECT_EQ(player->IsDownloaded(), 1);
  EXPECT_EQ(player->NeedsPrepare(), 0);
  // Play clears the text with an empty string, and GetErrorText reports that as null.
  EXPECT_EQ(player->GetErrorText(), nullptr);

  // Pause, then play again: resumed without a new preparation.
  player->Pause();
  EXPECT_EQ(player->IsPaused(), 1);
  player->Play();
  // Pausing keeps the target's place, so the second Play resumes it. After Stop the third Play
  // starts the target anew, yet the conversion count stays at 1.
  EXPECT_EQ(Count("ResumeTarget"), 1u);
  EXPECT_EQ(Count("ConvertFile"), 1u);
  player->Stop();
  player->Play();
  EXPECT_EQ(Count("PlayTarget"), 2u);
  EXPECT_EQ(Count("ConvertFile"), 1u);

  // Another format makes the next play prepare again; the same one does not.
  EXPECT_EQ(player->SetCodecID(player->GetCodecID()), 1);
  EXPECT_EQ(player->NeedsPrepare(), 0);
  EXPECT_EQ(player->SetCodecID(4), 1);
  EXPECT_EQ(player->NeedsPrepare(), 1);
  // The codec also reaches the pin settings, as their format id.
  EXPECT_EQ(s->GetFormatId(), 4);
  player->Play();
  EXPECT_EQ(Count("ConvertFile"), 2u);

  // Destroying the direct player ends the session.
  player->Destroy();
  EXPECT_EQ(Count("FinishSession"), 1u);
  EXPECT_EQ(Count("ClearDownload"), 1u);
  loader->Destroy();
}

TEST_F(EmulationPlayers, FailuresLeaveThePreparationToDoAgain) {
  C_EmuLoader* loader = DirectLoader();
  ASSERT_NE(loader, nullptr);
  struct Case {
    const char* fail;
    const char* error;  // null: none
    bool converted;
  };
  // converted says whether the run gets as far as trying a download: a failed download has been
  // tried, a failed conversion stops before it.
  const Case cases[] = {
      {"Download", "Fail to download ROM file!", true},
      {"ConvertFile", nullptr, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fail);
    setenv("MIMERUN_FAIL", c.fail, 1);
    C_M0EmulationPlayer player(loader, loader->GetWorkFolder());
    RecordingPlayerView view;
    player.SetView(&view);
    // The log grows over the cases, so each case looks at the difference.
    const size_t downloads = Count("Download");
    player.Play();
    // A failed step leaves the preparation pending, so the next Play converts again instead of
    // starting a target that has nothing new to play.
    EXPECT_EQ(player.NeedsPrepare(), 1);
    EXPECT_EQ(player.IsPlaying(), 0);
    EXPECT_EQ(player.IsDownloaded(), 0);
    if (c.error) {
      EXPECT_STREQ(player.GetErrorText(), c.error);
    } else {
      EXPECT_EQ(player.GetErrorText(), nullptr);
    }
    EXPECT_EQ(Count("Download") - downloads, c.converted ? 1u : 0u);
    // The controls are brought up to date after a failure too, although Play itself returns before
    // its own UpdateControls.
    EXPECT_EQ(view.calls.back(), "update");
  }
  unsetenv("MIMERUN_FAIL");

  {
    // A worker that cannot start fails the step: nothing converted, nothing counts as downloaded.
    SetWorkerThreadStarter([](LPTHREAD_START_ROUTINE, void*) -> HANDLE { return nullptr; });
    C_M0EmulationPlayer player(loader, loader->GetWorkFolder());
    const size_t converted = Count("ConvertFile");
    player.Play();
    EXPECT_EQ(Count("ConvertFile"), converted);
    EXPECT_EQ(player.NeedsPrepare(), 1);
    EXPECT_EQ(player.IsPlaying(), 0);
    // Put back before the refused save; otherwise the unchanged conversion count could still be
    // due to the worker that does not start.
    SetWorkerThreadStarter(nullptr);

    // A document that cannot be saved stops before the worker.
    m_view.refuse = true;
    player.Play();
    EXPECT_EQ(Count("ConvertFile"), converted);
  }
  loader->Destroy();
}

TEST_F(EmulationPlayers, PinsWithoutARecordAreLeftAlone) {
  // Pins 1 and 3 get no record from the test module. The variable is set before the loader is
  // created, so it holds from the start.
  setenv("MIMERUN_NO_RECORD", "1,3", 1);
  C_EmuLoader* loader = DirectLoader();
  ASSERT_NE(loader, nullptr);
  auto* player = new C_M0EmulationPlayer(loader, loader->GetWorkFolder());
  m_view.settings = player->GetPinSettings();
  EXPECT_EQ(player->SaveEmulationFile(), 1);
  player->Destroy();
  // The accessor gives those pins no mode: the view sees them untouched (0xFF), the others stepped.
  EXPECT_EQ(m_view.modes, (std::vector<int>{2, 0xFF, 2, 0xFF}));
  const auto writes = Calls("SetPinSetting ");
  // 60 writes: one to step and one to restore each of the 30 pins with a record. A write to pin 1
  // or 3 would raise the count.
  EXPECT_EQ(writes.size(), 2u * 30u);
  loader->Destroy();
}

TEST_F(EmulationPlayers, TheDirectLoaderReadsTheChipItemThroughTheExtendedInterface) {
  C_EmuLoader* loader = DirectLoader();
  ASSERT_NE(loader, nullptr);
  I_EmulatorMgrEx* ex = EmulatorMgrEx(loader->GetEmulatorMgr());
  ASSERT_NE(ex, nullptr);
  EXPECT_STREQ(loader->GetChipItemName(), "K720A050");
  // The name is changed once through the module and once through the loader, and read back from
  // the other side, so a private copy on either side would show.
  ex->SetChipItemName("Q720H001");
  EXPECT_STREQ(loader->GetChipItemName(), "Q720H001");
  EXPECT_EQ(loader->SetChipItemName("K745C"), 1);
  EXPECT_STREQ(ex->GetChipItemName(), "K745C");
  loader->Destroy();

  // Without it the loader keeps its own copy.
  setenv("MIMERUN_NO_EX", "1", 1);
  loader = DirectLoader();
  ASSERT_NE(loader, nullptr);
  // With no extended interface there is nowhere else to keep the name, so the set and get below
  // test the loader's own copy.
  EXPECT_EQ(EmulatorMgrEx(loader->GetEmulatorMgr()), nullptr);
  EXPECT_EQ(loader->SetChipItemName("Q720"), 1);
  EXPECT_STREQ(loader->GetChipItemName(), "Q720");
  loader->Destroy();
}

TEST_F(EmulationPlayers, ACodecListComesFromTheChipItemAndAMissingItemIsReportedOnce) {
  C_EmuLoader* loader = DirectLoader();
  ASSERT_NE(loader, nullptr);
  {
    C_M0EmulationPlayer player(loader, loader->GetWorkFolder());
    int count = 0;
    const S_EmulationCodec* codecs = player.GetCodecList(&count);
    // Two codecs, in the order in which SupportCodec lists them, with names and ids taken from the
    // items [C1] and [C2].
    ASSERT_EQ(count, 2);
    EXPECT_STREQ(codecs[0].name, "ADPCM");
    EXPECT_EQ(codecs[0].id, 3);
    EXPECT_STREQ(codecs[1].name, "MDPCM");
    EXPECT_EQ(codecs[1].id, 4);
    // The same pointer again: the player keeps its list instead of building it on each call.
    EXPECT_EQ(player.GetCodecList(&count), codecs);
  }
  EXPECT_TRUE(uihost::records().empty());
  loader->SetChipItemName("NOSUCH");
  {
    C_M0EmulationPlayer player(loader, loader->GetWorkFolder());
    // Starts at -1 so that the 0 checked below must have been written by the call.
    int count = -1;
    EXPECT_EQ(player.GetCodecList(&count), nullptr);
    EXPECT_EQ(count, 0);
  }
  const auto shown = uihost::records();
  // Creating the player and asking for its list show one box between them.
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].text, "Configuration file " + m_dir + "/ChipProperty.cfg not found. Or the chipitem \"NOSUCH\" not supported!");
  loader->Destroy();
}

// ---- LMT_SIMULATION.INI ---------------------------------------------------------------------------
std::string GoldenText(const std::string& name) {
  return ReadFile(std::string(TOOLSET_SOURCE_DIR) + "/lumetra/emulation/tests/testdata/" + name);
}

TEST_F(EmulationPlayers, TheSimulationIniMatchesItsGoldenFiles) {
  struct Case {
    E_LMTSimulationIni kind;
    const char* chip;
    int output, format;
    const char* golden;
  };
  // The last case uses a lower-case chip name and format 0, so its golden file also covers the
  // case-blind name match and a format with no entry of its own.
  const Case cases[] = {
      {LMT_SIM_INI_K720, "K720A050", 2, 18, "sim_k720.ini"},
      {LMT_SIM_INI_Q720, "Q720H001", 3, 2, "sim_q720.ini"},
      {LMT_SIM_INI_GENERAL, "K745C", 1, 3, "sim_general.ini"},
      {LMT_SIM_INI_GENERAL, "q722h01", 2, 0, "sim_q722h.ini"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.golden);
    ASSERT_EQ(WriteSimulationIni(m_dir, c.kind, c.chip, c.output, c.format), 1);
    // The whole text is compared, so a changed line ending or key order fails as well.
    EXPECT_EQ(ReadFile(m_dir + "/LMT_SIMULATION.INI"), GoldenText(c.golden));
  }
}

TEST_F(EmulationPlayers, ThePlayLineFollowsTheKindTheChipAndTheFormat) {
  struct Case {
    E_LMTSimulationIni kind;
    const char* chip;
    int format;
    const char* line;
  };
  // The format number means different things by kind and chip. The K720 kind writes MPM for 1 and
  // 7 alike; in the general kind, 18 and 0 give MDM for K728C names but MD4 for K745. Format 3 on
  // K728C also names a channel.
  const Case cases[] = {
      {LMT_SIM_INI_K720, "K720", 1, "<FORMAT = MPM>"},     {LMT_SIM_INI_K720, "K720", 7, "<FORMAT = MPM>"},
      {LMT_SIM_INI_Q720, "Q720", 18, "<FORMAT = PCM>"},    {LMT_SIM_INI_Q720, "Q720", 9, "<FORMAT = QM4>"},
      {LMT_SIM_INI_GENERAL, "K728C1", 18, "<FORMAT = MDM>"}, {LMT_SIM_INI_GENERAL, "k728c1", 2, "<FORMAT = APM>"},
      {LMT_SIM_INI_GENERAL, "K728C1", 3, "<CH = EVO1,FORMAT = EVO>"}, {LMT_SIM_INI_GENERAL, "K728C1", 0, "<FORMAT = MDM>"},
      {LMT_SIM_INI_GENERAL, "K745", 18, "<FORMAT = MD4>"}, {LMT_SIM_INI_GENERAL, "K745", 1, "<FORMAT = MDM>"},
      {LMT_SIM_INI_GENERAL, "K745", 0, "<FORMAT = MD4>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.chip << " " << c.format);
    ASSERT_EQ(WriteSimulationIni(m_dir, c.kind, c.chip, 1, c.format), 1);
    const std::string text = ReadFile(m_dir + "/LMT_SIMULATION.INI");
    // The leading tab and the closing line end are part of the search, so extra text after the
    // format fails too.
    EXPECT_NE(text.find(std::string("\tPLAY LMT_EMULATION_DEMO ") + c.line + "\r\n"), std::string::npos) << text;
    // Only the general kind names a speaker type.
    EXPECT_EQ(text.find("SET_SPEAKER_OUTPUT_TYPE_TO") != std::string::npos, c.kind == LMT_SIM_INI_GENERAL);
  }
  // A read-only file is replaced; a missing folder fails.
  pfs::SetReadOnly(m_dir + "/LMT_SIMULATION.INI", true);
  EXPECT_EQ(WriteSimulationIni(m_dir, LMT_SIM_INI_K720, "K720", 1, 1), 1);
  EXPECT_EQ(WriteSimulationIni(m_dir + "/missing", LMT_SIM_INI_K720, "K720", 1, 1), 0);
}

// ---- the demo-project way ---------------------------------------------------------------------------
class DemoPlayer : public EmulationPlayers {
 protected:
  // A demo project of the chip; the loader copies it into its work folder.
  C_TFEmuLoader* Loader(const std::string& chip, const std::string& extra) {
    EXPECT_TRUE(pfs::CreateFolderTree(m_dir + "/EmulateLMT/Demo"));
    // The chip comes from BodyName in the project, which is why Initialize gets no chip name
    // below. These files have to exist before the loader is created, since the loader kind
    // expected here depends on the demo project.
    Write(m_dir + "/EmulateLMT/Demo/Demo.kbp", "[Project]\nBodyName=" + chip + "\n" + extra);
    Write(m_dir + "/EmulateLMT/Demo/RamVar.ini", "[RamVar]\n");
    Write(m_dir + "/Qide.cfg", "[IDESystem]\nOther=1\n");
    auto* tf = dynamic_cast<C_TFEmuLoader*>(CreateEmulatorLoader((m_dir + "/Mimerun.dll").c_str(), &m_view));
    EXPECT_NE(tf, nullptr);
    if (tf) {
      EXPECT_EQ(tf->Initialize(nullptr), 1);
    }
    return tf;
  }
  // The working copy, not the project written by Loader; the players change files only here.
  std::string Folder(C_TFEmuLoader* tf) { return tf->GetWorkFolder() + "/EmulateLMT/Demo"; }
};

TEST_F(DemoPlayer, AK720ProjectGetsTheClockSpeakerAndDamaAndIsReopened) {
  C_TFEmuLoader* tf = Loader("K720A050", "");
  ASSERT_NE(tf, nullptr);
  C_TFEmulationPlayer player(tf->GetProjectFile(), tf->GetWorkFolder(), tf);
  I_FWLibConfig* cfg = tf->GetLibConfig();
  ASSERT_NE(cfg, nullptr);
  I_PinSettingAccessor* s = player.GetPinSettings();
  ASSERT_NE(s, nullptr);
  // A setting made before the project is reopened; it is checked again afterwards to show that
  // reopening does not lose it.
  s->SetLoopOption(1);
  // Initialize may already have opened the project, so the count is taken here and not assumed to
  // be 0.
  const size_t opened = Count("OpenProject");
  EXPECT_EQ(player.UpdateDemoProject(), 1);
  EXPECT_EQ(Count("BeginProjectUpdate"), 1u);
  EXPECT_EQ(Count("OpenProject"), opened + 1);
  // Read back from disk, so the checks see what was saved and not what the player holds in memory.
  C_CUIniFile project(tf->GetProjectFile().c_str());
  ASSERT_TRUE(project.Load());
  const int output = cfg->GetAudioOutput();
  EXPECT_EQ(project.GetInt("BuildOption", "SysClockFreq", 0), cfg->GetSystemClock());
  // Outputs 2 and 3 give speaker type 1 and output 1 gives 0. The default of -1 matches neither,
  // so a missing key fails.
  EXPECT_EQ(project.GetInt("KestrulInfo", "SpeakerTypeValue", -1), output == 2 || output == 3 ? 1 : 0);
  // DAMA is 0 for output 2 alone; outputs 1 and 3 give 1.
  EXPECT_EQ(project.GetInt("MASK OPTION", "DAMA", -1), output == 2 ? 0 : 1);
  // Changing a K720 project removes RamVar.ini.
  EXPECT_FALSE(pfs::FileExists(Folder(tf) + "/RamVar.ini"));
  EXPECT_EQ(s->GetLoopOption(), 1);
  EXPECT_EQ(s->GetSystemClock(), cfg->GetSystemClock());
  EXPECT_NE(ReadFile(Folder(tf) + "/LMT_SIMULATION.INI").find("<FORMAT ="), std::string::npos);

  // A project that already matches is neither rewritten nor reopened.
  const std::string before = ReadFile(tf->GetProjectFile());
  // Put back by hand so that the second update can show it leaves the file alone when there is
  // nothing to change.
  Write(Folder(tf) + "/RamVar.ini", "[RamVar]\n");
  EXPECT_EQ(player.UpdateDemoProject(), 1);
  EXPECT_EQ(Count("OpenProject"), opened + 1);
  EXPECT_EQ(ReadFile(tf->GetProjectFile()), before);
  EXPECT_TRUE(pfs::FileExists(Folder(tf) + "/RamVar.ini"));
  tf->Destroy();
}

TEST_F(DemoPlayer, GeneralAndQ745ChipsSetTheirOwnClockKey) {
  struct Case {
    const char* chip;
    const char* section;
    const char* key;
  };
  // The clock lands under a different section and key for a Q745 chip, and the test reads just the
  // place its case names.
  const Case cases[] = {{"K745C", "BuildOption", "SysClockFreq"}, {"Q745H001", "MASK OPTION", "User_Defined_SYS_CLK"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chip);
    C_TFEmuLoader* tf = Loader(c.chip, "");
    ASSERT_NE(tf, nullptr);
    C_TFEmulationPlayer player(tf->GetProjectFile(), tf->GetWorkFolder(), tf);
    EXPECT_EQ(player.UpdateDemoProject(), 1);
    C_CUIniFile project(tf->GetProjectFile().c_str());
    ASSERT_TRUE(project.Load());
    EXPECT_EQ(project.GetInt(c.section, c.key, 0), tf->GetLibConfig()->GetSystemClock());
    // The general kind names a speaker type; RamVar.ini stays.
    EXPECT_NE(ReadFile(Folder(tf) + "/LMT_SIMULATION.INI").find("SET_SPEAKER_OUTPUT_TYPE_TO"), std::string::npos);
    // Unlike the K720 project above, these keep RamVar.ini even though the project is changed.
    EXPECT_TRUE(pfs::FileExists(Folder(tf) + "/RamVar.ini"));
    tf->Destroy();
  }
}

TEST_F(DemoPlayer, PlayBuildsAndDownloadsAndNamesTheStepThatFailed) {
  C_TFEmuLoader* tf = Loader("K745C", "");
  ASSERT_NE(tf, nullptr);
  struct Case {
    const char* fail;
    const char* error;
  };
  const Case cases[] = {{"BuildProject", "Demo code Builder fail."}, {"Download", "Demo code DownLoad fail."}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fail);
    // The module fails the one call named here, so the error text tells which of the two steps
    // stopped.
    setenv("MIMERUN_FAIL", c.fail, 1);
    C_TFEmulationPlayer player(tf->GetProjectFile(), tf->GetWorkFolder(), tf);
    player.Play();
    EXPECT_STREQ(player.GetErrorText(), c.error);
    EXPECT_EQ(player.NeedsPrepare(), 1);
  }
  unsetenv("MIMERUN_FAIL");
  C_TFEmulationPlayer player(tf->GetProjectFile(), tf->GetWorkFolder(), tf);
  RecordingPlayerView view;
  player.SetView(&view);
  player.Play();
  // The demo-project way saves the document into the working project's folder under a fixed name,
  // where the build picks it up.
  EXPECT_EQ(m_view.saves.back(), Folder(tf) + "/LMT_EMULATION_DEMO.wio");
  EXPECT_EQ(view.calls, (std::vector<std::string>{"update", "show Building...", "show Download...", "hide",
                                                  "show Playing...", "show Playing...", "update"}));
  EXPECT_EQ(player.IsPlaying(), 1);
  // A document that cannot be saved: the box names the file and nothing is built.
  m_view.refuse = true;
  // A new player still has its preparation to do; the one above has finished it and would play
  // without saving.
  C_TFEmulationPlayer again(tf->GetProjectFile(), tf->GetWorkFolder(), tf);
  const size_t builds = Count("BuildProject");
  again.Play();
  EXPECT_EQ(Count("BuildProject"), builds);
  const auto shown = uihost::records();
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown.back().text, "Fail to save file to " + Folder(tf) + "/LMT_EMULATION_DEMO.wio");
  tf->Destroy();
}

// ---- the dialog -------------------------------------------------------------------------------------
TEST_F(EmulationPlayers, TheDialogShowsTheFormatsTheProgressAndRefusesToCloseWhileBusy) {
  C_EmuLoader* loader = DirectLoader();
  ASSERT_NE(loader, nullptr);
  // On the heap because it ends with Destroy, after both dialogs are done with it.
  auto* owned = new C_M0EmulationPlayer(loader, loader->GetWorkFolder());
  C_M0EmulationPlayer& player = *owned;
  // The second codec, so the list must open on index 1 and not merely on its first entry.
  player.SetCodecID(4);
  C_EmulationDlg dlg(&player);
  // This function runs while DoModal below has the dialog open, so the checks in it happen before
  // DoModal returns.
  uihost::answer_dialog([&](HWND h) {
    HWND list = ::GetDlgItem(h, IDC_EMU_FORMAT_LIST);
    EXPECT_EQ(::SendMessage(list, CB_GETCOUNT, 0, 0), 2);
    EXPECT_EQ(::SendMessage(list, CB_GETCURSEL, 0, 0), 1);
    EXPECT_TRUE(::IsWindowEnabled(list));
    EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(h, IDC_EMU_PROGRESS)));
    lmtui::ExpectGolden(lmtui::Capture(h), "emulation_dlg_idle");
    // A failed download shows its text in the bar.
    setenv("MIMERUN_FAIL", "Download", 1);
    ui::test::click(::GetDlgItem(h, IDC_EMU_PLAY));
    unsetenv("MIMERUN_FAIL");
    EXPECT_EQ(dlg.GetProgressText(), "Fail to download ROM file!");
    EXPECT_TRUE(::IsWindowVisible(::GetDlgItem(h, IDC_EMU_PROGRESS)));
    // A failed play leaves the dialog ready to try again, with the reason still in the bar.
    EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(h, IDC_EMU_PLAY)));
    lmtui::ExpectGolden(lmtui::Capture(h), "emulation_dlg_error");
    // Play with the first format: the worker's texts reach the bar on the window thread.
    ui::test::choose(list, 0);
    ui::test::click(::GetDlgItem(h, IDC_EMU_PLAY));
    // Index 0 is codec 3. Play hands the chosen format to the player before preparing.
    EXPECT_EQ(player.GetCodecID(), 3);
    EXPECT_EQ(player.IsPlaying(), 1);
    EXPECT_TRUE(::IsWindowVisible(::GetDlgItem(h, IDC_EMU_PROGRESS)));
    EXPECT_EQ(dlg.GetProgressText(), "Playing...");
    // While playing, the format and Play are locked and Stop is open.
    EXPECT_FALSE(::IsWindowEnabled(list));
    EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(h, IDC_EMU_PLAY)));
    EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(h, IDC_EMU_STOP)));
    lmtui::ExpectGolden(lmtui::Capture(h), "emulation_dlg_playing");
    ui::test::click(::GetDlgItem(h, IDC_EMU_PAUSE));
    // Pausing takes the bar away again.
    EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(h, IDC_EMU_PROGRESS)));
    EXPECT_EQ(player.IsPaused(), 1);
    ::SendMessage(h, WM_CLOSE, 0, 0);
    return 0;
  });
  dlg.DoModal();
  // Closing ends the emulation.
  EXPECT_GE(Count("FinishSession"), 1u);

  // While the worker runs, closing is refused with the busy box.
  setenv("MIMERUN_DELAY_MS", "60", 1);
  auto* slowPlayer = new C_M0EmulationPlayer(loader, loader->GetWorkFolder());
  C_EmulationDlg busy(slowPlayer);
  bool refused = false;
  uihost::answer_dialog([&](HWND h) {
    // Another thread asks the dialog to close while the worker runs; the window thread answers it.
    uihost::answer_message_box(IDOK);
    // Waits until the worker runs and then sends the close from outside. SendMessage returns once
    // the window thread has handled it, which needs the dialog to go on handling messages during
    // the click below.
    std::thread closer([&] {
      while (!slowPlayer->IsBusy()) std::this_thread::yield();
      ::SendMessage(h, WM_CLOSE, 0, 0);
      // Still busy after the close was answered: the dialog refused at once and did not wait for
      // the worker to end.
      refused = slowPlayer->IsBusy() != 0;
    });
    // Does not return until the preparation is over, so the close request arrives in the middle of
    // it.
    ui::test::click(::GetDlgItem(h, IDC_EMU_PLAY));
    // The thread uses local variables by reference and has to end before they go out of scope.
    closer.join();
    // The window survived the refused close; the second one, with no work running, is accepted and
    // lets DoModal return.
    EXPECT_TRUE(::IsWindow(h));
    ::SendMessage(h, WM_CLOSE, 0, 0);
    return 0;
  });
  busy.DoModal();
  unsetenv("MIMERUN_DELAY_MS");
  EXPECT_TRUE(refused);
  bool boxed = false;
  // Other boxes may have been recorded too, so the list is searched for the busy box by caption
  // and text.
  for (const auto& r : uihost::records())
    if (r.kind == uihost::Kind::MessageBox && r.caption == "Busying..." && r.text == "Please waiting for Building end") boxed = true;
  EXPECT_TRUE(boxed);
  // Both players are destroyed before the loader they were created with.
  owned->Destroy();
  slowPlayer->Destroy();
  loader->Destroy();
}

}  // namespace
