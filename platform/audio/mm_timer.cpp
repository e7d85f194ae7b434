// The multimedia timer: its own thread per timer on the real clock, clock tasks on the virtual clock.
#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/audio/mmsystem.h"
#include "platform/msg/clock.h"

namespace {

// Runs periodic and one-shot timer callbacks, keyed by id in a table that timeSetEvent fills. On
// the real clock each timer has a thread that waits on its condition variable, so a kill can wake
// it early; on the virtual clock it is a clock task instead. The table lock guards the ids and the
// map and is not held during a callback, so a callback may set or kill timers.
struct MmTimer {
  UINT id = 0;
  UINT delay = 1;
  bool periodic = false;
  LPTIMECALLBACK callback = nullptr;
  DWORD_PTR user = 0;
  bool virtualClock = false;
  msg::clock::TaskId task = 0;
  std::thread thread;
  std::mutex m;
  std::condition_variable cv;
  bool stop = false;
};

std::mutex& TableLock() {
  static auto* m = new std::mutex();
  return *m;
}
std::map<UINT, std::shared_ptr<MmTimer>>& Table() {
  static auto* t = new std::map<UINT, std::shared_ptr<MmTimer>>();
  return *t;
}
UINT g_nextId = 1;

void Fire(MmTimer* t) { t->callback(t->id, 0, t->user, 0, 0); }

void RunReal(std::shared_ptr<MmTimer> t) {
  using clock = std::chrono::steady_clock;
  auto period = std::chrono::milliseconds(t->delay);
  auto next = clock::now() + period;
  std::unique_lock<std::mutex> lk(t->m);
  for (;;) {
    if (t->cv.wait_until(lk, next, [&] { return t->stop; })) return;
    // The callback runs unlocked because it may call timeKillEvent on its own timer, which takes
    // this same mutex.
    lk.unlock();
    Fire(t.get());
    lk.lock();
    if (!t->periodic || t->stop) return;
    next += period;
    // Ticks missed while the callback ran long are dropped rather than fired in a burst.
    auto now = clock::now();
    // With a 10 ms period, a callback that starts at 10 and ends at 45 moves the next tick from 20
    // to 55.
    if (next < now) next = now + period;
  }
}

}  // namespace

MMRESULT timeSetEvent(UINT uDelay, UINT uResolution, LPTIMECALLBACK fptc, DWORD_PTR dwUser, UINT fuEvent) {
  (void)uResolution;
  if (!fptc || uDelay == 0 || uDelay > 1000000) return 0;
  auto t = std::make_shared<MmTimer>();
  t->delay = uDelay;
  t->periodic = (fuEvent & TIME_PERIODIC) != 0;
  t->callback = fptc;
  t->user = dwUser;
  t->virtualClock = msg::clock::is_virtual();
  {
    std::lock_guard<std::mutex> g(TableLock());
    t->id = g_nextId++;
    // Zero means failure to the caller, so the counter skips it when it wraps.
    if (g_nextId == 0) g_nextId = 1;
    Table()[t->id] = t;
  }
  if (t->virtualClock) {
    // The task holds only a weak pointer, so a killed timer is not kept alive; the strong one
    // taken in fire protects it while its own callback kills it.
    std::weak_ptr<MmTimer> weak = t;
    UINT id = t->id;
    auto fire = [weak, id] {
      std::shared_ptr<MmTimer> tm = weak.lock();
      if (!tm) return;
      Fire(tm.get());
      if (!tm->periodic) {
        std::lock_guard<std::mutex> g(TableLock());
        Table().erase(id);
      }
    };
    uint64_t first = msg::clock::now_ms() + uDelay;
    t->task = t->periodic ? msg::clock::schedule_periodic(first, uDelay, fire) : msg::clock::schedule(first, fire);
  } else {
    t->thread = std::thread(RunReal, t);
  }
  return t->id;
}

MMRESULT timeKillEvent(UINT uTimerID) {
  std::shared_ptr<MmTimer> t;
  {
    std::lock_guard<std::mutex> g(TableLock());
    auto it = Table().find(uTimerID);
    if (it == Table().end()) return MMSYSERR_INVALPARAM;
    t = it->second;
    Table().erase(it);
  }
  if (t->virtualClock) {
    msg::clock::cancel(t->task);
    return TIMERR_NOERROR;
  }
  {
    std::lock_guard<std::mutex> g(t->m);
    t->stop = true;
  }
  t->cv.notify_all();
  if (t->thread.joinable()) {
    // Killed from its own callback: the thread ends by itself once the callback returns.
    if (t->thread.get_id() == std::this_thread::get_id())
      t->thread.detach();
    else
      t->thread.join();
  }
  return TIMERR_NOERROR;
}

DWORD timeGetTime() { return static_cast<DWORD>(msg::clock::now_ms()); }
