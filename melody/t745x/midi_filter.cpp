// C_MidiFilter: defaults from "MidiFilter.cfg", the filtering steps of Run, clean-up and the filter mark.
#include "melody/t745x/midi_filter.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "base/file_helpers.h"
#include "platform/profile/profile.h"

namespace {

// Controller number -> controller-mask bit, -1 for controllers that are always dropped.
int ControllerBit(uint8_t c) {
  // Bit numbers are packed and soon differ from the controller numbers: controller 4 is bit 3 and
  // 64 is bit 9. Renumbering would change the meaning of every controllerMask in use. The halves
  // 98/99 and 100/101 share a bit, so the mask cannot split a pair.
  switch (c) {
    case 0: return 0;
    case 1: return 1;
    case 2: return 2;
    case 4: return 3;
    case 5: return 4;
    case 7: return 5;
    case 8: return 6;
    case 10: return 7;
    case 11: return 8;
    case 64: return 9;
    case 65: return 10;
    case 66: return 11;
    case 67: return 12;
    case 68: return 13;
    case 69: return 14;
    case 84: return 15;
    case 91: return 16;
    case 92: return 17;
    case 93: return 18;
    case 94: return 19;
    case 95: return 20;
    case 98: case 99: return 21;
    case 100: case 101: return 22;
    case 120: return 23;
    case 121: return 24;
    case 123: return 25;
    case 126: return 26;
    case 127: return 27;
    default: return -1;
  }
}

// Meta type -> meta-mask bit; -1: dropped; -2: always kept (End of Track).
int MetaBit(uint8_t type) {
  // Types 0 to 7 are their own bit numbers; later ones are packed. Bit 10 decides nothing, because
  // End of Track does not ask the mask.
  if (type <= 7) return type;
  switch (type) {
    case 0x20: return 8;
    case 0x21: return 9;
    case 0x2F: return -2;
    case 0x51: return 11;
    case 0x54: return 12;
    case 0x58: return 13;
    case 0x59: return 14;
    case 0x7F: return 15;
    default: return -1;
  }
}

// Channels count from 0 here, so this is the drum channel 10 of General MIDI.
constexpr uint8_t kDrumChannel = 9;

}  // namespace

// Ignores case, and an empty prefix matches any chip. The casts are needed because toupper is
// undefined for negative char values.
bool ChipHasPrefix(const std::string& chip, const char* prefix) {
  size_t n = std::strlen(prefix);
  if (chip.size() < n) return false;
  for (size_t i = 0; i < n; ++i)
    if (std::toupper(static_cast<unsigned char>(chip[i])) != std::toupper(static_cast<unsigned char>(prefix[i])))
      return false;
  return true;
}

std::string C_MidiFilter::s_configFolder;

// The folder is static, so setting it redirects the configuration of every filter object; while it
// is empty the module's own directory is used.
std::string C_MidiFilter::ConfigPath() {
  std::string folder = s_configFolder.empty() ? std::string(GetModuleDirectory(0).GetString()) : s_configFolder;
  return folder + "/" + kMidiFilterConfigName;
}

C_MidiFilter::C_MidiFilter(C_MelodyReporter* reporter) : m_reporter(reporter) {}

C_MidiFilter::~C_MidiFilter() = default;

bool C_MidiFilter::LoadDefaults() { return LoadDefaultsFrom(Defaults{}); }

