// The file-change watcher: touched sounds are measured and queued within two timer ticks.
#include <gtest/gtest.h>

#include "reseditor/tests/res_editor_test_support.h"
#include "reseditor/tests/res_wnd_inside.h"

using namespace restest;

namespace {

// Tests how the editor notices changed sound files from tick to tick: one tick starts a pass over
// the files and a later one collects what it found. The fixture attaches an editor to one speech
// wave of 8000 samples at 8000 Hz and one melody file. Each test changes a file or a resource,
// ticks by hand, and then looks at the resource's figures and the list of pending conversions. A
// derived fixture runs the same setup with AutoConvert=0.
class Watcher : public ::testing::Test {
 protected:
  // googletest builds fixtures without arguments, so a derived fixture hands its settings through
  // here; f needs them when it is constructed, before SetUp runs.
  explicit Watcher(const std::string& settings = std::string()) : f(settings) {}
  void SetUp() override {
    voice = f.dir.File("voice.wav");
    WriteWave(voice, 8000, 8000);
    tune = f.dir.File("tune.mid");
    WriteText(tune, "MThd");
    svresmgr::ModelData d;
    d.resources = {Speech(1, voice), Melody(2, tune)};
    f.AddResourceFile("Watch.qres", d);
    f.Attach();
  }
  I_Resource* Res(int id) { return static_cast<I_ResList*>(f.manager()->GetResources())->FindById(id); }
  std::vector<std::string> Pending() {
    std::vector<std::string> out;
    for (int i = 0; i < Inside(f.wnd()).PendingConversions().GetCount(); ++i)
      out.push_back(Inside(f.wnd()).PendingConversions().GetAt(i));
    return out;
  }
  EditorFixture f;
  std::string voice, tune;
};

class WatcherWithoutConversion : public Watcher {
 protected:
  WatcherWithoutConversion() : Watcher("[SVKResEditorConfig]\nAutoConvert=0\n") {}
};

}  // namespace

TEST_F(Watcher, AttachingRereadsEverySpeechFileOnce) {
  // A wrong rate is planted, so its return to 8000 proves that the file was read again although
  // its time had not changed.
  Res(1)->GetSettings()->SetSampleRate(1);
  f.Tick();  // starts the pass
  f.Tick();  // collects it
  EXPECT_EQ(Res(1)->GetSettings()->GetSampleRate(), 8000);
  EXPECT_FLOAT_EQ(Res(1)->GetSettings()->GetPlayLength(), 1.0f);
  EXPECT_TRUE(Pending().empty());  // nothing changed, everything converted
}

TEST_F(Watcher, TouchedWaveIsUpdatedAndQueuedWithinTwoTicks) {
  // These two ticks finish the pass that follows attaching, so later results come from the touched
  // file alone.
  f.Tick();
  f.Tick();
  WriteWave(voice, 16000, 8000);
  // Rewriting a file within the same clock step could leave its time unchanged, so the time is
  // moved explicitly.
  ShiftFileTime(voice, 30);
  f.Tick();
  EXPECT_EQ(Res(1)->GetSettings()->GetSampleRate(), 8000);  // not before the pass is collected
  f.Tick();
  EXPECT_EQ(Res(1)->GetSettings()->GetSampleRate(), 16000);
  EXPECT_EQ(Res(1)->GetSettings()->GetFileRate(), 16000);
  // 8000 samples at 16000 Hz last 0.5 seconds.
  EXPECT_FLOAT_EQ(Res(1)->GetSettings()->GetPlayLength(), 0.5f);
  EXPECT_EQ(Res(1)->GetFileTime(), FileTime(voice));
  EXPECT_EQ(Pending(), std::vector<std::string>{voice});
  // The info tip shows the new figures.
  EXPECT_NE(f.wnd()->BuildInfoTip(0).find("Sampling rate:\t16000 Hz\nPlay length:\t0.50 sec\n"), std::string::npos);
  // The shell takes the list; it is empty afterwards.
  C_CUStringList taken;
  f.face()->PassNameList(&taken);
  EXPECT_EQ(taken.GetCount(), 1);
  EXPECT_TRUE(Pending().empty());
}

TEST_F(Watcher, UnconvertedFileIsQueuedEveryPassButListedOnce) {
  // An encoded size of 0 marks the melody as not converted. Six ticks cover more than one pass,
  // yet the path may be listed only once.
  Res(2)->SetEncodedSize(0);
  for (int i = 0; i < 6; ++i) f.Tick();
  EXPECT_EQ(Pending(), std::vector<std::string>{tune});
}

TEST_F(Watcher, MissingFileKeepsItsRememberedTime) {
  uint32_t before = Res(2)->GetFileTime();
  std::remove(tune.c_str());
  f.Tick();
  f.Tick();
  // A file that cannot be found neither resets the remembered time nor counts as changed.
  EXPECT_EQ(Res(2)->GetFileTime(), before);
  EXPECT_TRUE(Pending().empty());
}

TEST_F(WatcherWithoutConversion, NothingIsQueued) {
  Res(2)->SetEncodedSize(0);
  ShiftFileTime(voice, 10);
  for (int i = 0; i < 4; ++i) f.Tick();
  EXPECT_TRUE(Pending().empty());
  // The pass still runs and stores the new time; only the queueing is switched off.
  EXPECT_EQ(Res(1)->GetFileTime(), FileTime(voice));
}

TEST_F(Watcher, SuspendCollectsARunningPassAndStopsTheTimer) {
  ShiftFileTime(voice, 10);
  f.Tick();
  ASSERT_TRUE(Inside(f.wnd()).WatcherPassRunning());
  // The new file time is present without a second tick, so Suspend itself must have collected the
  // running pass.
  EXPECT_EQ(f.face()->Suspend(), 1);
  EXPECT_FALSE(Inside(f.wnd()).WatcherPassRunning());
  EXPECT_EQ(Res(1)->GetFileTime(), FileTime(voice));
  f.Tick();
  EXPECT_FALSE(Inside(f.wnd()).WatcherPassRunning());  // no ticks while suspended
  f.face()->Resume();
  f.Tick();
  EXPECT_TRUE(Inside(f.wnd()).WatcherPassRunning());
}
