// NVE processing: measure the filtered level chunk by chunk, then filter and limit with the kept gain.
#include "audio/codecs/nve_mgr.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Filters a sound and limits its peaks in two passes over 1024-sample chunks. The first pass
// changes no samples: it lowers a shared gain whenever the filtered peak is too high and sums up
// levels before and after filtering. Process stops there if the level would not drop; otherwise it
// resets the filters and runs the second pass with one fixed gain. Filter delays, gain and sums
// carry over from chunk to chunk, so the chunks must be taken in order.
constexpr int kChunk = 1024;
// The highest peak the limiter still brings into 16 bits: 49150.5 / 2 + 8191.5 = 32766.75.
constexpr double kPeakLimit = 49150.5;

// Numerator b0..b6 and denominator 1, a1..a6 by rate class (6400, 8000, 10000/12000, 16000 Hz).
struct S_NveRow {
  double b[7];
  double a[7];
};
constexpr S_NveRow kRows[5] = {
    {{0.5017615, -1.00352, -0.50176, 2.007046, -0.50176, -1.00352, 0.501761},
     {1, -1.90003, -0.17904, 1.964829, -0.57931, -0.51247, 0.206077}},
    {{0.500989, -1.00198, -0.50099, 2.003956, -0.50099, -1.00198, 0.500989},
     {1, -2.1281, 0.293967, 1.824691, -0.80541, -0.39504, 0.209909}},
    {{0.4875509, -0.9751, -0.48755, 1.950204, -0.48755, -0.9751, 0.487551},
     {1, -2.36009, 0.83587, 1.549266, -0.96891, -0.25124, 0.195107}},
    {{0.4875509, -0.9751, -0.48755, 1.950204, -0.48755, -0.9751, 0.487551},
     {1, -2.36009, 0.83587, 1.549266, -0.96891, -0.25124, 0.195107}},
    {{0.4222959, -0.84459, -0.4223, 1.689184, -0.4223, -0.84459, 0.422296},
     {1, -2.86738, 2.219729, 0.456708, -0.98373, 0.05569, 0.118983}},
};
// Radius 0 for type 0 zeroes the coefficients of the first filter, which then passes its input
// through unchanged.
constexpr double kTypeRadius[4] = {0.0, 0.7, 0.85, 0.985};

struct S_NveSums {
  double x = 0, y = 0, z2 = 0, z3 = 0;
  double ratioA = 0, ratioB = 1;
};

void MeasureNveChunk(const double* x, int n, double& gain, S_NveFilterSet& set, S_NveSums& sums) {
  S_NveFilter& f1 = set.filter[0];
  S_NveFilter& f2 = set.filter[1];
  S_NveFilter& f3 = set.filter[2];
  // The delays are kept because the chunk runs through this filter twice: once to find the peak,
  // then again at the corrected gain.
  f1.saved = f1.w;
  double peak = 0.0;
  for (int i = 0; i < n; ++i) peak = std::max(peak, std::fabs(C_NVEMgr::FilterNveSample(x[i] * gain, f1)));
  const double s = peak > kPeakLimit ? kPeakLimit / peak : 1.0;
  for (int k = 1; k <= 6; ++k) {
    // The filter is linear, so scaling its old delays together with the input scales its output by
    // the same s. A peak of 98301 gives s = 0.5. The third filter is fed from this output and is
    // scaled too; the second sees the raw input and is not.
    f1.w[k] = f1.saved[k] * s;
    f3.w[k] *= s;
  }
  double chunkY = 0, chunkZ3 = 0;
  for (int i = 0; i < n; ++i) {
    double y = C_NVEMgr::FilterNveSample(x[i] * s * gain, f1);
    C_NVEMgr::LimitNveSample(y, set.limiterType);
    const double z3 = C_NVEMgr::FilterNveSample(y, f3);
    const double z2 = C_NVEMgr::FilterNveSample(x[i], f2);
    sums.x += std::fabs(x[i]);
    chunkY += std::fabs(y);
    sums.z2 += std::fabs(z2);
    chunkZ3 += std::fabs(z3);
  }
  gain *= s;
  // Sums of earlier chunks were taken at the old gain and are brought down to the new one. This is
  // an estimate where the limiter was at work, since it is not linear.
  sums.y = sums.y * s + chunkY;
  sums.z3 = sums.z3 * s + chunkZ3;
  if (sums.x > 0) sums.ratioA = sums.y / sums.x;
  if (sums.z2 > 0) sums.ratioB = sums.z3 / sums.z2;
}

void ApplyNveChunk(const double* x, double* out, int n, double gain, S_NveFilterSet& set, S_NveSums& sums) {
  for (int i = 0; i < n; ++i) {
    double y = C_NVEMgr::FilterNveSample(x[i] * gain, set.filter[0]);
    C_NVEMgr::LimitNveSample(y, set.limiterType);
    // The applied gain may be larger than the measured one, so the limiter alone does not
    // guarantee the 16-bit range.
    y = std::clamp(y, -32767.0, 32767.0);
    out[i] = y;
    sums.x += std::fabs(x[i]);
    sums.y += std::fabs(y);
  }
  if (sums.x > 0) sums.ratioA = sums.y / sums.x;
}

