// Wave-out: the header queue and its callbacks over a null device on the process clock or an ALSA device.
#include <alsa/asoundlib.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_set>
#include <vector>

#include "platform/audio/mmsystem.h"
#include "platform/audio/wave_device.h"
#include "platform/msg/clock.h"
#include "platform/msg/msg.h"
#include "platform/sys/late_library.h"

namespace audio {

namespace {

// Plays caller-owned headers in order and reports each one back when it is done. waveOutOpen picks
// a device kind from the setting, the clock and the sound cards, and pairs a Core (format,
// callback, queue) with a Device that decides when the head buffer ends. Write, pause, restart and
// reset lock Core::m, change the state there and tell the device through a hook. Finished headers
// are popped under the lock, and WOM_DONE goes out after it is released, so that callbacks may
// call back in. A handle must be reset or played out before it can be closed.
std::mutex& SettingLock() {
  static auto* m = new std::mutex();
  return *m;
}

WaveOutKind FromEnv() {
  const char* v = getenv("TOOLSET_WAVE_DEVICE");
  if (!v) return WaveOutKind::Auto;
  std::string s(v);
  if (s == "null") return WaveOutKind::Null;
  if (s == "alsa") return WaveOutKind::Alsa;
  return WaveOutKind::Auto;
}

// The environment is read once, on the first call; later changes are made through this reference.
// Callers hold SettingLock().
WaveOutKind& Setting() {
  static WaveOutKind k = FromEnv();
  return k;
}

std::string& LastError() {
  static auto* s = new std::string();
  return *s;
}

void SetLastErrorText(const std::string& s) {
  std::lock_guard<std::mutex> g(SettingLock());
  LastError() = s;
}

// ALSA prints its own complaints to standard error; we keep the last one for our message instead.
std::string& AlsaMessage() {
  static auto* s = new std::string();
  return *s;
}

void QuietAlsaHandler(const char*, int, const char*, int, const char* fmt, ...) {
  char buf[512];
  va_list ap;
  va_start(ap, fmt);
  vsnprintf(buf, sizeof buf, fmt, ap);
  va_end(ap);
  AlsaMessage() = buf;
}

// ALSA, opened when a device is first looked for (a run that plays nothing never loads it); its error
// handler is set as it opens.
// clang-format off
#define ALSA_CALLS(X)                                                                                       \
  X(snd_lib_error_set_handler) X(snd_card_next) X(snd_strerror) X(snd_pcm_open) X(snd_pcm_close)           \
  X(snd_pcm_set_params) X(snd_pcm_pause) X(snd_pcm_drop) X(snd_pcm_prepare) X(snd_pcm_delay) X(snd_pcm_writei) \
  X(snd_pcm_recover)
// clang-format on

struct Alsa {
#define ALSA_POINTER(f) decltype(&::f) f = nullptr;
  ALSA_CALLS(ALSA_POINTER)
#undef ALSA_POINTER
  bool ok = false;
};

// Loads the library on the first call and keeps the result, good or bad, for the rest of the
// process. Callers must test ok before they use a pointer, since some may be null after a failed
// bind.
const Alsa& Asound() {
  static const Alsa* alsa = [] {
    auto* a = new Alsa;
    void* lib = sys::OpenLateLibrary({"libasound.so.2", "libasound.so"});
    a->ok = true;
// The bind stands left of && so that it runs for each name even after an earlier one failed.
#define ALSA_BIND(f) a->ok = sys::BindLate(lib, #f, a->f) && a->ok;
    ALSA_CALLS(ALSA_BIND)
#undef ALSA_BIND
    if (a->ok) a->snd_lib_error_set_handler(QuietAlsaHandler);
    return a;
  }();
  return *alsa;
}

std::string AlsaDeviceName() {
  const char* v = getenv("TOOLSET_ALSA_DEVICE");
  return v && *v ? v : "default";
}

}  // namespace

void SetWaveOutDevice(WaveOutKind kind) {
  std::lock_guard<std::mutex> g(SettingLock());
  Setting() = kind;
}

WaveOutKind GetWaveOutDevice() {
  std::lock_guard<std::mutex> g(SettingLock());
  return Setting();
}

// snd_card_next moves from -1 to the first card and leaves -1 when there is none, so success alone
// does not prove a card.
bool AlsaCardPresent() {
  if (!Asound().ok) return false;
  int card = -1;
  return Asound().snd_card_next(&card) == 0 && card >= 0;
}

// An explicit kind is returned as it is, even when no card is there. An Auto result means that no
// device was found, and waveOutOpen and waveOutGetNumDevs treat it so.
WaveOutKind EffectiveWaveOutDevice() {
  WaveOutKind k = GetWaveOutDevice();
  if (k != WaveOutKind::Auto) return k;
  if (msg::clock::is_virtual()) return WaveOutKind::Null;
  return AlsaCardPresent() ? WaveOutKind::Alsa : WaveOutKind::Auto;
}

std::string LastWaveOutError() {
  std::lock_guard<std::mutex> g(SettingLock());
  return LastError();
}

}  // namespace audio

