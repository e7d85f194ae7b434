// KCM2 melody binaries: tempo-following time base, paired deltas, drum controls, controller records, clips.
#include "melody/t745x/cmf746.h"

#include <cmath>
#include <cstring>
#include <new>

#include "melody/t745x/cmf745.h"

namespace {

// Writes KCM2 melody streams and, at the end, chooses the writer class for a chip name.
// WriteHeader has to run before the notes, because it stores the m_headerScale by which
// WriteDuration divides. Records open with WriteDelta, which uses up m_ticks and leaves a fraction
// in m_carry; a method that returns false leaves both for the next record, apart from the tempo
// change, which folds the ticks first. The derived classes mostly change the clock, the time
// factor and whether NRPN is written, and one turns high drum notes into audio clip records.
void Put(MelodyBytes& out, int byte) { out.push_back(static_cast<uint8_t>(byte & 0xFF)); }

// Counted from 0, so this is MIDI channel 10.
constexpr uint8_t kDrumChannel = 9;

}  // namespace

C_CMF746::C_CMF746(C_MidiFileEx* file, tagMidiFilterSettings* settings, C_MelodyReporter* reporter)
    : C_CompressedMidi(file, settings, reporter), m_tempo(file->GetTempo()) {}

// Follows the current tempo; m_factor scales the result for the derived classes.
double C_CMF746::UnitsPerTick() const {
  const int division = m_file->GetDivision();
  if (division == 0) return 0.0;
  return static_cast<double>(m_tempo) / division * m_settings->SystemClock / 8192000000.0 * m_factor;
}

// Four channel bits from bit 3 up: channel 9 gives 0x48. The value 0xFF sets all four.
uint8_t C_CMF746::EventByte(const C_MidiEvent& event) const {
  uint8_t channel = event.GetChannel();
  if (channel == 0xFF) return 0x78;
  return static_cast<uint8_t>((channel & 0x0F) * 8);
}

// On these drum pitches the velocity is a control value, which WriteDuration puts in the byte
// after the note.
bool C_CMF746::IsDrumControl(const C_MidiEvent& event) {
  return event.GetChannel() == kDrumChannel && event.At(1) >= 90 && event.At(1) <= 95;
}

void C_CMF746::WriteHeader(MelodyBytes& out) {
  // Units in a 64th note at the tempo held now. The field keeps the fraction for WriteDuration,
  // while the header gets only the whole part: 500 units per quarter note give 31.25 and the byte
  // 31.
  m_headerScale = UnitsPerTick() * m_file->GetDivision() * 0.0625;
  out.insert(out.end(), {'K', 'C', 'M', '2'});
  Put(out, 0x00);
  Put(out, static_cast<int>(std::floor(m_headerScale)));
}

void C_CMF746::WriteDelta(MelodyBytes& out) {
  double d = m_carry + UnitsPerTick() * static_cast<double>(m_ticks);
  m_ticks = 0;
  // Every pair is written, however long the gap: the record buffer grows with it.
  while (d >= 256.0) {
    double e = std::floor(d / 256.0);
    // The second byte has four bits for the block count less one, so a pair holds at most 16
    // blocks.
    if (e > 16.0) e = 16.0;
    d -= e * 256.0;
    // If a block or more is still left, the low byte is filled up as well. 5000 units take 16
    // blocks plus 255, then 2 blocks plus 137, and close with 0: FF FF, 89 8F, 00.
    int low = d >= 256.0 ? 255 : static_cast<int>(std::floor(d));
    Put(out, low);
    Put(out, 0x87 | ((static_cast<int>(e) - 1) * 8));
    d -= low;
  }
  double whole = std::floor(d);
  // Written even when it is 0, so a long delta ends with a single plain byte. The fraction goes to
  // the carry, and rounding errors do not add up over the track.
  Put(out, static_cast<int>(whole));
  m_carry = d - whole;
}

bool C_CMF746::WriteDuration(MelodyBytes& out, const C_MidiEventEx& event, int track, int index) {
  uint8_t pitch = event.At(1);
  // For drum controls this byte holds the velocity instead of a length.
  if (event.GetChannel() == kDrumChannel && (pitch == 90 || pitch == 94)) {
    Put(out, event.At(2));
    return true;
  }
  if (event.GetChannel() == kDrumChannel && (pitch == 91 || pitch == 92 || pitch == 93 || pitch == 95)) {
    // Doubled to spread 0 to 127 over the byte: 100 becomes 200.
    Put(out, event.At(2) * 2);
    return true;
  }
  uint64_t ticks = TicksToNoteOff(track, index);
  // Rounds to the nearest 64th of the starting tempo: with division 480 and no tempo change, 45
  // ticks give 1.5 + 0.5 and so 2. The scale stays fixed while UnitsPerTick follows the tempo, so
  // at half the speed the same note gets about twice the number.
  double x = m_headerScale > 0.0 ? UnitsPerTick() * static_cast<double>(ticks) / m_headerScale + 0.5 : 1.0;
  int duration = x > 255.0 ? 255 : static_cast<int>(std::floor(x));
  // The result stays within 1 to 255.
  Put(out, duration == 0 ? 1 : duration);
  return true;
}

