// The MCI sequencer device: open, time format, status, play, stop, close; a play sounds through
// FluidSynth on the wave-out device where those are there and keeps time on the clock either way.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "platform/audio/midi_synth.h"
#include "platform/audio/mmsystem.h"
#include "platform/audio/sequencer.h"
#include "platform/audio/sequencer_state.h"
#include "platform/fs/fs.h"
#include "platform/msg/clock.h"
#include "platform/msg/msg.h"
#include "platform/sys/text.h"

// Carries out MCI commands for MIDI files opened as sequencer devices. mciSendCommand takes the
// lock in the shared State, finds the Sequence for the device id and hands over to Open, Play,
// Status or CloseOne, or does the smaller commands itself; these helpers count on the lock being
// held. Nothing advances a play in the background: Position works out the place from the clock
// whenever a command asks. Sound runs beside this and its failure changes no result. A device has
// to be opened first, since the other commands need the id that Open hands back, apart from a
// close of all devices.
#define MCI_ALL_DEVICE_ID_VALUE 0xFFFFu

namespace {

enum class Mode { Stopped, Playing, Paused };

// One open device. While playing, the place is playFrom plus the clock time since startedAt, and
// position is brought up to date when the play ends, pauses, stops or seeks. A resume moves
// playFrom and startedAt but keeps playTo, so the play still ends where it was first asked to.
struct Sequence {
  std::string path;
  uint32_t length = 0;  // milliseconds
  DWORD timeFormat = MCI_FORMAT_MILLISECONDS;
  Mode mode = Mode::Stopped;
  uint32_t position = 0;  // while not playing
  uint32_t playFrom = 0;
  uint32_t playTo = 0;
  uint64_t startedAt = 0;  // clock time of the last play or resume
  HWND notify = nullptr;
  uint64_t notifyGen = 0;  // a notification task only posts while this is unchanged
  std::shared_ptr<audio::MidiSynthPlay> synth;  // the sounding play, while there is one
};

struct State : audio::SequencerRecord {
  std::map<MCIDEVICEID, Sequence> devices;
  MCIDEVICEID next = 1;
  std::set<std::string> told;  // reasons for a silent play already written out
};

// Allocated once and not destroyed, so a notification task that runs late during exit still finds
// the mutex and the device map.
State& S() {
  static auto* s = new State();
  return *s;
}

// A clock set in the shared record takes precedence over the message clock. Times from the two are
// not comparable, so startedAt has to be both written and read through here.
uint64_t Now() { return S().clock ? S().clock() : msg::clock::now_ms(); }

void Log(const std::string& line) { S().log.push_back(line); }

void StopSound(Sequence& q) {
  if (q.synth) q.synth->Stop();
}

// Sounds from..to through the synthesizer; a play that stays silent says why, once per reason
// (not under a test's clock, where no sound is wanted).
void StartSound(Sequence& q, uint32_t from, uint32_t to) {
  if (S().clock || msg::clock::is_virtual()) return;
  if (!q.synth) q.synth = std::make_shared<audio::MidiSynthPlay>();
  std::string why;
  if (q.synth->Start(q.path, from, to, &why)) return;
  if (S().told.insert(why).second) {
    std::fprintf(stderr, "MIDI preview is silent: %s\n", why.c_str());
    std::fflush(stderr);
  }
}

// Position now; a play that reached its end stops there.
uint32_t Position(Sequence& q) {
  if (q.mode != Mode::Playing) return q.position;
  uint64_t now = Now();
  // A clock reading behind startedAt counts as no time passed, because the unsigned subtraction
  // would otherwise wrap to a huge value and end the play at once.
  uint64_t elapsed = now > q.startedAt ? now - q.startedAt : 0;
  // With playFrom 1000, startedAt 50000 and now 52500 the place is 3500. If playTo is 3000, the
  // play is over and the device rests at 3000.
  uint64_t pos = q.playFrom + elapsed;
  if (pos >= q.playTo) {
    q.mode = Mode::Stopped;
    q.position = q.playTo;
    return q.position;
  }
  return static_cast<uint32_t>(pos);
}

// Ends the wait left by an earlier play. Raising notifyGen makes its scheduled task return without
// posting, and the window still waiting gets the given reason instead. Once success has been
// posted notify is null, so the same play isn't reported twice.
void CancelNotify(Sequence& q, WPARAM reason) {
  ++q.notifyGen;
  if (q.notify) {
    PostMessage(q.notify, MM_MCINOTIFY, reason, 0);
    q.notify = nullptr;
  }
}

MCIERROR Open(DWORD_PTR flags, MCI_OPEN_PARMS* p) {
  if (!p) return MCIERR_MISSING_PARAMETER;
  // With this flag the type field holds a number, not a string, so the case has to be turned away
  // before the name compare below reads it as text.
  if (flags & MCI_OPEN_TYPE_ID) return MCIERR_INVALID_DEVICE_NAME;
  if ((flags & MCI_OPEN_TYPE) && (!p->lpstrDeviceType || !sys::EqualNoCase(p->lpstrDeviceType, "sequencer")))
    return MCIERR_INVALID_DEVICE_NAME;
  if (!(flags & MCI_OPEN_ELEMENT) || !p->lpstrElementName) return MCIERR_MISSING_PARAMETER;
  std::string path = p->lpstrElementName;
  // Without an explicit device type the file extension has to show that the sequencer is meant.
  if (!(flags & MCI_OPEN_TYPE) && !sys::EndsWithNoCase(path, ".mid") && !sys::EndsWithNoCase(path, ".midi") &&
      !sys::EndsWithNoCase(path, ".rmi"))
    return MCIERR_DEVICE_TYPE_REQUIRED;
  Log("open " + path);
  if (!pfs::IsRegularFile(pfs::ResolvePath(path))) return MCIERR_FILE_NOT_FOUND;
  uint32_t ms = 0;
  if (!audio::MidiFileLengthMs(path, &ms)) return MCIERR_INVALID_FILE;
  // The device is only registered after the length is known, so a failed open uses up no id and
  // leaves wDeviceID as it was.
  Sequence q;
  q.path = path;
  q.length = ms;
  MCIDEVICEID id = S().next++;
  if (S().next == MCI_ALL_DEVICE_ID_VALUE) S().next = 1;
  S().devices[id] = q;
  p->wDeviceID = id;
  return 0;
}

MCIERROR Play(Sequence& q, MCIDEVICEID id, DWORD_PTR flags, MCI_PLAY_PARMS* p) {
  // Without MCI_FROM the play goes on from the current place, and without MCI_TO it runs to the
  // end of the file.
  uint32_t from = Position(q), to = q.length;
  if (p && (flags & MCI_FROM)) from = p->dwFrom;
  if (p && (flags & MCI_TO)) to = p->dwTo;
  // Range errors return before CancelNotify, so a rejected play leaves the earlier notification
  // waiting. Only an explicit from behind an explicit to is an error here.
  if (from > q.length || to > q.length || (p && (flags & MCI_FROM) && (flags & MCI_TO) && from > to))
    return MCIERR_OUTOFRANGE;
  // Reached with the current place behind the target: at 5000 with MCI_TO 3000, from becomes 3000
  // and the play has no length. It also keeps to - from below from wrapping.
  if (from >= to) from = to;
  CancelNotify(q, MCI_NOTIFY_SUPERSEDED);
  q.playFrom = from;
  q.playTo = to;
  q.startedAt = Now();
  q.mode = Mode::Playing;
  q.position = from;
  StartSound(q, from, to);
  Log("play from " + std::to_string(from) + ((flags & MCI_TO) ? " to " + std::to_string(to) : ""));
  // No task is scheduled under a clock set in the shared record, as the task would run on the
  // message clock instead.
  if ((flags & MCI_NOTIFY) && p && p->dwCallback && !S().clock) {
    q.notify = reinterpret_cast<HWND>(p->dwCallback);
    HWND w = q.notify;
    // Read after CancelNotify has raised the count, so the task belongs to this play and any later
    // cancel outdates it.
    uint64_t gen = q.notifyGen;
    // A play from 1000 to 4000 is due 3000 ms from now. The task takes the lock that the caller
    // still holds, so it must not run inside schedule itself.
    msg::clock::schedule(msg::clock::now_ms() + (to - from), [id, w, gen] {
      std::lock_guard<std::mutex> g(S().m);
      // The device is looked up again by id because it may have been closed in the meantime; a
      // captured reference to the Sequence could dangle.
      auto it = S().devices.find(id);
      if (it == S().devices.end() || it->second.notifyGen != gen) return;
      it->second.notify = nullptr;
      PostMessage(w, MM_MCINOTIFY, MCI_NOTIFY_SUCCESSFUL, static_cast<LPARAM>(id));
    });
  }
  return 0;
}

MCIERROR Status(Sequence& q, DWORD_PTR flags, MCI_STATUS_PARMS* p) {
  if (!p || !(flags & MCI_STATUS_ITEM)) return MCIERR_MISSING_PARAMETER;
  switch (p->dwItem) {
    case MCI_STATUS_LENGTH:
      Log("status length");
      p->dwReturn = q.length;
      return 0;
    case MCI_STATUS_POSITION:
      p->dwReturn = Position(q);
      Log("status position " + std::to_string(p->dwReturn));
      return 0;
    case MCI_STATUS_MODE:
      // Called for its side effect: a play whose time has run out turns to Stopped, so the mode
      // below isn't reported as playing past the end.
      Position(q);
      p->dwReturn = q.mode == Mode::Playing ? MCI_MODE_PLAY : q.mode == Mode::Paused ? MCI_MODE_PAUSE : MCI_MODE_STOP;
      return 0;
    case MCI_STATUS_READY:
      p->dwReturn = TRUE;
      return 0;
    case MCI_STATUS_TIME_FORMAT:
      p->dwReturn = q.timeFormat;
      return 0;
    case MCI_STATUS_NUMBER_OF_TRACKS:
      p->dwReturn = 1;
      return 0;
    default:
      return MCIERR_UNSUPPORTED_FUNCTION;
  }
}

// Posts the aborted notice and stops the sound before the erase, since both need the Sequence.
// References to it are invalid afterwards.
MCIERROR CloseOne(MCIDEVICEID id) {
  auto it = S().devices.find(id);
  if (it == S().devices.end()) return MCIERR_INVALID_DEVICE_ID;
  CancelNotify(it->second, MCI_NOTIFY_ABORTED);
  StopSound(it->second);
  S().devices.erase(it);
  Log("close");
  return 0;
}

}  // namespace

