// C_MidiEventInfo: the NRPN user events and instruments of a MIDI file, for the caller's statistics record.
#pragma once

#include "melody/midi/midi_file.h"

// What the collector hands on: the statistics record behind it (event (m, 0, 0, l), instrument id).
class I_MelodyStatSink {
 public:
  virtual void AddNrpnEvent(int msb, int lsb) = 0;
  virtual void AddInstrument(int id) = 0;
  virtual ~I_MelodyStatSink() = default;
};

class C_MidiEventInfo {
 public:
  static constexpr int kDrumOffset = 128;

  void CollectEventInfo(const C_MidiFile& file, I_MelodyStatSink* record);

  int m_nrpnCount = 0;
  int m_drumNoteCount = 0;
  int m_drumOffset = kDrumOffset;
};
