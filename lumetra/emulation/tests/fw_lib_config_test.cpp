// The library configurations with the emulator and chip-information stand-ins: defaults written into
// the pin property setting, values read back through the family's rules, and the direct way's pin map.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "lumetra/emulation/emulator_loader.h"
#include "lumetra/emulation/fw_lib_config.h"
#include "lumetra/emulation/fw_lib_setting_dlgs.h"
#include "lumetra/emulation/pcm_data.h"
#include "lumetra/emulation/view_host.h"
#include "lumetra/emulation/worker_pump.h"
#include "lumetra/model/curves/lmt_ctrl_curve_agent.h"
#include "lumetra/model/lmt_content_mgr.h"
#include "platform/fs/fs.h"
#include "platform/msg/uihost.h"
#include "tests/support/temp_folder.h"
#include "tests/support/uitest.h"

namespace {

using testsupport::ReadFile;

// Saves its "document": a 16-bit mono wave of the samples.
class FakeView final : public I_LumetraView {
 public:
  CFrameWnd* GetTopLevelFrame() override { return nullptr; }
  int SaveDocumentAs(const char* path) override {
    // With no samples the save fails before the file is opened, so nothing is created on disk and
    // saves stays as it was.
    if (samples.empty()) return 0;
    FILE* f = std::fopen(path, "wb");
    if (!f) return 0;
    // Each sample takes two bytes, so 700 samples give 1400 data bytes, and 8000 samples a second
    // give 16000 bytes a second.
    const uint32_t data = static_cast<uint32_t>(samples.size() * 2), rate = 8000, bytesPerSec = 16000;
    // The RIFF size leaves out its own 8-byte header: 4 bytes for "WAVE", 24 for the format chunk
    // and 8 for the data chunk header make 36, plus the samples. For 1400 data bytes it is 1436.
    const uint32_t riff = 36 + data, fmtSize = 16;
    const uint16_t pcm = 1, channels = 1, align = 2, bits = 16;
    std::fwrite("RIFF", 1, 4, f);
    std::fwrite(&riff, 4, 1, f);
    std::fwrite("WAVEfmt ", 1, 8, f);
    std::fwrite(&fmtSize, 4, 1, f);
    std::fwrite(&pcm, 2, 1, f);
    std::fwrite(&channels, 2, 1, f);
    std::fwrite(&rate, 4, 1, f);
    std::fwrite(&bytesPerSec, 4, 1, f);
    std::fwrite(&align, 2, 1, f);
    std::fwrite(&bits, 2, 1, f);
    std::fwrite("data", 1, 4, f);
    std::fwrite(&data, 4, 1, f);
    std::fwrite(samples.data(), 2, samples.size(), f);
    std::fclose(f);
    // Counts only completed saves, which lets a test prove that a conversion stopped before it
    // reached the document.
    ++saves;
    return 1;
  }
  int SetDocumentChanged() override { return ++changes; }
  int changes = 0;
  std::vector<int16_t> samples;
  int saves = 0;
};

void Write(const std::string& path, const std::string& text) {
  std::ofstream out(path);
  out << text;
}

class LibConfig : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pfs::MakePrivateTempFolder("fwlib", m_dir));
    for (const char* m : {"Mimerun.so", "Partlore.so"})
      ASSERT_EQ(symlink((std::string(TOOLSET_BIN_DIR "/") + m).c_str(), (m_dir + "/" + m).c_str()), 0);
    ASSERT_EQ(symlink(TOOLSET_SOURCE_DIR "/outside/partlore/Partlore.cfg", (m_dir + "/Partlore.cfg").c_str()), 0);
    // K720C has no SpeakerTypes of its own and takes 0 from [720] through ISA, while K720D
    // overrides it with 2. The audio output checks rest on this difference.
    Write(m_dir + "/ChipProperty.cfg",
          "[720]\nSpeakerTypes = 0\n\n[K720C]\nISA = [720]\n\n[K720D]\nISA = [720]\nSpeakerTypes = 2\n");
    m_log = m_dir + "/calls.log";
    setenv("MIMERUN_LOG", m_log.c_str(), 1);
  }
  void TearDown() override {
    unsetenv("MIMERUN_LOG");
    pfs::RemoveTree(m_dir);
  }
  // A demo-project configuration for the body name, with the stand-in's manager.
  C_TFFWLibCfg* MakeTF(const std::string& body) {
    // The project lies directly in the program folder, not under EmulateLMT/Demo, so the loader
    // made next is the direct one. It is not initialized here and serves only to supply the
    // manager.
    Write(m_dir + "/Demo.kbp", "[Project]\nBodyName=" + body + "\n");
    C_EmuLoader* loader = CreateEmulatorLoader((m_dir + "/Mimerun.dll").c_str(), &m_view);
    if (!loader) return nullptr;
    m_loader = loader;
    return new C_TFFWLibCfg(m_dir + "/Demo.kbp", loader->GetEmulatorMgr(), &m_view, m_dir);
  }
  // Reaches the pin settings through the manager's chip object, so tests can see what the
  // configuration stored and plant values for it to read. Needs m_loader, so MakeTF must have run
  // first.
  I_PinSettingAccessor* Settings() {
    void* chip = nullptr;
    m_loader->GetEmulatorMgr()->GetChipObject(&chip);
    return ChipPinSettings(static_cast<I_EmulatorChip*>(chip));
  }
  std::string m_dir, m_log;
  FakeView m_view;
  // Holds only the loader of the latest MakeTF call; a test that calls it twice must destroy the
  // first loader before the second call.
  C_EmuLoader* m_loader = nullptr;
};

