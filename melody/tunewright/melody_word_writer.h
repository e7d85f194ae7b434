// C_MelodyWordWriter: a merged MIDI track as 16-bit melody words (two monophonic channels), and their dump.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "melody/midi/midi_file.h"

// What the converter needs of the project: the middle-C octave and the note range it widens.
class I_MelodyNoteRange {
 public:
  virtual int GetMiddleCOctave() = 0;
  virtual int GetMinNote() = 0;
  virtual void SetMinNote(int note) = 0;
  virtual int GetMaxNote() = 0;
  virtual void SetMaxNote(int note) = 0;
  virtual ~I_MelodyNoteRange() = default;
};

// Where instruments and user events of the melody go (the resource's statistics record).
class I_MelodyWordStats {
 public:
  virtual void AddInstrument(int id) = 0;
  virtual void AddUserEvent(int msb, int lsb) = 0;
  virtual ~I_MelodyWordStats() = default;
};

class C_MelodyWordWriter {
 public:
  static constexpr uint32_t kCyclesPerUnit = 16384;
  static constexpr uint16_t kEndWord = 0x0300;

  // More words than any chip's ROM holds: the bound when the chip's own ROM size is not known.
  static constexpr size_t kDefaultWordLimit = size_t{1} << 24;

  C_MelodyWordWriter(C_MidiFile* file, uint32_t clock, I_MelodyNoteRange* range, I_MelodyWordStats* stats,
                     size_t wordLimit = kDefaultWordLimit);

  // The words of the file's first track (an empty list without a track), then the range update. A
  // melody that needs more words than the limit gives an empty list and TooLong().
  std::vector<uint16_t> Convert();
  // Convert, written to a file as little-endian words; false when it cannot be written or is too long.
  bool WriteWords(const char* path);
  bool TooLong() const { return m_tooLong; }
  bool Dropped() const { return m_dropped; }
  int Lowest() const { return m_lowest; }
  int Highest() const { return m_highest; }

  // The operand byte (HiOp x 16 + LoOp) of NRPN value m (0 to 35).
  static uint8_t OperandByte(int m);

 private:
  // Time is counted exactly: a span is ticks x tempo x clock, one unit is division x 10^6 x 16384 of it.
  using Span = unsigned __int128;
  Span UnitSpan() const;
  // The span from the event after index to the next relevant event, each stretch at the tempo in force
  // over it; index ends just before that event.
  Span SpanToNext(int& index);
  bool IsRelevant(const C_MidiEvent& ev);
  bool InRange(int pitch) const;
  // NOP words for the whole units of the span; the part below one unit stays in it.
  void Nops(Span& gap);
  void Word(uint16_t w);
  // A word taking up to maxGap units of the following gap in its gap bits (shifted by shift).
  void GapWord(uint16_t word, int maxGap, int shift, int& index, const std::vector<uint16_t>& more = {});

  C_MidiFile* m_file;
  I_MidiTrack* m_track = nullptr;
  uint32_t m_clock;
  I_MelodyNoteRange* m_range;
  I_MelodyWordStats* m_stats;
  uint8_t m_voices[2] = {0, 0};
  bool m_voiceBusy[2] = {false, false};
  std::vector<uint16_t> m_words;
  size_t m_wordLimit;
  bool m_tooLong = false;
  Span m_carry = 0;
  uint32_t m_tempo = 500000;
  int m_middleC = 0;
  int m_lowest = -1;
  int m_highest = -1;
  bool m_dropped = false;
  int m_lastLsb = -1;
  int m_lastMsb = -1;
};

// The readable list of a word file: false when a file cannot be opened or the word file is empty.
bool LogMelodyWordsToText(const char* wordPath, const char* textPath);
// The list lines of a word stream (after the two header lines).
std::string DescribeMelodyWords(const uint8_t* bytes, size_t size);
