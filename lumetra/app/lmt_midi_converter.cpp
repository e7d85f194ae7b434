// The MIDI converter: the synthesis program renders the wave on a worker thread while the progress dialog
// is up; the event tool lists and writes back the events; both are started with argument vectors and
// their exit codes are checked.
#include "lumetra/app/lmt_midi_converter.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "base/sv_logger.h"
#include "lumetra/app/convert_mid_prog_dlg.h"
#include "lumetra/app/lmt_outside_program.h"
#include "lumetra/model/lmt_content_mgr.h"
#include "lumetra/model/lmt_util.h"
#include "platform/fs/fs.h"
#include "platform/fw/fw.h"

namespace {
// Turns one MIDI file into a sound and a user-event file for the document, and writes edited
// events back. ConvertToWave saves a snapshot of the content, lets PrepareWave choose the target
// path and whether an existing wave will do, and otherwise runs the synthesis program. m_events
// maps a channel to its events: GetUserEventFile fills it on first use, SetChannel and SaveMidi
// refresh the current channel from the sound, and SaveMidi writes the whole map through the event
// tool. Two dirty flags, one for the wave and one for the user-event file, steer what is made
// again.
std::string ReplaceExtension(const std::string& path, const char* ext) {
  const size_t slash = path.find_last_of("/\\");
  const size_t dot = path.find_last_of('.');
  // A dot inside a folder name is no extension: in "a.b/song" the dot at 1 lies before the slash
  // at 3, so the extension is appended instead of cutting the path at "a".
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return path + ext;
  return path.substr(0, dot) + ext;
}

int Box(const std::string& text, UINT type) {
  CWnd* main = AfxGetMainWnd();
  return ::MessageBox(main ? main->m_hWnd : nullptr, text.c_str(), "Lumetra", type);
}

void LogError(const std::string& text) {
  // The text goes in as an argument of "%s", so a percent sign in a path is not read as a format.
  if (auto log = GetAppLogger()) log->Log("%s", SVLOG_ERROR, text.c_str());
}

bool InFolder(const std::string& path, const std::string& folder) {
  return !folder.empty() && path.size() > folder.size() && pfs::SamePathNoCase(path.substr(0, folder.size()), folder);
}
}  // namespace

C_LMTMidiConverter::C_LMTMidiConverter(const char* midiPath, C_LMTContentMgr* contentMgr, const char* idtPath,
                                       int channel)
    : m_midiPath(midiPath ? midiPath : ""), m_nChannel(channel), m_strIDTPath(idtPath ? idtPath : ""),
      m_pContentMgr(contentMgr) {}

C_LMTMidiConverter::~C_LMTMidiConverter() {
  const std::string& folder = m_tempFolder;
  // Snapshots are deleted only inside the temporary folder. A .wio written beside the MIDI file is
  // not in m_tempWaves either, so it outlives the converter.
  for (const auto& s : m_snapshots)
    if (InFolder(s, folder)) std::remove(s.c_str());
  if (!m_eventListPath.empty()) std::remove(m_eventListPath.c_str());
  if (!m_userEventPath.empty()) std::remove(m_userEventPath.c_str());
  // Rendered temporary waves are not the document's any more once the converter goes.
  for (const auto& w : m_tempWaves) std::remove(w.c_str());
}

const std::string& C_LMTMidiConverter::TempFolder() {
  if (m_tempFolder.empty()) m_tempFolder = GetLMTUtil()->GetTempFolder();
  return m_tempFolder;
}

std::string C_LMTMidiConverter::NewTempName(const char* prefix, const char* suffix) {
  std::string path;
  if (!pfs::MakePrivateTempFile(TempFolder(), prefix, suffix, path)) return "";
  return path;
}

std::string C_LMTMidiConverter::NewTempWioName() {
  m_tempWioName = NewTempName("LMI", ".wio");
  return m_tempWioName;
}

void C_LMTMidiConverter::SetChannel(int channel) {
  if (channel == m_nChannel) return;
  // The sound still holds the old channel's events here, so they are stored under the old number
  // before m_nChannel changes.
  StoreEditedEvents(m_nChannel);
  m_nChannel = channel;
  m_bUserEventDirty = 1;
}