TEST_F(LibConfig, DemoWayDefaultsOfAGeneralChip) {
  C_TFFWLibCfg* cfg = MakeTF("K745C");
  ASSERT_NE(cfg, nullptr);
  EXPECT_FALSE(cfg->GetChip().k720);
  EXPECT_EQ(cfg->GetDemoBinary(), m_dir + "/LMT_EMULATION_DEMO.rbf");
  cfg->ApplyDefaults();
  I_PinSettingAccessor* s = Settings();
  ASSERT_NE(s, nullptr);
  EXPECT_STREQ(s->GetTimerName(), "TMG0");
  DWORD a = 0;
  WORD b = 0, c = 0;
  s->GetGlobalSetting(&a, &b, &c);
  EXPECT_EQ(a, 50u);
  EXPECT_EQ(b, 16);
  EXPECT_EQ(c, 0);
  EXPECT_EQ(cfg->GetDefaultPinCount(), 8);
  for (int pin = 0; pin < 8; ++pin) {
    BYTE mode = 0;
    const S_PinSettingRecord* r = s->GetPinSettingItems(pin, nullptr, nullptr, &mode, nullptr, nullptr, nullptr);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->mode, 1);
    // Event codes count down from 253, so pin 0 has 253 and pin 7 has 246.
    EXPECT_EQ(r->eventCode, 253 - pin);
    EXPECT_EQ(r->steps, 63);
    ASSERT_EQ(r->itemCount, 2u);
    // The entries are packed: copy before comparing.
    const DWORD value = r->items[1].value;
    const BYTE level = r->items[1].level;
    EXPECT_EQ(value, 255u);
    EXPECT_EQ(level, 255);
    // This mode comes from the call's output argument and differs from the record's own mode
    // field, which is 1 for all eight pins. Pins 4 to 6 give 1 here and the others 2.
    EXPECT_EQ(mode, pin >= 4 && pin <= 6 ? 1 : 2) << pin;
  }
  // Zero stored values read back as the family's defaults.
  EXPECT_EQ(cfg->GetTargetFormat(), 4);
  EXPECT_EQ(cfg->GetAudioOutput(), 3);
  EXPECT_EQ(cfg->GetSystemClock(), 6144000);
  // Once a value other than zero is stored, it is returned in place of the default.
  s->SetSystemClock(12000000);
  s->SetFormatId(2);
  EXPECT_EQ(cfg->GetSystemClock(), 12000000);
  EXPECT_EQ(cfg->GetTargetFormat(), 2);
  delete cfg;
  m_loader->Destroy();
}