bool C_CMF746::WriteNoteOn(const C_MidiEventEx& event, MelodyBytes& out) {
  uint8_t pitch = event.At(1);
  WriteDelta(out);
  Put(out, EventByte(event) | ((pitch >> 4) & 7));
  // Drum controls keep the velocity bits at 0, since the full value follows as the duration byte.
  // Pitch 92 gives 0x4D 0xC0.
  int v = IsDrumControl(event) ? 0 : event.At(2) >> 3;
  Put(out, ((pitch & 0x0F) << 4) + v);
  return true;
}

bool C_CMF746::WriteNoteOff(const C_MidiEventEx& event, MelodyBytes& out) {
  // Other notes already carry their length, so only drum controls need an end: the same note bytes
  // with the value 0.
  if (!IsDrumControl(event)) return false;
  uint8_t pitch = event.At(1);
  WriteDelta(out);
  Put(out, EventByte(event) | ((pitch >> 4) & 7));
  Put(out, (pitch & 0x0F) << 4);
  Put(out, 0x00);
  return true;
}

// Common start of the extended records: delta, 0x84 with the channel, then a code that tells them
// apart. The callers add the operands, if the code has any.
void C_CMF746::Control(const C_MidiEventEx& event, MelodyBytes& out, int code) {
  WriteDelta(out);
  Put(out, 0x84 | EventByte(event));
  Put(out, code);
}

bool C_CMF746::WriteNrpnPair(const C_MidiEventEx& event, const C_MidiEventEx& partner, MelodyBytes& out) {
  // Leaves before the delta is written, so the time of the dropped pair is not lost.
  if (!m_writesNrpn) return false;
  const C_MidiEventEx& msb = event.IsNrpnMsb() ? event : partner;
  const C_MidiEventEx& lsb = event.IsNrpnMsb() ? partner : event;
  Control(event, out, 0x04);
  Put(out, msb.At(2) & 0x7F);
  Put(out, lsb.At(2));
  return true;
}

bool C_CMF746::WriteEndOfTrack(const C_MidiEventEx& event, MelodyBytes& out) {
  WriteDelta(out);
  Put(out, 0x80 | EventByte(event));
  return true;
}

bool C_CMF746::WriteTempo(const C_MidiEventEx& event, MelodyBytes&) {
  if (uint32_t v = event.GetTempoValue()) {
    FoldPendingTicks();  // the ticks before the change pass at the old tempo
    SetTempo(v);
  }
  return false;
}

bool C_CMF746::WritePitchBend(const C_MidiEventEx& event, MelodyBytes& out) {
  uint8_t bend = MelodyBendByte(event);
  WriteDelta(out);
  uint8_t code = 0x81 | EventByte(event);
  if (bend == 0) {
    // Back to the centre: a bend of +1, a zero delta, then the centre itself.
    out.insert(out.end(), {code, 0x01, 0x00, code, 0x00});
    return true;
  }
  Put(out, code);
  Put(out, bend);
  return true;
}

bool C_CMF746::WriteVolume(const C_MidiEventEx& event, MelodyBytes& out) {
  WriteDelta(out);
  Put(out, 0x82 | EventByte(event));
  Put(out, event.At(2));
  return true;
}

bool C_CMF746::WriteProgram(const C_MidiEventEx& event, MelodyBytes& out) {
  WriteDelta(out);
  Put(out, 0x83 | EventByte(event));
  Put(out, event.At(1));
  return true;
}

bool C_CMF746::WriteMasterVolume(const C_MidiEventEx& event, MelodyBytes& out) {
  uint8_t x = 0, y = 0;
  // Checked before Control, so an event without these bytes adds nothing to the stream.
  if (!event.GetMasterVolumeBytes(&x, &y)) return false;
  Control(event, out, 0x00);
  Put(out, ((x * 256 + y + 1) >> 9) - 1);
  return true;
}

bool C_CMF746::WriteAllSoundOff(const C_MidiEventEx& event, MelodyBytes& out) {
  Control(event, out, 0x01);
  return true;
}

bool C_CMF746::WriteAllNotesOff(const C_MidiEventEx& event, MelodyBytes& out) {
  Control(event, out, 0x02);
  return true;
}

bool C_CMF746::WritePan(const C_MidiEventEx& event, MelodyBytes& out) {
  Control(event, out, 0x03);
  Put(out, event.At(2));
  return true;
}

bool C_CMF746::WriteResetControllers(const C_MidiEventEx& event, MelodyBytes& out) {
  Control(event, out, 0x09);
  return true;
}

bool C_CMF746::WriteModulation(const C_MidiEventEx& event, MelodyBytes& out) {
  WriteDelta(out);
  Put(out, 0x85 | EventByte(event));
  Put(out, event.At(2));
  return true;
}

bool C_CMF746::WriteSustain(const C_MidiEventEx& event, MelodyBytes& out) {
  WriteDelta(out);
  Put(out, 0x86 | EventByte(event));
  Put(out, event.At(2));
  return true;
}