using namespace audio;

namespace {

// The part of an open device that queued headers and callbacks share; device threads and
// clock tasks hold it through shared pointers so a late task never touches freed memory.
struct Core {
  // Guards the queue, the flags of its headers, the play state below and the devices' own
  // counters. It is not recursive, so no callback may run while it is held.
  std::mutex m;
  WAVEFORMATEX fmt{};
  // The callback fields and the handle are set before the handle is published and do not change
  // afterwards, which lets Notify read them without the lock.
  DWORD callbackType = CALLBACK_NULL;
  DWORD_PTR callback = 0;
  DWORD_PTR instance = 0;
  HWAVEOUT handle = nullptr;
  std::deque<WAVEHDR*> queue;
  bool paused = false;
  bool closed = false;
  uint64_t playedBytes = 0;  // bytes of finished buffers since open or reset

  // Serves as a divisor, so it never returns 0. With no average given, 8000 samples of 2 bytes
  // give 16000.
  uint32_t Rate() const {
    if (fmt.nAvgBytesPerSec) return fmt.nAvgBytesPerSec;
    uint32_t r = fmt.nSamplesPerSec * std::max<uint32_t>(1, fmt.nBlockAlign);
    return r ? r : 1;
  }

  // Must be called without m held: a callback function runs on this very thread and may call
  // waveOutWrite, which takes m.
  void Notify(UINT msgId, DWORD_PTR p1) {
    switch (callbackType & CALLBACK_TYPEMASK) {
      case CALLBACK_FUNCTION:
        if (callback) reinterpret_cast<LPWAVECALLBACK>(callback)(handle, msgId, instance, p1, 0);
        break;
      case CALLBACK_WINDOW:
        if (callback)
          PostMessage(reinterpret_cast<HWND>(callback), msgId, reinterpret_cast<WPARAM>(handle),
                      static_cast<LPARAM>(p1));
        break;
      case CALLBACK_THREAD:
        PostThreadMessage(static_cast<DWORD>(callback), msgId, reinterpret_cast<WPARAM>(handle),
                          static_cast<LPARAM>(p1));
        break;
      default:
        break;
    }
  }

  // Marks the head done (lock held); the caller sends WOM_DONE after releasing the lock.
  WAVEHDR* PopDone() {
    // The queue must not be empty. WHDR_PREPARED is left set, so the same header can be written
    // again without a new prepare.
    WAVEHDR* h = queue.front();
    queue.pop_front();
    playedBytes += h->dwBufferLength;
    h->dwFlags = (h->dwFlags & ~static_cast<DWORD>(WHDR_INQUEUE)) | WHDR_DONE;
    return h;
  }
};

class Device {
 public:
  explicit Device(std::shared_ptr<Core> core) : core_(std::move(core)) {}
  virtual ~Device() = default;
  virtual MMRESULT Start(std::string* err) = 0;
  // Lock held for all of these.
  virtual void Queued() = 0;
  virtual void Paused() = 0;
  virtual void Restarted() = 0;
  // Called before the queue is emptied, within the same lock, so the device drops its own counts
  // before the headers go.
  virtual void ResetQueue() = 0;
  virtual uint64_t PositionBytes() = 0;
  // Lock not held.
  virtual void Stop() = 0;
  Core& C() { return *core_; }

