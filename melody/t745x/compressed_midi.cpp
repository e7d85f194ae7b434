// C_CompressedMidi: the record loop over the merged track, NRPN pairing and the side files.
#include "melody/t745x/compressed_midi.h"

#include "platform/fs/durable_write.h"
#include "platform/fs/fs.h"

// Turns the events of a MIDI file into a chip's binary, record by record, and saves it together
// with two lists of NRPN positions. Write calls Encode, which resets the outputs and the tick
// state, asks the derived class for a header, then walks the tracks in order and hands each event
// to the writer for its kind. The deltas gather in one shared counter until a writer folds them
// into its units. The object keeps the file, settings and reporter as plain pointers, so they must
// outlive it.
C_CompressedMidi::C_CompressedMidi(C_MidiFileEx* file, tagMidiFilterSettings* settings, C_MelodyReporter* reporter)
    : m_file(file), m_settings(settings), m_reporter(reporter) {}

// The centre, data bytes 0 and 64, gives v = 128 and the result 0x00; bytes 127 and 127 give 0x7F.
// One step down, v = 127, gives 0x81. The lowest bend has magnitude 128, which does not fit in
// seven bits and would come out as 0x80, so it takes 0xFF like the step above it.
uint8_t MelodyBendByte(const C_MidiEvent& event) {
  int v = event.At(2) * 2 + ((event.At(1) >> 6) & 1);
  int s = v - 128;
  if (s >= 0) return static_cast<uint8_t>(s);
  if (s == -128) return 0xFF;
  return static_cast<uint8_t>(0x80 | -s);
}

// Searches forward from index for the first unused opposite half on the same channel; other events
// may lie between the two. Null means the half has no partner, and Encode then writes nothing for
// it.
C_MidiEventEx* C_CompressedMidi::FindNrpnPartner(const C_MidiEventEx& event, int track, int index) const {
  I_MidiTrack* t = m_file->GetTrack(track);
  if (t == nullptr) return nullptr;
  for (int i = index; i < t->GetEventCount(); ++i) {
    auto* e = static_cast<C_MidiEventEx*>(t->GetEvent(i));
    if (e == &event || e->m_used || e->GetChannel() != event.GetChannel()) continue;
    if ((event.IsNrpnMsb() && e->IsNrpnLsb()) || (event.IsNrpnLsb() && e->IsNrpnMsb())) return e;
  }
  return nullptr;
}

// The sum starts after the note-on, whose own delta lies before the note, and includes the delta
// of the note-off. Following deltas of 10, 0 and 86, with the note-off last, give 96. The track
// and index must name an existing event, as neither is checked.
uint64_t C_CompressedMidi::TicksToNoteOff(int track, int index) const {
  I_MidiTrack* t = m_file->GetTrack(track);
  auto* on = static_cast<C_MidiEventEx*>(t->GetEvent(index));
  uint64_t ticks = 0;
  for (int i = index + 1; i < t->GetEventCount(); ++i) {
    auto* e = static_cast<C_MidiEventEx*>(t->GetEvent(i));
    ticks += e->GetDelta();
    if (e->IsNoteOff() && e->GetChannel() == on->GetChannel() && e->At(1) == on->At(1)) break;
  }
  return ticks;
}