int Percent(double ratio) {
  const double v = 100.0 * ratio;
  // Converting NaN or an out-of-range double to int is undefined; NaN fails both comparisons and
  // yields 0.
  if (!(v > -2147483648.0 && v < 2147483647.0)) return v > 0 ? 2147483647 : 0;
  return static_cast<int>(v);
}

}  // namespace

int C_NVEMgr::NveRateClass(int sampleRate) {
  static constexpr int kRates[5] = {6400, 8000, 10000, 12000, 16000};
  if (sampleRate <= 3200) return -1;
  int best = 0;
  // The strict comparison leaves ties with the lower rate: 7200 is 800 away from both 6400 and
  // 8000 and gets class 0.
  for (int i = 1; i < 5; ++i)
    if (std::abs(sampleRate - kRates[i]) < std::abs(sampleRate - kRates[best])) best = i;
  return best;
}

bool C_NVEMgr::InitNveFilters(int rateClass, int type, S_NveFilterSet& set) {
  if (rateClass < 0 || rateClass > 4 || type < 0 || type > 3) return false;
  const S_NveRow& row = kRows[rateClass];
  const double r = kTypeRadius[type];
  set.limiterType = type;
  for (S_NveFilter& f : set.filter) {
    f.w.fill(0.0);
    f.saved.fill(0.0);
  }
  double power = 1.0;
  S_NveFilter& f1 = set.filter[0];
  f1.gain = 1.0;
  for (int k = 1; k <= 6; ++k) {
    power *= r;
    // Dividing by b[0] makes the leading coefficient 1, matching the gain of 1.0. The k-th
    // coefficient is scaled by r to the power k, so for type 2 the second one is multiplied by
    // 0.7225.
    f1.b[k] = row.b[k] / row.b[0] * power;
    f1.a[k] = row.a[k] * power;
  }
  for (int i = 1; i <= 2; ++i) {
    S_NveFilter& f = set.filter[i];
    f.gain = row.b[0];
    for (int k = 1; k <= 6; ++k) {
      f.b[k] = row.b[k];
      f.a[k] = row.a[k];
    }
  }
  return true;
}

double C_NVEMgr::FilterNveSample(double x, S_NveFilter& f) {
  double w = x;
  double y = 0.0;
  for (int k = 1; k <= 6; ++k) {
    w -= f.a[k] * f.w[k];
    y += f.b[k] * f.w[k];
  }
  y += f.gain * w;
  // Shifts from the oldest slot down; the other direction would copy the newest value into all of
  // them.
  for (int k = 6; k > 1; --k) f.w[k] = f.w[k - 1];
  f.w[1] = w;
  return y;
}

void C_NVEMgr::LimitNveSample(double& value, int type) {
  if (type < 1 || type > 3) return;
  // Both branches meet the straight part without a jump: 16383 stays 16383, and 20000 becomes
  // 18191.5.
  if (value >= 16383.0)
    value = value / 2 + 8191.5;
  else if (value <= -16383.0)
    value = value / 2 - 8191.5;
}

void C_NVEMgr::Process(short* samples, int count, int sampleRate, int type, int* afterPercent, int* beforePercent,
                       int* secondPercent, int format) {
  if (afterPercent) *afterPercent = 100;
  if (beforePercent) *beforePercent = 100;
  if (secondPercent) *secondPercent = 100;
  if (!samples || count <= 0) return;
  S_NveFilterSet set;
  if (!InitNveFilters(NveRateClass(sampleRate), type, set)) return;

  const bool twelveBit = format == kLevelFormat12BitUnsigned;
  std::vector<double> x(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i)
    x[static_cast<size_t>(i)] =
        twelveBit ? (static_cast<int>(static_cast<unsigned short>(samples[i])) - 2048) * 16.0 : samples[i];

  double gain = 1.0;
  S_NveSums sums;
  for (int at = 0; at < count; at += kChunk) MeasureNveChunk(&x[static_cast<size_t>(at)], std::min(kChunk, count - at), gain, set, sums);
  const int before = Percent(sums.ratioA);
  const int second = Percent(sums.ratioB);
  if (beforePercent) *beforePercent = before;
  if (secondPercent) *secondPercent = second;
  if (before >= 100) return;

  InitNveFilters(NveRateClass(sampleRate), type, set);
  double applied = gain;
  // Makes up for the level change between the second and third filters: a gain of 0.5 with a ratio
  // of 0.8 becomes 0.625. For type 0 that ratio is the gain itself, and dividing would cancel it.
  if (type != 0 && sums.ratioB > 0) applied /= sums.ratioB;
  S_NveSums out;
  std::vector<double> y(static_cast<size_t>(count));
  for (int at = 0; at < count; at += kChunk)
    ApplyNveChunk(&x[static_cast<size_t>(at)], &y[static_cast<size_t>(at)], std::min(kChunk, count - at), applied, set, out);
  for (int i = 0; i < count; ++i) {
    const int v = static_cast<int>(y[static_cast<size_t>(i)]);
    samples[i] = twelveBit ? static_cast<short>((v >> 4) + 2048) : static_cast<short>(v);
  }
  if (afterPercent) *afterPercent = Percent(out.ratioA);
}
