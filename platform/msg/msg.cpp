// Message core: window handle table, per-thread queues, sent messages across threads, posted messages and timers.
#include "platform/msg/msg.h"
#include "platform/msg/main_window.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

// Gives windows, messages and timers to threads in the Windows manner. One Core holds the tables
// of windows, queues and timers; each thread gets a ThreadQueue on first need, which thread_exit
// closes when the thread ends. Posted messages wait in that queue until GetMessage or PeekMessage
// takes them, while sent ones run on the receiving thread as the sender waits. Timers come from
// the clock and enter the queue as WM_TIMER. Hooks and window procedures are called with no lock
// held, as they may call back in here.
struct Timer {
  HWND hwnd = nullptr;
  UINT_PTR id = 0;
  DWORD tid = 0;
  TIMERPROC proc = nullptr;
  msg::clock::TaskId task = 0;
  bool pending = false;  // a WM_TIMER for it waits in the queue (guarded by the core lock)
  bool killed = false;
};

// The timer is set only for a WM_TIMER queued by fire_timer. It lets take_message clear the
// pending flag and KillTimer find the entries of exactly this timer.
struct QEntry {
  MSG m;
  std::shared_ptr<Timer> timer;
};

struct ThreadQueue;

// Shared by the sending and receiving threads. The result goes back under the sender's queue lock,
// since the sender sleeps on its own queue.
struct SentCall {
  std::function<LRESULT()> fn;
  LRESULT result = 0;
  bool done = false;  // guarded by the sender's queue lock
  std::shared_ptr<ThreadQueue> sender;
};

// The mutex guards the fields below it. The condition is signalled for a posted message, a call
// from another thread, a quit request and the completion of a call this thread sent.
struct ThreadQueue {
  DWORD tid = 0;
  std::mutex m;
  std::condition_variable cv;
  std::deque<QEntry> posted;
  std::deque<std::shared_ptr<SentCall>> sent;
  // A flag and not a queued message, so posted messages that match the filter are delivered before
  // WM_QUIT.
  bool quit = false;
  int quit_code = 0;
  // Set under the lock when the thread ends; after that, posts and sent calls are refused.
  bool dead = false;
};

// A window has a plain procedure in raw or a function object in fn; raw goes first when set. The
// owning thread does not change after creation.
struct WindowRecord {
  HWND h = nullptr;
  DWORD tid = 0;
  WNDPROC raw = nullptr;
  std::shared_ptr<const msg::Proc> fn;
  std::shared_ptr<const msg::Proc> base_fn;  // what a subclass reaches through the thunk
  void* ext = nullptr;
  LONG_PTR user = 0;
  // Keeps a DestroyWindow call made from within WM_DESTROY from starting over.
  bool destroying = false;
};

using TimerKey = std::pair<uintptr_t, UINT_PTR>;

// Lock order: core, then a queue. Never the other way round.
struct Core {
  std::mutex m;
  std::unordered_map<uintptr_t, std::shared_ptr<WindowRecord>> windows;
  std::unordered_map<DWORD, std::shared_ptr<ThreadQueue>> queues;
  // Keyed by window handle and timer id; timers without a window use 0 as the handle.
  std::map<TimerKey, std::shared_ptr<Timer>> timers;
  std::map<std::string, UINT> registered;
  // Raised by 4 before use, so the first handle is 0x10004. Handles of destroyed windows are not
  // given out again.
  uintptr_t next_handle = 0x10000;
  UINT_PTR next_thread_timer = 0x7F00;
  UINT next_registered = 0xC000;
  // This and the hooks below are copied under the lock and called after it is released.
  std::function<BOOL(HWND)> destroy_hook;
  std::function<void(HWND, void*)> forget_hook;
  msg::Proc default_hook;
  msg::core::PaintFinder paint_find;
  std::function<void(HWND)> painted;
};

Core& core() {
  static Core* c = new Core;  // never destroyed: thread exits may run after static destruction
  return *c;
}

uintptr_t key_of(HWND h) { return reinterpret_cast<uintptr_t>(h); }

void thread_exit(const std::shared_ptr<ThreadQueue>& q);

// The destructor runs as the thread ends and closes the thread's queue; a thread that never needed
// a queue has nothing to close.
struct ThreadState {
  std::shared_ptr<ThreadQueue> q;
  int in_send = 0;
  ~ThreadState() {
    if (q) thread_exit(q);
  }
};

thread_local ThreadState t_state;

DWORD current_tid() { return static_cast<DWORD>(::syscall(SYS_gettid)); }

