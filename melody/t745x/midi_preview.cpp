// Preview: open, time format, length, play from a percentage, a 100 ms thread timer posting progress.
#include "melody/t745x/midi_preview.h"

#include <climits>
#include <cmath>

#include "base/messages.h"
#include "melody/t745x/melody_reporter.h"
#include "platform/audio/mmsystem.h"
#include "platform/msg/msg.h"

namespace {

// Plays one MIDI file at a time through the MCI sequencer and posts its progress to a window. The
// functions share g_state, where a non-zero device is an open one and a non-zero timer means that
// progress is being reported. Preview drops what was running, opens the file, sets the time unit,
// reads the length and starts the player and the timer. ProgressTick then polls the player and
// releases device and timer itself at the end.
struct PreviewState {
  HWND window = nullptr;
  MCIDEVICEID device = 0;
  UINT_PTR timer = 0;
  DWORD length = 0;
};

PreviewState g_state;

void ReportError(const char* path, const char* text) {
  // Uses the stored window, so Preview sets that before anything can fail; without a valid window
  // the error goes unreported.
  if (IsWindow(g_state.window)) SendMelodyRecord(g_state.window, kOutputError, path, text);
}

MCIDEVICEID OpenSequencer(const char* path) {
  MCI_OPEN_PARMS open{};
  open.lpstrDeviceType = "sequencer";
  open.lpstrElementName = path;
  if (mciSendCommand(0, MCI_OPEN, MCI_OPEN_TYPE | MCI_OPEN_ELEMENT, reinterpret_cast<DWORD_PTR>(&open)) != 0)
    return 0;
  return open.wDeviceID;
}

bool Close(MCIDEVICEID device) { return mciSendCommand(device, MCI_CLOSE, 0, 0) == 0; }

bool Status(MCIDEVICEID device, DWORD item, DWORD* value) {
  MCI_STATUS_PARMS status{};
  status.dwItem = item;
  // On failure the caller's value stays as it was.
  if (mciSendCommand(device, MCI_STATUS, MCI_STATUS_ITEM, reinterpret_cast<DWORD_PTR>(&status)) != 0) return false;
  *value = static_cast<DWORD>(status.dwReturn);
  return true;
}

void StopTimer() {
  if (g_state.timer) KillTimer(nullptr, g_state.timer);
  g_state.timer = 0;
}

void CloseDevice() {
  if (g_state.device) Close(g_state.device);
  g_state.device = 0;
}

void ProgressTick(HWND, UINT, UINT_PTR, DWORD) {
  // Without this test a tick that comes in after the close would query device 0 and could post the
  // end message again.
  if (g_state.device == 0) return;
  DWORD position = 0;
  bool known = Status(g_state.device, MCI_STATUS_POSITION, &position);
  // A player that stops short of the exact length (or a file of length 0) still ends the preview.
  DWORD mode = 0;
  bool stopped = Status(g_state.device, MCI_STATUS_MODE, &mode) && mode == MCI_MODE_STOP;
  // A zero length has to end here, since the percentage below divides by it. A failed position
  // query also counts as the end.
  if (!known || position >= g_state.length || g_state.length == 0 || stopped) {
    HWND window = g_state.window;
    CloseDevice();
    StopTimer();
    // Sent after the release, so a window handling the final 100 already gets 0 from IsPreviewing.
    PostMessage(window, kPreviewProgressMessage, 1, 100);
    return;
  }
  // Position 1500 of 4000 gives 37.5, posted as 37. The position is below the length here, so 100
  // is left to mark the end.
  PostMessage(g_state.window, kPreviewProgressMessage, 1,
              static_cast<LPARAM>(std::floor(static_cast<double>(position) / g_state.length * 100.0)));
}

}  // namespace

namespace melody_preview {

int Preview(HWND window, const char* path, const unsigned* startPercent) {
  g_state.window = window;
  CloseDevice();
  StopTimer();
  MCIDEVICEID device = path ? OpenSequencer(path) : 0;
  if (device == 0) {
    ReportError(path, "Can't open device or file.");
    return 0;
  }
  g_state.device = device;
  // The unit applies to the length, the start and the polled positions, so it is set before any of
  // them is used.
  MCI_SET_PARMS set{};
  set.dwTimeFormat = MCI_FORMAT_MILLISECONDS;
  if (mciSendCommand(device, MCI_SET, MCI_SET_TIME_FORMAT, reinterpret_cast<DWORD_PTR>(&set)) != 0) {
    ReportError(path, "Can't set time format.");
    return 0;
  }
  DWORD length = 0;
  if (!Status(device, MCI_STATUS_LENGTH, &length)) {
    ReportError(path, "Can't get file status.");
    return 0;
  }
  g_state.length = length;
  unsigned start = startPercent ? *startPercent : 0;
  MCI_PLAY_PARMS play{};
  // 25 percent of a length of 8000 ms starts at 2000.
  play.dwFrom = static_cast<DWORD>(std::floor(start / 100.0 * length));
  if (mciSendCommand(device, MCI_PLAY, MCI_FROM, reinterpret_cast<DWORD_PTR>(&play)) != 0) {
    CloseDevice();
    ReportError(path, "Can't play file.");
    return 0;
  }
  // Without a window SetTimer picks its own id, and KillTimer needs that one. The ticks arrive
  // through the message loop of the calling thread.
  g_state.timer = SetTimer(nullptr, 0, 100, ProgressTick);
  return 1;
}

int StopPreview() {
  if (g_state.device) {
    // If the close fails, device and timer are both kept, so the preview goes on reporting and can
    // be stopped again.
    if (!Close(g_state.device)) return 0;
    g_state.device = 0;
  }
  StopTimer();
  return 1;
}

int IsPreviewing() { return g_state.timer != 0 ? 1 : 0; }

int GetResourceInfo(const char* path, int** out) {
  MCIDEVICEID own = 0;
  MCIDEVICEID device = g_state.device;
  if (device == 0) {
    own = path ? OpenSequencer(path) : 0;
    if (own == 0) return 0;
    device = own;
  }
  DWORD length = 0;
  bool ok = Status(device, MCI_STATUS_LENGTH, &length);
  // Closes only a device opened here; one that belongs to a running preview must go on playing.
  if (own) Close(own);
  // A length beyond what the int answer holds (about 24.8 days) is no length to report.
  if (!ok || length > static_cast<DWORD>(INT_MAX)) return 0;
  g_state.length = length;
  if (out && *out) **out = static_cast<int>(length);
  return 1;
}

void Shutdown() {
  StopTimer();
  CloseDevice();
}

}  // namespace melody_preview
