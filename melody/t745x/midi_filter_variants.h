// The chip-family filters: K746/K745D and K786 (master volume kept), K722 (polyphony), K744 (voices).
#pragma once

#include "melody/t745x/midi_filter.h"

class C_MidiFilter746 : public C_MidiFilter {
 public:
  using C_MidiFilter::C_MidiFilter;
  bool LoadDefaults() override;
  bool KeepSystem(const C_MidiEventEx& event) override;

 protected:
  virtual uint32_t ExtraControllers() const { return 0x03A002A2; }
};

class C_MidiFilter745D : public C_MidiFilter746 {
 public:
  using C_MidiFilter746::C_MidiFilter746;
};

class C_MidiFilter786 : public C_MidiFilter746 {
 public:
  using C_MidiFilter746::C_MidiFilter746;

 protected:
  uint32_t ExtraControllers() const override { return 0x03A00220; }
};

class C_MidiFilter722 : public C_MidiFilter {
 public:
  using C_MidiFilter::C_MidiFilter;
  bool LoadDefaults() override;
  void LimitPolyphony() override;
};

class C_MidiFilter744 : public C_MidiFilter {
 public:
  explicit C_MidiFilter744(C_MelodyReporter* reporter);
  bool LoadDefaults() override;
  void LimitPolyphony() override;
};

// The filter class of a chip (case-blind prefixes, first match wins); null for other chips.
C_MidiFilter* CreateMidiFilterFor(const char* chipName, C_MelodyReporter* reporter);