void C_CompressedMidi::Encode(MelodyBytes& binary, std::vector<uint32_t>& side128, std::vector<uint32_t>& side129) {
  binary.clear();
  side128.clear();
  side129.clear();
  m_carry = 0.0;
  m_ticks = 0;
  WriteHeader(binary);
  MelodyBytes record;
  for (int t = 0; t < m_file->TrackCount(); ++t) {
    I_MidiTrack* track = m_file->GetTrack(t);
    for (int i = 0; i < track->GetEventCount(); ++i) {
      auto* ev = static_cast<C_MidiEventEx*>(track->GetEvent(i));
      // Counted before the writer runs, so the time it can write reaches up to and includes this
      // event.
      m_ticks += ev->GetDelta();
      record.clear();
      bool wrote = false;
      bool nrpn = false;
      if (ev->IsNoteOn()) {
        wrote = WriteNoteOn(*ev, record);
        if (wrote && HasDuration()) WriteDuration(record, *ev, t, i);
      } else if (ev->IsNoteOff()) {
        wrote = WriteNoteOff(*ev, record);
      } else if (ev->IsNrpnLsb() || ev->IsNrpnMsb()) {
        // A half already written as somebody's partner is passed over here, though its delta has
        // been counted above.
        if (!ev->m_used) {
          if (C_MidiEventEx* partner = FindNrpnPartner(*ev, t, i + 1)) {
            wrote = WriteNrpnPair(*ev, *partner, record);
            if (wrote) partner->m_used = true;
            nrpn = wrote;
          }
        }
      } else if (ev->IsTempo()) {
        wrote = WriteTempo(*ev, record);
      } else if (ev->IsVolume()) {
        wrote = WriteVolume(*ev, record);
      } else if (ev->IsPitchBend()) {
        wrote = WritePitchBend(*ev, record);
      } else if (ev->IsSustain()) {
        wrote = WriteSustain(*ev, record);
      } else if (ev->GetKind() == 0xC0 && ev->GetStatus() < 0xF0) {
        wrote = WriteProgram(*ev, record);
      } else if (ev->IsEndOfTrack()) {
        wrote = WriteEndOfTrack(*ev, record);
      } else if (ev->IsModulation()) {
        wrote = WriteModulation(*ev, record);
      } else if (ev->IsMasterVolume()) {
        wrote = WriteMasterVolume(*ev, record);
      } else if (ev->IsAllSoundOff()) {
        wrote = WriteAllSoundOff(*ev, record);
      } else if (ev->IsAllNotesOff()) {
        wrote = WriteAllNotesOff(*ev, record);
      } else if (ev->IsResetControllers()) {
        wrote = WriteResetControllers(*ev, record);
      } else if (ev->IsPan()) {
        wrote = WritePan(*ev, record);
      }
      if (!wrote) continue;  // its ticks pass to the next written record
      binary.insert(binary.end(), record.begin(), record.end());
      ev->m_used = true;
      if (nrpn) {
        // Taken after the record was appended, so it is the offset just behind the pair: 40 bytes
        // plus a 5-byte record give 45. The data byte of the half met first picks the list, and
        // values other than 1 and 2 go into neither.
        uint32_t position = static_cast<uint32_t>(binary.size());
        if (ev->At(2) == 1) side128.push_back(position);
        if (ev->At(2) == 2) side129.push_back(position);
      }
    }
  }
}

namespace {

// A dot counts as an extension only when it follows the last separator: "dir/song.mid" becomes
// "dir/song.128", while "a.b/song" becomes "a.b/song.128".
std::string SidePath(const std::string& path, const char* ext) {
  size_t slash = path.find_last_of("/\\");
  size_t dot = path.find_last_of('.');
  std::string stem = (dot != std::string::npos && (slash == std::string::npos || dot > slash)) ? path.substr(0, dot) : path;
  return stem + "." + ext;
}

// Four bytes per position, lowest first on any host: 300 becomes 2C 01 00 00. There is no count in
// front, so an empty list gives an empty file.
std::string Positions(const std::vector<uint32_t>& list) {
  std::string out;
  for (uint32_t v : list)
    for (int k = 0; k < 4; ++k) out.push_back(static_cast<char>((v >> (8 * k)) & 0xFF));
  return out;
}

}  // namespace

bool C_CompressedMidi::Write(const char* path) {
  if (path == nullptr || *path == '\0') return false;
  MelodyBytes binary;
  std::vector<uint32_t> side128, side129;
  Encode(binary, side128, side129);
  const std::string out(path);
  // The binary goes first; when it fails, the side files are not touched.
  if (!pfs::WriteFileAtomic(out, std::string(binary.begin(), binary.end()), pfs::NameRule::CaseBlind,
                            pfs::Durability::Regenerable))
    return false;
  bool ok = pfs::WriteFileAtomic(SidePath(out, "128"), Positions(side128), pfs::NameRule::CaseBlind,
                                 pfs::Durability::Regenerable);
  // The write stands left of && so that it is tried even when the first side file failed.
  ok = pfs::WriteFileAtomic(SidePath(out, "129"), Positions(side129), pfs::NameRule::CaseBlind,
                            pfs::Durability::Regenerable) &&
       ok;
  return ok;
}
