// C_MelodyWordWriter: notes, program changes, user events and pauses of channels 0 and 1 as 16-bit words.
#include "melody/tunewright/melody_word_writer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/fs/durable_write.h"
#include "platform/fs/fs.h"

namespace {

// Turns the first track of a MIDI file into 16-bit words, and turns such words back into readable
// lines. Convert steps from one relevant event to the next: SpanToNext measures the time between
// them, the event becomes a word, and the time goes into that word's gap bits or into pauses from
// Nops. What is left below one unit passes through m_carry into the next gap, so rounding does not
// add up. DescribeMelodyWords reads the same bit layout, so a change to one side needs the other
// changed too.
std::string Hex4(unsigned v) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%04X", v & 0xFFFF);
  return buf;
}

const char* const kTones[12] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};

}  // namespace

C_MelodyWordWriter::C_MelodyWordWriter(C_MidiFile* file, uint32_t clock, I_MelodyNoteRange* range,
                                       I_MelodyWordStats* stats, size_t wordLimit)
    : m_file(file), m_clock(clock), m_range(range), m_stats(stats), m_wordLimit(wordLimit) {}

// Pairs of digits 0 to 7 are numbered by rising sum, then by rising high digit: 0 gives 0x00, 1
// gives 0x01, 2 gives 0x10, 3 gives 0x02, and 35 gives 0x70. An m outside the 64 pairs gives 0.
uint8_t C_MelodyWordWriter::OperandByte(int m) {
  int index = 0;
  for (int sum = 0; sum <= 14; ++sum)
    for (int hi = 0; hi <= sum; ++hi) {
      int lo = sum - hi;
      if (hi > 7 || lo > 7) continue;
      if (index++ == m) return static_cast<uint8_t>(hi * 16 + lo);
    }
  return 0;
}

C_MelodyWordWriter::Span C_MelodyWordWriter::UnitSpan() const {
  // A zero division counts as 1, because Nops and GapWord divide by the unit.
  const Span division = m_file->GetDivision() ? m_file->GetDivision() : 1;
  // With division 480, tempo 500000 and clock 4096000, 480 ticks come to exactly 125 units.
  return division * 1000000u * kCyclesPerUnit;
}

void C_MelodyWordWriter::Word(uint16_t w) {
  // At the limit the word is dropped and only the flag is set; Convert then discards the whole
  // list.
  if (m_words.size() >= m_wordLimit) {
    m_tooLong = true;
    return;
  }
  m_words.push_back(w);
}

bool C_MelodyWordWriter::InRange(int pitch) const {
  // With middle-C octave 3, pitch 60 gives 60 / 12 + 3 - 2 = 6. The octave must fit the three bits
  // it has in a note word.
  int octave = pitch / 12 + m_middleC - 2;
  return octave >= 0 && octave <= 7;
}

// The answer depends on which voices sound now, so Convert must update m_voiceBusy before it looks
// for the next event. A second note on a busy channel is passed over, and so is the end of a pitch
// that is not sounding.
bool C_MelodyWordWriter::IsRelevant(const C_MidiEvent& ev) {
  uint8_t ch = ev.GetChannel();
  // Tested before the channel, so these count on every channel.
  if (ev.IsNrpnLsb() || ev.IsNrpnMsb()) return true;
  if (ch > 1) return false;
  if (ev.GetKind() == 0xC0) return true;
  if (ev.IsNoteOn()) {
    if (!InRange(ev.At(1))) {
      m_dropped = true;
      return false;
    }
    return !m_voiceBusy[ch];
  }
  if (ev.IsNoteOff()) return InRange(ev.At(1)) && m_voiceBusy[ch] && m_voices[ch] == ev.At(1);
  return false;
}

C_MelodyWordWriter::Span C_MelodyWordWriter::SpanToNext(int& index) {
  Span span = 0;
  for (int i = index + 1; i < m_track->GetEventCount(); ++i) {
    auto* ev = static_cast<C_MidiEvent*>(m_track->GetEvent(i));
    // The stretch up to this event passes at the tempo before it; a tempo event changes the next ones.
    span += static_cast<Span>(ev->GetDelta()) * m_tempo * m_clock;
    if (ev->IsTempo()) {
      // A tempo value of zero is ignored and the old tempo stays.
      if (uint32_t v = ev->GetTempoValue()) m_tempo = v;
    }
    if (IsRelevant(*ev)) {
      // The caller finds the relevant event at index + 1.
      index = i - 1;
      return span;
    }
  }
  // With no relevant event left, index stands on the last event, which ends the loop in Convert;
  // the span still holds the time up to the track's end.
  index = m_track->GetEventCount() - 1;
  return span;
}

