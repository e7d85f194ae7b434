// Pitch-period search by the normalised difference of neighbouring stretches, and the per-ratio generator.
#include "audio/codecs/pcm_pitch_shift.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "audio/progress_callback_agent.h"
#include "audio/wav_data.h"

// Changes the length of a sound by repeating or dropping whole pitch periods.
// C_PCMPitchShift::Process mixes the data to mono, FindPeriodsIn collects stretches that closely
// resemble the stretch right after them, and MarkPeriods walks that list, letting the generator
// copy the gaps and decide on each period. The generator's cursor is the next input frame to
// handle, so periods must arrive in ascending order without overlap. The function here gives the
// ratio of a decision slot, or 1.0 for a slot outside the table.
double PitchShiftSlotRatio(int slot) {
  if (slot < 0 || slot >= kPitchShiftSlots) return 1.0;
  double r;
  if (slot < 5) {
    r = 0.5;
    for (int i = 0; i < slot; ++i) r += 0.1;
  } else {
    r = 1.2;
    for (int i = 5; i < slot; ++i) r += 0.2;
  }
  return r;
}

// ---- generator ----

C_PitchShiftPCMGenerator::C_PitchShiftPCMGenerator(C_WavData* data, double ratio) : m_ratio(ratio) {
  if (data && data->GetData()) {
    C_WavInfo* f = data->GetWavInfo();
    m_bytesPerFrame = f->GetBlockAlign();
    // The generator reads straight from the sound's own memory, so the sound must not be changed
    // until Finish has run.
    m_input = data->GetData();
    m_inputCount = m_bytesPerFrame ? data->GetDataSize() / m_bytesPerFrame : 0;
    const double reserve = static_cast<double>(data->GetDataSize()) * std::max(ratio, 0.0) * 2;
    if (reserve > 0 && reserve < 1e9) m_output.reserve(static_cast<size_t>(reserve));
  }
}

C_PitchShiftPCMGenerator::~C_PitchShiftPCMGenerator() = default;

// Both ends are included, so 10 to 19 copies ten frames. The cursor stays where it is, which lets
// ProcessPeriod copy the same range again.
void C_PitchShiftPCMGenerator::CopyRange(DWORD first, DWORD last) {
  if (!m_input || first > last || first >= m_inputCount) return;
  if (last >= m_inputCount) last = m_inputCount - 1;
  const size_t n = static_cast<size_t>(last - first + 1);
  const BYTE* from = m_input + static_cast<size_t>(first) * m_bytesPerFrame;
  m_output.insert(m_output.end(), from, from + n * m_bytesPerFrame);
  m_outputCount += static_cast<DWORD>(n);
}

void C_PitchShiftPCMGenerator::CopyUntil(DWORD last) {
  if (last == 0 || last < m_cursor) return;
  const DWORD before = m_outputCount;
  CopyRange(m_cursor, last);
  // Moves on by the frames really copied, so a last frame beyond the input leaves the cursor at
  // the input's end.
  m_cursor += m_outputCount - before;
}

BYTE C_PitchShiftPCMGenerator::ProcessPeriod(DWORD a) {
  if (a == 0) return 0;
  // The period is taken to begin at the cursor; the caller must have copied the gap before it, or
  // the gap is treated as part of the period.
  const DWORD s = m_cursor;
  if (a < s) return 0;
  const DWORD length = a - s + 1;
  if (m_ratio > 1.0) {
    CopyUntil(a);
    // Counts how many periods the output lags behind the target, less one, capped at two extra
    // copies. With ratio 2 and 100-frame periods, the third ends at 299 with 300 frames written:
    // (598 - 300) / 100 truncates to 2, so one extra copy follows.
    double h = std::trunc((static_cast<double>(a) * m_ratio - static_cast<double>(m_outputCount)) /
                          static_cast<double>(length)) -
               1;
    if (h > 2) h = 2;
    const int times = static_cast<int>(h);
    for (int i = 0; i < times; ++i) CopyRange(s, a);
    m_cursor = a + 1;
    return static_cast<BYTE>(times + 1);
  }
  // Estimates the output ratio if this period were kept. With s = 1000, 480 frames written and a
  // length of 100 it is 0.58, so at ratio 0.5 the period is dropped. After three drops the next
  // period is kept regardless, which limits how much is cut in a row.
  const double grown = static_cast<double>(m_outputCount + length) / static_cast<double>(s);
  if (grown > m_ratio && m_dropCounter < 3) {
    ++m_dropCounter;
    m_cursor = a + 1;
    return 0;
  }
  CopyRange(s, a);
  m_cursor = a + 1;
  m_dropCounter = 0;
  return 1;
}

