// The column record of the waveform presentation: lowest and highest value in one screen column.
#pragma once

#include <cstdint>

enum {
  LMT_COLUMN_PLAIN = 0,
  LMT_COLUMN_ON_SAMPLE = 1,         // lies exactly on a sample while zoomed in past four columns per sample
  LMT_COLUMN_ON_RISING_SAMPLE = 2,  // such a point above the previous column
};

#pragma pack(push, 1)
struct tagLMTWaveColumn {
  int16_t minimum;
  int16_t maximum;
  uint8_t flag;
};
#pragma pack(pop)
static_assert(sizeof(tagLMTWaveColumn) == 5, "column record is 5 bytes");
