// C_ColorMapGen: one colour channel sampled evenly between the first and the last colour entry.
#pragma once

#include <cstdint>
#include <vector>

#include "lumetra/model/curves/lmt_color_entry.h"

class C_ColorMapGen {
 public:
  C_ColorMapGen(const tagLMTColorEntry* entries, int count);
  ~C_ColorMapGen() = default;

  // Fills out[0..length-1] with channel 0 (red), 1 (green) or 2 (blue); 1 when filled, 0 on an error
  // (reported to the application logger, the output left untouched).
  int Generate(int channel, int reserved, uint8_t* out, int length);

 private:
  std::vector<tagLMTColorEntry> m_entries;
  int m_count = 0;
};
