// KCMF and KCM1 melody binaries: headers, 1-2 byte and paired deltas, note durations and records.
#include "melody/t745x/cmf745.h"

#include <cmath>

namespace {

// Turns MIDI events into the records of the KCMF and KCM1 streams. A record opens with WriteDelta,
// which converts the waiting m_ticks into time units and keeps what it could not write in m_carry;
// then come a byte joining the code with the channel bits, and the data. The KCMF writer has a
// fixed time base and stores note durations, while the KCM1 writers follow the tempo and write
// note-offs. A writer that returns false has written nothing, and its ticks wait for the next
// record.
void Put(MelodyBytes& out, int byte) { out.push_back(static_cast<uint8_t>(byte & 0xFF)); }

}  // namespace

C_CMF745::C_CMF745(C_MidiFileEx* file, tagMidiFilterSettings* settings, C_MelodyReporter* reporter)
    : C_CompressedMidi(file, settings, reporter) {}

// Tempo takes no part here; a zero division or clock gives 0 instead of a division by zero.
double C_CMF745::UnitsPerTick() const {
  const int division = m_file->GetDivision();
  if (division == 0 || m_settings->SystemClock <= 0) return 0.0;
  return static_cast<double>(m_settings->SystemClock / division) / 65536.0;
}

// Puts the channel into the bits from 3 up. With mask 0x38 channel 9 gives 0x48 & 0x38 = 0x08, the
// same as channel 1; with 0x78 it stays 0x48. The value 0xFF sets all mask bits.
uint8_t C_CMF745::EventByte(const C_MidiEvent& event) const {
  uint8_t channel = event.GetChannel();
  if (channel == 0xFF) return m_channelMask;
  return static_cast<uint8_t>((channel * 8) & m_channelMask);
}

void C_CMF745::WriteMagic(MelodyBytes& out, const char* magic) {
  out.insert(out.end(), magic, magic + 4);
  Put(out, 0x00);
  // Units per quarter note divided by 16, that is, the units in a 64th note.
  Put(out, static_cast<int>(std::floor(UnitsPerTick() * m_file->GetDivision() * 0.0625)));
}

void C_CMF745::WriteHeader(MelodyBytes& out) { WriteMagic(out, "KCMF"); }

void C_CMF745::WriteDelta(MelodyBytes& out) {
  double d = m_carry + UnitsPerTick() * static_cast<double>(m_ticks);
  m_ticks = 0;
  // Two bytes hold at most 63 x 256 + 255 units; the rest of a longer gap waits in the carry,
  // so the following records keep their times.
  const double kMax = 63.0 * 256.0 + 255.0;
  double rest = 0.0;
  // A gap of 20000 units writes 16383 now and leaves 3617 in the carry.
  if (d >= kMax + 1.0) {
    rest = d - kMax;
    d = kMax;
  }
  if (d < 256.0) {
    double whole = std::floor(d);
    Put(out, static_cast<int>(whole));
    m_carry = d - whole + rest;
    return;
  }
  // For 1000.5 units h is 3 and low is 232.5: the bytes are 232 and 0xC3, and 0.5 is carried. With
  // mask 0x38 no record starts at 0xC0 or above, so the second byte stays distinct.
  int h = static_cast<int>(std::floor(d / 256.0));
  double low = std::fmod(d, 256.0);
  int first = static_cast<int>(std::floor(low));
  Put(out, first);
  Put(out, 0xC0 | (h & 0x3F));
  m_carry = low - first + rest;
}

// Packs a note into two bytes: channel and upper pitch bits, then lower pitch bits and a velocity
// cut to 4 bits. Channel 2, pitch 60, velocity 100 gives 0x13 0xCC.
void C_CMF745::NoteBytes(const C_MidiEvent& event, MelodyBytes& out) const {
  uint8_t pitch = event.At(1);
  Put(out, EventByte(event) | ((pitch >> 4) & 7));
  Put(out, ((pitch & 0x0F) << 4) + (event.At(2) >> 3));
}

bool C_CMF745::WriteNoteOn(const C_MidiEventEx& event, MelodyBytes& out) {
  WriteDelta(out);
  NoteBytes(event, out);
  return true;
}

bool C_CMF745::WriteDuration(MelodyBytes& out, const C_MidiEventEx&, int track, int index) {
  // Ticks in a 64th note: division 480 gives 30, so a quarter note lasts 16.
  const float divisor = static_cast<float>(m_file->GetDivision()) * 4.0f * 0.015625f;
  uint64_t ticks = TicksToNoteOff(track, index);
  double d = divisor > 0.0f ? static_cast<double>(ticks) / divisor : 0.0;
  // Notes of 256 64ths or longer keep the longest duration instead of wrapping to a short one.
  int duration = d >= 255.0 ? 255 : static_cast<int>(d);
  // A note shorter than one 64th is stored as 1, never as 0.
  Put(out, duration == 0 ? 1 : duration);
  return true;
}

// The pair may arrive in either order, so the roles come from the events and not from their
// position.
void C_CMF745::MsbLsb(const C_MidiEventEx& a, const C_MidiEventEx& b, uint8_t* msb, uint8_t* lsb) {
  const C_MidiEventEx& m = a.IsNrpnMsb() ? a : b;
  const C_MidiEventEx& l = a.IsNrpnMsb() ? b : a;
  *msb = m.At(2);
  *lsb = l.At(2);
}

