// FluidSynth through dlopen: the platform builds and runs without it, and a MIDI play is then silent
// with a message. Audio goes to the wave-out device in blocks, as any other sound does.
#include "platform/audio/midi_synth.h"

#include <dlfcn.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "platform/audio/mmsystem.h"
#include "platform/audio/wave_device.h"
#include "platform/fs/fs.h"

namespace audio {

namespace {

// Turns a MIDI file into 16-bit stereo sound, either into a vector (RenderMidi) or onto the
// wave-out device from a worker thread (MidiSynthPlay). Both go through a Session: Open builds the
// synthesizer, SkipTo renders and drops what lies before the start, then Render is called block by
// block until the end frame or until the player is Done. The FluidSynth functions are looked up
// once per process and shared by all sessions. The outcome text of the latest Start is shared too,
// under a lock of its own.
constexpr const char* kDefaultFont = "/usr/share/sounds/sf2/FluidR3_GM.sf2";
constexpr int kRate = 44100;
constexpr int kBlockFrames = 2048;
constexpr int kBlocks = 4;

// The few FluidSynth calls used, by their C names.
struct Fluid {
  void* lib = nullptr;
  void* (*new_settings)() = nullptr;
  void (*delete_settings)(void*) = nullptr;
  int (*settings_setnum)(void*, const char*, double) = nullptr;
  int (*settings_setint)(void*, const char*, int) = nullptr;
  void* (*new_synth)(void*) = nullptr;
  void (*delete_synth)(void*) = nullptr;
  int (*synth_sfload)(void*, const char*, int) = nullptr;
  int (*synth_write_s16)(void*, int, void*, int, int, void*, int, int) = nullptr;
  void* (*new_player)(void*) = nullptr;
  void (*delete_player)(void*) = nullptr;
  int (*player_add)(void*, const char*) = nullptr;
  int (*player_play)(void*) = nullptr;
  int (*player_stop)(void*) = nullptr;
  int (*player_get_status)(void*) = nullptr;
  // Empty only when every pointer above is bound, so it must be checked before any of them is
  // called.
  std::string error;
};

template <class F>
bool Bind(void* lib, const char* name, F* out) {
  *out = reinterpret_cast<F>(dlsym(lib, name));
  return *out != nullptr;
}

// The lambda runs once, on first use, and C++ makes other threads wait for it. A failure is kept
// as well: a FluidSynth installed later is found only by a new process. The object is never freed,
// so the reference stays valid to the end.
const Fluid& Library() {
  static Fluid* f = [] {
    auto* x = new Fluid;
    for (const char* name : {"libfluidsynth.so.3", "libfluidsynth.so.2", "libfluidsynth.so"}) {
      x->lib = dlopen(name, RTLD_NOW | RTLD_LOCAL);
      if (x->lib) break;
    }
    if (!x->lib) {
      x->error = "FluidSynth is not installed (libfluidsynth)";
      return x;
    }
    bool ok =
        Bind(x->lib, "new_fluid_settings", &x->new_settings) &&
        Bind(x->lib, "delete_fluid_settings", &x->delete_settings) &&
        Bind(x->lib, "fluid_settings_setnum", &x->settings_setnum) &&
        Bind(x->lib, "fluid_settings_setint", &x->settings_setint) && Bind(x->lib, "new_fluid_synth", &x->new_synth) &&
        Bind(x->lib, "delete_fluid_synth", &x->delete_synth) && Bind(x->lib, "fluid_synth_sfload", &x->synth_sfload) &&
        Bind(x->lib, "fluid_synth_write_s16", &x->synth_write_s16) &&
        Bind(x->lib, "new_fluid_player", &x->new_player) && Bind(x->lib, "delete_fluid_player", &x->delete_player) &&
        Bind(x->lib, "fluid_player_add", &x->player_add) && Bind(x->lib, "fluid_player_play", &x->player_play) &&
        Bind(x->lib, "fluid_player_stop", &x->player_stop) &&
        Bind(x->lib, "fluid_player_get_status", &x->player_get_status);
    if (!ok) x->error = "the FluidSynth library lacks a function it should have";
    return x;
  }();
  return *f;
}

constexpr int kPlayerPlaying = 1;  // FLUID_PLAYER_PLAYING

// One synthesizer with the font and one file, positioned at fromMs.
struct Session {
  const Fluid& f = Library();
  void* settings = nullptr;
  void* synth = nullptr;
  void* player = nullptr;
  int rate = kRate;
  uint64_t frame = 0;  // frames rendered since the file's start