TEST_F(LibConfig, DemoWayKnowsTheK720FamilyFromTheChipItem) {
  C_TFFWLibCfg* cfg = MakeTF("K720D");
  ASSERT_NE(cfg, nullptr);
  EXPECT_TRUE(cfg->GetChip().k720);
  cfg->ApplyDefaults();
  I_PinSettingAccessor* s = Settings();
  // A format the family does not accept is replaced on reading: the stored 99 comes back as 17.
  s->SetFormatId(99);
  s->SetAudioOutput(3);
  EXPECT_EQ(cfg->GetTargetFormat(), 17);
  EXPECT_EQ(cfg->GetAudioOutput(), 3);  // "SpeakerTypes" 2
  EXPECT_EQ(cfg->GetSystemClock(), 8192000);
  EXPECT_EQ(cfg->GetDefaultPinCount(), 4);
  DWORD a = 0;
  WORD b = 0, c = 0;
  s->GetGlobalSetting(&a, &b, &c);
  // The same field is 16 for the general chip, so the global defaults depend on the family too.
  EXPECT_EQ(b, 2065);
  delete cfg;
  m_loader->Destroy();

  cfg = MakeTF("K720C");
  ASSERT_NE(cfg, nullptr);
  // The same 3 that K720D accepts reads back as 1 here, so the stored value is checked against the
  // chip's speaker types when it is read.
  Settings()->SetAudioOutput(3);
  EXPECT_EQ(cfg->GetAudioOutput(), 1);  // the family's "SpeakerTypes" 0
  EXPECT_EQ(cfg->GetSystemClock(), 4096000);
  delete cfg;
  m_loader->Destroy();
}

TEST_F(LibConfig, DemoWaySettingDialogStoresTheChosenValues) {
  uihost::ScopedScript script;
  C_TFFWLibCfg* cfg = MakeTF("K745C");
  ASSERT_NE(cfg, nullptr);
  // The answer has to be queued before ShowSettingDialog, because it runs while that call is still
  // waiting for the dialog to close.
  uihost::answer_dialog([](HWND h) {
    char text[16] = "";
    ::GetDlgItemText(h, IDC_FWLIB_CLOCK, text, sizeof text);
    // The dialog shows the clock in thousands: the default 6144000 appears as 6144, and the 8000
    // typed below is stored as 8000000.
    EXPECT_STREQ(text, "6144");
    ui::test::choose(::GetDlgItem(h, IDC_FWLIB_FORMAT), 1);
    ui::test::retype(::GetDlgItem(h, IDC_FWLIB_CLOCK), "8000");
    ui::test::press(h, IDOK);
    return 0;
  });
  EXPECT_EQ(cfg->ShowSettingDialog(), 1);
  I_PinSettingAccessor* s = Settings();
  EXPECT_EQ(s->GetFormatId(), 1);
  EXPECT_EQ(s->GetAudioOutput(), 3);
  EXPECT_EQ(s->GetSystemClock(), 8000000);
  // One accepted dialog reports one document change, however many fields were altered.
  EXPECT_EQ(m_view.changes, 1);
  delete cfg;
  m_loader->Destroy();
}

TEST_F(LibConfig, DirectWaySettingDialogListsTheChipsCodecs) {
  uihost::ScopedScript script;
  // Replaces the fixture's table before the loader is created. SupportCodec names other sections,
  // and each of those supplies one list entry with its name and ID.
  Write(m_dir + "/ChipProperty.cfg",
        "[C1]\nCodecName = ADPCM\nCodecID = 3\n\n[C2]\nCodecName = MDPCM\nCodecID = 4\n\n"
        "[K745A020]\nSupportCodec = {[C1], [C2]}\n");
  C_EmuLoader* loader = CreateEmulatorLoader((m_dir + "/Mimerun.dll").c_str(), &m_view);
  ASSERT_NE(loader, nullptr);
  ASSERT_EQ(loader->Initialize("K745A020"), 1);
  uihost::answer_dialog([](HWND h) {
    HWND box = ::GetDlgItem(h, IDC_FWLIB_CODEC);
    EXPECT_EQ(::SendMessage(box, CB_GETCOUNT, 0, 0), 2);
    EXPECT_EQ(::SendMessage(box, CB_GETCURSEL, 0, 0), 0);  // 33 is none of them
    // Position 1 in the list is [C2], so the target format read back is its CodecID, 4, and not
    // the list position.
    ui::test::choose(box, 1);
    ui::test::press(h, IDOK);
    return 0;
  });
  // The configuration belongs to the loader in the direct way, so this test destroys only the
  // loader.
  EXPECT_EQ(loader->GetLibConfig()->ShowSettingDialog(), 1);
  EXPECT_EQ(loader->GetLibConfig()->GetTargetFormat(), 4);
  EXPECT_EQ(m_view.changes, 1);
  loader->Destroy();
}

