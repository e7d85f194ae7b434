// C_ColorMapGen: linear interpolation of one colour channel over evenly spaced positions.
#include "lumetra/model/curves/color_map_gen.h"

#include "base/sv_logger.h"

namespace {
void LogMapError(const char* text, int line) { GetAppLogger()->LogAt("%s", SVLOG_ERROR, "ColorMapGen", line, text); }
}  // namespace

C_ColorMapGen::C_ColorMapGen(const tagLMTColorEntry* entries, int count) {
  if (entries && count > 0) {
    m_entries.assign(entries, entries + count);
    m_count = count;
  }
}

int C_ColorMapGen::Generate(int channel, int /*reserved*/, uint8_t* out, int length) {
  if (m_count <= 0) {
    LogMapError("Control points were not set.", __LINE__);
    return 0;
  }
  if (m_count < 2) {
    LogMapError("Number of Color Control Point should be at least 2", __LINE__);
    return 0;
  }
  if (length <= 0 || !out) {
    LogMapError("Level of generated color map should be large than 0", __LINE__);
    return 0;
  }
  const tagLMTColorEntry& first = m_entries.front();
  const tagLMTColorEntry& last = m_entries.back();
  // Entries out of order give a span of 0 or less: no steps, every entry the first one's value.
  int64_t span = static_cast<int64_t>(last.position) - static_cast<int64_t>(first.position) + 1;
  int64_t step = span > 0 ? span / length : 0;
  int64_t d = first.position;

  int next = 2;
  int64_t m = first.position, l = m_entries[1].position;
  int f = ColorChannel(first.color, channel), h = ColorChannel(m_entries[1].color, channel);
  for (int i = 0; i < length; ++i) {
    while (d >= l && next < m_count) {
      m = l;
      f = h;
      l = m_entries[static_cast<size_t>(next)].position;
      h = ColorChannel(m_entries[static_cast<size_t>(next)].color, channel);
      ++next;
    }
    int v;
    if (l <= m) {
      // Two entries at one position: the segment has no width, so it takes the right end's value.
      v = d >= l ? h : f;
    } else {
      double t = static_cast<double>(d - m) / static_cast<double>(l - m);
      if (t < 0.0) t = 0.0;
      if (t > 1.0) t = 1.0;
      v = static_cast<int>(t * (h - f) + f);
    }
    out[i] = static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v);
    d += step;
  }
  return 1;
}
