// C_LMTWaveformPresentationData: per-column minimum and maximum of a 16-bit trace at any zoom.
#pragma once

#include <cstddef>
#include <algorithm>
#include <cstdint>
#include <vector>

#include "lumetra/model/waveform/lmt_waveform_column.h"

class C_WavData;

enum {
  LMT_PRESENT_OK = 0,
  LMT_PRESENT_NO_MEMORY = 1,
  LMT_PRESENT_BAD_ARGUMENT = 2,
  LMT_PRESENT_NO_SAMPLES = 7,
};

class C_LMTWaveformPresentationData {
 public:
  C_LMTWaveformPresentationData() = default;
  C_LMTWaveformPresentationData(const C_LMTWaveformPresentationData&) = delete;
  C_LMTWaveformPresentationData& operator=(const C_LMTWaveformPresentationData&) = delete;
  virtual ~C_LMTWaveformPresentationData() = default;

  // Binds the 16-bit mono samples of a sound; 2 for none, for data without samples or N < 1.
  int Attach(C_WavData* data);
  // After Attach: only the first `count` samples are stored in the sound's block, the others are 0
  // (a pin's values past its last curve). A negative count: every sample is stored.
  void SetStoredCount(int64_t count);
  int SetViewWidth(int width);
  void SetColumnCount(int columns);
  void SetPrecompute(int flag);
  void Recompute();
  double GetScale() const;
  int ZoomFull();
  int ZoomToRange(int64_t first, int64_t last);
  int ZoomIn();
  int ZoomOut();

  // W records for the columns first .. first + W - 1 of T; null without samples or with T < 2.
  const tagLMTWaveColumn* GetVisibleColumns(int firstColumn);
  // count records from first for the sound laid over totalColumns; null without samples or totalColumns < 2.
  const tagLMTWaveColumn* GetColumnsForWidth(int totalColumns, int firstColumn, int count);

  // Records 0 .. count - 1 for the columns first .. first + count - 1 of T (T <= N).
  void ComputeColumns(int firstColumn, int count);
  // Record i summarises samples s + 1 .. e, joined half-way to the samples either side.
  void ComputeColumn(int index, int64_t s, int64_t e);

  int GetViewWidth() const { return m_width; }
  int GetColumnCount() const { return m_total; }
  int GetPrecompute() const { return m_precompute; }
  int GetLimit() const { return m_limit; }
  void SetLimit(int flag) { m_limit = flag; }
  int64_t GetSampleCount() const;
  const int16_t* GetSamples() const { return m_samples; }
  C_WavData* GetSound() const { return m_sound; }
  size_t GetColumnCapacity() const { return m_columns.size(); }

 private:
  bool HasSamples() const { return m_samples && GetSampleCount() >= 1; }
  int64_t StoredCount() const {
    const int64_t n = GetSampleCount();
    return m_stored < 0 ? n : std::min(m_stored, n);
  }
  int X(int64_t k) const { return k < StoredCount() ? m_samples[k] : 0; }
  bool EnsureCapacity(size_t count);
  void ComputeColumnsFor(int64_t totalColumns, int64_t first, int64_t count);
  void Interpolate(int64_t totalColumns, int64_t first, int64_t count);

  const int16_t* m_samples = nullptr;
  int64_t m_stored = -1;
  C_WavData* m_sound = nullptr;
  std::vector<tagLMTWaveColumn> m_columns;
  int m_limit = 1;
  int m_precompute = 0;
  int m_width = 0;
  int m_total = 0;
  bool m_dirty = true;  // the kept window no longer matches the sound or the zoom
  // The window of columns the records hold with precomputation on (-1: none).
  int64_t m_keptTotal = -1, m_keptFirst = -1, m_keptCount = -1;
};
