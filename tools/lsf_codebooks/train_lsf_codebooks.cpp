// Trains the vocoder's three LSF codebooks on speech and writes them as audio/vocoder/lsf_codebooks.cpp.
//
// Usage: train_lsf_codebooks OUTPUT.cpp SPEECH.raw...   (raw 16-bit signed little-endian mono at 8 kHz)
//
// 1. Every file is run through the vocoder's own pre-processing and LPC analysis; the unquantised LSF of each
//    frame are kept (they do not depend on the codebooks).
// 2. Open-loop start: prediction residual targets (x 8) against the previous frame's unquantised LSF, with
//    the quantiser's inverse-gap weights; weighted k-means (256 centres per split, seeded by a farthest-point
//    pass from a fixed seed).
// 3. Closed-loop refinement: the predictive quantiser is run over every sequence with the current codebooks
//    (the same fixed-point target, weights, search and stabilisation as the coder), and each centre becomes
//    the weighted mean of the targets it was chosen for; ten passes.
// The vectors the coder's format fixes keep their values and indices; every value is held to -22601..22039.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "audio/vocoder/fixed_point.h"
#include "audio/vocoder/lsf_quantizer.h"
#include "audio/vocoder/vcd_encoder.h"
#include "audio/vocoder/vocoder_tables.h"

using namespace vocoder;