TEST_F(LibConfig, DemoWayWithoutConverterFailsTheConversion) {
  C_TFFWLibCfg* cfg = MakeTF("K745C");
  ASSERT_NE(cfg, nullptr);
  EXPECT_EQ(cfg->ConvertToBinary(), 0);  // no Orvane.dll in the program folder
  I_PCMData* pcm = nullptr;
  EXPECT_EQ(cfg->DecodeBinary(&pcm), 0);  // no Tamberel.dll either
  // A failed decode must leave the caller's pointer null, so that there is nothing to release.
  EXPECT_EQ(pcm, nullptr);
  delete cfg;
  m_loader->Destroy();
}

TEST_F(LibConfig, DemoWayConvertsTheDocumentAndDecodesItsSoundBack) {
  for (const char* m : {"Orvane.so", "Tamberel.so"})
    ASSERT_EQ(symlink((std::string(TOOLSET_BIN_DIR "/") + m).c_str(), (m_dir + "/" + m).c_str()), 0);
  const std::string orvaneLog = m_dir + "/orvane.log";
  setenv("ORVANE_LOG", orvaneLog.c_str(), 1);
  m_view.samples.clear();
  // The step of 977 wraps through the whole 16-bit range about ten times in 700 samples, starting
  // at -32768 and -31791, so both signs and many low bytes are covered.
  for (int i = 0; i < 700; ++i) m_view.samples.push_back(static_cast<int16_t>((i * 977) % 65536 - 32768));
  C_TFFWLibCfg* cfg = MakeTF("K745C");
  ASSERT_NE(cfg, nullptr);
  cfg->ApplyDefaults();
  I_PCMData* pcm = nullptr;
  ASSERT_EQ(cfg->GetPCMData(&pcm), 1);
  ASSERT_NE(pcm, nullptr);
  EXPECT_EQ(m_view.saves, 1);
  EXPECT_TRUE(pfs::FileExists(cfg->GetDemoWave()));
  WAVEFORMATEX f{};
  pcm->GetFormat(&f);
  EXPECT_EQ(f.nSamplesPerSec, 8000u);
  EXPECT_EQ(f.wBitsPerSample, 16);
  ASSERT_EQ(pcm->GetDataSize(), 1400);
  const auto* got = static_cast<const int16_t*>(pcm->GetData());
  // Only the high byte of each sample survives the round trip. For example, -31791 shifted right
  // by 8 gives -125, which comes back as -32000.
  for (size_t i = 0; i < m_view.samples.size(); ++i)
    ASSERT_EQ(got[i], static_cast<int16_t>((m_view.samples[i] >> 8) * 256)) << i;
  pcm->Release();
  // The converter got the chip, the objects and the file type of the default format 4.
  EXPECT_NE(ReadFile(orvaneLog).find("K745C 0 chip settings 47"), std::string::npos) << ReadFile(orvaneLog);
  // The default clock must reach both the chip and the separate clock object.
  const std::string log = ReadFile(m_log);
  EXPECT_NE(log.find("Chip SetClock 6144000"), std::string::npos);
  EXPECT_NE(log.find("Clock SetClock 6144000"), std::string::npos);
  unsetenv("ORVANE_LOG");
  delete cfg;
  m_loader->Destroy();
}

