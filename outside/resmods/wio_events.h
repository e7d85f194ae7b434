// The pin levels of an effect file's curves as action events of its sound, for the speech converter.
#pragma once

class C_WavData;

// Opens the .wio at path (sound, user events, curves) into a sound of its own with one pin-level event
// (first number 253 - pin, second number the level 0..255) each time an enabled pin with curves
// changes its level, the pins sampled in turn every rate / 64 samples. Null when the file cannot be
// read; the caller releases the sound.
C_WavData* LoadWioWithPinEvents(const char* path);