namespace audio {

// Hands out the same object that mciSendCommand works on, without taking its lock.
SequencerRecord& SequencerShared() { return S(); }

}  // namespace audio

MCIERROR mciSendCommand(MCIDEVICEID IDDevice, UINT uMsg, DWORD_PTR fdwCommand, DWORD_PTR dwParam) {
  std::lock_guard<std::mutex> g(S().m);
  if (uMsg == MCI_OPEN) return Open(fdwCommand, reinterpret_cast<MCI_OPEN_PARMS*>(dwParam));
  if (uMsg == MCI_CLOSE && IDDevice == MCI_ALL_DEVICE_ID_VALUE) {
    // The ids are copied first because CloseOne erases from the map, which would invalidate the
    // iterator of a loop over it.
    std::vector<MCIDEVICEID> ids;
    for (const auto& d : S().devices) ids.push_back(d.first);
    for (MCIDEVICEID id : ids) CloseOne(id);
    return 0;
  }
  auto it = S().devices.find(IDDevice);
  if (it == S().devices.end()) return MCIERR_INVALID_DEVICE_ID;
  Sequence& q = it->second;
  switch (uMsg) {
    case MCI_CLOSE:
      return CloseOne(IDDevice);
    case MCI_SET: {
      auto* p = reinterpret_cast<MCI_SET_PARMS*>(dwParam);
      // Other settings are accepted and ignored with a success result.
      if (!(fdwCommand & MCI_SET_TIME_FORMAT)) return 0;
      if (!p) return MCIERR_MISSING_PARAMETER;
      if (p->dwTimeFormat != MCI_FORMAT_MILLISECONDS) return MCIERR_BAD_TIME_FORMAT;
      q.timeFormat = p->dwTimeFormat;
      Log("set time format ms");
      return 0;
    }
    case MCI_STATUS:
      return Status(q, fdwCommand, reinterpret_cast<MCI_STATUS_PARMS*>(dwParam));
    case MCI_PLAY:
      return Play(q, IDDevice, fdwCommand, reinterpret_cast<MCI_PLAY_PARMS*>(dwParam));
    case MCI_STOP:
    case MCI_PAUSE:
      // Has to come before the mode changes, as Position only consults the clock while the mode is
      // Playing.
      q.position = Position(q);
      // Position may just have stopped a play that ran out; a pause then leaves it Stopped, and a
      // later resume does nothing.
      q.mode = uMsg == MCI_PAUSE && q.mode == Mode::Playing ? Mode::Paused : Mode::Stopped;
      CancelNotify(q, MCI_NOTIFY_ABORTED);
      StopSound(q);
      Log(uMsg == MCI_STOP ? "stop" : "pause");
      return 0;
    case MCI_RESUME:
      if (q.mode != Mode::Paused) return 0;
      // The paused place becomes the new start, so the time spent paused isn't counted.
      q.playFrom = q.position;
      q.startedAt = Now();
      q.mode = Mode::Playing;
      StartSound(q, q.position, q.playTo);
      Log("resume");
      return 0;
    case MCI_SEEK: {
      auto* p = reinterpret_cast<MCI_SEEK_PARMS*>(dwParam);
      // Stays 0 when neither flag is given, which makes the start of the file the default target.
      uint32_t to = 0;
      if (fdwCommand & MCI_SEEK_TO_END)
        to = q.length;
      else if (fdwCommand & MCI_TO) {
        if (!p) return MCIERR_MISSING_PARAMETER;
        if (p->dwTo > q.length) return MCIERR_OUTOFRANGE;
        to = p->dwTo;
      }
      CancelNotify(q, MCI_NOTIFY_ABORTED);
      StopSound(q);
      q.mode = Mode::Stopped;
      q.position = to;
      Log("seek " + std::to_string(to));
      return 0;
    }
    default:
      return MCIERR_UNRECOGNIZED_COMMAND;
  }
}

