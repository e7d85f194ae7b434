// Chip-family filters and the filter dispatch by chip-name prefix.
#include "melody/t745x/midi_filter_variants.h"

#include <new>
#include <string>

// Gives chip families their own defaults, kept events and note limits, and picks the filter class
// for a chip name. Most of the work stays in C_MidiFilter: the variants fill in a Defaults or
// widen a mask, and otherwise override single steps. The two LimitPolyphony versions walk the
// shared cursors from one event time to the next and thin out the notes found there.
bool C_MidiFilter746::LoadDefaults() {
  if (!C_MidiFilter::LoadDefaults()) return false;
  // The bits are added to what the base loaded: 0x00200220 with 0x03A002A2 gives 0x03A002A2.
  m_settings.controllerMask |= ExtraControllers();
  return true;
}

bool C_MidiFilter746::KeepSystem(const C_MidiEventEx& event) {
  // Master volume is let through before the base can judge it by its own rules.
  if (event.IsMasterVolume()) return true;
  return C_MidiFilter::KeepSystem(event);
}

bool C_MidiFilter722::LoadDefaults() {
  Defaults d;
  d.compressed = "1";
  d.clock = "8000000";
  d.kindMask = 0x9B;
  d.controllerMask = 0x00200020;
  return LoadDefaultsFrom(d);
}

void C_MidiFilter722::LimitPolyphony() {
  StartCursors();
  while (AnyCursorLive()) {
    CollectAt(MinCursorTime());
    DropBeyond();
  }
}

C_MidiFilter744::C_MidiFilter744(C_MelodyReporter* reporter) : C_MidiFilter(reporter) {
  // Both flags are base members, so they can be set only in the body, after the base constructor
  // has run.
  m_runsPairNrpn = false;
  m_runsLimitChannels = false;
}

bool C_MidiFilter744::LoadDefaults() {
  Defaults d;
  d.lowKey = "LowBound";
  d.upKey = "UpBound";
  d.channelKey = "Channel";
  d.polyphonyKey = "ToneNum";
  d.polyphony = "128";
  d.clock = "8000000";
  d.kindMask = 0x9B;
  d.controllerMask = 0x00200000;
  return LoadDefaultsFrom(d);
}

void C_MidiFilter744::LimitPolyphony() {
  // -1 means no limit. Any other negative number is treated as 0 voices below, which removes every
  // note-on still present.
  if (m_settings.PolyphonyNo == -1) return;
  struct Voice {
    uint8_t pitch = 0;
    uint8_t channel = 0;
    bool busy = false;
  };
  std::vector<Voice> voices(static_cast<size_t>(m_settings.PolyphonyNo < 0 ? 0 : m_settings.PolyphonyNo));
  StartCursors();
  while (AnyCursorLive()) {
    CollectAt(MinCursorTime());
    // Note-offs go first, so a voice freed at this time can be taken by a note starting at the
    // same time. With one voice, a note ending at 480 and another starting at 480 are both kept.
    for (const Entry& e : m_collected) {
      C_MidiEventEx* ev = EventAt(e.track, e.index);
      if (ev->m_state == C_MidiEventEx::kRemoved || !ev->IsNoteOff()) continue;
      for (Voice& v : voices)
        if (v.busy && v.pitch == ev->At(1) && v.channel == ev->GetChannel()) {
          // Frees one voice per note-off, as the same pitch may sound twice on a channel and then
          // needs two.
          v.busy = false;
          break;
        }
    }
    for (const Entry& e : m_collected) {
      C_MidiEventEx* ev = EventAt(e.track, e.index);
      if (ev->m_state == C_MidiEventEx::kRemoved || !ev->IsNoteOn()) continue;
      bool placed = false;
      for (Voice& v : voices)
        if (!v.busy) {
          v = Voice{ev->At(1), ev->GetChannel(), true};
          placed = true;
          break;
        }
      if (!placed) RemoveNote(e.track, e.index);
    }
    m_collected.clear();
  }
}

// The caller owns the filter. Null means an unknown chip or a failed allocation.
C_MidiFilter* CreateMidiFilterFor(const char* chipName, C_MelodyReporter* reporter) {
  const std::string chip = chipName ? chipName : "";
  auto any = [&](std::initializer_list<const char*> prefixes) {
    for (const char* p : prefixes)
      if (ChipHasPrefix(chip, p)) return true;
    return false;
  };
  if (any({"K746"})) return new (std::nothrow) C_MidiFilter746(reporter);
  // Longer prefixes must be tested before the shorter ones they begin with: K745D before K745, and
  // Q722L before Q722, or they would get the wrong class.
  if (any({"K745D", "K745C", "K745J"})) return new (std::nothrow) C_MidiFilter745D(reporter);
  if (any({"K745"})) return new (std::nothrow) C_MidiFilter(reporter);
  if (any({"Q745", "Q786", "Q722L"})) return new (std::nothrow) C_MidiFilter745D(reporter);
  if (any({"K782", "K785", "K742"})) return new (std::nothrow) C_MidiFilter(reporter);
  if (any({"K722", "K728C", "Q722", "Q785", "Q789"})) return new (std::nothrow) C_MidiFilter722(reporter);
  if (any({"K744"})) return new (std::nothrow) C_MidiFilter744(reporter);
  if (any({"K77V"})) return new (std::nothrow) C_MidiFilter(reporter);
  if (any({"K786"})) return new (std::nothrow) C_MidiFilter786(reporter);
  return nullptr;
}
