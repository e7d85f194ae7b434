// The value-by-value copy of a synthesis-library configuration, one for the builder's snapshot and
// the wizard's pages.
#pragma once

class I_SynthLibConfigInfoMgr;

// Values a copy leaves as the destination has them, by caller: the wizard's pages leave none, the
// builder's snapshot the speech/MIDI mixing switch, the pin map's scratch copy also its own
// EVO sample rate, speech dB adjustment and touch-key thresholds.
enum SynthKeep : unsigned {
  kSynthKeepNothing = 0,
  kSynthKeepMixing = 1u << 0,           // MixPlaySpeechMidi
  kSynthKeepEvoRate = 1u << 1,          // EVOSR
  kSynthKeepSpeechDB = 1u << 2,         // EnableSpeechDBAdjustment, SpeechDBAdjustmentValue
  kSynthKeepTouchThresholds = 1u << 3,  // the 24 thresholds of the first group
};

// Overwrites the destination's channel and polyphony counts with each channel's format list, the
// sound, MIDI, LCD and RAM settings and the 24 touch-key thresholds of the first group with the
// source's, except what keep names. Counts are copied as they stand; format lists only for the
// channels a configuration holds (C_SynthLibConfigInfoMgr::kChannels), so a damaged count never
// reaches past them. SPI, SIM pins, stack and touch-key pins stay as they were. Nothing happens when
// either side is missing or both are the same configuration.
void CopySynthLibConfig(I_SynthLibConfigInfoMgr* source, I_SynthLibConfigInfoMgr* destination,
                        unsigned keep = kSynthKeepNothing);
