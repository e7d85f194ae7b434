// C_CMF745 ("KCMF", K745 family) and C_CMF722 / C_CMF722_16Ch ("KCM1", K722 family, 8 or 16 channels).
#pragma once

#include "melody/t745x/compressed_midi.h"

// Declares three melody writers that build on one another. The base writer defines the record
// layout and the fixed time base; the next one replaces the time base and the way notes end; the
// last widens the channel field and changes the long deltas to fit. They share the helpers and the
// channel mask, so a change to either reaches all three streams.
class C_CMF745 : public C_CompressedMidi {
 public:
  C_CMF745(C_MidiFileEx* file, tagMidiFilterSettings* settings, C_MelodyReporter* reporter);

  bool HasDuration() const override { return true; }
  bool WriteDuration(MelodyBytes& out, const C_MidiEventEx& event, int track, int index) override;
  void WriteHeader(MelodyBytes& out) override;
  void WriteDelta(MelodyBytes& out) override;
  bool WriteNoteOn(const C_MidiEventEx& event, MelodyBytes& out) override;
  bool WriteNrpnPair(const C_MidiEventEx& event, const C_MidiEventEx& partner, MelodyBytes& out) override;
  bool WriteEndOfTrack(const C_MidiEventEx& event, MelodyBytes& out) override;
  bool WriteTempo(const C_MidiEventEx& event, MelodyBytes& out) override;
  bool WritePitchBend(const C_MidiEventEx& event, MelodyBytes& out) override;
  bool WriteVolume(const C_MidiEventEx& event, MelodyBytes& out) override;
  bool WriteProgram(const C_MidiEventEx& event, MelodyBytes& out) override;
  bool WriteSustain(const C_MidiEventEx& event, MelodyBytes& out) override;
  double UnitsPerTick() const override;

 protected:
  uint8_t EventByte(const C_MidiEvent& event) const;
  void WriteMagic(MelodyBytes& out, const char* magic);
  void NoteBytes(const C_MidiEvent& event, MelodyBytes& out) const;
  static void MsbLsb(const C_MidiEventEx& a, const C_MidiEventEx& b, uint8_t* msb, uint8_t* lsb);
  // Channel bits that EventByte keeps: three bits, for channels 0 to 7.
  uint8_t m_channelMask = 0x38;
};

class C_CMF722 : public C_CMF745 {
 public:
  C_CMF722(C_MidiFileEx* file, tagMidiFilterSettings* settings, C_MelodyReporter* reporter);

  // Notes end by their own WriteNoteOff record instead.
  bool HasDuration() const override { return false; }
  void WriteHeader(MelodyBytes& out) override;
  bool WriteNoteOn(const C_MidiEventEx& event, MelodyBytes& out) override;
  bool WriteNoteOff(const C_MidiEventEx& event, MelodyBytes& out) override;
  bool WriteNrpnPair(const C_MidiEventEx& event, const C_MidiEventEx& partner, MelodyBytes& out) override;
  bool WriteTempo(const C_MidiEventEx& event, MelodyBytes& out) override;
  // Returns before any delta is written, so the waiting ticks go to the next record.
  bool WritePitchBend(const C_MidiEventEx&, MelodyBytes&) override { return false; }
  bool WriteSustain(const C_MidiEventEx&, MelodyBytes&) override { return false; }
  double UnitsPerTick() const override;

 protected:
  // Must leave the bits of m_channelMask clear, because the channel is added to it.
  virtual uint8_t NrpnCode() const { return 0x40; }
  // Microseconds per quarter note; replaced at each non-zero tempo event.
  uint32_t m_tempo;
};

class C_CMF722_16Ch : public C_CMF722 {
 public:
  C_CMF722_16Ch(C_MidiFileEx* file, tagMidiFilterSettings* settings, C_MelodyReporter* reporter);
  // Needs its own form: here the second byte of a pair has four bits for the block count.
  void WriteDelta(MelodyBytes& out) override;

 protected:
  // Free for this use, as sustain is not written in this family.
  uint8_t NrpnCode() const override { return 0x86; }
};
