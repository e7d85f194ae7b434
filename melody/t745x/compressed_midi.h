// C_CompressedMidi: the writer framework shared by the KCMF, KCM1 and KCM2 melody binaries.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "melody/midi/midi_file.h"
#include "melody/t745x/melody_reporter.h"
#include "melody/t745x/midi_filter_settings.h"

using MelodyBytes = std::vector<uint8_t>;

class C_CompressedMidi {
 public:
  C_CompressedMidi(C_MidiFileEx* file, tagMidiFilterSettings* settings, C_MelodyReporter* reporter);
  virtual ~C_CompressedMidi() = default;
  C_CompressedMidi(const C_CompressedMidi&) = delete;
  C_CompressedMidi& operator=(const C_CompressedMidi&) = delete;

  // Writes the binary and its "128"/"129" side files; false when any of them cannot be written.
  virtual bool Write(const char* path);
  virtual bool CanOmitStatus(const C_MidiEventEx*, const C_MidiEventEx*) { return false; }
  virtual bool HasDuration() const { return false; }
  virtual bool WriteDuration(MelodyBytes&, const C_MidiEventEx&, int, int) { return false; }
  virtual int FillerCount() const { return 0; }
  virtual void WriteHeader(MelodyBytes& out) = 0;
  virtual void WriteDelta(MelodyBytes& out) = 0;
  virtual bool WriteFiller(const C_MidiEventEx&, MelodyBytes&) { return false; }
  virtual bool WriteNoteOn(const C_MidiEventEx&, MelodyBytes&) { return false; }
  virtual bool WriteNoteOff(const C_MidiEventEx&, MelodyBytes&) { return false; }
  virtual bool WriteNrpnPair(const C_MidiEventEx&, const C_MidiEventEx&, MelodyBytes&) { return false; }
  virtual bool WriteEndOfTrack(const C_MidiEventEx&, MelodyBytes&) { return false; }
  virtual bool WriteTempo(const C_MidiEventEx&, MelodyBytes&) { return false; }
  virtual bool WritePitchBend(const C_MidiEventEx&, MelodyBytes&) { return false; }
  virtual bool WriteVolume(const C_MidiEventEx&, MelodyBytes&) { return false; }
  virtual bool WriteProgram(const C_MidiEventEx&, MelodyBytes&) { return false; }
  virtual bool WriteSustain(const C_MidiEventEx&, MelodyBytes&) { return false; }
  virtual bool WriteModulation(const C_MidiEventEx&, MelodyBytes&) { return false; }
  virtual bool WriteMasterVolume(const C_MidiEventEx&, MelodyBytes&) { return false; }
  virtual bool WriteAllSoundOff(const C_MidiEventEx&, MelodyBytes&) { return false; }
  virtual bool WriteAllNotesOff(const C_MidiEventEx&, MelodyBytes&) { return false; }
  virtual bool WriteResetControllers(const C_MidiEventEx&, MelodyBytes&) { return false; }
  virtual bool WritePan(const C_MidiEventEx&, MelodyBytes&) { return false; }
  virtual double UnitsPerTick() const = 0;
  virtual C_MidiEventEx* FindNrpnPartner(const C_MidiEventEx& event, int track, int index) const;

  // The bytes Write puts into the three files, without touching the disk.
  void Encode(MelodyBytes& binary, std::vector<uint32_t>& side128, std::vector<uint32_t>& side129);

 protected:
  // MIDI ticks from a note-on at (track, index) to its note-off (or the end of the track).
  uint64_t TicksToNoteOff(int track, int index) const;
  // The ticks waiting for the next delta, turned into units at the time base now in force.
  void FoldPendingTicks() {
    m_carry += UnitsPerTick() * static_cast<double>(m_ticks);
    m_ticks = 0;
  }

  C_MidiFileEx* m_file;
  tagMidiFilterSettings* m_settings;
  C_MelodyReporter* m_reporter;
  double m_carry = 0.0;
  uint64_t m_ticks = 0;
};

// The top 8 bits of a 14-bit pitch bend as sign and magnitude (bit 7: down).
uint8_t MelodyBendByte(const C_MidiEvent& event);