const BYTE* C_PitchShiftPCMGenerator::Finish(DWORD& outCount) {
  if (m_cursor < m_inputCount) CopyUntil(m_inputCount - 1);
  outCount = m_outputCount;
  return m_output.data();
}

// ---- period search ----

void C_PCMPitchShift::SetParameters(double ratio, int minimumPeriod, int maximumPeriod, int periodStep, int advance,
                                    int backStep, double threshold) {
  m_ratio = ratio;
  m_minimumPeriod = minimumPeriod;
  m_maximumPeriod = maximumPeriod;
  m_periodStep = periodStep;
  m_advance = advance;
  m_backStep = backStep;
  m_threshold = threshold;
}

// Sums the differences between the c samples at b and the c samples after them, as a percentage of
// the first stretch's level. For 10, 20, 12, 19 and c = 2 that is 3 of 30, or 10. Both stretches
// must lie inside the samples, else the result is NaN; long quiet stretches count as a perfect
// match.
double C_PCMPitchShift::DifferenceMeasure(DWORD b, DWORD c) const {
  if (c == 0 || static_cast<size_t>(b) + 2 * c > m_samples.size()) return NAN;
  uint32_t diff = 0;
  const int32_t* x = m_samples.data() + b;
  for (DWORD k = 0; k < c; ++k) diff += static_cast<uint32_t>(std::abs(x[k] - x[k + c]));
  const uint32_t level = m_levelPrefix[b + c] - m_levelPrefix[b];
  if (c >= 120 && level / c <= 128) return 0.0;
  return 100.0 * static_cast<double>(diff) / static_cast<double>(level);
}

// Gives the same verdict as comparing DifferenceMeasure with the threshold, but can stop early. It
// does not check bounds: the search limit in FindPeriodsIn keeps b + 2 * c within the samples.
bool C_PCMPitchShift::Accepts(DWORD b, DWORD c) const {
  const uint32_t level = m_levelPrefix[b + c] - m_levelPrefix[b];
  if (c >= 120 && level / c <= 128) return m_threshold > 0.0;
  if (level == 0) return false;  // infinite or undefined measure
  // The difference only grows, so a partial sum already past the threshold rejects the candidate.
  const double dLevel = static_cast<double>(level);
  const double bound = m_threshold * dLevel / 100.0;
  const int32_t* x = m_samples.data() + b;
  uint32_t diff = 0;
  DWORD k = 0;
  while (k < c) {
    const DWORD stop = std::min<DWORD>(c, k + 16);
    for (; k < stop; ++k) diff += static_cast<uint32_t>(std::abs(x[k] - x[k + c]));
    // The slack keeps rounding in the bound from rejecting a candidate that the exact test at the
    // end would accept.
    if (static_cast<double>(diff) > bound * 1.0000001 + 1) return false;
  }
  return m_threshold > 100.0 * static_cast<double>(diff) / dLevel;
}

void C_PCMPitchShift::FindPeriods(C_WavDataBuffer* buffer, DWORD count, I_ProgressCallback* progress) {
  std::vector<int32_t> samples(count);
  for (DWORD i = 0; i < count; ++i) samples[i] = buffer ? buffer->GetSample(i, 0) : 0;
  FindPeriodsIn(samples.data(), count, progress);
}