// Creates and publishes the calling thread's queue on first use. It takes the core lock, so it
// must not be called with that lock held.
std::shared_ptr<ThreadQueue> my_queue() {
  if (!t_state.q) {
    auto q = std::make_shared<ThreadQueue>();
    q->tid = current_tid();
    std::lock_guard<std::mutex> lock(core().m);
    core().queues[q->tid] = q;
    t_state.q = q;
  }
  return t_state.q;
}

// The shared pointer keeps the record readable even if the window is released meanwhile, but it
// does not prove that the window still exists.
std::shared_ptr<WindowRecord> find_window(HWND h) {
  if (!h) return nullptr;
  std::lock_guard<std::mutex> lock(core().m);
  auto it = core().windows.find(key_of(h));
  return it == core().windows.end() ? nullptr : it->second;
}

std::shared_ptr<ThreadQueue> find_queue(DWORD tid) {
  std::lock_guard<std::mutex> lock(core().m);
  auto it = core().queues.find(tid);
  return it == core().queues.end() ? nullptr : it->second;
}

void complete(const std::shared_ptr<SentCall>& call, LRESULT result) {
  std::lock_guard<std::mutex> lock(call->sender->m);
  call->result = result;
  call->done = true;
  call->sender->cv.notify_all();
}

// Runs the calls other threads sent to this one; returns how many ran.
int process_sent(const std::shared_ptr<ThreadQueue>& q) {
  int count = 0;
  for (;;) {
    std::shared_ptr<SentCall> call;
    {
      std::lock_guard<std::mutex> lock(q->m);
      if (q->sent.empty()) return count;
      // Taken out under the lock but run without it, since the call may send, post or destroy
      // windows.
      call = std::move(q->sent.front());
      q->sent.pop_front();
    }
    // A counter, because a call may lead to another sent call being served inside it;
    // InSendMessage tests for more than zero.
    ++t_state.in_send;
    LRESULT r = call->fn();
    --t_state.in_send;
    complete(call, r);
    ++count;
  }
}

// Hands fn to the thread tid and waits, serving calls sent to us meanwhile. False if that thread is gone.
bool send_to_thread(DWORD tid, std::function<LRESULT()> fn, LRESULT* out) {
  // The sender needs a queue of its own, as the result is signalled there.
  auto me = my_queue();
  auto target = find_queue(tid);
  if (!target) return false;
  auto call = std::make_shared<SentCall>();
  call->fn = std::move(fn);
  call->sender = me;
  {
    std::lock_guard<std::mutex> lock(target->m);
    // Checked under the same lock with which thread_exit sets the flag and collects waiting calls.
    // So a call is either refused here or completed there, and the sender is not left waiting.
    if (target->dead) return false;
    target->sent.push_back(call);
    target->cv.notify_all();
  }
  for (;;) {
    // Serving incoming calls while waiting lets two threads send to each other at the same moment
    // without blocking both.
    process_sent(me);
    std::unique_lock<std::mutex> lock(me->m);
    if (call->done) {
      if (out) *out = call->result;
      return true;
    }
    // A call that arrived after process_sent returned would otherwise be slept through.
    if (!me->sent.empty()) continue;
    me->cv.wait(lock);
  }
}

// Collects the window's or thread's timers out of the table (core lock held).
void take_timers_locked(const std::function<bool(const Timer&)>& which,
                        std::vector<std::shared_ptr<Timer>>& out) {
  auto& timers = core().timers;
  for (auto it = timers.begin(); it != timers.end();) {
    if (which(*it->second)) {
      // A clock callback already under way sees this flag once it gets the core lock and posts
      // nothing.
      it->second->killed = true;
      out.push_back(it->second);
      it = timers.erase(it);
    } else {
      ++it;
    }
  }
}

// Call without the core lock: clock::cancel waits for a running callback, and fire_timer needs
// that lock to finish.
void cancel_timers(const std::vector<std::shared_ptr<Timer>>& dead) {
  for (auto& t : dead) msg::clock::cancel(t->task);
}

// Takes the thread's windows, timers and queue out of the tables in one step, then closes the
// queue. Windows are dropped without WM_DESTROY; the forget hook hears of those that have ext
// data.
void thread_exit(const std::shared_ptr<ThreadQueue>& q) {
  std::vector<std::shared_ptr<Timer>> dead_timers;
  std::vector<std::pair<HWND, void*>> forgotten;
  std::function<void(HWND, void*)> forget;
  {
    std::lock_guard<std::mutex> lock(core().m);
    auto& windows = core().windows;
    forget = core().forget_hook;
    for (auto it = windows.begin(); it != windows.end();) {
      if (it->second->tid == q->tid) {
        if (it->second->ext) forgotten.emplace_back(reinterpret_cast<HWND>(it->first), it->second->ext);
        it = windows.erase(it);
      } else {
        ++it;
      }
    }
    take_timers_locked([&](const Timer& t) { return t.tid == q->tid; }, dead_timers);
    auto it = core().queues.find(q->tid);
    // Compares the queue as well as the id, so that an entry another queue has since taken under
    // the same id stays.
    if (it != core().queues.end() && it->second == q) core().queues.erase(it);
  }
  std::deque<std::shared_ptr<SentCall>> orphans;
  {
    std::lock_guard<std::mutex> lock(q->m);
    q->dead = true;
    orphans.swap(q->sent);
    q->posted.clear();
  }
  // Senders still waiting get 0 as their result. This runs after q's lock is released, because
  // complete locks the sender's queue.
  for (auto& call : orphans) complete(call, 0);
  cancel_timers(dead_timers);
  if (forget)
    for (auto& [h, ext] : forgotten) forget(h, ext);
}