bool C_MidiFilter::LoadDefaultsFrom(const Defaults& d) {
  // Settings that are already loaded are left untouched, and false tells the caller that nothing
  // was read.
  if (m_settings.loaded != 0) return false;
  m_settings.kindMask = d.kindMask;
  // Only bit 15 is set, which KeepSystem reaches for status 0xFF: meta events go on to the meta
  // mask, while 0xF0 to 0xFE are dropped.
  m_settings.systemMask = 0x8000;
  // Of the types MetaBit knows, this lets through bit 11 (0x51, tempo) and bit 13 (0x58, time
  // signature); End of Track stays without it.
  m_settings.metaMask = 0xFFFF2C00;
  m_settings.controllerMask = d.controllerMask;
  const std::string cfg = ConfigPath();
  const std::string chip = ChipNameOf(m_settings);
  // Reads from the section named after the chip. A missing key yields def, but a key with text
  // that is not a number yields 0 through atoi.
  auto read = [&](const char* key, const char* def) {
    char buf[256] = {0};
    GetPrivateProfileString(chip.c_str(), key, def, buf, sizeof buf, cfg.c_str());
    return std::atoi(buf);
  };
  m_settings.LowPitch = static_cast<uint16_t>(read(d.lowKey, "12"));
  m_settings.UpPitch = static_cast<uint16_t>(read(d.upKey, "108"));
  m_settings.TempoLowBound = static_cast<uint16_t>(read("TempoLowBound", "40"));
  m_settings.TempoUpBound = static_cast<uint16_t>(read("TempoUpBound", "240"));
  m_settings.TempoResolution = static_cast<uint16_t>(read("TempoResolution", "5"));
  m_settings.ChannelNo = static_cast<uint16_t>(read(d.channelKey, "16"));
  // Stored without the 16-bit cast of its neighbours, so that -1 survives; DropBeyond takes -1 as
  // no limit.
  m_settings.PolyphonyNo = read(d.polyphonyKey, d.polyphony);
  m_settings.RetainDrum = read("RetainDrum", "1") != 0;
  m_settings.MapDrumToLastChannel = read("MapDrumToLastChannel", "0") != 0;
  m_settings.CompressedFormat = read("CompressedFormat", d.compressed) != 0;
  m_settings.SystemClock = read("SystemClock", d.clock);
  m_settings.GenerateLogFile = read("GenerateLogFile", "0") != 0;
  m_settings.RemoveSilence = read("RemoveSilence", "0") != 0;
  m_settings.createOutput = 1;
  m_settings.loaded = 1;
  return true;
}

// The filter steps only mark events, so track and event indices stay valid until CleanUp deletes
// the marked ones. WriteLog therefore has to run before it, while the marks can still be seen.
// AddMarker comes last, since CleanUp may leave no track at all.
int C_MidiFilter::Run(const char* path, const tagMidiFilterSettings* record) {
  // A caller's record replaces the current settings as a whole; the defaults are read only when
  // there is no record and nothing was loaded earlier.
  if (record)
    m_settings = *record;
  else if (m_settings.loaded == 0)
    LoadDefaults();
  if (int code = NewFile(path)) return code;
  if (!m_file->LoadFile()) return kMelodyCantOpen;
  if (m_runsPairNrpn) PairNrpn();
  DropKinds();
  ClampPitchAndTempo();
  if (m_runsLimitChannels) LimitChannels();
  LimitPolyphony();
  WriteLog();
  CleanUp();
  AddMarker();
  return kMelodyOk;
}

// Null when there is no file or no such track, so callers have to test the result.
C_MidiEventEx* C_MidiFilter::EventAt(int track, int index) const {
  I_MidiTrack* t = m_file ? m_file->GetTrack(track) : nullptr;
  return t ? static_cast<C_MidiEventEx*>(t->GetEvent(index)) : nullptr;
}

// Looks for the mark anywhere in the bytes of a text event (meta type 1), not just at its start.
bool C_MidiFilter::HasFilterMark() const {
  if (!m_file) return false;
  const size_t n = std::strlen(kMidiFilterMark);
  for (int t = 0; t < m_file->TrackCount(); ++t) {
    I_MidiTrack* track = m_file->GetTrack(t);
    for (int i = 0; i < track->GetEventCount(); ++i) {
      auto* ev = static_cast<C_MidiEvent*>(track->GetEvent(i));
      if (!ev->IsMeta() || ev->GetMetaType() != 1) continue;
      const uint8_t* d = ev->GetData();
      size_t len = static_cast<size_t>(ev->GetDataLength());
      // Written as k + n <= len because len - n would wrap around for an event shorter than the
      // mark.
      for (size_t k = 0; k + n <= len; ++k)
        if (std::memcmp(d + k, kMidiFilterMark, n) == 0) return true;
    }
  }
  return false;
}

