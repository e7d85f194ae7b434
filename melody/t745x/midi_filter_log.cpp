// C_MidiFilter::WriteLog: every event of the filtered file with its bar position, mark and description.
#include <cstdarg>
#include <cstdio>
#include <string>

#include "melody/t745x/midi_filter.h"
#include "melody/t745x/midi_names.h"
#include "platform/fs/fs.h"

namespace {

// Builds a text listing of the filtered file in memory and writes it in one step. WriteLog goes
// through the tracks and events in order, summing the deltas into a time that it prints as bar,
// beat and tick. Describe puts each event into words and passes meta events on to DescribeMeta.
// Events marked as removed are listed too, so the log shows what was taken out beside what was
// left.
std::string Format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// The attribute that checks arguments against the format stands on a separate declaration, because
// GCC does not accept it after the parameter list of a definition.
std::string Format(const char* fmt, ...) {
  // A result is cut at 2047 characters, as vsnprintf counts the terminator into the buffer size.
  // Meta texts and system-exclusive dumps are therefore built by joining strings.
  char buf[2048];
  va_list args;
  va_start(args, fmt);
  std::vsnprintf(buf, sizeof buf, fmt, args);
  va_end(args);
  return buf;
}

std::string MetaText(const C_MidiEvent& ev, const char* prefix) {
  const uint8_t* payload = nullptr;
  uint32_t len = 0;
  std::string text;
  if (ev.GetMetaPayload(&payload, &len)) {
    // Stops at the first zero byte or after 1023 bytes; an event without payload gives the prefix
    // with empty quotes.
    for (uint32_t i = 0; i < len && i < 1023 && payload[i] != 0; ++i) text.push_back(static_cast<char>(payload[i]));
  }
  return std::string(prefix) + "\"" + text + "\"";
}

std::string DescribeMeta(const C_MidiEvent& ev) {
  switch (ev.GetMetaType()) {
    case 0x00: return MetaText(ev, "Seq/Track Name=");
    case 0x01: return MetaText(ev, "Text=");
    case 0x02: return MetaText(ev, "Copyright=");
    case 0x03: return MetaText(ev, "Track Name=");
    case 0x04: return MetaText(ev, "Instrument Name=");
    case 0x05: return MetaText(ev, "Lyric=");
    case 0x06: return MetaText(ev, "Marker=");
    case 0x07: return MetaText(ev, "Cue Point=");
    case 0x7F: return MetaText(ev, "Sequencer Meta Event=");
    // Index 0 is the status byte, 1 the meta type and 2 the one-byte length, so the payload starts
    // at index 3 here and in the cases below.
    case 0x20: return Format("Channel Prefix, chan=%d", ev.At(3));
    case 0x21: return "Port No";
    case 0x2F: return "End Of Track";
    case 0x51: {
      uint32_t tempo = ev.GetTempoValue();
      // The tempo is in microseconds per quarter note: 500000 gives 60 / 0.5 = 120, and 700000
      // gives 85.7, cut to 85. Zero is caught first because it would divide by zero.
      int bpm = tempo == 0 ? 0 : static_cast<int>(60.0 / (tempo / 1000000.0));
      return Format("Tempo=%u (BPM=%d)", tempo, bpm);
    }
    case 0x54:
      return Format("SMPTE Offset=0x%02X 0x%02X 0x%02X 0x%02X 0x%02X", ev.At(3), ev.At(4), ev.At(5), ev.At(6),
                    ev.At(7));
    case 0x58: {
      // The denominator is stored as a power of two, so 3 means 8, as in 6/8. A power of 31 or
      // more would overflow the int and is shown as 0.
      int power = ev.At(4) < 31 ? (1 << ev.At(4)) : 0;
      return Format("Time Signature=%d/%d, MIDI clocks/click=%d, 32nds/quarter=%d", ev.At(3), power, ev.At(5),
                    ev.At(6));
    }
    case 0x59:
      // The count is a signed byte: 0xFD becomes -3, three flats. Without the cast it would be
      // read as 253.
      return Format("Key Signature=%s %s", MidiKeyName(static_cast<int8_t>(ev.At(3))), ev.At(4) ? "Minor" : "Major");
    default:
      return std::string();
  }
}

std::string Describe(const C_MidiEvent& ev) {
  uint8_t status = ev.GetStatus();
  // Channels are stored from 0 but shown from 1, so status 0x93 is channel 4.
  int chan = (status & 0x0F) + 1;
  // Channel messages return from this switch; system messages fall out of it and are told apart by
  // their full status byte below.
  switch (ev.GetKind()) {
    case 0x80: return Format("Note Off, chan=%d, pitch=%d(%s)", chan, ev.At(1), MidiNoteName(ev.At(1)).c_str());
    case 0x90:
      return Format("Note On, chan=%d, pitch=%d(%s), vol=%d", chan, ev.At(1), MidiNoteName(ev.At(1)).c_str(), ev.At(2));
    case 0xA0: return "Key Pressure";
    case 0xB0:
      return Format("Control Change, chan=%d, ctrl#=%s, value=%d", chan, MidiControllerName(ev.At(1)), ev.At(2));
    case 0xC0: return Format("Program Change, chan=%d, prg#=%d (%s)", chan, ev.At(1), MidiProgramName(ev.At(1)));
    case 0xD0: return "Channel Pressure";
    case 0xE0: return "Pitch Bend";
    default: break;
  }
  switch (status) {
    case 0xF0: {
      std::string s = "System Exclusive= ";
      // Starts after the status byte and ends with the first 0xF7, which is still printed, or with
      // the data if there is none.
      for (int i = 1; i < ev.GetDataLength(); ++i) {
        s += Format("0x%02X ", ev.At(static_cast<size_t>(i)));
        if (ev.At(static_cast<size_t>(i)) == 0xF7) break;
      }
      return s;
    }
    // The one data byte holds both parts: 0x35 is message type 3 with value 5.
    case 0xF1: return Format("MIDI Time Code Quarter Frame, Message Type=%d, Value=%d", ev.At(1) >> 4, ev.At(1) & 0x0F);
    case 0xF2: return Format("Song Position Pointer= 0x%02X 0x%02X", ev.At(1), ev.At(2));
    case 0xF3: return Format("Song Select %d", ev.At(1));
    case 0xF4:
    case 0xF5: return "System Common";
    case 0xF6: return "Tune Request";
    case 0xF7: return "EOX";
    case 0xF8: return "Timing Clock";
    case 0xF9: return "Undefined";
    case 0xFA: return "Start";
    case 0xFB: return "Continue";
    case 0xFC: return "Stop";
    case 0xFD: return "System Real Time";
    case 0xFE: return "Active Sensing";
    case 0xFF: return DescribeMeta(ev);
    default: return std::string();
  }
}

}  // namespace