 protected:
  std::shared_ptr<Core> core_;
};

// ---- the null device ------------------------------------------------------------------------

// Plays nothing, at the byte rate of the format: a continuous time line from an epoch
// (time, byte position) decides when each queued buffer ends.
class NullDevice final : public Device {
 public:
  using Device::Device;
  MMRESULT Start(std::string*) override { return MMSYSERR_NOERROR; }

  void Queued() override {
    // While running, the pending task goes on to the next header itself, so a new write needs
    // nothing. Otherwise the time line starts again here: a buffer written after the queue ran dry
    // plays from now, and the idle time counts for nothing.
    if (C().paused || running_) return;
    epochMs_ = msg::clock::now_ms();
    epochBytes_ = C().playedBytes;
    running_ = true;
    ScheduleHead();
  }
  void Paused() override {
    if (!running_) return;
    // The position reached becomes the new start: 40 ms into 1600 bytes at 16000 per second stores
    // 640. The raised generation voids the task for the old end time.
    uint64_t pos = PositionLocked();
    epochBytes_ = pos;
    ++generation_;
    running_ = false;
  }
  void Restarted() override {
    if (C().queue.empty()) return;
    epochMs_ = msg::clock::now_ms();
    running_ = true;
    ScheduleHead();
  }
  void ResetQueue() override {
    ++generation_;
    running_ = false;
    epochBytes_ = 0;
  }
  uint64_t PositionBytes() override {
    // Idle with an empty queue, all finished bytes have played. With headers waiting, the position
    // saved by a pause counts, but never less than the finished bytes.
    if (!running_) return C().queue.empty() ? C().playedBytes : std::max(epochBytes_, C().playedBytes);
    return PositionLocked();
  }
  void Stop() override {
    std::lock_guard<std::mutex> g(C().m);
    ++generation_;
    running_ = false;
  }

 private:
  uint64_t PositionLocked() {
    uint64_t now = msg::clock::now_ms();
    // Limited below to the end of the head buffer, or to the finished bytes when the queue is
    // empty, because the clock may have passed the end before the task has popped the header.
    uint64_t pos = epochBytes_ + (now - epochMs_) * C().Rate() / 1000;
    uint64_t end = C().playedBytes;
    if (!C().queue.empty()) end += C().queue.front()->dwBufferLength;
    return std::min(pos, end);
  }

  // Plans the end of the head buffer and leaves the epoch alone, so following buffers join without
  // a gap. From 1000 ms at 16000 bytes per second, buffers of 1600, 3200 and 800 bytes end at
  // bytes 1600, 4800 and 5600, due at 1100, 1300 and 1350.
  void ScheduleHead() {
    if (C().queue.empty()) {
      running_ = false;
      return;
    }
    uint64_t endByte = C().playedBytes + C().queue.front()->dwBufferLength;
    uint64_t span = endByte > epochBytes_ ? endByte - epochBytes_ : 0;
    // Rounded up, so a buffer is not reported before its last byte: 1000 bytes at 176400 per
    // second take 5.67 ms and are due after 6.
    uint64_t due = epochMs_ + (span * 1000 + C().Rate() - 1) / C().Rate();
    uint64_t gen = generation_;
    std::weak_ptr<Core> weak = core_;
    NullDevice* self = this;
    msg::clock::schedule(due, [weak, self, gen] {
      std::shared_ptr<Core> core = weak.lock();
      if (!core) return;
      WAVEHDR* done = nullptr;
      {
        std::lock_guard<std::mutex> g(core->m);
        // closed is tested first: after waveOutClose the device behind self may be deleted, while
        // Core is still held here. The generation check drops tasks from before a pause or reset.
        if (core->closed || self->generation_ != gen || core->queue.empty()) return;
        done = core->PopDone();
        // The next end is planned, or running_ cleared, before the callback runs, so a write made
        // from WOM_DONE finds the right state.
        self->ScheduleHead();
      }
      core->Notify(WOM_DONE, reinterpret_cast<DWORD_PTR>(done));
    });
  }

