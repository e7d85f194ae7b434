// C_CMF746 and its variants: the "KCM2" melody binary of the K746 family and the chips sharing its player.
#pragma once

#include <string>

#include "melody/t745x/compressed_midi.h"

// The audio-stream object of FilterWithAudioStream's callers: entry count first, entry sixth.
struct tagAudioStreamEntry {
  const char* name;
  uint8_t enabled;
  int value;
};

// The order of the virtuals is the interface: the four Reserved methods keep GetEntry in its slot,
// and the destructor stands last so that it shifts none of them. Do not insert or reorder a
// virtual here.
class I_MelodyAudioStream {
 public:
  virtual int GetCount() = 0;
  virtual void Reserved1() {}
  virtual void Reserved2() {}
  virtual void Reserved3() {}
  virtual void Reserved4() {}
  virtual const tagAudioStreamEntry* GetEntry(int index) = 0;
  virtual ~I_MelodyAudioStream() = default;
};

// Supplies the record writers that Encode calls through the base class. A writer that returns
// false has its bytes thrown away, and the event's ticks stay pending for a later record.
class C_CMF746 : public C_CompressedMidi {
 public:
  C_CMF746(C_MidiFileEx* file, tagMidiFilterSettings* settings, C_MelodyReporter* reporter);

  // True makes Encode call WriteDuration right after a note-on that was written, on the same
  // record, so a duration never stands without its note.
  bool HasDuration() const override { return true; }
  bool WriteDuration(MelodyBytes& out, const C_MidiEventEx& event, int track, int index) override;
  void WriteHeader(MelodyBytes& out) override;
  void WriteDelta(MelodyBytes& out) override;
  bool WriteNoteOn(const C_MidiEventEx& event, MelodyBytes& out) override;
  bool WriteNoteOff(const C_MidiEventEx& event, MelodyBytes& out) override;
  // The event is the half met first in the track, which may be the MSB or the LSB, so both orders
  // can arrive here. Returning true makes Encode mark both halves as used.
  bool WriteNrpnPair(const C_MidiEventEx& event, const C_MidiEventEx& partner, MelodyBytes& out) override;
  bool WriteEndOfTrack(const C_MidiEventEx& event, MelodyBytes& out) override;
  bool WriteTempo(const C_MidiEventEx& event, MelodyBytes& out) override;
  bool WritePitchBend(const C_MidiEventEx& event, MelodyBytes& out) override;
  bool WriteVolume(const C_MidiEventEx& event, MelodyBytes& out) override;
  bool WriteProgram(const C_MidiEventEx& event, MelodyBytes& out) override;
  bool WriteSustain(const C_MidiEventEx& event, MelodyBytes& out) override;
  bool WriteModulation(const C_MidiEventEx& event, MelodyBytes& out) override;
  bool WriteMasterVolume(const C_MidiEventEx& event, MelodyBytes& out) override;
  bool WriteAllSoundOff(const C_MidiEventEx& event, MelodyBytes& out) override;
  bool WriteAllNotesOff(const C_MidiEventEx& event, MelodyBytes& out) override;
  bool WriteResetControllers(const C_MidiEventEx& event, MelodyBytes& out) override;
  bool WritePan(const C_MidiEventEx& event, MelodyBytes& out) override;
  // FoldPendingTicks reads this at the moment of folding. If the result depends on the tempo,
  // ticks gathered under the old tempo have to be folded before SetTempo is called.
  double UnitsPerTick() const override;
  virtual uint32_t GetTempo() const { return m_tempo; }
  virtual void SetTempo(uint32_t tempo) { m_tempo = tempo; }

 protected:
  // Writes the chip's own clock into the caller's settings record (it stays there).
  void UseClock(int32_t clock) { m_settings->SystemClock = clock; }
  uint8_t EventByte(const C_MidiEvent& event) const;
  static bool IsDrumControl(const C_MidiEvent& event);
  void Control(const C_MidiEventEx& event, MelodyBytes& out, int code);

  double m_headerScale = 0.0;
  // Unlike the fields around it, this one has no default here, so a constructor has to set it
  // before GetTempo reads it.
  uint32_t m_tempo;
  double m_factor = 1.0;
  bool m_writesNrpn = true;
};

// Adds only a constructor and inherits the writers, so whatever sets this chip apart has to be put
// into the fields or settings there.
class C_CMF7469 : public C_CMF746 {
 public:
  C_CMF7469(C_MidiFileEx* file, tagMidiFilterSettings* settings, C_MelodyReporter* reporter);
};

// Replaces just the note-on and its duration; the other events go through the inherited writers.
class C_CBN7469 : public C_CMF7469 {
 public:
  C_CBN7469(C_MidiFileEx* file, tagMidiFilterSettings* settings, C_MelodyReporter* reporter,
            I_MelodyAudioStream* stream);
  bool WriteNoteOn(const C_MidiEventEx& event, MelodyBytes& out) override;
  bool WriteDuration(MelodyBytes& out, const C_MidiEventEx& event, int track, int index) override;
  bool HasClip(int index) const;

 private:
  static bool IsClipNote(const C_MidiEvent& event);
  // Held as a plain pointer with no destructor to release it, so the stream stays the caller's and
  // must outlive this writer.
  I_MelodyAudioStream* m_stream;
};

class C_CMF74681 : public C_CMF746 {
 public:
  C_CMF74681(C_MidiFileEx* file, tagMidiFilterSettings* settings, C_MelodyReporter* reporter);
};

class C_CMF74603 : public C_CMF746 {
 public:
  C_CMF74603(C_MidiFileEx* file, tagMidiFilterSettings* settings, C_MelodyReporter* reporter);
};

class C_CMF74640 : public C_CMF746 {
 public:
  C_CMF74640(C_MidiFileEx* file, tagMidiFilterSettings* settings, C_MelodyReporter* reporter);
};

// The writer of a chip (null when the chip has none: nothing is written).
C_CompressedMidi* CreateMelodyWriterFor(const std::string& chip, C_MidiFileEx* file, tagMidiFilterSettings* settings,
                                        C_MelodyReporter* reporter, I_MelodyAudioStream* stream);