TEST_F(LibConfig, DemoWayWithoutAWorkerDecodesNoStaleBinary) {
  for (const char* m : {"Orvane.so", "Tamberel.so"})
    ASSERT_EQ(symlink((std::string(TOOLSET_BIN_DIR "/") + m).c_str(), (m_dir + "/" + m).c_str()), 0);
  m_view.samples.assign(300, 1000);
  C_TFFWLibCfg* cfg = MakeTF("K745C");
  ASSERT_NE(cfg, nullptr);
  cfg->ApplyDefaults();
  I_PCMData* pcm = nullptr;
  // A first run leaves its binary behind.
  ASSERT_EQ(cfg->GetPCMData(&pcm), 1);
  pcm->Release();
  // Cleared so that the null check after the second run proves something about that run and not
  // about the released object.
  pcm = nullptr;
  ASSERT_TRUE(pfs::FileExists(cfg->GetDemoBinary()));
  const int saves = m_view.saves;
  // A starter that returns a null handle stands for a thread that could not be created. The binary
  // of the first run is there to be picked up by mistake, so the call must fail and not return the
  // old sound.
  SetWorkerThreadStarter([](LPTHREAD_START_ROUTINE, void*) -> HANDLE { return nullptr; });
  EXPECT_EQ(cfg->GetPCMData(&pcm), 0);
  // The starter outlives the test, so it is reset at once. The check before it is an EXPECT, which
  // lets this line run even when that check fails.
  SetWorkerThreadStarter(nullptr);
  EXPECT_EQ(pcm, nullptr);
  // An unchanged count shows that the run gave up before saving the document.
  EXPECT_EQ(m_view.saves, saves);
  delete cfg;
  m_loader->Destroy();
}

TEST_F(LibConfig, DirectWayDefaultsBuildThePinMapFromTheChipsIoPorts) {
  C_EmuLoader* loader = CreateEmulatorLoader((m_dir + "/Mimerun.dll").c_str(), &m_view);
  ASSERT_NE(dynamic_cast<C_M0EmuLoader*>(loader), nullptr);
  // The chip item decides the configuration, so there is none to hand out until Initialize has
  // succeeded.
  EXPECT_EQ(loader->GetLibConfig(), nullptr);  // no chip item yet
  ASSERT_EQ(loader->Initialize("K745A020"), 1);
  I_FWLibConfig* cfg = loader->GetLibConfig();
  ASSERT_NE(cfg, nullptr);
  EXPECT_EQ(cfg->GetTargetFormat(), 33);
  EXPECT_EQ(cfg->GetDefaultPinCount(), 0);
  const std::string log = ReadFile(m_log);
  EXPECT_NE(log.find("SetTimerName TMG1"), std::string::npos);
  EXPECT_NE(log.find("SetGlobalSetting 50 0 0"), std::string::npos);
  // The line break in the pattern makes the match cover the whole number, so 80 would not pass for
  // 8.
  EXPECT_NE(log.find("PinMap SetEntryCount 8\n"), std::string::npos) << log;
  // Entries are port:pin pairs in port order. Two ports with four pins each give the 8 entries
  // counted above.
  EXPECT_NE(log.find("PinMap SetEntries 0:0 0:1 0:2 0:3 1:0 1:1 1:2 1:3\n"), std::string::npos) << log;
  const std::string work = loader->GetWorkFolder();
  EXPECT_TRUE(pfs::IsDirectory(work));
  // A file in the work folder makes sure that the release also copes with a folder that is not
  // empty.
  Write(work + "/Prev.wio", "x");
  loader->Destroy();
  EXPECT_FALSE(pfs::IsDirectory(work));  // released with its contents
}

