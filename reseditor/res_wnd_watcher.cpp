// The file-change watcher. A pass runs on a worker thread over a copy of what it needs (paths,
// remembered times, encoded sizes) and only reads the files; its findings are applied to the
// resource model on the user-interface thread when a timer tick collects the pass, so the model
// is never written from two threads.
#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "audio/formats/wav_file_format.h"
#include "audio/wav_info.h"
#include "base/cu_string_list.h"
#include "interfaces/svide.h"
#include "interfaces/svresmgr.h"
#include "platform/fs/fs.h"
#include "reseditor/res_wnd.h"

// Checks the resource files for changes without blocking the window. A timer tick copies ids,
// paths, times and sizes into a pass and starts its worker; Run fills in the findings and sets
// done as its last step. A later tick, or WaitForWatcher, joins the thread and lets
// CollectWatcherPass write the findings into the model, refresh the lists and queue changed paths
// in m_pending. There is one pass at a time, and m_pass is set only while one is waiting to be
// collected.
struct C_ResWndWatcher::WatchPass {
  struct Item {
    int id = 0;
    int kind = 0;
    std::string path;
    uint32_t time = 0;
    int encodedSize = 0;
    // Findings.
    bool statOk = false;
    uint32_t newTime = 0;
    bool queued = false;
    bool measured = false;
    float playLength = 0.0f;
    int rate = 0;
  };
  std::vector<Item> items;
  bool recheckAll = false;
  int poll = 0;
  std::atomic<bool> done{false};
  std::thread worker;

  void Run() {
    for (Item& it : items) {
      pfs::FileStatus st;
      it.statOk = pfs::GetFileStatus(it.path, st) && !st.isDirectory;
      if (!it.statOk) continue;
      it.newTime = static_cast<uint32_t>(st.lastWriteUnix);
      bool timeChanged = it.newTime != it.time;
      // A file without an encoded size is queued even when its time is unchanged.
      if (timeChanged || it.encodedSize == 0) it.queued = true;
      if (it.kind == kResSpeech && (timeChanged || recheckAll)) {
        C_WavFileFormat factory;
        if (I_WavFile* sound = factory.Open(it.path.c_str(), 1, 1)) {
          if (C_WavInfo* info = sound->GetWavInfo()) {
            unsigned bytes = info->GetBytesPerSample(), channels = info->GetChannels(), rate = info->GetSampleRate();
            // A zero in any of these would divide by zero below; measured then stays false and the
            // resource keeps its old length and rate.
            if (bytes && channels && rate) {
              // 32000 data bytes at 2 bytes per sample and 1 channel are 16000 frames, which at
              // 8000 Hz play for 2 seconds.
              unsigned frames = info->GetDataSize() / bytes / channels;
              it.playLength = static_cast<float>(frames) / static_cast<float>(rate);
              it.rate = static_cast<int>(rate);
              it.measured = true;
            }
          }
          sound->Release();
        }
      }
    }
    done = true;
  }
};

// The join must come before the delete: Run works on this object through a plain pointer, and
// destroying a std::thread that is still joinable terminates the program. Dropping a running pass
// therefore blocks until Run has finished.
void C_ResWndWatcher::WatchPassDeleter::operator()(WatchPass* pass) const {
  if (pass && pass->worker.joinable()) pass->worker.join();
  delete pass;
}

bool C_ResWndWatcher::WatcherPassEnded() const { return m_pass && m_pass->done; }