// Pulls the second half of each NRPN pair to the time of the event before it by giving it a delta
// of 0. The event behind it takes over the delta, so everything later keeps its time: deltas 5 and
// 10 become 0 and 15.
void C_MidiFilter::PairNrpn() {
  for (int t = 0; t < m_file->TrackCount(); ++t) {
    I_MidiTrack* track = m_file->GetTrack(t);
    int count = track->GetEventCount();
    for (int i = 0; i < count; ++i) {
      auto* ev = static_cast<C_MidiEventEx*>(track->GetEvent(i));
      if (!ev->IsNrpnMsb() && !ev->IsNrpnLsb()) continue;
      bool wantLsb = ev->IsNrpnMsb();
      int found = -1;
      for (int j = i + 1; j < count; ++j) {
        auto* other = static_cast<C_MidiEventEx*>(track->GetEvent(j));
        if (wantLsb ? other->IsNrpnLsb() : other->IsNrpnMsb()) {
          found = j;
          break;
        }
      }
      if (found < 0) break;  // the rest of the track stays as it is
      I_MidiEvent* half = track->GetEvent(found);
      if (half->GetDelta() != 0) {
        // The delta must be handed on before it is cleared below. When the half is the last event
        // there is nobody to take it.
        if (I_MidiEvent* after = track->GetEvent(found + 1)) after->SetDelta(after->GetDelta() + half->GetDelta());
        half->SetDelta(0);
      }
      // Goes on behind the second half, so that it is not taken as the start of another pair.
      i = found;
    }
  }
}

bool C_MidiFilter::KeepController(uint8_t controller) const {
  int bit = ControllerBit(controller);
  // The sign is tested first because shifting by -1 is undefined.
  return bit >= 0 && (m_settings.controllerMask >> bit) & 1u;
}

// This test can change the settings: for the chips listed it clears the tempo bit after a tempo
// event has passed. Asking twice about the same event can therefore give true and then false, so
// ask once per event and in track order.
bool C_MidiFilter::KeepMeta(const C_MidiEventEx& event) {
  int bit = MetaBit(event.GetMetaType());
  if (bit == -2) return true;
  if (bit < 0 || ((m_settings.metaMask >> bit) & 1u) == 0) return false;
  if (event.IsTempo() && m_settings.CompressedFormat == 0) {
    const std::string chip = ChipNameOf(m_settings);
    if (ChipHasPrefix(chip, "K722") || ChipHasPrefix(chip, "K728C") || ChipHasPrefix(chip, "Q722H") ||
        ChipHasPrefix(chip, "Q722J") || ChipHasPrefix(chip, "Q789"))
      m_settings.metaMask &= ~(1u << 11);  // only the first tempo event met is kept
  }
  return true;
}

bool C_MidiFilter::KeepSystem(const C_MidiEventEx& event) {
  uint8_t status = event.GetStatus();
  // Status 0xF0 to 0xFF becomes bit 0 to 15. KeepEvent calls this only from 0xF0 upward; a lower
  // status would give a negative shift.
  int bit = status - 0xF0;
  if (((m_settings.systemMask >> bit) & 1u) == 0) return false;
  if (status == 0xFF) return KeepMeta(event);
  return true;
}

bool C_MidiFilter::KeepEvent(const C_MidiEventEx& event) {
  uint8_t status = event.GetStatus();
  if (status >= 0xF0) return ((m_settings.kindMask >> 7) & 1u) && KeepSystem(event);
  uint8_t kind = event.GetKind();
  // Kinds 0x80 to 0xE0 become bits 0 to 6, so a note-on, 0x90, is bit 1; bit 7 stands for all
  // system events above. A kind below 0x80 gives a negative bit and is dropped.
  int bit = (kind >> 4) - 8;
  if (bit < 0) return false;
  if (((m_settings.kindMask >> bit) & 1u) == 0) return false;
  if (kind == 0xB0) return KeepController(event.At(1));
  return true;
}

