// Writes "Silence.mid", the template of the checker's silence melodies, with the tool set's MIDI writer:
// format 0, 120 ticks per quarter note, one track of a note-off after a 2-byte delta, then the end of track.
// The checker replaces the 2-byte delta (bytes 22-23) by the silence's length.
#include <cstdio>

#include "melody/midi/midi_file.h"

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  C_MidiFile file;
  file.SetFormat(0);
  file.SetDivision(120);
  I_MidiTrack* track = file.NewTrack();
  I_MidiEvent* off = track->NewEvent();
  const uint8_t noteOff[] = {0x3C, 0x00};
  off->SetDataWithStatus(0x80, noteOff, 3);
  off->SetDelta(128);  // any value of two VLQ bytes
  track->InsertEvent(0, off, false);
  I_MidiEvent* end = track->NewEvent();
  const uint8_t endOfTrack[] = {0x2F, 0x00};
  end->SetDataWithStatus(0xFF, endOfTrack, 3);
  end->SetDelta(0);
  track->InsertEvent(1, end, false);
  file.InsertTrack(0, track);
  file.SetTrackCount(1);
  return file.SaveFile(argv[1]) ? 0 : 1;
}