void C_ResWndWatcher::WatcherTimerStep() {
  if (!m_state.m_manager) return;
  if (!m_pass) {
    std::unique_ptr<WatchPass, WatchPassDeleter> pass(new WatchPass());
    pass->poll = m_state.m_manager->PollChange();
    pass->recheckAll = m_recheckAll != 0;
    // The request moves into this pass; one made while the pass runs counts for the next.
    m_recheckAll = 0;
    if (I_ResList* list = m_state.ResourceList()) {
      list->Reset();
      while (I_Resource* r = list->Next()) {
        int kind = r->GetKind();
        if (kind != kResSpeech && kind != kResMelody && kind != kResLcdImage) continue;
        WatchPass::Item it;
        it.id = r->GetId();
        it.kind = kind;
        it.path = r->GetFile()->GetPath();
        it.time = r->GetFileTime();
        it.encodedSize = r->GetEncodedSize();
        pass->items.push_back(std::move(it));
      }
    }
    // The pass lives on the heap, so this address stays valid for the worker when ownership moves
    // to m_pass.
    WatchPass* raw = pass.get();
    try {
      pass->worker = std::thread([raw] { raw->Run(); });
    } catch (...) {
      return;  // no thread this time; the next tick tries again
    }
    m_pass = std::move(pass);
    return;
  }
  // Waits at most once, for about a millisecond, so a short pass can be collected in this tick
  // without holding up the window.
  for (int i = 0; i < 1 && !m_pass->done; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  if (m_pass->done) CollectWatcherPass();
  m_wnd.SyncSoundColumns();
}

void C_ResWndWatcher::CollectWatcherPass() {
  if (!m_pass) return;
  if (m_pass->worker.joinable()) m_pass->worker.join();
  // Taken out of m_pass first, so a nested call during the refreshes below finds no pass, and the
  // next tick can start a new one.
  std::unique_ptr<WatchPass, WatchPassDeleter> pass = std::move(m_pass);
  if (!m_state.m_manager) return;
  C_CUStringList changed;
  if (I_ResList* list = m_state.ResourceList()) {
    for (WatchPass::Item& it : pass->items) {
      I_Resource* r = list->FindById(it.id);
      if (!r || !it.statOk) continue;  // removed meanwhile, or unreadable: left as it was
      if (it.newTime != it.time) {
        r->SetFileTime(it.newTime);
        changed.Add(it.path.c_str());
      }
      // The size is the one copied at the start of the pass. A path can be added here a second
      // time after a time change; the search in m_pending below keeps it from being queued twice.
      if (it.queued && it.encodedSize == 0 && r->FileExists()) changed.Add(it.path.c_str());
      if (it.measured) {
        I_ResSettings* s = r->GetSettings();
        s->SetPlayLength(it.playLength);
        s->SetSampleRate(it.rate);
        s->SetFileRate(it.rate);
      }
    }
  }
  svide::I_ResProjectOptions* options = m_state.m_project ? m_state.m_project->GetOptions() : nullptr;
  int clockChanged = m_wnd.UpdateSampleRates(options ? options->GetSystemClock() : 0, 0);
  int pwmChanged = m_wnd.UpdatePwmMode();
  if (changed.GetCount() > 0 || clockChanged || pwmChanged || pass->recheckAll) m_wnd.RefreshSoundList();
  if (m_state.m_settings.autoConvert == 1)
    for (int i = 0; i < changed.GetCount(); ++i) {
      const char* p = changed.GetAt(i);
      bool known = false;
      for (int k = 0; k < m_pending.GetCount() && !known; ++k) known = std::strcmp(m_pending.GetAt(k), p) == 0;
      if (!known) m_pending.Add(p);
    }
  if (pass->poll == 1) {
    m_wnd.RefreshSoundList();
    m_wnd.RefreshEquationList();
    m_wnd.RefreshLcdList();
  }
}

// Blocks until the current pass has ended and been applied. With pumpMessages the window keeps
// handling its messages meanwhile.
void C_ResWndWatcher::WaitForWatcher(bool pumpMessages) {
  if (!m_pass) return;
  while (!m_pass->done) {
    if (pumpMessages) {
      MSG msg;
      while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        ::TranslateMessage(&msg);
        ::DispatchMessage(&msg);
      }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // A message dispatched above may have been a timer tick that already collected the pass, so
    // m_pass must be tested again before the loop reads it.
    if (!m_pass) return;
  }
  CollectWatcherPass();
}