BOOL mciGetErrorString(MCIERROR mcierr, LPSTR pszText, UINT cchText) {
  if (!pszText || cchText == 0) return FALSE;
  const char* t;
  switch (mcierr) {
    case 0:
      t = "The specified command was carried out.";
      break;
    case MCIERR_INVALID_DEVICE_ID:
      t = "Invalid MCI device ID. Use the ID returned when opening the MCI device.";
      break;
    case MCIERR_UNRECOGNIZED_COMMAND:
      t = "The driver cannot recognize the specified command.";
      break;
    case MCIERR_INVALID_DEVICE_NAME:
      t = "The specified device is not open or is not recognized by MCI.";
      break;
    case MCIERR_MISSING_PARAMETER:
      t = "The specified command requires a parameter. Please supply one.";
      break;
    case MCIERR_UNSUPPORTED_FUNCTION:
      t = "The MCI device you are using does not support the specified command.";
      break;
    case MCIERR_FILE_NOT_FOUND:
      t = "Cannot find the specified file. Make sure the path and filename are correct.";
      break;
    case MCIERR_OUTOFRANGE:
      t = "The specified parameter is out of range for the specified command.";
      break;
    case MCIERR_DEVICE_TYPE_REQUIRED:
      t = "The specified device cannot be found on this system.";
      break;
    case MCIERR_BAD_TIME_FORMAT:
      t = "The specified value for the time format is invalid.";
      break;
    case MCIERR_INVALID_FILE:
      t = "The file is not a valid MIDI file.";
      break;
    default:
      t = "Unknown MCI error.";
      // An unknown code still fills the buffer but returns FALSE; the comma operator drops the
      // count from snprintf.
      return snprintf(pszText, cchText, "%s", t), FALSE;
  }
  snprintf(pszText, cchText, "%s", t);
  return TRUE;
}
