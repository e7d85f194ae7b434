// Stand-in of the MIDI-information module VIda720.Dll ("GetMidiInfo"): format, ticks per quarter note and the
// first tempo of the file in microseconds per quarter note (500000 when the file sets none).
#include "melody/midi/midi_file.h"
#include "platform/core/wintypes.h"

TOOLSET_EXPORT int GetMidiInfo(const char* path, int* info) {
  if (!info) return 0;
  info[0] = info[1] = info[2] = 0;
  C_MidiFile file(path);
  if (!path || !file.LoadFile()) return 0;
  info[0] = file.GetFormat();
  info[1] = file.GetDivision();
  info[2] = 500000;
  for (int t = 0; t < file.TrackCount(); ++t) {
    I_MidiTrack* track = file.GetTrack(t);
    for (int i = 0; track && i < track->GetEventCount(); ++i) {
      const uint8_t* d = track->GetEvent(i)->GetData();
      if (track->GetEvent(i)->GetDataLength() >= 6 && d[0] == 0xFF && d[1] == 0x51 && d[2] == 3) {
        info[2] = (d[3] << 16) | (d[4] << 8) | d[5];
        return 1;
      }
    }
  }
  return 1;
}