void C_PCMPitchShift::FindPeriodsIn(const int32_t* samples, DWORD count, I_ProgressCallback* progress) {
  m_samples.assign(samples, samples + count);
  // One entry more than there are samples, so the level of a stretch is the difference of two
  // entries. Unsigned wrap-around of the running sum cancels out in that difference as long as the
  // stretch's own sum fits in 32 bits.
  m_levelPrefix.assign(static_cast<size_t>(count) + 1, 0);
  for (DWORD i = 0; i < count; ++i)
    m_levelPrefix[i + 1] = m_levelPrefix[i] + static_cast<uint32_t>(std::abs(m_samples[i]));
  if (progress) progress->OnBegin();
  // Signed 64-bit arithmetic, because the unsigned difference would wrap for a sound shorter than
  // two maximum periods; such a sound gets no search.
  const int64_t limit64 = static_cast<int64_t>(count) - 2 * static_cast<int64_t>(m_maximumPeriod);
  const DWORD limit = limit64 > 0 ? static_cast<DWORD>(limit64) : 0;
  // Parameters that would not advance the search stop it instead of looping.
  const bool usable = m_minimumPeriod > 0 && m_periodStep > 0 && m_advance > 0;
  DWORD b = 0;
  bool justFound = false;
  while (usable && b < limit) {
    if (progress) progress->OnProgress(static_cast<int>(static_cast<uint64_t>(b) * 100 / count));
    int c = m_minimumPeriod;
    if (justFound && 0 - m_backStep > m_minimumPeriod) c = 0 - m_backStep;
    justFound = false;
    bool found = false;
    // Tries short periods first and takes the first acceptable one, not the best. The maximum
    // itself is excluded, so the defaults cover 40 to 149.
    for (; c < m_maximumPeriod; c += m_periodStep) {
      if (Accepts(b, static_cast<DWORD>(c))) {
        m_periods.Add(new C_PitchShiftPeriod(b, b + static_cast<DWORD>(c) - 1));
        justFound = true;
        // Continues right behind the period, which keeps the list ascending and free of overlaps.
        b += static_cast<DWORD>(c);
        found = true;
        break;
      }
    }
    if (!found) b += static_cast<DWORD>(m_advance);
  }
  if (progress) {
    progress->OnProgress(100);
    progress->OnEnd();
  }
}

void C_PCMPitchShift::MarkPeriods(C_PitchShiftPCMGenerator* generator, DWORD count, int slot) {
  if (!generator) return;
  DWORD i = 0;
  for (C_PitchShiftPeriod* p : m_periods.Elements()) {
    // Copies the frames between two periods unchanged and brings the cursor to the period's start.
    // Adjacent periods have no gap and skip this.
    if (i < p->GetStart()) generator->CopyUntil(p->GetStart() - 1);
    p->SetDecision(slot, generator->ProcessPeriod(p->GetEnd()));
    i = p->GetEnd() + 1;
  }
  if (i < count) generator->CopyUntil(count - 1);
}

bool C_PCMPitchShift::Process(C_WavData* data, I_ProgressCallback* progress) {
  if (!data) return false;
  // Mixing comes first: the search reads only channel 0, and the frame size used below must be
  // that of the mixed data.
  data->MixToMono();
  C_WavInfo* f = data->GetWavInfo();
  if (!f || !data->GetData() || f->GetBlockAlign() == 0) return false;
  const DWORD count = data->GetDataSize() / f->GetBlockAlign();
  m_periods.DeleteAll();
  FindPeriods(data->GetBuffer(), count, progress);
  C_PitchShiftPCMGenerator generator(data, m_ratio);
  MarkPeriods(&generator, count, 0);
  DWORD outCount = 0;
  const BYTE* out = generator.Finish(outCount);
  const DWORD bytes = outCount * f->GetBlockAlign();
  std::vector<BYTE> copy(out, out + bytes);
  // Replaces the input only now, after the generator has finished reading from it.
  data->SetData(copy.data(), bytes);
  return true;
}