  bool running_ = false;
  uint64_t epochMs_ = 0;
  uint64_t epochBytes_ = 0;
  uint64_t generation_ = 0;  // bumped to void tasks scheduled before a pause, reset or close
};

// ---- the ALSA device ------------------------------------------------------------------------

class AlsaDevice final : public Device {
 public:
  using Device::Device;
  ~AlsaDevice() override {
    // Stop must have joined the thread by now, since Run uses pcm_.
    if (pcm_) Asound().snd_pcm_close(pcm_);
  }

  MMRESULT Start(std::string* err) override {
    if (!Asound().ok) {
      *err = "ALSA (libasound.so.2) cannot be loaded: no sound output";
      return MMSYSERR_NODRIVER;
    }
    const WAVEFORMATEX& f = C().fmt;
    snd_pcm_format_t format;
    switch (f.wBitsPerSample) {
      case 8:
        format = SND_PCM_FORMAT_U8;
        break;
      case 16:
        format = SND_PCM_FORMAT_S16_LE;
        break;
      case 24:
        format = SND_PCM_FORMAT_S24_3LE;
        break;
      case 32:
        format = SND_PCM_FORMAT_S32_LE;
        break;
      default:
        *err = "unsupported sample size for sound output";
        return WAVERR_BADFORMAT;
    }
    std::string name = AlsaDeviceName();
    AlsaMessage().clear();
    // A device named in the environment is tried even without a card; only the default needs one.
    if (!AlsaCardPresent() && name == "default") {
      *err = "no sound card found: cannot open the ALSA playback device \"default\"";
      return MMSYSERR_NODRIVER;
    }
    int rc = Asound().snd_pcm_open(&pcm_, name.c_str(), SND_PCM_STREAM_PLAYBACK, 0);
    if (rc < 0) {
      pcm_ = nullptr;
      *err = "cannot open the ALSA playback device \"" + name + "\": " + Asound().snd_strerror(rc);
      return MMSYSERR_NODRIVER;
    }
    rc = Asound().snd_pcm_set_params(pcm_, format, SND_PCM_ACCESS_RW_INTERLEAVED, std::max<WORD>(1, f.nChannels),
                                     f.nSamplesPerSec, 1, 100000);
    if (rc < 0) {
      *err = "the ALSA device \"" + name + "\" refuses the format: " + Asound().snd_strerror(rc);
      Asound().snd_pcm_close(pcm_);
      pcm_ = nullptr;
      return WAVERR_BADFORMAT;
    }
    frameBytes_ = std::max<int>(1, f.nBlockAlign ? f.nBlockAlign : f.nChannels * f.wBitsPerSample / 8);
    // Started last, because Run reads pcm_ and frameBytes_.
    thread_ = std::thread([this] { Run(); });
    return MMSYSERR_NOERROR;
  }

  void Queued() override { cv_.notify_all(); }
  void Paused() override {
    if (pcm_) Asound().snd_pcm_pause(pcm_, 1);
  }
  void Restarted() override {
    if (pcm_) Asound().snd_pcm_pause(pcm_, 0);
    cv_.notify_all();
  }
  void ResetQueue() override {
    if (pcm_) {
      // drop stops the device and discards the sound still in it; prepare makes it ready for
      // writes again.
      Asound().snd_pcm_drop(pcm_);
      Asound().snd_pcm_prepare(pcm_);
    }
    offset_ = 0;
    written_ = 0;
    inflight_.clear();
    inflightCount_ = 0;
    // Tells Run that a write made while the lock was free belongs to the old queue, so its result
    // must not be counted.
    ++generation_;
    cv_.notify_all();
  }
  // Bytes written less those the device still holds: 3200 written with 400 frames of 2 bytes
  // waiting gives 2400. If the delay cannot be read, it counts as 0.
  uint64_t PositionBytes() override {
    snd_pcm_sframes_t delay = 0;
    if (pcm_ && Asound().snd_pcm_delay(pcm_, &delay) < 0) delay = 0;
    uint64_t d = static_cast<uint64_t>(std::max<snd_pcm_sframes_t>(0, delay)) * frameBytes_;
    return base_ + (written_ > d ? written_ - d : 0);
  }
  void Stop() override {
    {
      // Set under the lock so that Run cannot miss it between its test and its wait. The join
      // comes after the lock is released, since Run needs the lock to leave.
      std::lock_guard<std::mutex> g(C().m);
      quit_ = true;
    }
    cv_.notify_all();
    if (thread_.joinable()) thread_.join();
  }

