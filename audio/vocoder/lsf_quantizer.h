// Line spectral frequencies of the vocoder: LPC <-> LSP <-> LSF, predictive split VQ, interpolation.
#pragma once

#include <cstdint>

namespace vocoder {

// Chebyshev evaluation of a fifth-order sum polynomial f[1..5] (Q10) at x (Q15); result Q13.
int16_t ChebyshevValue(int16_t x, const int16_t* f);
// The ten LSP (Q15) of a[0..10] (Q12) by a root search on the grid; false when fewer than ten roots were
// found, lsp then untouched.
bool LpcToLsp(const int16_t* a, int16_t* lsp);
// LSP (Q15 cosines) to LSF (16384 = half the sampling rate).
void LspToLsf(const int16_t* lsp, int16_t* lsf);
// Inverse-gap weights of the ten LSF.
void LsfWeights(const int16_t* lsf, int16_t* weight);
// Predictive target t (x 8) of the LSF given the previous quantised LSF.
void LsfTarget(const int16_t* lsf, const int16_t* previous, int16_t* target);
// Searches the three codebooks: indices[0..2]; q receives the quantised, stabilised LSF.
void QuantizeLsf(const int16_t* lsf, const int16_t* previous, uint8_t* indices, int16_t* q);
// Swap pass and minimum distance of 205 between neighbours (and from 0).
void StabilizeLsf(int16_t* q);
// Rebuilds the quantised LSF from the three indices (the decoder's half of QuantizeLsf).
void DecodeLsf(const uint8_t* indices, const int16_t* previous, int16_t* lsf);
// LSF of subframe k (0..2) between the previous and the current frame.
void InterpolateLsf(int k, const int16_t* previous, const int16_t* current, int16_t* out);
// 11 coefficients (Q12) of the LSF.
void LsfToLpc(const int16_t* lsf, int16_t* a);

// The frame step: LSP of the analyser's coefficients (previous LSP kept on a failed root search and
// updated), LSF, quantisation into indices, quantised LSF and the frame's coefficients. unquantised
// receives the LSF before quantisation when not null.
void ConvertLpcToLsf(const int16_t* a, int16_t* previousLsp, const int16_t* previousQ, uint8_t* indices,
                     int16_t* quantised, int16_t* coefficients, int16_t* unquantised = nullptr);

}  // namespace vocoder