// Runs on the clock's thread, or on the thread advancing the virtual clock, and only queues a
// message; the timer's effect comes later on its own thread. It takes the core lock and then the
// queue lock, in the fixed order.
void fire_timer(const std::shared_ptr<Timer>& t) {
  std::lock_guard<std::mutex> lock(core().m);
  if (t->killed || t->pending) return;  // one WM_TIMER at a time per timer, as the system does
  auto qi = core().queues.find(t->tid);
  if (qi == core().queues.end()) return;
  auto& q = qi->second;
  std::lock_guard<std::mutex> qlock(q->m);
  if (q->dead) return;
  t->pending = true;
  QEntry e{};
  e.m.hwnd = t->hwnd;
  e.m.message = WM_TIMER;
  e.m.wParam = t->id;
  // A timer procedure travels in lParam, where DispatchMessage looks for it.
  e.m.lParam = reinterpret_cast<LPARAM>(t->proc);
  e.m.time = static_cast<DWORD>(msg::clock::now_ms());
  e.timer = t;
  q->posted.push_back(std::move(e));
  q->cv.notify_all();
}

bool post_to(const std::shared_ptr<ThreadQueue>& q, HWND h, UINT m, WPARAM w, LPARAM l) {
  // Accepts a null queue, so callers can pass on the result of find_queue unchecked.
  if (!q) return false;
  std::lock_guard<std::mutex> lock(q->m);
  if (q->dead) return false;
  QEntry e{};
  e.m.hwnd = h;
  e.m.message = m;
  e.m.wParam = w;
  e.m.lParam = l;
  e.m.time = static_cast<DWORD>(msg::clock::now_ms());
  q->posted.push_back(std::move(e));
  q->cv.notify_all();
  return true;
}

bool filter_matches(const MSG& m, HWND filter, UINT lo, UINT hi) {
  // The handle value -1 asks for messages that belong to no window; a null filter accepts those of
  // windows too.
  if (filter == reinterpret_cast<HWND>(static_cast<intptr_t>(-1))) {
    if (m.hwnd) return false;
  } else if (filter && m.hwnd != filter) {
    return false;
  }
  // Two zeros mean no range; otherwise both ends are included.
  if (lo == 0 && hi == 0) return true;
  return m.message >= lo && m.message <= hi;
}

// Removes the first matching entry and returns its timer (if any), to clear the pending flag afterwards.
bool take_message(const std::shared_ptr<ThreadQueue>& q, MSG* out, HWND filter, UINT lo, UINT hi, bool remove,
                  bool* quit) {
  // Looks in order for a posted message, a quit request and a window waiting to be painted.
  // Without remove, the entry and its timer's pending flag stay as they are.
  std::shared_ptr<Timer> timer;
  bool found = false;
  *quit = false;
  {
    std::lock_guard<std::mutex> lock(q->m);
    for (auto it = q->posted.begin(); it != q->posted.end(); ++it) {
      if (!filter_matches(it->m, filter, lo, hi)) continue;
      *out = it->m;
      if (remove) {
        timer = std::move(it->timer);
        q->posted.erase(it);
      }
      found = true;
      break;
    }
    // WM_QUIT is reported regardless of the filter, but not while a matching posted message waits.
    if (!found && q->quit) {
      *out = MSG{};
      out->message = WM_QUIT;
      out->wParam = static_cast<WPARAM>(q->quit_code);
      out->time = static_cast<DWORD>(msg::clock::now_ms());
      if (remove) q->quit = false;
      found = true;
      *quit = true;
    }
  }
  if (timer) {
    // Taken after the queue lock is released, as holding both this way round would break the lock
    // order. From here the timer may queue its next WM_TIMER.
    std::lock_guard<std::mutex> lock(core().m);
    timer->pending = false;
  }
  if (!found) {
    // Nothing posted: a window waiting to be painted gets WM_PAINT, as the system gives it.
    msg::core::PaintFinder find;
    {
      std::lock_guard<std::mutex> lock(core().m);
      find = core().paint_find;
    }
    if (find && find(filter, lo, hi, out)) found = true;
  }
  return found;
}