bool C_MidiFilter::WriteLog() const {
  // False stands for a log that is not wanted, a missing file or a missing path, as well as for a
  // failed write at the end.
  if (!m_settings.GenerateLogFile || !m_file || m_logPath.empty()) return false;
  const tagMidiFilterSettings& s = m_settings;
  std::string out;
  out += "Oltrane Midi Filter\n";
  out += Format("Source File: %s\n", m_file->GetPath().c_str());
  out += "\n";
  out += "Filter Information:\n";
  out += Format("  Pitch Range = %d ~ %d\n", s.LowPitch, s.UpPitch);
  out += Format("  Tempo Range = %d ~ %d, Resolution = %d\n", s.TempoLowBound, s.TempoUpBound, s.TempoResolution);
  out += Format("  Max Channel No = %d, Max Polyphony No = %d\n\n", s.ChannelNo, s.PolyphonyNo);
  out += std::string(77, '-') + "\n";
  out += Format("Format = %d, Number of Track = %d, Division = %d\n\n", m_file->GetFormat(), m_file->GetTrackCount(),
                m_file->GetDivision());
  // A division of 0 would divide by zero in the position sums, so 1 is used there; the header
  // above still shows the stored value.
  const uint64_t division = m_file->GetDivision() ? m_file->GetDivision() : 1;
  for (int n = 0; n < m_file->TrackCount(); ++n) {
    out += Format("*****Track #%d*****\n", n);
    I_MidiTrack* track = m_file->GetTrack(n);
    // Deltas count from the start of their own track, so the time starts again at 0 for each.
    uint64_t t = 0;
    for (int i = 0; i < track->GetEventCount(); ++i) {
      auto* ev = static_cast<const C_MidiEventEx*>(track->GetEvent(i));
      // Removed events add their delta too, since they are still in the track and later events are
      // timed from them. With division 480, time 2500 prints as 02:02:100: one full bar of 1920,
      // one full beat of the remaining 580, and 100 ticks. A bar counts as four quarter notes.
      t += ev->GetDelta();
      const char* mark = ev->m_state == C_MidiEventEx::kRemoved   ? "[D]"
                         : ev->m_state == C_MidiEventEx::kChanged ? "[C]"
                                                                  : "   ";
      // Joined, not formatted: a long system-exclusive text must not be cut.
      out += Format("%s %02d:%02d:%03d  ", mark, static_cast<int>(t / (4 * division) + 1),
                    static_cast<int>((t % (4 * division)) / division + 1), static_cast<int>(t % division));
      out += Describe(*ev) + "\n";
    }
  }
  return pfs::WriteTextFileAtomic(m_logPath, out);
}