void C_MelodyWordWriter::Nops(Span& gap) {
  const Span unit = UnitSpan();
  Span units = gap / unit;
  gap %= unit;
  // Words beyond the limit are not made one by one: the melody is too long however the gap ends.
  if (units / 127 + (units % 127 ? 1 : 0) > m_wordLimit - std::min(m_wordLimit, m_words.size())) {
    m_tooLong = true;
    return;
  }
  // A pause has seven bits, since bit 7 marks a note: 300 units become 127, 127 and 46.
  for (; units >= 127; units -= 127) Word(127);
  if (units > 0) Word(static_cast<uint16_t>(units));
}

// For a note end on channel 0 with 100 units to follow, 63 go into the word (0x013F) and a pause
// of 37 follows.
void C_MelodyWordWriter::GapWord(uint16_t word, int maxGap, int shift, int& index, const std::vector<uint16_t>& more) {
  index += 1;  // past the event that makes the word
  Span gap = SpanToNext(index) + m_carry;
  const Span unit = UnitSpan();
  // The minimum is taken in the wide type, so the narrowing to int cannot overflow.
  const int d = static_cast<int>(std::min<Span>(gap / unit, static_cast<Span>(maxGap)));
  gap -= static_cast<Span>(d) * unit;
  Word(static_cast<uint16_t>(word + (d << shift)));
  // Operand words must directly follow their event word, before any pause, as the dump reads them
  // from the next two places.
  for (uint16_t w : more) Word(w);
  Nops(gap);
  m_carry = gap;
}

std::vector<uint16_t> C_MelodyWordWriter::Convert() {
  // Voices, tempo and note bounds start from their member values and are not reset here, so each
  // conversion takes a new writer.
  m_words.clear();
  m_middleC = m_range ? m_range->GetMiddleCOctave() : 0;
  m_track = m_file->GetTrack(0);
  if (m_track != nullptr) {
    int index = -1;
    m_carry = SpanToNext(index);
    Nops(m_carry);
    while (!m_tooLong && index + 1 < m_track->GetEventCount()) {
      auto* ev = static_cast<C_MidiEvent*>(m_track->GetEvent(index + 1));
      uint8_t ch = ev->GetChannel();
      if (ev->IsNoteOn() && ch <= 1 && !m_voiceBusy[ch]) {
        int pitch = ev->At(1);
        m_voiceBusy[ch] = true;
        m_voices[ch] = static_cast<uint8_t>(pitch);
        int octave = std::clamp(pitch / 12 + m_middleC - 2, 0, 7);
        // Notes are counted from 0 to 95, after the octave shift, and not as MIDI pitches.
        int note = pitch % 12 + octave * 12;
        if (m_lowest < 0 || note < m_lowest) m_lowest = note;
        if (m_highest < 0 || note > m_highest) m_highest = note;
        // Channel 1, octave 6, tone 9 gives 0x100 + 0x80 + 0x60 + 9 = 0x01E9. No bits remain for a
        // gap, so the time after a note start becomes pauses only.
        Word(static_cast<uint16_t>(ch * 256 + 0x80 + octave * 16 + pitch % 12));
        index += 1;
        Span gap = SpanToNext(index) + m_carry;
        Nops(gap);
        m_carry = gap;
      } else if (ev->IsNoteOff() && ch <= 1 && m_voiceBusy[ch] && m_voices[ch] == ev->At(1)) {
        // The voice is freed before GapWord searches on, otherwise the next note on this channel
        // would be passed over.
        m_voiceBusy[ch] = false;
        GapWord(static_cast<uint16_t>(0x100 + ch * 64), 63, 0, index);
      } else if (ev->GetKind() == 0xC0 && ch <= 1) {
        int patch = ev->At(1) & 0x0F;
        if (m_stats) m_stats->AddInstrument(patch);
        // Only two gap bits: patch 5 on channel 1 with 10 units to follow gives 0x0275 and a pause
        // of 7.
        GapWord(static_cast<uint16_t>(0x200 + ch * 64 + patch), 3, 4, index);
      } else if (ev->IsNrpnLsb() || ev->IsNrpnMsb()) {
        // The two halves may come in either order; the first one waits in its member and makes no
        // words.
        if (ev->IsNrpnLsb())
          m_lastLsb = ev->At(2);
        else
          m_lastMsb = ev->At(2);
        int m = m_lastMsb, l = m_lastLsb;
        // A complete pair is used up, so the next event needs both halves again.
        if (m >= 0 && l >= 0) m_lastMsb = m_lastLsb = -1;
        if (m >= 0 && l >= 0 && m < 36) {
          if (m_stats) m_stats->AddUserEvent(m, l);
          GapWord(0x0310, 15, 0, index,
                  {static_cast<uint16_t>(0x0300 + OperandByte(m)), static_cast<uint16_t>(0x0300 + (l & 0xFF))});
        } else {
          // No words: the time to the next event still passes as pauses.
          index += 1;
          Span gap = SpanToNext(index) + m_carry;
          Nops(gap);
          m_carry = gap;
        }
      } else {
        // Stepping past the event here keeps the loop moving for whatever matches no case above.
        index += 1;
        Span gap = SpanToNext(index) + m_carry;
        Nops(gap);
        m_carry = gap;
      }
    }
  }
  // Written even without a track or events, so such a melody is this one word. It counts towards
  // the limit as well.
  Word(kEndWord);
  if (m_tooLong) {
    m_words.clear();
    return m_words;
  }
  if (m_range) {
    // The stored range only widens, and -1 means not set: a stored 40 becomes 36 for a lowest note
    // of 36 but stays for 45.
    if (m_lowest >= 0 && (m_range->GetMinNote() == -1 || m_lowest < m_range->GetMinNote()))
      m_range->SetMinNote(m_lowest);
    if (m_highest >= 0 && (m_range->GetMaxNote() == -1 || m_highest > m_range->GetMaxNote()))
      m_range->SetMaxNote(m_highest);
  }
  return m_words;
}