// Stands in for a function object where a plain WNDPROC is needed. Having no data of its own, it
// finds the function through the window handle.
LRESULT function_thunk(HWND h, UINT m, WPARAM w, LPARAM l) {
  std::shared_ptr<const msg::Proc> fn;
  {
    std::lock_guard<std::mutex> lock(core().m);
    auto it = core().windows.find(key_of(h));
    if (it != core().windows.end()) fn = it->second->base_fn;
  }
  if (fn && *fn) return (*fn)(h, m, w, l);
  return DefWindowProc(h, m, w, l);
}

HWND make_window(WNDPROC raw, std::shared_ptr<const msg::Proc> fn, void* ext) {
  // The window belongs to the calling thread, and this also makes sure that thread has a queue for
  // its messages.
  auto q = my_queue();
  auto rec = std::make_shared<WindowRecord>();
  rec->tid = q->tid;
  rec->raw = raw;
  rec->fn = std::move(fn);
  rec->ext = ext;
  std::lock_guard<std::mutex> lock(core().m);
  core().next_handle += 4;
  rec->h = reinterpret_cast<HWND>(core().next_handle);
  core().windows[key_of(rec->h)] = rec;
  return rec->h;
}

}  // namespace

BOOL IsWindow(HWND hWnd) { return find_window(hWnd) ? TRUE : FALSE; }

DWORD GetWindowThreadProcessId(HWND hWnd, LPDWORD lpdwProcessId) {
  auto rec = find_window(hWnd);
  if (!rec) return 0;
  if (lpdwProcessId) *lpdwProcessId = static_cast<DWORD>(::getpid());
  return rec->tid;
}

BOOL DestroyWindow(HWND hWnd) {
  auto rec = find_window(hWnd);
  if (!rec) return FALSE;
  // Destruction runs on the owning thread, where the window's procedure runs too; the caller waits
  // for the result.
  if (rec->tid != current_tid()) {
    LRESULT r = 0;
    if (!send_to_thread(rec->tid, [hWnd] { return static_cast<LRESULT>(DestroyWindow(hWnd)); }, &r)) return FALSE;
    return static_cast<BOOL>(r);
  }
  std::function<BOOL(HWND)> hook;
  {
    std::lock_guard<std::mutex> lock(core().m);
    if (rec->destroying) return TRUE;
    if (rec->ext) hook = core().destroy_hook;
    // With a hook the flag stays clear, because the hook takes over the whole destruction and its
    // result is returned.
    if (!hook) rec->destroying = true;
  }
  if (hook) return hook(hWnd);
  // Both messages go out before the release, since call_proc finds the procedure in the window
  // table and returns 0 once the window is gone.
  msg::core::call_proc(hWnd, WM_DESTROY, 0, 0);
  msg::core::call_proc(hWnd, WM_NCDESTROY, 0, 0);
  msg::core::release_window(hWnd);
  return TRUE;
}

LRESULT DefWindowProc(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
  msg::Proc hook;
  {
    std::lock_guard<std::mutex> lock(core().m);
    hook = core().default_hook;
  }
  // An installed hook handles the message entirely, including WM_CLOSE, so the line below applies
  // only without one.
  if (hook) return hook(hWnd, Msg, wParam, lParam);
  if (Msg == WM_CLOSE) DestroyWindow(hWnd);
  return 0;
}

LRESULT CallWindowProc(WNDPROC lpPrevWndFunc, HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
  if (!lpPrevWndFunc) return 0;
  return lpPrevWndFunc(hWnd, Msg, wParam, lParam);
}

LRESULT SendMessage(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
  auto rec = find_window(hWnd);
  if (!rec) return 0;
  // On the owning thread the procedure is called directly, ahead of anything queued.
  if (rec->tid == current_tid()) return msg::core::call_proc(hWnd, Msg, wParam, lParam);
  LRESULT r = 0;
  if (!send_to_thread(rec->tid, [=] { return msg::core::call_proc(hWnd, Msg, wParam, lParam); }, &r)) return 0;
  return r;
}

BOOL PostMessage(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
  // Without a window the message goes to the calling thread's own queue.
  if (!hWnd) return post_to(my_queue(), nullptr, Msg, wParam, lParam) ? TRUE : FALSE;
  auto rec = find_window(hWnd);
  if (!rec) return FALSE;
  return post_to(find_queue(rec->tid), hWnd, Msg, wParam, lParam) ? TRUE : FALSE;
}