namespace {

using Lsf = std::array<int16_t, 10>;
constexpr int kSize = 256;
constexpr int kLowest = -22601;
constexpr int kHighest = 22039;

struct Split {
  int first;
  int dims;
  std::vector<std::array<int, 4>> fixed;  // index, then values
};

struct Codebook {
  int first = 0;
  int dims = 0;
  std::vector<std::array<double, 4>> centre = std::vector<std::array<double, 4>>(kSize);
  std::vector<bool> locked = std::vector<bool>(kSize, false);
  std::vector<std::array<int16_t, 4>> Rounded() const {
    std::vector<std::array<int16_t, 4>> out(kSize);
    for (int k = 0; k < kSize; ++k)
      for (int d = 0; d < dims; ++d)
        out[k][d] = static_cast<int16_t>(std::clamp<long>(std::lround(centre[k][d]), kLowest, kHighest));
    return out;
  }
};

struct Sample {
  std::array<int16_t, 10> target;
  std::array<int16_t, 10> weight;
};

// The coder's distance (Mul16 / Add16 arithmetic); ties keep the lower index.
int Search(const std::vector<std::array<int16_t, 4>>& cb, const Codebook& book, const int16_t* t, const int16_t* w) {
  int best = 0;
  int16_t bestDistance = 0;
  for (int k = 0; k < kSize; ++k) {
    int16_t distance = 0;
    for (int d = 0; d < book.dims; ++d) {
      int i = book.first + d;
      int16_t e = Mul16(Sub16(t[i], cb[k][d]), w[i]);
      distance = Add16(distance, Mul16(e, e));
    }
    if (k == 0 || distance < bestDistance) {
      best = k;
      bestDistance = distance;
    }
  }
  return best;
}

double FloatDistance(const Codebook& book, int k, const Sample& s) {
  double sum = 0;
  for (int d = 0; d < book.dims; ++d) {
    int i = book.first + d;
    double e = (s.target[i] - book.centre[k][d]) * s.weight[i];
    sum += e * e;
  }
  return sum;
}

void Update(Codebook& book, const std::vector<Sample>& samples, const std::vector<int>& assign) {
  std::vector<std::array<double, 4>> num(kSize), den(kSize);
  for (auto& a : num) a.fill(0);
  for (auto& a : den) a.fill(0);
  for (size_t n = 0; n < samples.size(); ++n) {
    int k = assign[n];
    for (int d = 0; d < book.dims; ++d) {
      int i = book.first + d;
      double w2 = double(samples[n].weight[i]) * samples[n].weight[i] + 1.0;
      num[k][d] += w2 * samples[n].target[i];
      den[k][d] += w2;
    }
  }
  for (int k = 0; k < kSize; ++k) {
    if (book.locked[k]) continue;
    for (int d = 0; d < book.dims; ++d)
      if (den[k][d] > 0) book.centre[k][d] = std::clamp(num[k][d] / den[k][d], double(kLowest), double(kHighest));
  }
}

// Centres that won nothing move to the sample worst served.
void Revive(Codebook& book, const std::vector<Sample>& samples, const std::vector<int>& assign) {
  std::vector<int> used(kSize, 0);
  for (int k : assign) ++used[k];
  std::vector<std::pair<double, size_t>> worst;
  for (size_t n = 0; n < samples.size(); ++n) worst.push_back({FloatDistance(book, assign[n], samples[n]), n});
  std::sort(worst.begin(), worst.end(), [](auto& a, auto& b) { return a.first > b.first || (a.first == b.first && a.second < b.second); });
  size_t next = 0;
  for (int k = 0; k < kSize; ++k) {
    if (used[k] || book.locked[k] || next >= worst.size()) continue;
    const Sample& s = samples[worst[next++].second];
    for (int d = 0; d < book.dims; ++d) book.centre[k][d] = s.target[book.first + d];
  }
}

void OpenLoopKMeans(Codebook& book, const std::vector<Sample>& samples) {
  // Farthest-point seeding from sample 0, after the fixed vectors.
  std::vector<double> nearest(samples.size(), 1e300);
  auto absorb = [&](int k) {
    for (size_t n = 0; n < samples.size(); ++n) nearest[n] = std::min(nearest[n], FloatDistance(book, k, samples[n]));
  };
  for (int k = 0; k < kSize; ++k)
    if (book.locked[k]) absorb(k);
  size_t pick = 0;
  for (int k = 0; k < kSize; ++k) {
    if (book.locked[k]) continue;
    for (int d = 0; d < book.dims; ++d) book.centre[k][d] = samples[pick].target[book.first + d];
    absorb(k);
    pick = static_cast<size_t>(std::max_element(nearest.begin(), nearest.end()) - nearest.begin());
  }
  std::vector<int> assign(samples.size());
  for (int iteration = 0; iteration < 25; ++iteration) {
    double total = 0;
    for (size_t n = 0; n < samples.size(); ++n) {
      int best = 0;
      double bestDistance = 1e300;
      for (int k = 0; k < kSize; ++k) {
        double distance = FloatDistance(book, k, samples[n]);
        if (distance < bestDistance) {
          bestDistance = distance;
          best = k;
        }
      }
      assign[n] = best;
      total += bestDistance;
    }
    Update(book, samples, assign);
    Revive(book, samples, assign);
    std::fprintf(stderr, "  open loop %2d: mean distortion %.1f\n", iteration, total / samples.size());
  }
}

std::vector<Sample> OpenLoopSamples(const std::vector<std::vector<Lsf>>& sequences) {
  std::vector<Sample> out;
  for (const auto& seq : sequences) {
    std::array<int16_t, 10> previous;
    std::copy(kMeanLsf.begin(), kMeanLsf.end(), previous.begin());
    for (const Lsf& lsf : seq) {
      Sample s;
      LsfWeights(lsf.data(), s.weight.data());
      LsfTarget(lsf.data(), previous.data(), s.target.data());
      out.push_back(s);
      previous = lsf;
    }
  }
  return out;
}

// Runs the predictive quantiser; returns the samples (targets against the quantised past) and their choices.
double ClosedLoop(std::vector<Codebook>& books, const std::vector<std::vector<Lsf>>& sequences,
                  std::vector<Sample>& samples, std::vector<std::vector<int>>& assign) {
  std::vector<std::vector<std::array<int16_t, 4>>> rounded;
  for (auto& b : books) rounded.push_back(b.Rounded());
  samples.clear();
  for (auto& a : assign) a.clear();
  double error = 0;
  size_t frames = 0;
  for (const auto& seq : sequences) {
    int16_t previous[10];
    std::copy(kMeanLsf.begin(), kMeanLsf.end(), previous);
    for (const Lsf& lsf : seq) {
      Sample s;
      LsfWeights(lsf.data(), s.weight.data());
      LsfTarget(lsf.data(), previous, s.target.data());
      int16_t v[10];
      for (size_t b = 0; b < books.size(); ++b) {
        int k = Search(rounded[b], books[b], s.target.data(), s.weight.data());
        assign[b].push_back(k);
        for (int d = 0; d < books[b].dims; ++d) v[books[b].first + d] = rounded[b][k][d];
      }
      int16_t q[10];
      for (int i = 0; i < 10; ++i) {
        int16_t prediction = MulRound16(kLsfPredictionFactor[i], static_cast<int16_t>(previous[i] - kMeanLsf[i]));
        q[i] = Add16(Add16(kMeanLsf[i], prediction), Shift16(v[i], -3));
      }
      StabilizeLsf(q);
      for (int i = 0; i < 10; ++i) {
        double e = (q[i] - lsf[i]) * (4000.0 / 16384.0);  // in Hz at 8 kHz
        error += e * e;
      }
      ++frames;
      std::copy(q, q + 10, previous);
      samples.push_back(s);
    }
  }
  return std::sqrt(error / (frames * 10.0));
}

void WriteTable(FILE* out, const char* name, const Codebook& book) {
  auto values = book.Rounded();
  std::fprintf(out, "const std::array<int16_t, %d> %s = {{\n", book.dims * kSize, name);
  for (int d = 0; d < book.dims; ++d) {
    std::fprintf(out, "    // dimension %d\n", d);
    for (int k = 0; k < kSize; ++k) {
      if (k % 12 == 0) std::fprintf(out, "    ");
      std::fprintf(out, "%d,", values[k][d]);
      std::fprintf(out, (k % 12 == 11 || k == kSize - 1) ? "\n" : " ");
    }
  }
  std::fprintf(out, "}};\n");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s OUTPUT.cpp SPEECH.raw...\n", argv[0]);
    return 2;
  }
  std::vector<std::vector<Lsf>> sequences;
  size_t total = 0;
  for (int a = 2; a < argc; ++a) {
    FILE* f = std::fopen(argv[a], "rb");
    if (!f) {
      std::fprintf(stderr, "cannot read %s\n", argv[a]);
      return 1;
    }
    std::vector<int16_t> samples;
    int16_t buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 2, 4096, f)) > 0) samples.insert(samples.end(), buffer, buffer + n);
    std::fclose(f);
    std::vector<Lsf> lsf;
    S_VcdEncodeTrace trace;
    trace.unquantisedLsf = &lsf;
    VcdEncode(samples.data(), static_cast<uint32_t>(samples.size()), 1,
              [](const uint8_t*, size_t) { return true; }, &trace);
    total += lsf.size();
    sequences.push_back(std::move(lsf));
  }
  std::fprintf(stderr, "%zu frames from %zu files\n", total, sequences.size());

  std::vector<Codebook> books(3);
  books[0].first = 0, books[0].dims = 3;
  books[1].first = 3, books[1].dims = 3;
  books[2].first = 6, books[2].dims = 4;
  auto lock = [&](int b, int k, std::array<double, 4> v) {
    books[b].centre[k] = v;
    books[b].locked[k] = true;
  };
  lock(0, 0, {255, 104, -14, 0});
  lock(0, 1, {-1303, 738, 496, 0});
  lock(0, 2, {1721, 1253, 1672, 0});
  lock(0, 3, {387, -832, -996, 0});
  lock(1, 0, {519, -110, 62, 0});
  lock(1, 1, {993, -1865, 190, 0});
  lock(2, 1, {1054, -865, 166, -648});

  std::vector<Sample> samples = OpenLoopSamples(sequences);
  for (int b = 0; b < 3; ++b) {
    std::fprintf(stderr, "codebook %d\n", b + 1);
    OpenLoopKMeans(books[b], samples);
  }
  std::vector<std::vector<int>> assign(3);
  double rms = 0;
  for (int pass = 0; pass < 10; ++pass) {
    rms = ClosedLoop(books, sequences, samples, assign);
    std::fprintf(stderr, "closed loop %d: rms LSF error %.1f Hz\n", pass, rms);
    for (int b = 0; b < 3; ++b) {
      Update(books[b], samples, assign[b]);
      Revive(books[b], samples, assign[b]);
    }
  }
  rms = ClosedLoop(books, sequences, samples, assign);
  std::fprintf(stderr, "final: rms LSF error %.1f Hz\n", rms);

  FILE* out = std::fopen(argv[1], "w");
  if (!out) return 1;
  std::fprintf(out,
               "// The three LSF codebooks of the vocoder: 256 vectors each, dimension-major.\n"
               "// Made by tools/lsf_codebooks (make_codebooks.sh): weighted k-means over the LSF prediction residuals\n"
               "// of espeak-ng speech in several voices at 8 kHz, refined in the closed quantiser loop; %zu frames,\n"
               "// rms LSF error %.1f Hz. The vectors fixed by the coded format keep their places. Do not edit by hand.\n"
               "#include \"audio/vocoder/vocoder_tables.h\"\n\nnamespace vocoder {\n\n",
               total, rms);
  WriteTable(out, "kLsfCodebook1", books[0]);
  WriteTable(out, "kLsfCodebook2", books[1]);
  WriteTable(out, "kLsfCodebook3", books[2]);
  std::fprintf(out, "\n}  // namespace vocoder\n");
  std::fclose(out);
  return 0;
}