bool C_MelodyWordWriter::WriteWords(const char* path) {
  if (path == nullptr || *path == '\0') return false;
  std::vector<uint16_t> words = Convert();
  // A melody that is too long leaves the output file untouched.
  if (m_tooLong) return false;
  std::string bytes;
  bytes.reserve(words.size() * 2);
  for (uint16_t w : words) {
    bytes.push_back(static_cast<char>(w & 0xFF));
    bytes.push_back(static_cast<char>(w >> 8));
  }
  return pfs::WriteFileAtomic(path, bytes, pfs::NameRule::CaseBlind, pfs::Durability::Regenerable);
}

std::string DescribeMelodyWords(const uint8_t* bytes, size_t size) {
  std::string out;
  const size_t count = size / 2;  // a trailing odd byte is no word
  auto wordAt = [&](size_t i) { return static_cast<unsigned>(bytes[2 * i] | (bytes[2 * i + 1] << 8)); };
  char line[160];
  for (size_t i = 0; i < count; ++i) {
    unsigned c = wordAt(i);
    // Bit 7 alone marks a note, whose high byte is just the channel, so it is tested before the
    // high byte selects a kind.
    if (c & 0x80) {
      unsigned tone = c & 0x0F, octave = (c >> 4) & 7;
      std::snprintf(line, sizeof line, "%04X\tNOTE ON %s%u (ch=%u, octave=%u, tone=%u)\n", c,
                    tone < 12 ? kTones[tone] : "?", octave + 1, (c >> 8) & 1, octave, tone);
      out += line;
      continue;
    }
    switch (c >> 8) {
      case 0:
        std::snprintf(line, sizeof line, "%04X\tNOP (deltaT=%u)\n", c, c & 0x7F);
        out += line;
        break;
      case 1:
        std::snprintf(line, sizeof line, "%04X\tNOTE_OFF (ch=%u, deltaT=%u)\n", c, (c >> 6) & 1, c & 0x3F);
        out += line;
        break;
      case 2:
        std::snprintf(line, sizeof line, "%04X\tPROG_CHANGE (ch=%u, deltaT=%u, patch=%u)\n", c, (c >> 6) & 1,
                      (c >> 4) & 3, c & 0x0F);
        out += line;
        break;
      case 3: {
        unsigned kind = (c >> 4) & 7;
        if (kind == 0) {
          // The end word does not stop the listing; words after it are still read.
          out += Hex4(c) + "\tEND\n";
        } else if (kind == 1 || kind == 2) {
          if (i + 2 >= count) return out;  // an event cut by the end of the file prints nothing
          unsigned w2 = wordAt(i + 1), w3 = wordAt(i + 2);
          std::snprintf(line, sizeof line, "%04X %04X %04X\t%s(deltaT=%u, HiOp=%u, LoOp=%u, index=%u)\n", c, w2, w3,
                        kind == 1 ? "User Event " : "Lumetra Event ", c & 0x0F, (w2 & 0xFF) >> 4, w2 & 0x0F, w3 & 0x0F);
          out += line;
          // Skips the operands, which would otherwise be read as words: operand 0x10 is stored as
          // 0x0310, the same as an event word.
          i += 2;
        }
        break;
      }
      default:
        break;
    }
  }
  return out;
}

bool LogMelodyWordsToText(const char* wordPath, const char* textPath) {
  if (wordPath == nullptr || textPath == nullptr) return false;
  std::string bytes;
  if (!pfs::IsRegularFile(wordPath) || !pfs::ReadFileBytes(wordPath, bytes)) return false;
  std::string text = "CODE\tEVENT TYPE\n" + std::string(30, '-') + "\n";
  // An empty word file still produces the two header lines, although the answer is false.
  if (bytes.empty()) {
    pfs::WriteTextFileAtomic(textPath, text, pfs::Durability::Regenerable);
    return false;
  }
  text += DescribeMelodyWords(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  return pfs::WriteTextFileAtomic(textPath, text, pfs::Durability::Regenerable);
}