void C_MidiFilter::DropKinds() {
  for (int t = 0; t < m_file->TrackCount(); ++t) {
    I_MidiTrack* track = m_file->GetTrack(t);
    for (int i = 0; i < track->GetEventCount(); ++i) {
      auto* ev = static_cast<C_MidiEventEx*>(track->GetEvent(i));
      if (!KeepEvent(*ev)) ev->m_state = C_MidiEventEx::kRemoved;
    }
  }
}

void C_MidiFilter::ClampPitchAndTempo() {
  for (int t = 0; t < m_file->TrackCount(); ++t) {
    I_MidiTrack* track = m_file->GetTrack(t);
    for (int i = 0; i < track->GetEventCount(); ++i) {
      auto* ev = static_cast<C_MidiEventEx*>(track->GetEvent(i));
      // Note-on and note-off are clamped alike, so they still match by pitch: with an upper bound
      // of 108, note 110 becomes 108 in both. Drum notes are left alone because their pitch
      // selects the instrument.
      if ((ev->IsNoteOn() || ev->IsNoteOff()) && ev->GetChannel() != kDrumChannel) {
        uint8_t pitch = ev->At(1);
        if (pitch > m_settings.UpPitch) {
          ev->MutableData()[1] = static_cast<uint8_t>(m_settings.UpPitch);
          ev->m_state = C_MidiEventEx::kChanged;
        } else if (pitch < m_settings.LowPitch) {
          ev->MutableData()[1] = static_cast<uint8_t>(m_settings.LowPitch);
          ev->m_state = C_MidiEventEx::kChanged;
        }
        continue;
      }
      if (!ev->IsTempo()) continue;
      const uint8_t* payload = nullptr;
      uint32_t len = 0;
      if (!ev->GetMetaPayload(&payload, &len)) continue;
      // At most four payload bytes make the value: longer payloads cannot be a tempo.
      uint32_t n = len < 4 ? len : 4;
      uint32_t v = 0;
      // The payload is microseconds per quarter note, highest byte first: 07 A1 20 is 500000,
      // which gives 120 beats per minute.
      for (uint32_t k = 0; k < n; ++k) v = (v << 8) | payload[k];
      // A tempo of 0 is infinitely fast: it takes the upper bound.
      long bpm = v == 0 ? std::numeric_limits<long>::max() : static_cast<long>(60.0 / (v / 1000000.0));
      if (bpm > m_settings.TempoUpBound) {
        bpm = m_settings.TempoUpBound;
        ev->m_state = C_MidiEventEx::kChanged;
      } else if (bpm < m_settings.TempoLowBound) {
        bpm = m_settings.TempoLowBound;
        ev->m_state = C_MidiEventEx::kChanged;
      }
      long r = m_settings.TempoResolution;
      if (r != 0 && bpm % r != 0) {
        // Rounds to the nearest multiple, with halves going up. At a resolution of 5, 122 leaves 2
        // and becomes 120, while 123 leaves 3 and becomes 125.
        long rem = bpm % r;
        bpm = r * (bpm / r) + (rem >= r * 0.5 ? r : 0);
      }
      if (bpm <= 0) bpm = 1;  // bounds of 0 must not make the rewrite divide by zero
      uint32_t value = static_cast<uint32_t>(std::floor(60.0 / bpm * 1000000.0));
      // The payload pointer is read-only, so its offset within the event is applied to the
      // writable bytes.
      uint8_t* out = ev->MutableData() + (payload - ev->GetData());
      // Fills from the last byte backwards and uses the n bytes that were read, so the event keeps
      // its length: 500000 puts 20 last, then A1, then 07.
      for (uint32_t k = 0; k < n; ++k) out[n - 1 - k] = static_cast<uint8_t>(value >> (8 * k));
    }
  }
}

// For a note-on this also marks the first matching note-off behind it that is still alive.
// Skipping those already marked lets two notes of the same pitch each take their own note-off. Any
// other event is marked alone.
void C_MidiFilter::RemoveNote(int track, int index) {
  C_MidiEventEx* ev = EventAt(track, index);
  if (ev == nullptr) return;
  ev->m_state = C_MidiEventEx::kRemoved;
  if (!ev->IsNoteOn()) return;
  I_MidiTrack* t = m_file->GetTrack(track);
  for (int j = index + 1; j < t->GetEventCount(); ++j) {
    auto* off = static_cast<C_MidiEventEx*>(t->GetEvent(j));
    if (off->m_state != C_MidiEventEx::kRemoved && off->IsNoteOff() && off->GetChannel() == ev->GetChannel() &&
        off->At(1) == ev->At(1)) {
      off->m_state = C_MidiEventEx::kRemoved;
      return;
    }
  }
}