 private:
  // Feeds the head buffer in small chunks so pause and reset take effect quickly; a buffer is
  // done once the device has played past its end.
  void Run() {
    std::unique_lock<std::mutex> lk(C().m);
    while (!quit_) {
      // Finished buffers: everything the device has played.
      std::vector<WAVEHDR*> done;
      uint64_t pos = PositionBytes() - base_;
      // The entries of inflight_ belong to the first headers of the queue, in the same order, so
      // both fronts are removed together.
      while (!inflight_.empty() && inflight_.front() <= pos && !C().queue.empty() &&
             inflightCount_ > 0) {
        inflight_.pop_front();
        --inflightCount_;
        done.push_back(C().PopDone());
      }
      if (!done.empty()) {
        lk.unlock();
        for (WAVEHDR* h : done) C().Notify(WOM_DONE, reinterpret_cast<DWORD_PTR>(h));
        lk.lock();
        continue;
      }
      size_t pending = C().queue.size() - inflightCount_;
      if (C().paused || pending == 0) {
        // No signal comes when the device has played a buffer, so the thread looks every 5 ms
        // while one is in flight. Otherwise a write, restart, reset or stop can wake it before the
        // 50 ms are over.
        cv_.wait_for(lk, std::chrono::milliseconds(inflightCount_ ? 5 : 50));
        continue;
      }
      WAVEHDR* h = C().queue[inflightCount_];
      uint64_t gen = generation_;
      // About 10 ms of sound, but at least a frame: at 176400 bytes per second that is 1764 bytes,
      // or 441 frames of 4.
      size_t chunk = std::min<size_t>(h->dwBufferLength - offset_, std::max<size_t>(frameBytes_, C().Rate() / 100));
      chunk -= chunk % frameBytes_;
      if (chunk == 0) {
        // A buffer shorter than a frame, or its tail, counts as played.
        inflight_.push_back(written_);
        ++inflightCount_;
        offset_ = 0;
        continue;
      }
      const char* data = h->lpData + offset_;
      // The write can block while the device buffer is full, so the lock is released and other
      // calls get through.
      lk.unlock();
      snd_pcm_sframes_t n = Asound().snd_pcm_writei(pcm_, data, chunk / frameBytes_);
      // After a recovered error n is 0, so nothing advances and the same chunk is tried again; -1
      // means that recovery failed.
      if (n < 0) n = Asound().snd_pcm_recover(pcm_, static_cast<int>(n), 1) < 0 ? -1 : 0;
      lk.lock();
      if (gen != generation_) continue;  // reset while writing
      if (n < 0) {
        // The device failed: the rest of the buffer is given up so the queue keeps moving.
        offset_ = h->dwBufferLength;
      } else {
        offset_ += static_cast<size_t>(n) * frameBytes_;
        written_ += static_cast<uint64_t>(n) * frameBytes_;
      }
      // True once less than a whole frame is left: with 2-byte frames a 1601-byte buffer ends at
      // offset 1600, and the odd byte is not sent.
      if (offset_ + frameBytes_ > h->dwBufferLength) {
        inflight_.push_back(written_);
        ++inflightCount_;
        offset_ = 0;
      }
    }
  }