bool C_CMF745::WriteNrpnPair(const C_MidiEventEx& event, const C_MidiEventEx& partner, MelodyBytes& out) {
  uint8_t msb = 0, lsb = 0;
  MsbLsb(event, partner, &msb, &lsb);
  WriteDelta(out);
  Put(out, 0x40 + EventByte(event));
  Put(out, msb);
  Put(out, lsb);
  return true;
}

bool C_CMF745::WriteEndOfTrack(const C_MidiEventEx& event, MelodyBytes& out) {
  WriteDelta(out);
  Put(out, 0x80 | EventByte(event));
  return true;
}

bool C_CMF745::WriteTempo(const C_MidiEventEx& event, MelodyBytes& out) {
  uint32_t tempo = event.GetTempoValue();
  if (tempo == 0) tempo = 1;  // a tempo of 0 takes the fastest value instead of dividing by zero
  WriteDelta(out);
  Put(out, 0x84 | EventByte(event));
  // A tempo value of 500000 is 120 beats per minute and is written as 126.
  Put(out, static_cast<int>(std::floor(static_cast<double>(60000000u / tempo) * 1.05)));
  return true;
}

bool C_CMF745::WritePitchBend(const C_MidiEventEx& event, MelodyBytes& out) {
  WriteDelta(out);
  Put(out, 0x81 | EventByte(event));
  Put(out, MelodyBendByte(event));
  return true;
}

bool C_CMF745::WriteVolume(const C_MidiEventEx& event, MelodyBytes& out) {
  WriteDelta(out);
  Put(out, 0x82 | EventByte(event));
  Put(out, event.At(2));
  return true;
}

bool C_CMF745::WriteProgram(const C_MidiEventEx& event, MelodyBytes& out) {
  WriteDelta(out);
  Put(out, 0x83 | EventByte(event));
  Put(out, event.At(1));
  return true;
}

bool C_CMF745::WriteSustain(const C_MidiEventEx& event, MelodyBytes& out) {
  WriteDelta(out);
  Put(out, 0x86 | EventByte(event));
  Put(out, event.At(2));
  return true;
}

C_CMF722::C_CMF722(C_MidiFileEx* file, tagMidiFilterSettings* settings, C_MelodyReporter* reporter)
    : C_CMF745(file, settings, reporter), m_tempo(file->GetTempo()) {}

// The units follow the current tempo. At tempo 500000 and a clock of 8192000 a quarter note takes
// 500 units, whatever the division.
double C_CMF722::UnitsPerTick() const {
  const int division = m_file->GetDivision();
  if (division == 0) return 0.0;
  return static_cast<double>(m_tempo) / division * m_settings->SystemClock / 8192000000.0;
}

void C_CMF722::WriteHeader(MelodyBytes& out) { WriteMagic(out, "KCM1"); }

bool C_CMF722::WriteNoteOn(const C_MidiEventEx& event, MelodyBytes& out) {
  WriteDelta(out);
  NoteBytes(event, out);
  return true;
}

// The record names only the channel, not the pitch.
bool C_CMF722::WriteNoteOff(const C_MidiEventEx& event, MelodyBytes& out) {
  WriteDelta(out);
  Put(out, 0x85 | EventByte(event));
  return true;
}

bool C_CMF722::WriteNrpnPair(const C_MidiEventEx& event, const C_MidiEventEx& partner, MelodyBytes& out) {
  uint8_t msb = 0, lsb = 0;
  MsbLsb(event, partner, &msb, &lsb);
  WriteDelta(out);
  // The code comes from a virtual call because 0x40 is itself a channel bit under the 16-channel
  // mask.
  Put(out, NrpnCode() + EventByte(event));
  Put(out, msb);
  Put(out, lsb);
  return true;
}

bool C_CMF722::WriteTempo(const C_MidiEventEx& event, MelodyBytes&) {
  // Not written: the tempo changes the time base of the following deltas. The ticks before the change
  // still pass at the old tempo.
  if (uint32_t v = event.GetTempoValue()) {
    FoldPendingTicks();
    m_tempo = v;
  }
  return false;
}

C_CMF722_16Ch::C_CMF722_16Ch(C_MidiFileEx* file, tagMidiFilterSettings* settings, C_MelodyReporter* reporter)
    : C_CMF722(file, settings, reporter) {
  m_channelMask = 0x78;
}

void C_CMF722_16Ch::WriteDelta(MelodyBytes& out) {
  double d = m_carry + UnitsPerTick() * static_cast<double>(m_ticks);
  double whole = std::floor(d);
  m_carry = d - whole;
  m_ticks = 0;
  uint64_t n = whole > 0 ? static_cast<uint64_t>(whole) : 0;
  // A pair holds 1 to 16 blocks of 256 in bits 3 to 6 of its second byte. 1000 units give 232,
  // 0x97 and a closing 0. From 4352 up, FF FF stands for 4351 units and the loop goes on.
  while (n >= 256) {
    if (n < 4352) {
      Put(out, static_cast<int>(n & 0xFF));
      Put(out, 0x87 | static_cast<int>(((n / 256) - 1) * 8));
      n = 0;
    } else {
      Put(out, 0xFF);
      Put(out, 0xFF);
      n -= 4351;
    }
  }
  // Written even when it is 0, so a pair is always followed by a plain one-byte delta.
  Put(out, static_cast<int>(n));
}