void C_MidiFilter::LimitChannels() {
  const int channels = m_settings.ChannelNo;
  const bool map = m_settings.MapDrumToLastChannel != 0;
  for (int t = 0; t < m_file->TrackCount(); ++t) {
    I_MidiTrack* track = m_file->GetTrack(t);
    for (int i = 0; i < track->GetEventCount(); ++i) {
      auto* ev = static_cast<C_MidiEventEx*>(track->GetEvent(i));
      // Without this test a removed drum event would be marked kChanged below and come back.
      if (ev->m_state == C_MidiEventEx::kRemoved) continue;
      // An event without a channel counts as channel 0, so tempo and End of Track stay as long as
      // channel 0 is allowed.
      int c = ev->GetChannel() == 0xFF ? 0 : ev->GetChannel();
      if (c == kDrumChannel) {
        if (!m_settings.RetainDrum) {
          RemoveNote(t, i);
        } else if (map) {
          ev->SetChannel(static_cast<uint8_t>(channels > 0 ? channels - 1 : 0));
          ev->m_state = C_MidiEventEx::kChanged;
        }
        continue;
      }
      // With mapping on, the last channel is reserved for the drums: for ChannelNo 16 they move to
      // 15 and the others must lie below 15. A moved event is not tested again, since the loop has
      // gone past it.
      bool keep = map ? c < channels - 1 : c < channels;
      if (!keep) RemoveNote(t, i);
    }
  }
}

// Sets one cursor on the first event of each track that has events, with its delta as absolute
// time. Each cursor carries its track number, because skipped tracks make its position in the list
// differ from it. An index of -1 marks a finished track.
void C_MidiFilter::StartCursors() {
  m_cursors.clear();
  m_collected.clear();
  for (int t = 0; t < m_file->TrackCount(); ++t) {
    I_MidiTrack* track = m_file->GetTrack(t);
    if (track->GetEventCount() == 0) continue;  // takes no part
    m_cursors.push_back(Cursor{t, 0, track->GetEvent(0)->GetDelta()});
  }
}

bool C_MidiFilter::AnyCursorLive() const {
  for (const Cursor& c : m_cursors)
    if (c.index >= 0) return true;
  return false;
}

// Returns the largest uint64_t when no cursor is live, so AnyCursorLive should be asked first.
uint64_t C_MidiFilter::MinCursorTime() const {
  uint64_t m = std::numeric_limits<uint64_t>::max();
  for (const Cursor& c : m_cursors)
    if (c.index >= 0 && c.time < m) m = c.time;
  return m;
}

// Takes every event at exactly this instant, including runs with delta 0: deltas 0, 0 and 96 yield
// two events at time 0 and leave the cursor waiting at 96. The time must be the minimum over the
// cursors, as one that lies earlier would never match again.
void C_MidiFilter::CollectAt(uint64_t time) {
  for (Cursor& c : m_cursors) {
    if (c.index < 0) continue;
    I_MidiTrack* track = m_file->GetTrack(c.track);
    while (c.index >= 0 && c.time == time) {
      m_collected.push_back(Entry{c.track, c.index});
      ++c.index;
      // Relies on GetEvent returning null behind the last event to end the track.
      if (I_MidiEvent* next = track->GetEvent(c.index))
        c.time += next->GetDelta();
      else
        c.index = -1;
    }
  }
}

