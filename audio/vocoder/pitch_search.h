// Filters, pitch and pulse search of the vocoder; AdaptiveVector and AddPulseExcitation serve the decoder too.
#pragma once

#include <cstdint>

namespace vocoder {

// out[i] = a[i] x factor^i (Q15), out[0] = a[0].
void WeightCoefficients(const int16_t* a, int16_t* out, int16_t factor);
// y[k] = A(z) x[k] for k < n; x needs the 10 samples before x[0].
void ResidualFilter(const int16_t* a, const int16_t* x, int16_t* y, int n);
// y = x / A(z) at half scale, memory = the 10 outputs before y[0] (oldest first); with save the memory
// becomes the last 10 outputs. n at most 192. y may lie right behind memory.
void SynthesisFilter(const int16_t* a, const int16_t* x, int16_t* y, int16_t* memory, int n, bool save);

// Open-loop lag (16..143) of the 334-sample weighted buffer (scaled in place).
int OpenLoopPitch(int16_t* weighted);

struct S_ClosedLoopResult {
  int lag = 16;
  int fraction = 0;  // -1, 0, +1
};
// Best lag in [max(16, T - 3), min(142, T + 3)] with a third-sample fraction. excitation points at the
// current subframe (158 past samples before it), h is the impulse response (Q14), x the target.
S_ClosedLoopResult ClosedLoopPitch(const int16_t* excitation, const int16_t* h, const int16_t* x, int T);

// Builds the adaptive vector in the current subframe of the excitation (158 past samples before it).
void AdaptiveVector(int16_t* excitation, int lag, int fraction);
// Adaptive-gain index (0..31) of the adaptive vector v for the target x.
int AdaptiveGainIndex(const int16_t* v, const int16_t* h, const int16_t* x);
// Four pulses (signs: bit i = pulse i negative) of amplitude A, made periodic with gain G for lags below 64,
// added to the current subframe.
void AddPulseExcitation(int16_t* excitation, unsigned signs, const uint8_t* positions, int16_t amplitude,
                        int16_t gain, int lag);

// Impulse-response correlations R[0..9] (normalised) of the first ten samples of h.
void ImpulseCorrelations(const int16_t* h, int16_t* R);

struct S_PulseStage {
  int set = 0;
  int amplitude = 0;
  unsigned signs = 0;
  uint16_t Word() const { return static_cast<uint16_t>(set | (amplitude << 6) | (signs << 12)); }
};
// One pulse stage: d holds the pulse correlations (made from the target r in stage 0 by PulseCorrelations,
// updated for the previous stage by RemovePulses).
void PulseCorrelations(const int16_t* r, const int16_t* R, int32_t* d);
void RemovePulses(const S_PulseStage& previous, const int16_t* R, int32_t* d);
S_PulseStage SearchPulses(const int32_t* d, const int16_t* R);

}  // namespace vocoder
