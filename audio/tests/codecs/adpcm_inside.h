// What a test reads inside an ADPCM codec: its step table, prediction, step index and header flag.
#pragma once

#include "audio/codecs/adpcm_enc_dec.h"

struct AdpcmInside {
  static int Step(const C_ADPCMEncDec& c, int index) { return c.m_steps[static_cast<size_t>(index)]; }
  static int Prediction(const C_ADPCMEncDec& c) { return c.m_prediction; }
  static int StepIndex(const C_ADPCMEncDec& c) { return c.m_stepIndex; }
  static bool HasHeader(const C_ADPCMEncDec& c) { return c.m_headerFlag != 0; }
};
