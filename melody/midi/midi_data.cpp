// C_MidiData: MThd/MTrk parsing with every length checked against the bytes, tracks and initial tempo.
#include "melody/midi/midi_data.h"

#include <cstdio>
#include <cstring>
#include <limits>

namespace {

// Parses a standard MIDI file from memory into header fields and owned tracks, and lets tracks be
// inserted, fetched and removed. LoadFromBuffer runs ParseHeader and then ParseTracks, which needs
// the track count from the header and ends by looking for the initial tempo. A failure stops the
// parse but keeps the fields and tracks stored so far. Numbers in the file are big-endian.
uint16_t Be16(const uint8_t* p) { return static_cast<uint16_t>((p[0] << 8) | p[1]); }
// Each byte is widened before its shift, so a high first byte cannot overflow int. The bytes 00 00
// 01 0A give 266.
uint32_t Be32(const uint8_t* p) {
  return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
         (static_cast<uint32_t>(p[2]) << 8) | p[3];
}

}  // namespace

bool C_MidiData::ReadHeaderBytes(const uint8_t* bytes, size_t size) {
  if (bytes == nullptr || size < kHeaderSize || std::memcmp(bytes, "MThd", 4) != 0) return false;
  // The header length field is not read: the first chunk is taken at byte 14.
  m_format = Be16(bytes + 8);
  m_trackCount = Be16(bytes + 10);
  m_division = Be16(bytes + 12);
  return true;
}

bool C_MidiData::ParseHeader(const uint8_t* bytes, size_t size) {
  if (!ReadHeaderBytes(bytes, size)) return false;
  if (m_format > 2) {
    std::printf("FormatNo > 2\n");
    return false;
  }
  if (m_trackCount == 0) {
    std::printf("TrackNo == 0\n");
    return false;
  }
  // Ticks per quarter note divide every time conversion: a division of 0 is no valid file.
  if (m_division == 0) {
    std::printf("Division == 0\n");
    return false;
  }
  return true;
}

bool C_MidiData::LoadFromBuffer(const uint8_t* bytes, size_t size) {
  return ParseHeader(bytes, size) && ParseTracks(bytes, size);
}

bool C_MidiData::ParseTracks(const uint8_t* bytes, size_t size) {
  if (m_trackCount == 0) return true;
  size_t pos = kHeaderSize;
  for (uint16_t t = 0; t < m_trackCount; ++t) {
    // The tests run in this order so that size - pos cannot wrap and memcmp sees at least the 8
    // bytes of a chunk header.
    if (pos > size || size - pos < 8 || std::memcmp(bytes + pos, "MTrk", 4) != 0) {
      std::printf("Track ID mismatch\n");
      return false;
    }
    uint32_t length = Be32(bytes + pos + 4);
    I_MidiTrack* track = NewTrack();
    // The list owns the track before it is parsed, so a failed Parse leaks nothing.
    m_tracks.emplace_back(track);
    if (length > size - pos - 8 || !track->Parse(bytes + pos + 8, length)) {
      std::printf("Set Track Data failed\n");
      return false;
    }
    pos += 8 + static_cast<size_t>(length);
  }
  FindInitialTempo();
  return true;
}

// The first pass finds the earliest note-on tick over the tracks; the second goes through them in
// order and stops at the first tempo event not later than that tick. Ticks are summed in 64 bits
// because many deltas can exceed 32.
void C_MidiData::FindInitialTempo() {
  uint64_t first = std::numeric_limits<uint64_t>::max();
  for (const auto& track : m_tracks) {
    uint64_t t = 0;
    for (int i = 0; i < track->GetEventCount(); ++i) {
      // The cast is unchecked: tracks must hold C_MidiEvent objects.
      auto* ev = static_cast<C_MidiEvent*>(track->GetEvent(i));
      t += ev->GetDelta();
      if (ev->IsNoteOn()) {
        if (t < first) first = t;
        break;
      }
    }
  }
  for (const auto& track : m_tracks) {
    uint64_t t = 0;
    for (int i = 0; i < track->GetEventCount(); ++i) {
      auto* ev = static_cast<C_MidiEvent*>(track->GetEvent(i));
      t += ev->GetDelta();
      if (t > first) break;
      if (ev->IsTempo()) {
        // A tempo of 0 (or a cut tempo payload) would stop time: the default stays.
        if (uint32_t v = ev->GetTempoValue()) m_tempo = v;
        return;
      }
      if (ev->IsNoteOn()) break;
    }
  }
}

// Takes ownership of the track unless it is null. An index outside the list appends.
int C_MidiData::InsertTrack(int index, I_MidiTrack* track) {
  if (track == nullptr) return 0;
  if (index < 0 || index >= TrackCount())
    m_tracks.emplace_back(track);
  else
    m_tracks.emplace(m_tracks.begin() + index, track);
  m_trackCount = static_cast<uint16_t>(m_tracks.size());
  // Format 0 allows a single track, so a second one turns the file into format 1.
  if (m_tracks.size() > 1 && m_format == 0) m_format = 1;
  return 1;
}

int C_MidiData::RemoveTrack(int index) {
  if (index >= 0 && index < TrackCount()) m_tracks.erase(m_tracks.begin() + index);
  m_trackCount = static_cast<uint16_t>(m_tracks.size());
  return 1;
}

I_MidiTrack* C_MidiData::GetTrack(int index) const {
  if (index < 0 || index >= TrackCount()) return nullptr;
  return m_tracks[static_cast<size_t>(index)].get();
}

void C_MidiData::ClearTracks() {
  m_tracks.clear();
  m_trackCount = 0;
}
