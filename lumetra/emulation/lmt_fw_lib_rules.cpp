/*
 * Derives settings from a chip's k720 flag and the first letters of its name, compared without
 * regard to case. The functions keep no state, so an answer depends on the arguments alone. Stored
 * settings pass through the Effective functions, which ask the matching IsValid function and fall
 * back to the default without changing what is stored. Chip clocks are in Hz here, while
 * ClockInRange compares kHz. PreviewEvents is separate from the chip rules and turns pin curves
 * into a list of timed events.
 */
#include "lumetra/emulation/lmt_fw_lib_rules.h"

#include <strings.h>

#include <cmath>
#include <cstring>

namespace lmtlib {

bool BeginsWith(const std::string& name, const char* prefix) {
  const size_t n = std::strlen(prefix);
  return name.size() >= n && strncasecmp(name.c_str(), prefix, n) == 0;
}

namespace {
// DecodeClock and GroupDefaults share this test, so a prefix added here changes both. A plain
// "K745" name does not match.
bool IsK745Divided(const std::string& n) {
  return BeginsWith(n, "K745D") || BeginsWith(n, "K745C") || BeginsWith(n, "K745J");
}
}  // namespace

int DefaultFormat(const S_Chip& chip) {
  if (chip.k720) return 17;
  return BeginsWith(chip.name, "K728C") ? 1 : 4;
}

bool IsValidFormat(const S_Chip& chip, int format) {
  if (chip.k720) return BeginsWith(chip.name, "K720C") ? format == 17 : (format == 17 || format == 18);
  if (BeginsWith(chip.name, "K728C")) return format == 1;
  return format >= 1 && format <= 4;
}

int DefaultAudioOutput(const S_Chip& chip) {
  const std::string& n = chip.name;
  if ((BeginsWith(n, "K745") || BeginsWith(n, "K786") || BeginsWith(n, "Q745")) && !BeginsWith(n, "Q745L") &&
      !BeginsWith(n, "Q722L"))
    return 3;
  return 1;
}

bool IsValidAudioOutput(const S_Chip& chip, int output) {
  // With speakerTypes 0 a k720 chip is left with output 1 alone; other chips take 1 to 3 whatever
  // speakerTypes says.
  if (chip.k720) return output == 1 || (chip.speakerTypes != 0 && output != 0);
  return output >= 1 && output <= 3;
}

int DefaultClock(const S_Chip& chip) {
  if (chip.k720) return BeginsWith(chip.name, "K720C") ? 4096000 : 8192000;
  return BeginsWith(chip.name, "K786") ? 8000000 : 6144000;
}

int MaxClock(const S_Chip& chip) { return chip.k720 ? 10000000 : 12000000; }

bool IsValidClock(const S_Chip& chip, int hz) { return hz >= kMinClock && hz <= MaxClock(chip); }

int EffectiveFormat(const S_Chip& chip, int stored) {
  return IsValidFormat(chip, stored) ? stored : DefaultFormat(chip);
}
int EffectiveAudioOutput(const S_Chip& chip, int stored) {
  return IsValidAudioOutput(chip, stored) ? stored : DefaultAudioOutput(chip);
}
int EffectiveClock(const S_Chip& chip, int stored) { return IsValidClock(chip, stored) ? stored : DefaultClock(chip); }

int DefaultPinCount(const S_Chip& chip) { return chip.k720 ? 4 : 8; }

int DefaultPinMode(const S_Chip& chip, int pin) {
  const std::string& n = chip.name;
  if (chip.k720) return BeginsWith(n, "K720C") && (pin == 2 || pin == 3) ? 0 : 2;
  if (BeginsWith(n, "K786")) return pin == 0 || pin == 7 ? 2 : 1;
  if (BeginsWith(n, "Q745") || BeginsWith(n, "Q722")) return pin <= 5 ? 1 : 2;
  return pin >= 4 && pin <= 6 ? 1 : 2;
}

S_GroupDefaults GroupDefaults(const S_Chip& chip) {
  const std::string& n = chip.name;
  if (chip.k720) return {"", 50, BeginsWith(n, "K720C") ? 2057 : 2065, 6};
  if (BeginsWith(n, "K786")) return {"TMG", 50, 13, 0};
  if (IsK745Divided(n)) return {"TMG0", 50, 16, 0};
  if (BeginsWith(n, "Q745") || BeginsWith(n, "Q722")) return {"FXF10", 50, 14, 0};
  return {"TMG1", 50, 16, 6};
}

int FileTypeId(const S_Chip& chip, int format) {
  // The last value also serves unknown formats: 43 for k720 chips, and 47 below for format 4 and
  // anything outside 1 to 3.
  if (chip.k720) return format == 18 ? 44 : format == 3 ? 59 : 43;
  switch (format) {
    case 1: return 15;
    case 2: return 5;
    case 3: return 45;
    default: return 47;
  }
}

int DecodeClock(const S_Chip& chip, int clock) {
  if (!IsK745Divided(chip.name)) return clock;
  // Nearest whole divider, halves up.
  int d = static_cast<int>(std::floor(static_cast<double>(clock) / 1024000.0 - 1.0 + 0.5));
  // A divider outside 1 to 15 becomes 0, which doubles the clock. 6144000 gives d = 5 and 6144000
  // / 6 * 2 = 2048000; 1000000 gives d = 0 and 2000000.
  if (d < 1 || d > 15) d = 0;
  return clock / (d + 1) * 2;
}

// A clock of 8192000 gives 4000 / 1000 = 4.0.
double DecodeTiming(int clock) { return 4000.0 / (static_cast<double>(clock) / 8192.0); }

bool ClockInRange(int kHz, int minimum, int maximum) { return kHz >= minimum && kHz <= maximum; }

std::vector<S_PinEvent> PreviewEvents(int rate, int64_t count, const std::vector<S_ActivePin>& pins,
                                      const std::function<int(int, int64_t)>& value) {
  std::vector<S_PinEvent> events;
  // Without pins the inner loop would not advance p, and a rate below 64 makes step 0, so the
  // outer loop would never end.
  if (pins.empty()) return events;
  const int64_t step = rate / 64;
  int64_t p = 0;
  // The length is tested between passes, so a pass once begun gives each pin its event. At rate
  // 8000 with 3 pins, events fall on 0, 1, 2, then 128, 129, 130.
  while (p < count) {
    for (const S_ActivePin& pin : pins) {
      const int v = value(pin.pin, p);
      // Multiplying before dividing keeps the small values: v 128 with 63 steps is 8064 / 255 =
      // 31.
      const int level = pin.mode == 1 ? v : v * pin.steps / 255;
      events.push_back({p, 253 - pin.pin, level});
      ++p;
    }
    p += step;
  }
  return events;
}

}  // namespace lmtlib