void C_LMTMidiConverter::SetIDTPath(const char* path) {
  const std::string p = path ? path : "";
  // A path that differs only in letter case is the same instrument file and does not force a new
  // rendering.
  if (pfs::SamePathNoCase(p, m_strIDTPath)) return;
  m_strIDTPath = p;
  m_bWaveDirty = 1;
}

// Chooses m_wavePath and sets render when the synthesis program has to run. True with render false
// means the file at m_wavePath is to be used as it stands.
bool C_LMTMidiConverter::PrepareWave(bool& render) {
  render = false;
  const char* latest = GetLastSnapshot();
  if (m_bSaveWio) {
    const std::string candidate = ReplaceExtension(m_midiPath, ".wio");
    // The overwrite question comes up only when the target path changes, so generating again to
    // the same .wio does not ask each time.
    if (!pfs::SamePathNoCase(candidate, m_wavePath)) {
      m_wavePath = candidate;
      if (!m_bFirstGeneration && pfs::FileExists(candidate)) {
        char text[1024];
        std::snprintf(text, sizeof text, "Corresponding file %s already exists, overwrite it?", candidate.c_str());
        if (Box(text, MB_YESNO | MB_ICONQUESTION) == IDNO) {
          // The file there becomes the document's sound, curves and regions included.
          m_bWaveDirty = 0;
          // The latest snapshot is overwritten too, so that it matches the sound the document is
          // about to take.
          if (latest) CopyFile(candidate.c_str(), latest, FALSE);
          return true;
        }
      }
      // With nothing changed for the synthesis, the present content is copied to the new path,
      // where the reuse test below finds it and rendering is skipped.
      if (!m_bWaveDirty && latest && pfs::FileExists(latest)) CopyFile(latest, m_wavePath.c_str(), FALSE);
    }
  } else {
    m_wavePath = NewTempWioName();
    if (m_wavePath.empty()) return false;
    m_tempWaves.push_back(m_wavePath);
    if (!m_bWaveDirty && latest && pfs::FileExists(latest)) CopyFile(latest, m_wavePath.c_str(), FALSE);
  }
  // An empty file does not count as a wave, so a new temporary name with no snapshot copied onto
  // it leads to rendering.
  const bool present = pfs::FileExists(m_wavePath) && pfs::GetFileLength(m_wavePath) > 0;
  // On the first generation a .wio already beside the MIDI file is taken although m_bWaveDirty
  // starts at 1. After that a present file is reused only while the wave is not dirty.
  const bool reuse = present && ((m_bSaveWio && m_bFirstGeneration) || !m_bWaveDirty);
  m_bFirstGeneration = 0;
  // Cleared before the rendering has succeeded, so the failure paths here and in ConvertToWave
  // must set it again or the next call would take the wave as current.
  m_bWaveDirty = 0;
  if (reuse) return true;
  const std::string synth = LMTProgramPath(LMT_SYNTH_PROGRAM);
  if (!pfs::IsRegularFile(synth)) {
    char text[1024];
    std::snprintf(text, sizeof text, "Cannot find %s which used to convert midi to wave files", synth.c_str());
    LogError(text);
    Box(text, MB_OK);
    m_bWaveDirty = 1;
    return false;
  }
  render = true;
  return true;
}

std::string C_LMTMidiConverter::ConvertToWave(int regenerate) {
  if (!regenerate) return m_wavePath;
  // 1. A snapshot of the present content, which becomes the sound again when nothing is rendered.
  if (m_pContentMgr && m_pContentMgr->GetWavData() && m_pContentMgr->GetSampleCount() > 0) {
    const std::string snapshot = NewTempWioName();
    // A snapshot that cannot be saved does not stop the conversion: its file is removed and
    // GetLastSnapshot keeps returning the previous one, if any.
    if (!snapshot.empty() && m_pContentMgr->SaveWio(snapshot.c_str(), nullptr, {.dropHiddenCurves = true}) == 0)
      m_snapshots.push_back(snapshot);
    else if (!snapshot.empty())
      std::remove(snapshot.c_str());
  }
  bool render = false;
  if (!PrepareWave(render)) return "";
  if (!render) return m_wavePath;

  // 2. The synthesis program runs on a worker while the progress dialog keeps the user waiting.
  m_pProgressDlg.reset(new C_ConvertMID_ProgDlg(AfxGetMainWnd()));
  C_ConvertMID_ProgDlg* dlg = m_pProgressDlg.get();
  const std::string wave = m_wavePath;
  S_LMTProgramRun run;
  // The worker writes run and reads wave by reference, and both live in this call's frame, so it
  // must be joined before any return below this point.
  std::thread worker([&, dlg] {
    run = LMTRunProgram(LMTProgramPath(LMT_SYNTH_PROGRAM), {"--m=" + m_midiPath, "--i=" + m_strIDTPath, "--o=" + wave});
    dlg->CloseWhenShown();
  });
  dlg->DoModal();
  dlg->MarkFinished();
  // After the join run is complete and the worker no longer uses dlg; only then may the dialog be
  // destroyed and the exit code read.
  worker.join();
  m_pProgressDlg.reset();

  // An exit code of 0 is not enough, the file must exist as well. When the program did not start,
  // the message shows the initial exit code of -1.
  if (!run.started || run.exitCode != 0 || !pfs::FileExists(wave)) {
    char text[1024];
    std::snprintf(text, sizeof text, "Convert %s to wave file fail (%d).", m_midiPath.c_str(), run.exitCode);
    LogError(text);
    m_bWaveDirty = 1;
    return "";
  }
  return m_wavePath;
}

