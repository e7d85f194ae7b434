/*
 * Turns oscillator frequencies into the choices, resistor labels and sample-rate list that a clock
 * page shows. The functions keep no state between calls. One table of frequency and resistor pairs
 * serves the lookups in both directions, and SuggestedSampleRates goes through SystemClock so that
 * the fixed-clock flag reaches the divider.
 */
#include "wizard/pages/system_clock.h"

#include <strings.h>

#include <algorithm>

namespace sysclock {

namespace {

struct Choice {
  unsigned hz;
  int rosc;
};
constexpr Choice kChoices[7] = {{3072000, 400}, {4096000, 300}, {4608000, 267}, {6144000, 200},
                                {7680000, 160}, {8192000, 150}, {9216000, 133}};

}  // namespace

unsigned ClampClock(unsigned long long hz) {
  // Clamping before the cast keeps a large 64-bit input from wrapping in unsigned.
  hz = std::clamp<unsigned long long>(hz, 1000000ull, 10000000ull);
  return static_cast<unsigned>(hz / 1000 * 1000);
}

bool IsK720C(const char* chipName) { return chipName && strncasecmp(chipName, "K720C", 5) == 0; }

unsigned ChoiceClock(const char* chipName, int choice) {
  if (IsK720C(chipName)) return choice == 1 ? 4096000u : choice == 2 ? 8192000u : 3584000u;
  return choice >= 0 && choice < 7 ? kChoices[choice].hz : 0u;
}

int ChoiceOfClock(unsigned hz) {
  for (int i = 0; i < 7; ++i)
    if (kChoices[i].hz == hz) return i;
  return kOthers;
}

std::string RoscText(int choice) {
  if (choice < 0 || choice >= 7) return "Others";
  return std::to_string(kChoices[choice].rosc) + "K";
}

unsigned SystemClock(unsigned fosc, int fixedClock) {
  return fixedClock && fosc / 1000 == 8192 ? 4096000u : fosc;
}

std::vector<int> SuggestedSampleRates(unsigned fosc, int fixedClock) {
  const unsigned long long fsys = SystemClock(fosc, fixedClock);
  // The ceiling follows fosc, not fsys: 8192000 with the flag divides 4096000 yet allows 36000, so
  // m = 1 yields 32000.
  const unsigned long long highest = fosc < 4096000 ? 16000 : fosc <= 6144000 ? 24000 : 36000;
  std::vector<int> rates;
  for (unsigned long long m = 1;; ++m) {
    const unsigned long long r = fsys / (128 * m);
    if (r < 4000) break;
    // Nearest whole number of Fsys / (4 r), halves rounded up.
    const unsigned long long period = (2 * fsys + 4 * r) / (8 * r);
    // At fsys 8192000, m = 16 gives 4000 with a period of 512, which is dropped.
    if (r <= highest && period < 512) rates.push_back(static_cast<int>(r));
  }
  return rates;
}

}  // namespace sysclock