  // Each step needs the one before it: settings, synth, font, player, file. On failure it returns
  // at once and leaves what was made to the destructor.
  bool Open(const std::string& path, int sampleRate, std::string* why) {
    rate = sampleRate;
    if (!f.error.empty()) return Fail(why, f.error);
    const std::string font = MidiSoundFontPath();
    if (!pfs::IsRegularFile(font)) return Fail(why, "no General MIDI sound font at " + font + " (fluid-soundfont-gm)");
    settings = f.new_settings();
    if (!settings) return Fail(why, "FluidSynth could not be set up");
    // The synth reads its settings when it is created, so the rate has to be set before new_synth.
    f.settings_setnum(settings, "synth.sample-rate", rate);
    // Turns off the synth's own locking; each Session is used by one thread only, the one that
    // created it.
    f.settings_setint(settings, "synth.threadsafe-api", 0);
    synth = f.new_synth(settings);
    if (!synth || f.synth_sfload(synth, font.c_str(), 1) < 0)
      return Fail(why, "the sound font " + font + " does not load");
    player = f.new_player(synth);
    if (!player || f.player_add(player, path.c_str()) != 0) return Fail(why, "FluidSynth does not read " + path);
    f.player_play(player);
    return true;
  }
  static bool Fail(std::string* why, const std::string& text) {
    if (why) *why = text;
    return false;
  }
  bool Done() { return f.player_get_status(player) != kPlayerPlaying; }
  // Renders frames into out (stereo interleaved).
  void Render(int16_t* out, int frames) {
    // Left and right share one buffer: left starts at sample 0, right at sample 1, and both step
    // by 2. So out must hold frames * 2 samples.
    f.synth_write_s16(synth, frames, out, 0, 2, out, 1, 2);
    frame += static_cast<uint64_t>(frames);
  }
  // Widened to 64 bits before multiplying: at 44100 Hz a 32-bit product would overflow after about
  // 97 seconds. The division rounds down, so 250 ms at 22050 Hz is 5512 frames.
  uint64_t FramesAt(uint32_t ms) const { return static_cast<uint64_t>(ms) * static_cast<uint64_t>(rate) / 1000u; }
  // Runs the file up to fromMs without keeping the sound.
  void SkipTo(uint32_t fromMs) {
    std::vector<int16_t> scratch(static_cast<size_t>(kBlockFrames) * 2);
    const uint64_t target = FramesAt(fromMs);
    // The last block is cut so that frame lands exactly on target: 250 ms at 44100 Hz is 11025
    // frames, five blocks of 2048 and one of 785. A file that ends sooner stops the loop early.
    while (frame < target && !Done())
      Render(scratch.data(), static_cast<int>(std::min<uint64_t>(kBlockFrames, target - frame)));
  }
  ~Session() {
    // Released in reverse order of creation, since the player uses the synth and the synth uses
    // the settings. Null members mark where Open gave up.
    if (player) {
      f.player_stop(player);
      f.delete_player(player);
    }
    if (synth) f.delete_synth(synth);
    if (settings) f.delete_settings(settings);
  }
};

std::mutex& ReasonLock() {
  static auto* m = new std::mutex();
  return *m;
}
std::string& Reason() {
  static auto* s = new std::string();
  return *s;
}

}  // namespace

std::string MidiSoundFontPath() {
  const char* v = std::getenv("TOOLSET_SOUNDFONT");
  return v && *v ? std::string(v) : std::string(kDefaultFont);
}

bool MidiSynthAvailable(std::string* why) {
  const Fluid& f = Library();
  if (!f.error.empty()) return Session::Fail(why, f.error);
  const std::string font = MidiSoundFontPath();
  if (!pfs::IsRegularFile(font))
    return Session::Fail(why, "no General MIDI sound font at " + font + " (fluid-soundfont-gm)");
  return true;
}

// A rate of zero or less means 44100. If toMs is not after fromMs, SkipTo has already reached the
// end frame and the result is true with an empty vector.
bool RenderMidi(const std::string& path, uint32_t fromMs, uint32_t toMs, int rate, std::vector<int16_t>* out,
                std::string* why) {
  if (!out) return false;
  out->clear();
  Session s;
  if (!s.Open(path, rate > 0 ? rate : kRate, why)) return false;
  s.SkipTo(fromMs);
  const uint64_t end = s.FramesAt(toMs);
  while (s.frame < end && !s.Done()) {
    const int n = static_cast<int>(std::min<uint64_t>(kBlockFrames, end - s.frame));
    const size_t at = out->size();
    out->resize(at + static_cast<size_t>(n) * 2);
    s.Render(out->data() + at, n);
  }
  return true;
}

struct MidiSynthPlay::Impl {
  std::thread worker;
  std::atomic<bool> stop{false};
};

MidiSynthPlay::MidiSynthPlay() : m_impl(new Impl) {}

MidiSynthPlay::~MidiSynthPlay() {
  Stop();
  delete m_impl;
}

bool MidiSynthPlay::Start(const std::string& path, uint32_t fromMs, uint32_t toMs, std::string* why) {
  Stop();
  std::string reason;
  bool ok = true;
  if (EffectiveWaveOutDevice() != WaveOutKind::Alsa) {
    reason = "no sound card to play on";
    ok = false;
  } else if (!MidiSynthAvailable(&reason)) {
    ok = false;
  }
  {
    std::lock_guard<std::mutex> g(ReasonLock());
    Reason() = ok ? std::string() : reason;
  }
  if (!ok) {
    if (why) *why = reason;
    return false;
  }
  // Cleared only after Stop has joined the old worker; left set, it would end the new one before
  // its first block.
  m_impl->stop = false;
  m_impl->worker = std::thread([this, path, fromMs, toMs] {
    Session s;
    std::string failed;
    if (!s.Open(path, kRate, &failed)) return;
    s.SkipTo(fromMs);
    WAVEFORMATEX format{};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = 2;
    format.nSamplesPerSec = kRate;
    format.wBitsPerSample = 16;
    format.nBlockAlign = 4;
    format.nAvgBytesPerSec = kRate * 4;
    HWAVEOUT out = nullptr;
    // Without a callback the device reports a finished block only through WHDR_DONE, which the
    // loops below poll.
    if (waveOutOpen(&out, WAVE_MAPPER, &format, 0, 0, CALLBACK_NULL) != MMSYSERR_NOERROR || !out) return;
    std::vector<std::vector<int16_t>> blocks(kBlocks, std::vector<int16_t>(static_cast<size_t>(kBlockFrames) * 2));
    std::vector<WAVEHDR> headers(kBlocks);
    for (int i = 0; i < kBlocks; ++i) {
      headers[static_cast<size_t>(i)] = WAVEHDR{};
      headers[static_cast<size_t>(i)].lpData = reinterpret_cast<LPSTR>(blocks[static_cast<size_t>(i)].data());
      headers[static_cast<size_t>(i)].dwFlags = WHDR_DONE;
    }
    const uint64_t end = s.FramesAt(toMs);
    bool finished = false;
    while (!m_impl->stop && !finished) {
      bool queued = false;
      for (int i = 0; i < kBlocks && !m_impl->stop; ++i) {
        WAVEHDR& h = headers[static_cast<size_t>(i)];
        if (!(h.dwFlags & WHDR_DONE)) continue;
        if (h.dwFlags & WHDR_PREPARED) waveOutUnprepareHeader(out, &h, sizeof h);
        if (s.frame >= end || s.Done()) {
          finished = true;
          break;
        }
        const int n = static_cast<int>(std::min<uint64_t>(kBlockFrames, end - s.frame));
        s.Render(blocks[static_cast<size_t>(i)].data(), n);
        h.dwBufferLength = static_cast<DWORD>(n) * 4;
        // Clears WHDR_DONE before the block goes out; otherwise the next pass would take it for
        // free and overwrite sound still waiting to play.
        h.dwFlags = 0;
        waveOutPrepareHeader(out, &h, sizeof h);
        waveOutWrite(out, &h, sizeof h);
        queued = true;
      }
      if (!queued) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Let what was queued play out unless the play was stopped.
    for (WAVEHDR& h : headers)
      while (!m_impl->stop && !(h.dwFlags & WHDR_DONE)) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // Takes back blocks still queued after a stop, so that the headers can be unprepared and the
    // memory they point to released.
    waveOutReset(out);
    for (WAVEHDR& h : headers)
      if (h.dwFlags & WHDR_PREPARED) waveOutUnprepareHeader(out, &h, sizeof h);
    waveOutClose(out);
  });
  return true;
}

// A worker that has finished by itself is still joinable and is joined here too. After return the
// worker has ended and no longer touches m_impl.
void MidiSynthPlay::Stop() {
  if (!m_impl->worker.joinable()) return;
  m_impl->stop = true;
  m_impl->worker.join();
}

std::string MidiPreviewSilentReason() {
  std::lock_guard<std::mutex> g(ReasonLock());
  return Reason();
}

}  // namespace audio