C_CMF7469::C_CMF7469(C_MidiFileEx* file, tagMidiFilterSettings* settings, C_MelodyReporter* reporter)
    : C_CMF746(file, settings, reporter) {
  UseClock(6310100);
}

C_CBN7469::C_CBN7469(C_MidiFileEx* file, tagMidiFilterSettings* settings, C_MelodyReporter* reporter,
                     I_MelodyAudioStream* stream)
    : C_CMF7469(file, settings, reporter), m_stream(stream) {}

// Clip notes start right above the drum controls, which end at 95; note 96 is clip 0.
bool C_CBN7469::IsClipNote(const C_MidiEvent& event) { return event.GetChannel() == kDrumChannel && event.At(1) >= 96; }

// A clip counts only if its entry exists, is enabled and has a name. Without a stream no clip
// does.
bool C_CBN7469::HasClip(int index) const {
  if (m_stream == nullptr || index < 0 || index >= m_stream->GetCount()) return false;
  const tagAudioStreamEntry* e = m_stream->GetEntry(index);
  return e != nullptr && e->enabled != 0 && e->name != nullptr && e->name[0] != '\0';
}

bool C_CBN7469::WriteNoteOn(const C_MidiEventEx& event, MelodyBytes& out) {
  if (!IsClipNote(event)) return C_CMF746::WriteNoteOn(event, out);
  uint8_t velocity = event.At(2);
  int clip = event.At(1) - 96;
  // A refused clip writes nothing and its ticks stay pending. The velocity limit also keeps the
  // level below from going negative.
  if (velocity <= 7 || !HasClip(clip)) return false;
  // Velocities 8 to 127 give levels 0 to 15. Note 98 at velocity 100 is clip 2 with level 11,
  // written as 176.
  int level = ((velocity + 1) >> 3) - 1;
  Control(event, out, 0x07);
  Put(out, clip);
  Put(out, level * 16);
  Put(out, 0x00);
  Put(out, 0x00);
  return true;
}

bool C_CBN7469::WriteDuration(MelodyBytes& out, const C_MidiEventEx& event, int track, int index) {
  // The clip record is complete without a length byte.
  if (IsClipNote(event)) return false;
  return C_CMF746::WriteDuration(out, event, track, index);
}

C_CMF74681::C_CMF74681(C_MidiFileEx* file, tagMidiFilterSettings* settings, C_MelodyReporter* reporter)
    : C_CMF746(file, settings, reporter) {
  UseClock(10240000);
  // Halves the units per tick, and with them the header scale and the deltas.
  m_factor = 0.5;
  m_writesNrpn = false;
}

C_CMF74603::C_CMF74603(C_MidiFileEx* file, tagMidiFilterSettings* settings, C_MelodyReporter* reporter)
    : C_CMF746(file, settings, reporter) {
  UseClock(10240000);
  m_factor = 0.25;
  m_writesNrpn = false;
}

C_CMF74640::C_CMF74640(C_MidiFileEx* file, tagMidiFilterSettings* settings, C_MelodyReporter* reporter)
    : C_CMF746(file, settings, reporter) {
  UseClock(10240000);
  // A quarter of the units per tick, as in C_CMF74603.
  m_factor = 0.25;
  m_writesNrpn = false;
}

// The first matching prefix wins, so the order of the tests is part of the rule. The caller owns
// the writer; null means an unknown chip or a failed allocation.
C_CompressedMidi* CreateMelodyWriterFor(const std::string& chip, C_MidiFileEx* file, tagMidiFilterSettings* settings,
                                        C_MelodyReporter* reporter, I_MelodyAudioStream* stream) {
  auto any = [&](std::initializer_list<const char*> prefixes) {
    for (const char* p : prefixes)
      if (ChipHasPrefix(chip, p)) return true;
    return false;
  };
  // These three share the K745 prefix but take the KCM2 writer, so they must be set apart before
  // the next test.
  const bool k745Player = any({"K745D", "K745C", "K745J"});
  if (any({"K745"}) && !k745Player) return new (std::nothrow) C_CMF745(file, settings, reporter);
  if (k745Player || any({"K786", "Q786", "Q745", "Q722L"})) return new (std::nothrow) C_CMF746(file, settings, reporter);
  // With a stream, every K746 name ends here; the longer K746 prefixes below are reached only
  // without one.
  if (any({"K746"}) && stream != nullptr) return new (std::nothrow) C_CBN7469(file, settings, reporter, stream);
  if (any({"K7469"})) return new (std::nothrow) C_CMF7469(file, settings, reporter);
  if (any({"K74681"})) return new (std::nothrow) C_CMF74681(file, settings, reporter);
  if (any({"K74603"})) return new (std::nothrow) C_CMF74603(file, settings, reporter);
  if (any({"K74640"})) return new (std::nothrow) C_CMF74640(file, settings, reporter);
  if (any({"K722", "K728C", "Q722", "Q789"})) {
    // Up to 8 channels fit the three channel bits of C_CMF722; more need the wider mask.
    if (settings->ChannelNo > 8) return new (std::nothrow) C_CMF722_16Ch(file, settings, reporter);
    return new (std::nothrow) C_CMF722(file, settings, reporter);
  }
  return nullptr;
}
