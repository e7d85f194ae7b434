// Any text read as a curve-points file gives ordered points inside the sound, never a crash or a hang.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "lumetra/ui/curve_points_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  constexpr int64_t kSamples = 4000;
  const auto pins = LMTParseCurvePoints(text, 8000, kSamples);
  for (const S_CurvePointsPin& p : pins)
    for (size_t i = 0; i < p.points.size(); ++i) {
      if (p.points[i].position >= kSamples) std::abort();
      if (i && p.points[i].position < p.points[i - 1].position) std::abort();
    }
  return 0;
}
