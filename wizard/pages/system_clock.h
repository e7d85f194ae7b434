// Oscillator choices of the K720 family and the speech sample rates that suit a system clock.
#pragma once

#include <string>
#include <vector>

namespace sysclock {

constexpr int kOthers = 7;

// The oscillator frequency in Hz clamped to 1000 ... 10000 kHz and cut to whole kHz.
unsigned ClampClock(unsigned long long hz);
bool IsK720C(const char* chipName);  // "K720C" at the start, in any case
// Fosc of a fixed choice (0 to 6; K720C chips 0 to 2, anything else 3584000); 0 for "Others".
unsigned ChoiceClock(const char* chipName, int choice);
// The choice whose fixed Fosc equals hz, else kOthers.
int ChoiceOfClock(unsigned hz);
// "%dK" of the suggested oscillator resistor, "Others" for choice 7 and beyond.
std::string RoscText(int choice);
// Fsys: an 8192 kHz oscillator runs at 4096 kHz with the fixed-clock flag.
unsigned SystemClock(unsigned fosc, int fixedClock);
// Rates Fsys / (128 m) down to 4000, at most the highest rate for the oscillator and with a
// sample period below 512 clocks of Fsys / 4.
std::vector<int> SuggestedSampleRates(unsigned fosc, int fixedClock);

}  // namespace sysclock
