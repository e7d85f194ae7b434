// Pitch periods of a sound and per-ratio repeat/drop decisions: C_PCMPitchShift, its periods and generator.
#pragma once

#include <cstdint>
#include <vector>

#include "base/cu_list.h"
#include "platform/core/wintypes.h"

class C_WavData;
class C_WavDataBuffer;
class I_WavFile;
class I_ProgressCallback;

constexpr int kPitchShiftSlots = 10;

// The ratios of the ten decision slots, formed by repeated double addition as the chip tables expect
// (slot 3 is 0.7999999999999999, slot 9 1.9999999999999998).
double PitchShiftSlotRatio(int slot);

// Common interface of the simple sound algorithms.
class I_PCMSimpleAlgorithm {
 public:
  virtual void Release() = 0;
  virtual bool ProcessFile(LPCSTR inputPath, LPCSTR outputPath, DWORD outputType, I_ProgressCallback* progress) = 0;
  virtual bool ProcessSoundFile(I_WavFile* file, I_ProgressCallback* progress) = 0;
  virtual bool Process(C_WavData* data, I_ProgressCallback* progress) = 0;
  virtual bool ProcessBuffer(BYTE* bytes, DWORD byteSize, DWORD sampleRate, WORD channels, WORD bits,
                             WORD containerBits, BOOL isSigned, I_ProgressCallback* progress) = 0;

 protected:
  virtual ~I_PCMSimpleAlgorithm() = default;
};

class I_PCMPitchShift : public I_PCMSimpleAlgorithm {
 public:
  virtual void SetParameters(double ratio, int minimumPeriod, int maximumPeriod, int periodStep, int advance,
                             int backStep, double threshold) = 0;
};

// The file and buffer slots in terms of Process, shared by the simple algorithms.
template <class I>
class C_PCMSimpleAlgorithm : public I {
 public:
  void Release() override { delete this; }
  bool ProcessFile(LPCSTR inputPath, LPCSTR outputPath, DWORD outputType, I_ProgressCallback* progress) override;
  bool ProcessSoundFile(I_WavFile* file, I_ProgressCallback* progress) override;
  bool ProcessBuffer(BYTE* bytes, DWORD byteSize, DWORD sampleRate, WORD channels, WORD bits, WORD containerBits,
                     BOOL isSigned, I_ProgressCallback* progress) override;
  ~C_PCMSimpleAlgorithm() override = default;
};

class I_PitchShiftPeriod {
 public:
  virtual DWORD GetStart() = 0;
  virtual DWORD GetEnd() = 0;
  virtual BYTE GetDecision(int slot) = 0;

 protected:
  virtual ~I_PitchShiftPeriod() = default;
};

// One pitch period [start, end] with a decision byte per ratio slot (1 at creation).
class C_PitchShiftPeriod : public I_PitchShiftPeriod {
 public:
  C_PitchShiftPeriod(DWORD start, DWORD end) : m_start(start), m_end(end) {
    for (BYTE& d : m_decisions) d = 1;
  }
  ~C_PitchShiftPeriod() override = default;

  DWORD GetStart() override { return m_start; }
  DWORD GetEnd() override { return m_end; }
  BYTE GetDecision(int slot) override { return slot >= 0 && slot < kPitchShiftSlots ? m_decisions[slot] : 0; }
  void SetDecision(int slot, BYTE d) {
    if (slot >= 0 && slot < kPitchShiftSlots) m_decisions[slot] = d;
  }

  int ID = 0;

 private:
  DWORD m_start;
  DWORD m_end;
  BYTE m_decisions[kPitchShiftSlots];
};

class C_PitchShiftPeriodList : public C_CUList<C_PitchShiftPeriod, I_PitchShiftPeriod, 1> {};

// Builds the output of one ratio period by period and answers each period's decision.
class C_PitchShiftPCMGenerator {
 public:
  C_PitchShiftPCMGenerator(C_WavData* data, double ratio);
  virtual ~C_PitchShiftPCMGenerator();

  void CopyUntil(DWORD last);
  void CopyRange(DWORD first, DWORD last);
  BYTE ProcessPeriod(DWORD end);
  // The output; outCount receives its sample count. The block stays owned by the generator.
  const BYTE* Finish(DWORD& outCount);

  DWORD GetOutputCount() const { return m_outputCount; }
  DWORD GetCursor() const { return m_cursor; }

 private:
  const BYTE* m_input = nullptr;
  DWORD m_inputCount = 0;
  DWORD m_bytesPerFrame = 0;
  std::vector<BYTE> m_output;
  DWORD m_outputCount = 0;
  DWORD m_cursor = 0;
  double m_ratio;
  BYTE m_dropCounter = 0;
};

class C_PCMPitchShift : public C_PCMSimpleAlgorithm<I_PCMPitchShift> {
 public:
  C_PCMPitchShift() = default;
  ~C_PCMPitchShift() override = default;

  bool Process(C_WavData* data, I_ProgressCallback* progress) override;
  void SetParameters(double ratio, int minimumPeriod, int maximumPeriod, int periodStep, int advance, int backStep,
                     double threshold) override;

  // Adds the periods found in the first channel of the buffer to the period list.
  void FindPeriods(C_WavDataBuffer* buffer, DWORD count, I_ProgressCallback* progress);
  // The same over signed sample values.
  void FindPeriodsIn(const int32_t* samples, DWORD count, I_ProgressCallback* progress);
  void MarkPeriods(C_PitchShiftPCMGenerator* generator, DWORD count, int slot);

  // The difference measure in percent of a candidate period c at position b.
  double DifferenceMeasure(DWORD b, DWORD c) const;

  C_PitchShiftPeriodList* GetPeriods() { return &m_periods; }
  double GetRatio() const { return m_ratio; }

 private:
  bool Accepts(DWORD b, DWORD c) const;

  double m_ratio = 1.0;
  int m_minimumPeriod = 40;
  int m_maximumPeriod = 150;
  int m_periodStep = 1;
  int m_advance = 5;
  int m_backStep = 10;
  double m_threshold = 50.0;
  C_PitchShiftPeriodList m_periods;
  std::vector<int32_t> m_samples;
  std::vector<uint32_t> m_levelPrefix;  // running sums of |x| for the level of any stretch
};
