// Note, controller, program and key-signature names used by the filter log.
#pragma once

#include <string>

const char* MidiToneName(int tone);
// "C4" for pitch 60: tone name and octave number (pitch div 12 - 1).
std::string MidiNoteName(int pitch);
const char* MidiControllerName(int controller);
const char* MidiProgramName(int program);
// Key name of a key signature's sharps (positive) or flats (negative) count; "" outside -7 to 7.
const char* MidiKeyName(int sf);
