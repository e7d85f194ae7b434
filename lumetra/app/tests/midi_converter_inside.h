// What a MIDI converter holds after an operation: the channel it shows and the events it read.
#pragma once

#include <map>
#include <vector>

#include "lumetra/app/lmt_midi_converter.h"

struct MidiConverterInside {
  explicit MidiConverterInside(const C_LMTMidiConverter& c) : converter(c) {}
  int Channel() const { return converter.m_nChannel; }
  const std::map<int, std::vector<S_LMTMidiEvent>>& Events() const { return converter.m_events; }
  const C_LMTMidiConverter& converter;
};