BOOL PostThreadMessage(DWORD idThread, UINT Msg, WPARAM wParam, LPARAM lParam) {
  // Uses my_queue so the thread's first post to itself creates the queue. Another thread must
  // already have one, or the result is FALSE.
  if (idThread == current_tid()) return post_to(my_queue(), nullptr, Msg, wParam, lParam) ? TRUE : FALSE;
  return post_to(find_queue(idThread), nullptr, Msg, wParam, lParam) ? TRUE : FALSE;
}

BOOL InSendMessage() { return t_state.in_send > 0 ? TRUE : FALSE; }

UINT RegisterWindowMessage(LPCSTR lpString) {
  if (!lpString || !*lpString) return 0;
  std::string key(lpString);
  // Lower case makes the names match without regard to case, so two spellings share one number.
  for (auto& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  std::lock_guard<std::mutex> lock(core().m);
  auto it = core().registered.find(key);
  if (it != core().registered.end()) return it->second;
  // Numbers run from 0xC000 to 0xFFFF, 16384 in total; after that a new name gets 0, while known
  // names still work.
  if (core().next_registered > 0xFFFF) return 0;
  UINT id = core().next_registered++;
  core().registered[key] = id;
  return id;
}

namespace {
// Has its own mutex, apart from the core and queue locks; both functions are copied out before
// they are called.
struct WaitHook {
  std::mutex m;
  DWORD thread = 0;
  std::function<void(int)> pump;
  std::function<int(const MSG&)> translate;
};
WaitHook& wait_hook() {
  static auto* w = new WaitHook;
  return *w;
}
// Stops the pump from being entered again when it reads messages itself.
thread_local bool t_pumping = false;

// Runs the display's pump on its own thread; false when there is none for this thread.
bool run_pump(int timeout_ms) {
  if (t_pumping) return false;
  std::function<void(int)> pump;
  {
    std::lock_guard<std::mutex> g(wait_hook().m);
    // The pump belongs to one thread; other threads get false and wait on their queue instead.
    if (!wait_hook().pump || wait_hook().thread != GetCurrentThreadId()) return false;
    pump = wait_hook().pump;
  }
  t_pumping = true;
  pump(timeout_ms);
  t_pumping = false;
  return true;
}
}  // namespace

BOOL GetMessage(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax) {
  // The result has three outcomes: -1 for a null pointer or an invalid window, FALSE for WM_QUIT
  // and TRUE for other messages. A loop testing only for non-zero would go on after -1.
  if (!lpMsg) return -1;
  if (hWnd && hWnd != reinterpret_cast<HWND>(static_cast<intptr_t>(-1)) && !IsWindow(hWnd)) return -1;
  auto q = my_queue();
  for (;;) {
    // Calls sent by other threads are served first, on every turn of the loop.
    process_sent(q);
    bool quit = false;
    if (take_message(q, lpMsg, hWnd, wMsgFilterMin, wMsgFilterMax, true, &quit))
      return lpMsg->message == WM_QUIT ? FALSE : TRUE;
    // Looks again under the lock, because something may have arrived since take_message released
    // it.
    std::unique_lock<std::mutex> lock(q->m);
    if (!q->sent.empty() || q->quit) continue;
    bool any = std::any_of(q->posted.begin(), q->posted.end(), [&](const QEntry& e) {
      return filter_matches(e.m, hWnd, wMsgFilterMin, wMsgFilterMax);
    });
    if (any) continue;
    // The pump may post to this very queue, so it must run without the lock.
    lock.unlock();
    if (run_pump(10)) continue;
    lock.lock();
    // Checked once more, since the lock was released for run_pump; holding it from this check into
    // the wait means no notification is missed.
    if (q->sent.empty() && !q->quit &&
        !std::any_of(q->posted.begin(), q->posted.end(),
                     [&](const QEntry& e) { return filter_matches(e.m, hWnd, wMsgFilterMin, wMsgFilterMax); }))
      q->cv.wait(lock);
  }
}

BOOL PeekMessage(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax, UINT wRemoveMsg) {
  if (!lpMsg) return FALSE;
  auto q = my_queue();
  process_sent(q);
  bool quit = false;
  if (take_message(q, lpMsg, hWnd, wMsgFilterMin, wMsgFilterMax, (wRemoveMsg & PM_REMOVE) != 0, &quit)) return TRUE;
  // When nothing was found, the display pump gets one turn without waiting, and the queue is then
  // looked at a second time.
  if (!run_pump(0)) return FALSE;
  process_sent(q);
  return take_message(q, lpMsg, hWnd, wMsgFilterMin, wMsgFilterMax, (wRemoveMsg & PM_REMOVE) != 0, &quit) ? TRUE
                                                                                                            : FALSE;
}

BOOL TranslateMessage(const MSG* lpMsg) {
  if (!lpMsg || lpMsg->message != WM_KEYDOWN) return FALSE;
  WPARAM vk = lpMsg->wParam;
  WPARAM ch = 0;
  std::function<int(const MSG&)> translate;
  {
    std::lock_guard<std::mutex> g(wait_hook().m);
    translate = wait_hook().translate;
  }
  if (translate) {
    // A negative result means the key gives no character, a positive one is the character, and 0
    // leaves the choice to the simple rules below.
    int c = translate(*lpMsg);
    if (c < 0) return FALSE;
    if (c > 0) return PostMessage(lpMsg->hwnd, WM_CHAR, static_cast<WPARAM>(c), lpMsg->lParam);
  }
  // For these keys and the digits the key code equals the character; letters are lowered, so key
  // 65 (A) gives 97 (a).
  if (vk == VK_BACK || vk == VK_TAB || vk == VK_RETURN || vk == VK_ESCAPE || vk == VK_SPACE)
    ch = vk;
  else if (vk >= '0' && vk <= '9')
    ch = vk;
  else if (vk >= 'A' && vk <= 'Z')
    ch = vk - 'A' + 'a';  // no keyboard state here: letters come out unshifted
  if (!ch) return FALSE;
  return PostMessage(lpMsg->hwnd, WM_CHAR, ch, lpMsg->lParam);
}

LRESULT DispatchMessage(const MSG* lpMsg) {
  if (!lpMsg) return 0;
  // A timer with a procedure is handled here and does not reach the window procedure.
  if (lpMsg->message == WM_TIMER && lpMsg->lParam) {
    // The window may have gone since the message was taken from the queue.
    if (lpMsg->hwnd && !IsWindow(lpMsg->hwnd)) return 0;
    auto proc = reinterpret_cast<TIMERPROC>(lpMsg->lParam);
    proc(lpMsg->hwnd, WM_TIMER, lpMsg->wParam, static_cast<DWORD>(msg::clock::now_ms()));
    return 0;
  }
  if (!lpMsg->hwnd) return 0;
  if (lpMsg->message == WM_PAINT) {
    LRESULT r = msg::core::call_proc(lpMsg->hwnd, lpMsg->message, lpMsg->wParam, lpMsg->lParam);
    std::function<void(HWND)> painted;
    {
      std::lock_guard<std::mutex> lock(core().m);
      painted = core().painted;
    }
    // Called after the window procedure has returned, so the hook can tell that this paint is
    // over.
    if (painted) painted(lpMsg->hwnd);
    return r;
  }
  return msg::core::call_proc(lpMsg->hwnd, lpMsg->message, lpMsg->wParam, lpMsg->lParam);
}

void PostQuitMessage(int nExitCode) {
  auto q = my_queue();
  std::lock_guard<std::mutex> lock(q->m);
  q->quit = true;
  q->quit_code = nExitCode;
  q->cv.notify_all();
}

UINT_PTR SetTimer(HWND hWnd, UINT_PTR nIDEvent, UINT uElapse, TIMERPROC lpTimerFunc) {
  // Keeps the period within the timer limits, so 0 becomes USER_TIMER_MINIMUM.
  uElapse = std::clamp<UINT>(uElapse, USER_TIMER_MINIMUM, 0x7FFFFFFF);
  std::shared_ptr<Timer> old;
  std::shared_ptr<Timer> t = std::make_shared<Timer>();
  UINT_PTR result = 0;
  {
    std::lock_guard<std::mutex> lock(core().m);
    auto& c = core();
    if (hWnd) {
      auto wi = c.windows.find(key_of(hWnd));
      if (wi == c.windows.end()) return 0;
      t->tid = wi->second->tid;
      t->id = nIDEvent;
      // The return value 0 means failure, so a timer with id 0 reports 1.
      result = nIDEvent ? nIDEvent : 1;
    } else {
      t->tid = current_tid();
      auto existing = c.timers.find(TimerKey{0, nIDEvent});
      // Without a window, an id is reused only if it names a live timer of this thread; otherwise
      // a new one is chosen and returned.
      if (nIDEvent && existing != c.timers.end() && existing->second->tid == t->tid) {
        t->id = nIDEvent;
      } else {
        do {
          t->id = ++c.next_thread_timer;
        } while (c.timers.count(TimerKey{0, t->id}));
      }
      result = t->id;
    }
    t->hwnd = hWnd;
    t->proc = lpTimerFunc;
    TimerKey key{key_of(hWnd), t->id};
    auto it = c.timers.find(key);
    if (it != c.timers.end()) {
      old = it->second;
      // A timer with the same key is replaced. The flag silences it at once, while its clock task
      // is cancelled below.
      old->killed = true;
    }
    c.timers[key] = t;
    uint64_t now = msg::clock::now_ms();
    // Stored under the core lock, so KillTimer, which finds the timer under that lock, sees the
    // task id. Calling the clock here is possible because it runs callbacks without its own mutex
    // held.
    t->task = msg::clock::schedule_periodic(now + uElapse, uElapse, [t] { fire_timer(t); });
  }
  // fire_timer drops ticks for a thread without a queue. This waits until the core lock is
  // released, since my_queue takes it.
  if (!hWnd) my_queue();
  if (old) msg::clock::cancel(old->task);
  return result;
}

BOOL KillTimer(HWND hWnd, UINT_PTR uIDEvent) {
  std::shared_ptr<Timer> t;
  std::shared_ptr<ThreadQueue> q;
  {
    std::lock_guard<std::mutex> lock(core().m);
    auto& c = core();
    auto it = c.timers.find(TimerKey{key_of(hWnd), uIDEvent});
    if (it == c.timers.end()) return FALSE;
    t = it->second;
    t->killed = true;
    c.timers.erase(it);
    auto qi = c.queues.find(t->tid);
    if (qi != c.queues.end()) q = qi->second;
  }
  // After this no callback for the timer is still running, so the removal from the queue below is
  // final. The core lock must be free here.
  msg::clock::cancel(t->task);
  if (q) {
    // A WM_TIMER already queued for it goes too.
    std::lock_guard<std::mutex> lock(q->m);
    q->posted.erase(std::remove_if(q->posted.begin(), q->posted.end(), [&](const QEntry& e) { return e.timer == t; }),
                    q->posted.end());
  }
  return TRUE;
}

namespace msg {

// With no ext data, destroying this window does not go through the destroy hook.
HWND create_target(Proc proc) { return make_window(nullptr, std::make_shared<const Proc>(std::move(proc)), nullptr); }

int pump_messages() {
  int count = 0;
  MSG m;
  // Runs until nothing is left, including messages posted by the handlers; the count leaves out
  // WM_QUIT.
  while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
    if (m.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(m.wParam));  // leave it for the real loop
      break;
    }
    TranslateMessage(&m);
    DispatchMessage(&m);
    ++count;
  }
  return count;
}