// Each event line holds a time in milliseconds, a channel and an event number, separated by blanks
// or tabs. Events are appended to m_events, so parsing a list twice would double them;
// LoadMidiEvents guards against that with m_bEventsLoaded.
bool C_LMTMidiConverter::ParseEventList(const std::string& path) {
  FILE* f = pfs::OpenFile(path, "rt");
  if (!f) {
    char text[1024];
    std::snprintf(text, sizeof text, "Cannot find the event file :%s", path.c_str());
    Box(text, MB_OK);
    return false;
  }
  char line[1024];
  int number = 0;
  while (std::fgets(line, sizeof line, f)) {
    ++number;
    char* p = line;
    while (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n') ++p;
    if (*p == '#' || *p == 0) continue;
    const char* messages[3] = {"Invalid format of time in line %d", "Invalid format of channel in line %d",
                               "Invalid format of event in line %d"};
    double time = 0;
    long values[2] = {0, 0};
    int got = 0;
    char* save = nullptr;
    // got counts the fields read so far and also picks the message: a bad second field fails with
    // got at 1 and reports the channel. Fields after the third are ignored.
    for (char* tok = strtok_r(p, " \t\r\n", &save); tok && got < 3; tok = strtok_r(nullptr, " \t\r\n", &save)) {
      char* end = nullptr;
      if (got == 0)
        time = std::strtod(tok, &end);
      else
        values[got - 1] = std::strtol(tok, &end, 10);
      // No character was converted. A number with trailing text passes: "12x" is read as 12.
      if (end == tok) {
        char text[128];
        std::snprintf(text, sizeof text, messages[got], number);
        Box(text, MB_OK);
        break;
      }
      ++got;
    }
    // Drops lines with a bad field, already reported, and lines that are merely too short, which
    // give no message.
    if (got < 3) continue;
    // A time outside what a position can hold (or not a number) is no event of this sound.
    if (!(time > -2147483648.0 && time < 2147483648.0)) {
      char text[128];
      std::snprintf(text, sizeof text, messages[0], number);
      Box(text, MB_OK);
      continue;
    }
    const long event = values[1];
    // The event number packs two indexes: 300 gives main index 300 / 128 = 2 and sub index 300 %
    // 128 = 44. SaveMidi packs them again as 2 * 128 + 44.
    m_events[static_cast<int>(values[0])].push_back(
        {static_cast<int>(time), static_cast<int>(event / 128), static_cast<int>(event % 128)});
  }
  std::fclose(f);
  return true;
}

void C_LMTMidiConverter::LoadMidiEvents() {
  if (m_bEventsLoaded) return;
  // Set before the work is done, so a failed listing is not tried again by this converter.
  m_bEventsLoaded = 1;
  if (m_eventListPath.empty()) m_eventListPath = NewTempName("EVT", ".txt");
  if (m_eventListPath.empty()) return;
  std::remove(m_eventListPath.c_str());  // the tool makes it; a missing file means no events
  const S_LMTProgramRun run =
      LMTRunProgram(LMTProgramPath(LMT_EVENT_TOOL_PROGRAM), {"-x", "-o" + m_eventListPath, m_midiPath});
  if (run.started && run.exitCode != 0) {
    char text[1024];
    std::snprintf(text, sizeof text, "Bravik failed (%d) on %s", run.exitCode, m_midiPath.c_str());
    LogError(text);
  }
  // Tested here because ParseEventList would show a message box for a missing file.
  if (!pfs::FileExists(m_eventListPath)) return;
  ParseEventList(m_eventListPath);
}

std::string C_LMTMidiConverter::GetUserEventFile(int sampleRate) {
  LoadMidiEvents();
  // Positions are samples at a rate: a file made for another rate (a new instrument) is made again.
  if (!m_bUserEventDirty && sampleRate == m_nUserEventRate) return m_userEventPath;
  m_bUserEventDirty = 0;
  m_nUserEventRate = sampleRate;
  if (!m_userEventPath.empty()) std::remove(m_userEventPath.c_str());
  m_userEventPath = NewTempName("LUE", ".txt");
  if (m_userEventPath.empty()) return "";
  FILE* f = pfs::OpenFile(m_userEventPath, "wt");
  if (!f) {
    m_userEventPath.clear();
    return "";
  }
  bool ok = true;
  // A channel without events is no error: the file is made with no lines, and find adds no entry
  // to the map.
  auto it = m_events.find(m_nChannel);
  if (it != m_events.end())
    for (const auto& e : it->second) {
      // Milliseconds to samples, cut to a whole number: 250 ms at 8000 Hz is position 2000.
      const int position = static_cast<int>(e.timeMs / 1000.0 * sampleRate);
      ok = ok && std::fprintf(f, "%d, %d, %d\n", position, e.mainIndex, e.subIndex) > 0;
    }
  ok = (std::fclose(f) == 0) && ok;
  // A partly written file is removed, and the flag is set again so that the next call makes a new
  // one.
  if (!ok) {
    std::remove(m_userEventPath.c_str());
    m_userEventPath.clear();
    m_bUserEventDirty = 1;
  }
  return m_userEventPath;
}

void C_LMTMidiConverter::StoreEditedEvents(int channel) {
  std::vector<S_LMTMidiEvent>& list = m_events[channel];
  list.clear();
  if (!m_pContentMgr || !m_pContentMgr->GetWavData()) return;
  const int rate = m_pContentMgr->GetSampleRate();
  C_ActionEventList* events = m_pContentMgr->GetWavData()->GetEventMgr()->GetEventList();
  for (int i = 0; i < events->GetCount(); ++i) {
    I_ActionEvent* e = events->GetAt(i);
    // The reverse of the conversion in GetUserEventFile: position 2000 at 8000 Hz gives 2000 /
    // 8000 * 1000 = 250 ms, with fractions cut off.
    list.push_back({static_cast<int>(static_cast<double>(e->GetPosition()) / rate * 1000.0), e->GetMainIndex(),
                    e->GetSubIndex()});
  }
}

int C_LMTMidiConverter::SaveMidi() {
  StoreEditedEvents(m_nChannel);
  const std::string list = NewTempName("EVF", ".txt");
  if (list.empty()) return 0;
  FILE* f = pfs::OpenFile(list, "wt");
  if (!f) {
    std::remove(list.c_str());
    return 0;
  }
  bool ok = true;
  // All channels in the map are written, not just the current one, since the list carries the
  // events for the whole MIDI file.
  for (const auto& [channel, events] : m_events)
    for (const auto& e : events) ok = ok && std::fprintf(f, "%d\t%d\t%d\n", e.timeMs, channel, e.mainIndex * 128 + e.subIndex) > 0;
  ok = (std::fclose(f) == 0) && ok;
  int result = 0;
  if (ok) {
    const S_LMTProgramRun run =
        LMTRunProgram(LMTProgramPath(LMT_EVENT_TOOL_PROGRAM), {"-w", "-e" + list, "-o" + m_midiPath, m_midiPath});
    result = run.started && run.exitCode == 0;
    if (!result) {
      char text[1024];
      std::snprintf(text, sizeof text, "Bravik failed (%d) writing %s", run.exitCode, m_midiPath.c_str());
      LogError(text);
    }
  }
  std::remove(list.c_str());
  // The stored list was replaced from the sound above, so the user-event file is made again on the
  // next request, whether or not the tool succeeded.
  m_bUserEventDirty = 1;
  return result;
}
