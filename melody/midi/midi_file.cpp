// C_MidiFile: load and save through the file layer, merge to format 0, normalise, leading silence.
#include "melody/midi/midi_file.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "platform/fs/fs.h"

namespace {

// Reads a MIDI file into tracks, cleans them up, folds them into one and turns them back into
// bytes. Saving goes through ToBytes, which runs Normalize first because WriteHeader relies on the
// track count and format that Normalize sets. The merge moves the event objects themselves into a
// new track, so the old tracks hold empty places until ClearTracks drops them. Leading silence is
// removed from track 0, after a merge if the format is not 0.
const uint8_t kEndOfTrack[3] = {0xFF, 0x2F, 0x00};

void PutBe16(std::string& out, uint16_t v) {
  out.push_back(static_cast<char>(v >> 8));
  out.push_back(static_cast<char>(v & 0xFF));
}

void PutBe32(std::string& out, uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<char>((v >> s) & 0xFF));
}

}  // namespace

bool C_MidiFile::LoadFile() {
  if (!m_hasPath || m_path.empty()) return false;
  std::string bytes;
  if (!pfs::ReadFileBytes(m_path, bytes) || bytes.empty()) return false;
  return LoadFromBuffer(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

bool C_MidiFile::Normalize() {
  // The index moves on only past a kept track, since after a removal the next track sits at the
  // same index.
  for (int i = 0; i < TrackCount();) {
    I_MidiTrack* track = GetTrack(i);
    if (track->IsEmpty()) {
      RemoveTrack(i);
      continue;
    }
    if (!track->EndsWithEndOfTrack()) {
      I_MidiEvent* eot = track->NewEvent();
      // Delta 0 ends the track at its last event, so its length does not change.
      eot->SetDelta(0);
      eot->SetData(kEndOfTrack, 3);
      track->InsertEvent(track->GetEventCount(), eot, true);
    }
    ++i;
  }
  // WriteHeader writes this stored count, so it must follow the removals above.
  SetTrackCount(static_cast<uint16_t>(TrackCount()));
  if (TrackCount() == 0) return false;
  // A single track is format 0; several tracks cannot be, so 0 and values above 2 become 1, while
  // 1 and 2 stay.
  if (TrackCount() == 1)
    SetFormat(0);
  else if (GetFormat() == 0 || GetFormat() > 2)
    SetFormat(1);
  return true;
}

// Walks the tracks by absolute time and rewrites the deltas. Events at 0 and 96 in one track and
// at 48 in another come out with deltas 0, 48, 48.
bool C_MidiFile::MergeToFormat0() {
  if (GetFormat() == 0) return true;
  if (TrackCount() == 0) return false;
  struct Cursor {
    int index = 0;
    uint64_t time = 0;
    bool live = false;
  };
  const uint64_t kNone = std::numeric_limits<uint64_t>::max();
  std::vector<Cursor> cursors(static_cast<size_t>(TrackCount()));
  for (int t = 0; t < TrackCount(); ++t) {
    I_MidiTrack* track = GetTrack(t);
    Cursor& c = cursors[static_cast<size_t>(t)];
    c.live = track->GetEventCount() > 0;  // a track without events takes no part
    if (c.live) c.time = track->GetEvent(0)->GetDelta();
  }
  auto minTime = [&]() {
    uint64_t m = kNone;
    for (const Cursor& c : cursors)
      if (c.live && c.time < m) m = c.time;
    return m;
  };
  auto* merged = static_cast<C_MidiTrack*>(NewTrack());
  uint64_t last = 0;
  uint64_t end = 0;  // the latest End of Track of the old tracks: their trailing silence stays
  for (uint64_t now = minTime(); now != kNone; now = minTime()) {
    // At equal times the lower track goes first, with its whole run of zero-delta events.
    for (int t = 0; t < TrackCount(); ++t) {
      I_MidiTrack* track = GetTrack(t);
      Cursor& c = cursors[static_cast<size_t>(t)];
      while (c.live && c.time == now) {
        I_MidiEvent* ev = track->GetEvent(c.index);
        if (ev == nullptr || ev->IsEndOfTrack()) {
          if (ev) end = std::max(end, now);
          c.live = false;
          break;
        }
        I_MidiEvent* next = track->GetEvent(c.index + 1);
        // The event itself moves into the merged track (the old tracks are deleted below):
        // no copy of every event of the file.
        static_cast<C_MidiTrack*>(track)->TakeEvent(c.index);
        ev->SetDelta(static_cast<uint32_t>(now - last));
        merged->Append(ev);
        last = now;
        ++c.index;
        // After the last event the time stays, so the inner loop runs once more, gets null and
        // retires the cursor.
        if (next) c.time += next->GetDelta();
      }
    }
  }
  I_MidiEvent* eot = merged->NewEvent();
  eot->SetData(kEndOfTrack, 3);
  // Old end 960 after a last event at 900 gives 60; an end before the last event gives 0.
  eot->SetDelta(static_cast<uint32_t>(end > last ? end - last : 0));
  merged->Append(eot);
  ClearTracks();
  InsertTrack(0, merged);
  SetFormat(0);
  return true;
}

bool C_MidiFile::ConvertFormat(int target) {
  // Format 2 holds independent sequences, which cannot share one time line.
  if (target != 0 || GetFormat() == 2) return false;
  return MergeToFormat0();
}

void C_MidiFile::RemoveLeadingSilence() {
  if (GetFormat() != 0) MergeToFormat0();
  I_MidiTrack* track = GetTrack(0);
  if (track == nullptr) return;
  // Without a note-on every delta in the track becomes 0.
  for (int i = 0; i < track->GetEventCount(); ++i) {
    auto* ev = static_cast<C_MidiEvent*>(track->GetEvent(i));
    ev->SetDelta(0);
    if (ev->IsNoteOn()) break;
  }
}

void C_MidiFile::WriteHeader(std::string& out) const {
  out.append("MThd", 4);
  PutBe32(out, 6);
  PutBe16(out, GetFormat());
  PutBe16(out, GetTrackCount());
  PutBe16(out, GetDivision());
}

bool C_MidiFile::WriteTracks(std::string& out) const {
  for (int t = 0; t < TrackCount(); ++t) {
    I_MidiTrack* track = GetTrack(t);
    size_t n = track->GetByteSize();
    if (n > 0xFFFFFFFFu) return false;
    out.append("MTrk", 4);
    PutBe32(out, static_cast<uint32_t>(n));
    // An offset, not a pointer, because resize may move the buffer.
    size_t at = out.size();
    out.resize(at + n);
    if (n > 0 && !track->Write(reinterpret_cast<uint8_t*>(&out[at]))) return false;
  }
  return true;
}

bool C_MidiFile::ToBytes(std::string& out) {
  out.clear();
  if (!Normalize()) return false;
  WriteHeader(out);
  return WriteTracks(out);
}

bool C_MidiFile::SaveFile(const char* path) {
  std::string bytes;
  if (path == nullptr || !ToBytes(bytes)) return false;
  return pfs::WriteFileAtomic(path, bytes);
}