// Moves from one due time to the next and handles messages at each stop, so handlers see the time
// of their timer. With a 20 ms timer from 0, advance_and_pump(50) stops at 20, 40 and 50.
void advance_and_pump(uint64_t ms) {
  uint64_t target = clock::now_ms() + ms;
  pump_messages();
  for (;;) {
    uint64_t due = clock::next_due();
    uint64_t now = clock::now_ms();
    if (due > target) break;
    // A task already overdue is run by an advance of 0.
    clock::advance(due > now ? due - now : 0);
    pump_messages();
  }
  uint64_t now = clock::now_ms();
  if (target > now) clock::advance(target - now);
  pump_messages();
}

bool run_on_window_thread(HWND hWnd, const std::function<void()>& fn) {
  auto rec = find_window(hWnd);
  if (!rec) return false;
  if (rec->tid == current_tid()) {
    fn();
    return true;
  }
  // Capturing fn by reference works because send_to_thread does not return while the call is still
  // waiting or running.
  return send_to_thread(rec->tid, [&fn] { fn(); return static_cast<LRESULT>(0); }, nullptr);
}

namespace core {

HWND create_window(Proc proc, void* ext) {
  return make_window(nullptr, std::make_shared<const Proc>(std::move(proc)), ext);
}
HWND create_window_raw(WNDPROC proc, void* ext) { return make_window(proc, nullptr, ext); }

void* window_ext(HWND hWnd) {
  auto rec = find_window(hWnd);
  return rec ? rec->ext : nullptr;
}

WNDPROC get_wndproc(HWND hWnd) {
  std::lock_guard<std::mutex> lock(::core().m);
  auto it = ::core().windows.find(key_of(hWnd));
  if (it == ::core().windows.end()) return nullptr;
  auto& rec = *it->second;
  if (rec.raw) return rec.raw;
  // Renews what the thunk calls, so the returned pointer leads to the window's present function.
  rec.base_fn = rec.fn;
  return &function_thunk;
}

// For a window made with a function object, the first call returns function_thunk, and passing
// that to CallWindowProc reaches the original function. A second call returns the procedure set by
// the first.
WNDPROC set_wndproc(HWND hWnd, WNDPROC proc) {
  std::lock_guard<std::mutex> lock(::core().m);
  auto it = ::core().windows.find(key_of(hWnd));
  if (it == ::core().windows.end()) return nullptr;
  auto& rec = *it->second;
  WNDPROC old = rec.raw;
  if (!old) {
    rec.base_fn = rec.fn;
    old = &function_thunk;
  }
  rec.raw = proc;
  // The function lives on in base_fn for the thunk.
  rec.fn.reset();
  return old;
}

LONG_PTR get_user_data(HWND hWnd) {
  auto rec = find_window(hWnd);
  return rec ? rec->user : 0;
}

LONG_PTR set_user_data(HWND hWnd, LONG_PTR value) {
  std::lock_guard<std::mutex> lock(::core().m);
  auto it = ::core().windows.find(key_of(hWnd));
  if (it == ::core().windows.end()) return 0;
  LONG_PTR old = it->second->user;
  it->second->user = value;
  return old;
}

// Copies the procedure under the lock and calls it afterwards. The shared pointer keeps the
// function alive even if the call replaces it or destroys the window. It runs on the calling
// thread, so other threads go through SendMessage.
LRESULT call_proc(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
  WNDPROC raw = nullptr;
  std::shared_ptr<const Proc> fn;
  {
    std::lock_guard<std::mutex> lock(::core().m);
    auto it = ::core().windows.find(key_of(hWnd));
    if (it == ::core().windows.end()) return 0;
    raw = it->second->raw;
    fn = it->second->fn;
  }
  if (raw) return raw(hWnd, Msg, wParam, lParam);
  if (fn && *fn) return (*fn)(hWnd, Msg, wParam, lParam);
  return DefWindowProc(hWnd, Msg, wParam, lParam);
}

// Removes the window without sending it messages; a second call finds nothing and returns. Timers
// are marked killed in the same locked step, so none can queue a message after the queue has been
// cleared.
void release_window(HWND hWnd) {
  std::vector<std::shared_ptr<Timer>> dead_timers;
  std::shared_ptr<ThreadQueue> q;
  {
    std::lock_guard<std::mutex> lock(::core().m);
    auto& c = ::core();
    auto it = c.windows.find(key_of(hWnd));
    if (it == c.windows.end()) return;
    auto qi = c.queues.find(it->second->tid);
    if (qi != c.queues.end()) q = qi->second;
    c.windows.erase(it);
    take_timers_locked([&](const Timer& t) { return t.hwnd == hWnd; }, dead_timers);
  }
  if (q) {
    std::lock_guard<std::mutex> lock(q->m);
    q->posted.erase(
        std::remove_if(q->posted.begin(), q->posted.end(), [&](const QEntry& e) { return e.m.hwnd == hWnd; }),
        q->posted.end());
  }
  cancel_timers(dead_timers);
}

// The hook applies to windows with ext data and must itself see to the destroy messages and to
// release_window, because DestroyWindow then does neither.
void set_destroy_hook(std::function<BOOL(HWND)> hook) {
  std::lock_guard<std::mutex> lock(::core().m);
  ::core().destroy_hook = std::move(hook);
}

void set_forget_hook(std::function<void(HWND, void*)> hook) {
  std::lock_guard<std::mutex> lock(::core().m);
  ::core().forget_hook = std::move(hook);
}

void set_default_proc_hook(Proc hook) {
  std::lock_guard<std::mutex> lock(::core().m);
  ::core().default_hook = std::move(hook);
}

// The thread and its pump are set under one lock, so run_pump can't pair a new pump with an old
// thread. An empty pump switches this off.
void set_wait_hook(DWORD thread_id, std::function<void(int)> pump) {
  std::lock_guard<std::mutex> g(wait_hook().m);
  wait_hook().thread = thread_id;
  wait_hook().pump = std::move(pump);
}

void set_translate_hook(std::function<int(const MSG&)> hook) {
  std::lock_guard<std::mutex> g(wait_hook().m);
  wait_hook().translate = std::move(hook);
}

namespace {
std::atomic<MainWindowSource> g_mainWindowSource{nullptr};
}  // namespace

void set_main_window_source(MainWindowSource source) { g_mainWindowSource.store(source); }

void clear_main_window_source(MainWindowSource source) {
  // A local copy, because a failed exchange writes the current value into it; a source set later
  // by another module stays.
  MainWindowSource expected = source;
  g_mainWindowSource.compare_exchange_strong(expected, nullptr);
}

HWND application_main_window() {
  // Loaded once, so a clear between the test and the call can't turn the pointer null.
  MainWindowSource source = g_mainWindowSource.load();
  return source ? source() : nullptr;
}

// Both are replaced together: find supplies WM_PAINT when no message is waiting, and painted is
// told after DispatchMessage has delivered it.
void set_paint_hooks(PaintFinder find, std::function<void(HWND)> painted) {
  std::lock_guard<std::mutex> lock(::core().m);
  ::core().paint_find = std::move(find);
  ::core().painted = std::move(painted);
}

}  // namespace core
}  // namespace msg
