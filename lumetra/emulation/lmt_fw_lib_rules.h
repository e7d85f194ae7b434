// What the synthesis-library configurations decide: the chip family's defaults and valid values of
// format, audio output and clock, the default pins, the converter's file type, the decoder's clock, the
// setting dialogs' clock ranges, and where the preview puts its pin events.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace lmtlib {

// A chip of the demo-project way: its name and whether its item is, or inherits from, item "720".
struct S_Chip {
  std::string name;
  bool k720 = false;
  int speakerTypes = 1;  // "SpeakerTypes" of the chip item; a missing key counts as not 0
};

// "begins with": the first characters of the chip name, any case.
bool BeginsWith(const std::string& name, const char* prefix);

int DefaultFormat(const S_Chip& chip);
bool IsValidFormat(const S_Chip& chip, int format);
int DefaultAudioOutput(const S_Chip& chip);
bool IsValidAudioOutput(const S_Chip& chip, int output);
int DefaultClock(const S_Chip& chip);
int MaxClock(const S_Chip& chip);
constexpr int kMinClock = 1000000;
bool IsValidClock(const S_Chip& chip, int hz);
// The stored value when valid, else the default.
int EffectiveFormat(const S_Chip& chip, int stored);
int EffectiveAudioOutput(const S_Chip& chip, int stored);
int EffectiveClock(const S_Chip& chip, int stored);

int DefaultPinCount(const S_Chip& chip);
int DefaultPinMode(const S_Chip& chip, int pin);
// Group name and the three numbers given to the pin property setting with the default pins.
struct S_GroupDefaults {
  const char* group;
  int a, b, c;
};
S_GroupDefaults GroupDefaults(const S_Chip& chip);
constexpr int kDefaultPinSteps = 63;

// The file type the converter writes for a format.
int FileTypeId(const S_Chip& chip, int format);
// The clock the decoder is given: "K745D", "K745C" and "K745J" run at a divided clock.
int DecodeClock(const S_Chip& chip, int clock);
// The decoder's timing argument for a clock above 0.
double DecodeTiming(int clock);

// The setting dialogs take the clock in kHz within [minimum, maximum].
bool ClockInRange(int kHz, int minimum, int maximum);

// An active pin of the preview: its pin number, steps and mode.
struct S_ActivePin {
  int pin;
  int steps;
  int mode;
};
struct S_PinEvent {
  int64_t position;
  int code;
  int level;
};
// One event per active pin and pass on consecutive samples, passes every rate / 64 + pin count samples.
// value(pin, position) is the pin curve's 16-bit value.
std::vector<S_PinEvent> PreviewEvents(int rate, int64_t count, const std::vector<S_ActivePin>& pins,
                                      const std::function<int(int, int64_t)>& value);

}  // namespace lmtlib