  snd_pcm_t* pcm_ = nullptr;
  std::thread thread_;
  std::condition_variable cv_;
  bool quit_ = false;
  int frameBytes_ = 1;
  size_t offset_ = 0;              // bytes of the buffer being fed already written
  uint64_t written_ = 0;           // bytes handed to ALSA since the last reset
  uint64_t base_ = 0;
  std::deque<uint64_t> inflight_;  // end positions of buffers fully handed to ALSA
  // Matches inflight_.size(), so queue[inflightCount_] is the header being fed.
  size_t inflightCount_ = 0;
  uint64_t generation_ = 0;
};

// ---- handles --------------------------------------------------------------------------------

struct WaveOut {
  std::shared_ptr<Core> core;
  std::unique_ptr<Device> device;
};

std::mutex& HandleLock() {
  static auto* m = new std::mutex();
  return *m;
}
std::unordered_set<WaveOut*>& Handles() {
  static auto* s = new std::unordered_set<WaveOut*>();
  return *s;
}

// Compares the address with the open handles and does not dereference it, so a null or closed
// handle gives null here and MMSYSERR_INVALHANDLE in the callers.
WaveOut* Find(HWAVEOUT h) {
  std::lock_guard<std::mutex> g(HandleLock());
  auto* w = reinterpret_cast<WaveOut*>(h);
  return Handles().count(w) ? w : nullptr;
}

// nBlockAlign and nAvgBytesPerSec are not checked, which is why Rate() and the frame size have
// fallbacks for 0.
bool ValidFormat(const WAVEFORMATEX* f) {
  return f && f->wFormatTag == WAVE_FORMAT_PCM && f->nChannels >= 1 && f->nChannels <= 8 &&
         f->nSamplesPerSec >= 1000 && f->nSamplesPerSec <= 384000 &&
         (f->wBitsPerSample == 8 || f->wBitsPerSample == 16 || f->wBitsPerSample == 24 || f->wBitsPerSample == 32);
}

}  // namespace

UINT waveOutGetNumDevs() {
  switch (EffectiveWaveOutDevice()) {
    case WaveOutKind::Null:
    case WaveOutKind::Alsa:
      return 1;
    default:
      return 0;
  }
}

MMRESULT waveOutGetDevCaps(UINT_PTR uDeviceID, WAVEOUTCAPS* pwoc, UINT cbwoc) {
  if (!pwoc || cbwoc < sizeof(WAVEOUTCAPS)) return MMSYSERR_INVALPARAM;
  if (uDeviceID != WAVE_MAPPER && uDeviceID >= waveOutGetNumDevs()) return MMSYSERR_BADDEVICEID;
  *pwoc = WAVEOUTCAPS{};
  const char* name = EffectiveWaveOutDevice() == WaveOutKind::Alsa ? "ALSA playback" : "Null wave output";
  strncpy(pwoc->szPname, name, MAXPNAMELEN - 1);
  pwoc->wChannels = 2;
  pwoc->dwFormats = 0x00000FFF;
  return MMSYSERR_NOERROR;
}

MMRESULT waveOutOpen(LPHWAVEOUT phwo, UINT uDeviceID, LPCWAVEFORMATEX pwfx, DWORD_PTR dwCallback,
                     DWORD_PTR dwInstance, DWORD fdwOpen) {
  if (phwo) *phwo = nullptr;
  if (!ValidFormat(pwfx)) {
    SetLastErrorText("the wave format is not plain PCM of 8, 16, 24 or 32 bits");
    return pwfx ? WAVERR_BADFORMAT : MMSYSERR_INVALPARAM;
  }
  WaveOutKind kind = EffectiveWaveOutDevice();
  if (kind == WaveOutKind::Auto) {
    SetLastErrorText("no sound card found, and no null device chosen (TOOLSET_WAVE_DEVICE=null)");
    return MMSYSERR_NODRIVER;
  }
  if (uDeviceID != WAVE_MAPPER && uDeviceID != 0) return MMSYSERR_BADDEVICEID;
  // A query ends here, before phwo is required, so it may pass null; it checks the format and the
  // device choice and opens nothing.
  if (fdwOpen & WAVE_FORMAT_QUERY) return MMSYSERR_NOERROR;
  if (!phwo) return MMSYSERR_INVALPARAM;
  auto* w = new WaveOut();
  w->core = std::make_shared<Core>();
  w->core->fmt = *pwfx;
  w->core->callbackType = fdwOpen & CALLBACK_TYPEMASK;
  w->core->callback = dwCallback;
  w->core->instance = dwInstance;
  w->core->handle = reinterpret_cast<HWAVEOUT>(w);
  if (kind == WaveOutKind::Alsa)
    w->device = std::make_unique<AlsaDevice>(w->core);
  else
    w->device = std::make_unique<NullDevice>(w->core);
  std::string err;
  MMRESULT rc = w->device->Start(&err);
  if (rc != MMSYSERR_NOERROR) {
    SetLastErrorText(err);
    fprintf(stderr, "wave-out: %s\n", err.c_str());
    w->device->Stop();
    delete w;
    return rc;
  }
  {
    std::lock_guard<std::mutex> g(HandleLock());
    // The handle is registered and stored before WOM_OPEN is sent, so the callback can already use
    // it.
    Handles().insert(w);
  }
  *phwo = reinterpret_cast<HWAVEOUT>(w);
  w->core->Notify(WOM_OPEN, 0);
  return MMSYSERR_NOERROR;
}

