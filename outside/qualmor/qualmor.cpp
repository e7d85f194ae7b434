// Qualmor.dll stand-in: the preview module of the resource editor. It plays the PCM wave file of a
// resource, an equation's entries one after another, or a file, through wave-out (a null device
// where there is no sound card), and keeps one line per call, which a test reads with
// QualmorCallLog (the same module the editor loaded).
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "interfaces/qualmor.h"
#include "interfaces/svresmgr.h"
#include "outside/qualmor/pcm_wave.h"
#include "platform/audio/mmsystem.h"
#include "platform/fs/fs.h"

namespace {

std::mutex g_lock;
std::string g_log;

void Note(const std::string& line) {
  std::lock_guard<std::mutex> hold(g_lock);
  g_log += line + "\n";
}

// A RIFF WAVE file of 8- or 16-bit PCM.
bool ReadPcm(const std::string& path, qualmor::Pcm& out) {
  std::string b;
  return pfs::ReadFileBytes(path, b) && qualmor::ParsePcm(b, out);
}

// The one sound that plays; a new preview stops the last one.
struct Player {
  HWAVEOUT device = nullptr;
  WAVEHDR header{};
  std::string data;
};
Player g_player;

void Stop() {
  if (!g_player.device) return;
  waveOutReset(g_player.device);
  waveOutUnprepareHeader(g_player.device, &g_player.header, sizeof(WAVEHDR));
  waveOutClose(g_player.device);
  g_player.device = nullptr;
  g_player.data.clear();
}

// A clip of sound to play: its samples at a rate. A play rate of 0 means not set: the file's own.
struct Clip {
  qualmor::Pcm pcm;
  int playRate = 0;
  int repeat = 1;
};

bool LoadClip(const std::string& path, int playRate, int repeat, Clip& out) {
  if (!ReadPcm(path, out.pcm)) {
    Note("Cannot play " + path);
    return false;
  }
  out.playRate = playRate > 0 ? playRate : out.pcm.rate;
  out.repeat = repeat < 1 ? 1 : (repeat > 16 ? 16 : repeat);
  return true;
}

// Plays the clips one after another; clips whose format differs from the first are left out.
int Play(const std::vector<Clip>& clips) {
  Stop();
  if (clips.empty()) return 0;
  const Clip& first = clips.front();
  WAVEFORMATEX f{};
  f.wFormatTag = WAVE_FORMAT_PCM;
  f.nChannels = static_cast<WORD>(first.pcm.channels);
  f.wBitsPerSample = static_cast<WORD>(first.pcm.bits);
  f.nBlockAlign = static_cast<WORD>(first.pcm.channels * first.pcm.bits / 8);
  f.nSamplesPerSec = static_cast<DWORD>(first.playRate);
  f.nAvgBytesPerSec = f.nSamplesPerSec * f.nBlockAlign;
  for (const Clip& p : clips) {
    if (p.pcm.channels != first.pcm.channels || p.pcm.bits != first.pcm.bits || p.playRate != first.playRate) continue;
    for (int i = 0; i < p.repeat; ++i) g_player.data += p.pcm.samples;
  }
  g_player.data.resize(g_player.data.size() - g_player.data.size() % f.nBlockAlign);
  if (g_player.data.empty()) return 0;
  if (waveOutOpen(&g_player.device, WAVE_MAPPER, &f, 0, 0, CALLBACK_NULL) != MMSYSERR_NOERROR) {
    g_player.device = nullptr;
    g_player.data.clear();
    Note("No wave device");
    return 0;
  }
  g_player.header = WAVEHDR{};
  g_player.header.lpData = g_player.data.data();
  g_player.header.dwBufferLength = static_cast<DWORD>(g_player.data.size());
  waveOutPrepareHeader(g_player.device, &g_player.header, sizeof(WAVEHDR));
  waveOutWrite(g_player.device, &g_player.header, sizeof(WAVEHDR));
  uint64_t ms = static_cast<uint64_t>(g_player.data.size()) * 1000 / f.nAvgBytesPerSec;
  Note("Play " + std::to_string(g_player.data.size()) + " bytes at " + std::to_string(f.nSamplesPerSec) + " Hz, " +
       std::to_string(ms) + " ms");
  return 1;
}

I_ResList* Resources(void* manager) {
  return manager ? static_cast<I_ResList*>(static_cast<I_ResourceMgr*>(manager)->GetResources()) : nullptr;
}

// The sound of a resource; silences give no clip.
bool ResourceClip(void* manager, int id, int playRate, int repeat, Clip& out) {
  I_ResList* list = Resources(manager);
  I_Resource* r = list ? list->FindById(id) : nullptr;
  if (!r || (r->GetKind() != kResSpeech && r->GetKind() != kResMelody) || !r->GetFile()) return false;
  const char* path = r->GetFile()->GetPath();
  return path && LoadClip(path, playRate, repeat, out);
}

}  // namespace

TOOLSET_EXPORT int InitialPlayers(HWND window) {
  Note(std::string("InitialPlayers ") + (window ? "window" : "none"));
  return 1;
}

TOOLSET_EXPORT int Preview(HWND window, const char* path, int mode) {
  (void)window;
  Note("Preview " + std::string(path ? path : "") + " " + std::to_string(mode));
  Clip p;
  if (!path || !*path || !LoadClip(path, 0, 1, p)) return 0;
  return Play({p});
}

TOOLSET_EXPORT int PreviewMultiple(tagPreviewMultipleRecord* records, int count) {
  Note("PreviewMultiple " + std::to_string(records ? count : 0));
  if (!records || count <= 0) return 0;
  std::vector<Clip> clips;
  for (int i = 0; i < count; ++i) {
    const tagPreviewMultipleRecord& r = records[i];
    Clip p;
    if (r.kind == kPreviewFile) {
      std::string path(r.path, strnlen(r.path, sizeof r.path));
      Note("  file " + path);
      if (LoadClip(path, r.rate, r.repeat, p)) clips.push_back(p);
    } else if (r.kind == kPreviewResource && r.manager) {
      Note("  resource " + std::to_string(r.id));
      if (ResourceClip(r.manager, r.id, r.rate, r.repeat, p)) clips.push_back(p);
    }
  }
  return Play(clips);
}

TOOLSET_EXPORT int DoPreview(const tagPreviewRecord* record) {
  if (!record) {
    Note("DoPreview none");
    return 0;
  }
  Note("DoPreview " + std::to_string(record->kind) + " " + std::to_string(record->id));
  std::vector<Clip> clips;
  Clip p;
  if (record->kind == kPreviewResource) {
    if (ResourceClip(record->manager, record->id, 0, 1, p)) clips.push_back(p);
  } else if (record->kind == kPreviewEquation && record->manager) {
    auto* equations = static_cast<I_EquList*>(static_cast<I_ResourceMgr*>(record->manager)->GetEquations());
    I_Equation* e = equations ? equations->FindById(record->id) : nullptr;
    tagEquEntry entry{};
    for (int i = 0; e && e->GetEntry(i, &entry); ++i)
      if (ResourceClip(record->manager, entry.resourceId, entry.rate, entry.repeat, p)) clips.push_back(p);
  }
  return Play(clips);
}

TOOLSET_EXPORT void ReleaseResource() {
  Stop();
  Note("ReleaseResource");
}

// Test access: the calls so far, one per line; the log is emptied when clear is nonzero.
TOOLSET_EXPORT const char* QualmorCallLog(int clear) {
  static thread_local std::string copy;
  std::lock_guard<std::mutex> hold(g_lock);
  copy = g_log;
  if (clear) g_log.clear();
  return copy.c_str();
}