TEST_F(LibConfig, DirectWayPreviewPlacesOnePinEventPerPassOnConsecutiveSamples) {
  setenv("TOOLSET_CLIPBOARD_DIR", m_dir.c_str(), 1);
  // The highest sample is 999 * 30 = 29970, which still fits in 16 bits, so the ramp never wraps.
  for (int i = 0; i < 1000; ++i) m_view.samples.push_back(static_cast<int16_t>(i * 30));
  const std::string wav = m_dir + "/in.wav", plain = m_dir + "/plain.wio", wio = m_dir + "/pins.wio";
  ASSERT_EQ(m_view.SaveDocumentAs(wav.c_str()), 1);
  {
    C_LMTContentMgr doc;
    ASSERT_EQ(doc.Open(wav.c_str(), {}, nullptr), 0);
    // Saved before any curve is added, so this copy has the same sound but no pin in use.
    ASSERT_EQ(doc.SaveWio(plain.c_str(), nullptr, {}), 0);
    C_LMTCtrlCurveAgent* a = doc.GetAgent();
    // The curves span samples 0 to 999, the whole sound, so every preview pass finds a level for
    // both pins.
    ASSERT_NE(a->AddLevelCurve(0, 0, 999, 255, 0), nullptr);
    ASSERT_NE(a->AddLevelCurve(3, 0, 999, 255, 0), nullptr);
    a->SetPinEnabled(0, 1);
    a->SetPinEnabled(3, 1);
    a->SetPinEnabled(20, 1);  // in use, but not configured in the emulator
    ASSERT_EQ(doc.SaveWio(wio.c_str(), nullptr, {}), 0);
  }
  C_EmuLoader* loader = CreateEmulatorLoader((m_dir + "/Mimerun.dll").c_str(), &m_view);
  ASSERT_NE(loader, nullptr);
  ASSERT_EQ(loader->Initialize("K745A020"), 1);
  auto* cfg = static_cast<C_M0FWLibCfg*>(loader->GetLibConfig());

  C_PCMData pcm;
  ASSERT_EQ(cfg->LoadPreview(wio.c_str(), &pcm), 1);
  WAVEFORMATEX f{};
  pcm.GetFormat(&f);
  EXPECT_EQ(f.nSamplesPerSec, 8000u);
  EXPECT_EQ(f.wBitsPerSample, 16);
  ASSERT_EQ(pcm.GetDataSize(), 2000);
  EXPECT_EQ(static_cast<const int16_t*>(pcm.GetData())[999], 999 * 30);
  const int step = 8000 / 64;
  C_PCMEventList& ev = pcm.Events();
  // Each pass places one event for pin 0 and one for pin 3 on neighbouring samples and then moves
  // on by 125, so passes start 2 + 125 = 127 samples apart. Eight passes fit below 1000, which
  // gives 16 events; pin 20 adds none.
  ASSERT_EQ(ev.GetCount(), 16);  // passes at 0, 127, ..., 889
  // Pairs of position and code. The codes follow 253 minus the pin, so 253 is pin 0 and 250 is pin
  // 3, and the second pass begins at 127.
  const int want[][2] = {{0, 253}, {1, 250}, {step + 2, 253}, {step + 3, 250}};
  for (int i = 0; i < 4; ++i) {
    const tagPCMEvent* e = ev.GetAt(i);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->position, want[i][0]) << i;
    EXPECT_EQ(e->code, want[i][1]) << i;
    EXPECT_GE(e->value, 0);
  }

  C_PCMData none;
  ASSERT_EQ(cfg->LoadPreview(plain.c_str(), &none), 1);
  EXPECT_EQ(none.Events().GetCount(), 0);  // no pin in use
  // Loads into the object that already holds the previous sound. The size stays 2000 and does not
  // grow to 4000, so a load replaces the old data.
  ASSERT_EQ(cfg->LoadPreview(wav.c_str(), &none), 1);
  EXPECT_EQ(none.Events().GetCount(), 0);
  EXPECT_EQ(none.GetDataSize(), 2000);
  EXPECT_EQ(cfg->LoadPreview((m_dir + "/missing.wio").c_str(), &none), 0);
  unsetenv("TOOLSET_CLIPBOARD_DIR");
  loader->Destroy();
}

TEST_F(LibConfig, DirectWayWithAnUnknownChipSetsNoPinMap) {
  C_EmuLoader* loader = CreateEmulatorLoader((m_dir + "/Mimerun.dll").c_str(), &m_view);
  ASSERT_NE(loader, nullptr);
  // An unknown chip does not make Initialize fail; it only means that no pin map is sent.
  ASSERT_EQ(loader->Initialize("NOCHIP"), 1);
  EXPECT_EQ(ReadFile(m_log).find("PinMap"), std::string::npos);
  loader->Destroy();
}

}  // namespace