void C_MidiFilter::DropBeyond() {
  if (m_settings.PolyphonyNo != -1) {
    // Entries are in track order, so lower tracks are served first: with a limit of 2, positions 0
    // and 1 are kept and the check starts at 2. Negative values other than -1 act as 0.
    for (size_t k = static_cast<size_t>(m_settings.PolyphonyNo < 0 ? 0 : m_settings.PolyphonyNo);
         k < m_collected.size(); ++k) {
      // Everything at the instant counts, but a note-off goes only with its note-on (RemoveNote takes
      // it along), never alone, and an End of Track stays: a kept note must end, a track keeps its end.
      I_MidiTrack* track = m_file->GetTrack(m_collected[k].track);
      auto* ev = track ? static_cast<C_MidiEventEx*>(track->GetEvent(m_collected[k].index)) : nullptr;
      if (ev == nullptr || ev->IsNoteOff() || ev->IsEndOfTrack()) continue;
      RemoveNote(m_collected[k].track, m_collected[k].index);
    }
  }
  // Emptied even when there is no limit, so that the next instant starts from nothing.
  m_collected.clear();
}

// Deletes what the earlier steps marked, so indices stored before this call, such as those in the
// cursors, no longer fit.
void C_MidiFilter::CleanUp() {
  for (int t = 0; t < m_file->TrackCount(); ++t) {
    auto* track = static_cast<C_MidiTrack*>(m_file->GetTrack(t));
    track->RemoveEventsWhere([](const I_MidiEvent& e) {
      return static_cast<const C_MidiEventEx&>(e).m_state == C_MidiEventEx::kRemoved;
    });
  }
  // The index advances only when a track stays, because after a removal the next track has moved
  // into the same place.
  for (int t = 0; t < m_file->TrackCount();) {
    if (m_file->GetTrack(t)->IsEmpty())
      m_file->RemoveTrack(t);
    else
      ++t;
  }
  m_file->Normalize();
}

void C_MidiFilter::AddMarker() {
  // A text meta event with length 0x13, or 19, the size of the mark. A mark of another length
  // needs this byte, the copy size and the 22-byte total changed together.
  static const uint8_t kPrefix[3] = {0xFF, 0x01, 0x13};
  uint8_t bytes[22];
  std::memcpy(bytes, kPrefix, 3);
  std::memcpy(bytes + 3, kMidiFilterMark, 19);
  if (m_file->TrackCount() == 0) {
    // Everything was filtered away: the mark goes into a track of its own.
    I_MidiTrack* track = m_file->NewTrack();
    m_file->InsertTrack(0, track);
    // End of Track, which a MIDI track has to finish with.
    static const uint8_t kEot[3] = {0xFF, 0x2F, 0x00};
    I_MidiEvent* eot = track->NewEvent();
    eot->SetData(kEot, 3);
    track->InsertEvent(0, eot, true);
  }
  I_MidiTrack* track = m_file->GetTrack(0);
  I_MidiEvent* mark = track->NewEvent();
  mark->SetDelta(0);
  mark->SetData(bytes, 22);
  // Inserting at the front with delta 0 shifts no other event in time and leaves End of Track
  // last.
  track->InsertEvent(0, mark, true);
}

bool C_MidiFilter::ConvertFile(int format) { return m_file && m_file->ConvertFormat(format); }

// The previous file is already gone when loading fails, so a failed call does not leave the old
// one in place.
bool C_MidiFilter::LoadMidi(const char* path) { return NewFile(path) == 0 && m_file->LoadFile(); }

bool C_MidiFilter::SaveMidi(const char* path) { return m_file && m_file->SaveFile(path); }

// A null path and one that is too long both end as an empty string.
void C_MidiFilter::SetLogPath(const char* path) {
  m_logPath = path ? path : "";
  // A path that does not fit is refused (no log) rather than cut, which named some other file.
  if (m_logPath.size() > 259) m_logPath.clear();
}

// Replacing the file destroys the old one, and event pointers taken from it become invalid. With
// nothrow, a failed allocation of the object arrives as null and turns into an error code.
int C_MidiFilter::NewFile(const char* path) {
  m_file.reset(new (std::nothrow) C_MidiFileEx(path));
  return m_file ? kMelodyOk : kMelodyInternalError;
}

// Afterwards EventAt, HasFilterMark, ConvertFile and SaveMidi report null or false, but the filter
// steps use the file unchecked and need a new one first.
void C_MidiFilter::DeleteFile() { m_file.reset(); }