MMRESULT waveOutClose(HWAVEOUT hwo) {
  WaveOut* w = Find(hwo);
  if (!w) return MMSYSERR_INVALHANDLE;
  {
    std::lock_guard<std::mutex> g(w->core->m);
    if (!w->core->queue.empty()) return WAVERR_STILLPLAYING;
    // Set in the same lock as the empty-queue test; a clock task that runs later sees it and
    // leaves the device alone.
    w->core->closed = true;
  }
  {
    std::lock_guard<std::mutex> g(HandleLock());
    Handles().erase(w);
  }
  // Called without m, which the ALSA thread needs in order to end; WOM_CLOSE follows once that
  // thread is gone.
  w->device->Stop();
  w->core->Notify(WOM_CLOSE, 0);
  delete w;
  return MMSYSERR_NOERROR;
}

MMRESULT waveOutPrepareHeader(HWAVEOUT hwo, LPWAVEHDR pwh, UINT cbwh) {
  WaveOut* w = Find(hwo);
  if (!w) return MMSYSERR_INVALHANDLE;
  if (!pwh || cbwh < sizeof(WAVEHDR) || (!pwh->lpData && pwh->dwBufferLength)) return MMSYSERR_INVALPARAM;
  std::lock_guard<std::mutex> g(w->core->m);
  if (pwh->dwFlags & WHDR_INQUEUE) return WAVERR_STILLPLAYING;
  pwh->dwFlags |= WHDR_PREPARED;
  return MMSYSERR_NOERROR;
}

MMRESULT waveOutUnprepareHeader(HWAVEOUT hwo, LPWAVEHDR pwh, UINT cbwh) {
  WaveOut* w = Find(hwo);
  if (!w) return MMSYSERR_INVALHANDLE;
  if (!pwh || cbwh < sizeof(WAVEHDR)) return MMSYSERR_INVALPARAM;
  std::lock_guard<std::mutex> g(w->core->m);
  if (pwh->dwFlags & WHDR_INQUEUE) return WAVERR_STILLPLAYING;
  pwh->dwFlags &= ~static_cast<DWORD>(WHDR_PREPARED);
  return MMSYSERR_NOERROR;
}

MMRESULT waveOutWrite(HWAVEOUT hwo, LPWAVEHDR pwh, UINT cbwh) {
  WaveOut* w = Find(hwo);
  if (!w) return MMSYSERR_INVALHANDLE;
  if (!pwh || cbwh < sizeof(WAVEHDR)) return MMSYSERR_INVALPARAM;
  std::lock_guard<std::mutex> g(w->core->m);
  if (!(pwh->dwFlags & WHDR_PREPARED)) return WAVERR_UNPREPARED;
  if (pwh->dwFlags & WHDR_INQUEUE) return WAVERR_STILLPLAYING;
  // The pointer itself is queued, so header and data must stay valid until PopDone sets WHDR_DONE
  // again.
  pwh->dwFlags = (pwh->dwFlags & ~static_cast<DWORD>(WHDR_DONE)) | WHDR_INQUEUE;
  w->core->queue.push_back(pwh);
  w->device->Queued();
  return MMSYSERR_NOERROR;
}

MMRESULT waveOutPause(HWAVEOUT hwo) {
  WaveOut* w = Find(hwo);
  if (!w) return MMSYSERR_INVALHANDLE;
  std::lock_guard<std::mutex> g(w->core->m);
  if (w->core->paused) return MMSYSERR_NOERROR;
  w->core->paused = true;
  w->device->Paused();
  return MMSYSERR_NOERROR;
}

MMRESULT waveOutRestart(HWAVEOUT hwo) {
  WaveOut* w = Find(hwo);
  if (!w) return MMSYSERR_INVALHANDLE;
  std::lock_guard<std::mutex> g(w->core->m);
  // Restarting a device that is not paused would move the null device's time origin to now without
  // its byte position, and so set the position back.
  if (!w->core->paused) return MMSYSERR_NOERROR;
  w->core->paused = false;
  w->device->Restarted();
  return MMSYSERR_NOERROR;
}

MMRESULT waveOutReset(HWAVEOUT hwo) {
  WaveOut* w = Find(hwo);
  if (!w) return MMSYSERR_INVALHANDLE;
  std::vector<WAVEHDR*> returned;
  {
    std::lock_guard<std::mutex> g(w->core->m);
    w->device->ResetQueue();
    while (!w->core->queue.empty()) returned.push_back(w->core->PopDone());
    // Cleared after the pops, because PopDone adds the length of each returned header.
    w->core->playedBytes = 0;
    w->core->paused = false;
  }
  // Every queued buffer comes back done, in queue order, before reset returns.
  for (WAVEHDR* h : returned) w->core->Notify(WOM_DONE, reinterpret_cast<DWORD_PTR>(h));
  return MMSYSERR_NOERROR;
}

MMRESULT waveOutGetPosition(HWAVEOUT hwo, LPMMTIME pmmt, UINT cbmmt) {
  WaveOut* w = Find(hwo);
  if (!w) return MMSYSERR_INVALHANDLE;
  if (!pmmt || cbmmt < sizeof(MMTIME)) return MMSYSERR_INVALPARAM;
  std::lock_guard<std::mutex> g(w->core->m);
  uint64_t bytes = w->device->PositionBytes();
  const WAVEFORMATEX& f = w->core->fmt;
  uint32_t block = f.nBlockAlign ? f.nBlockAlign : std::max(1, f.nChannels * f.wBitsPerSample / 8);
  switch (pmmt->wType) {
    case TIME_SAMPLES:
      // 3200 bytes with a block of 2 are 1600 samples; as TIME_MS, at 16000 bytes per second, they
      // are 200.
      pmmt->u.sample = static_cast<DWORD>(bytes / block);
      break;
    case TIME_MS:
      pmmt->u.ms = static_cast<DWORD>(bytes * 1000 / w->core->Rate());
      break;
    default:
      // Other kinds are answered in bytes, as the original device driver did.
      pmmt->wType = TIME_BYTES;
      pmmt->u.cb = static_cast<DWORD>(bytes);
      break;
  }
  return MMSYSERR_NOERROR;
}

MMRESULT waveOutGetErrorText(MMRESULT mmrError, LPSTR pszText, UINT cchText) {
  if (!pszText || cchText == 0) return MMSYSERR_INVALPARAM;
  const char* t;
  switch (mmrError) {
    case MMSYSERR_NOERROR:
      t = "The command completed successfully.";
      break;
    case MMSYSERR_BADDEVICEID:
      t = "The device identifier is out of range.";
      break;
    case MMSYSERR_ALLOCATED:
      t = "The device is already in use.";
      break;
    case MMSYSERR_INVALHANDLE:
      t = "The device handle is not valid.";
      break;
    case MMSYSERR_NODRIVER:
      t = "No sound output device is available (no sound card found).";
      break;
    case MMSYSERR_NOMEM:
      t = "Out of memory.";
      break;
    case MMSYSERR_INVALPARAM:
      t = "A parameter is not valid.";
      break;
    case WAVERR_BADFORMAT:
      t = "The wave format is not supported by the device.";
      break;
    case WAVERR_STILLPLAYING:
      t = "Buffers are still queued on the device.";
      break;
    case WAVERR_UNPREPARED:
      t = "The buffer header has not been prepared.";
      break;
    default:
      t = "Unknown wave-out error.";
      break;
  }
  // Cuts the text to fit cchText and still terminates it, which is why a size of 0 was refused
  // above.
  snprintf(pszText, cchText, "%s", t);
  return MMSYSERR_NOERROR;
}
