// The sampler settings and loops of a sound and their "smpl" chunk.
#pragma once

#include <cstddef>

#include "audio/wav_info.h"
#include "base/cu_list.h"

// Holds sampler settings as one array of nine 32-bit words with named accessors, next to a list of
// loops. The array is in file order, so reading and writing go by index, while the accessors give
// the indexes their meaning. Loops are created by AddLoop, which passes on the current format, and
// they are handed out as pointers that the list still owns.
class C_RiffChunk;

// Nine 32-bit words: 9 * 4 = 36.
constexpr DWORD WAV_SMPL_HEADER_SIZE = 36;
// Six 32-bit words: cue id, type, start, end, fraction and play count.
constexpr DWORD WAV_SMPL_LOOP_SIZE = 24;

class C_WavDataSamplerInfo {
 public:
  // A loop has no setters; to change one, remove it and add another. Start and end are frame
  // numbers, which the byte getters convert through the format.
  class C_SampleLoop : public C_CUItem {
   public:
    C_SampleLoop(C_WavInfo* format, DWORD cueId, DWORD type, DWORD start, DWORD end, DWORD fraction, DWORD playCount)
        : m_format(format), m_cueId(cueId), m_type(type), m_start(start), m_end(end), m_fraction(fraction),
          m_playCount(playCount) {}
    virtual ~C_SampleLoop() = default;
    virtual DWORD GetCuePointId() const { return m_cueId; }
    virtual DWORD GetType() const { return m_type; }
    virtual DWORD GetStartBytes() const;
    virtual DWORD GetEndBytes() const;
    virtual DWORD GetStart() const { return m_start; }
    virtual DWORD GetEnd() const { return m_end; }
    virtual DWORD GetFraction() const { return m_fraction; }
    virtual DWORD GetPlayCount() const { return m_playCount; }

   private:
    // Borrowed, not owned: the format must outlive the loop. When null, both byte positions are 0.
    C_WavInfo* m_format;
    DWORD m_cueId, m_type, m_start, m_end, m_fraction, m_playCount;
  };

  explicit C_WavDataSamplerInfo(C_WavInfo* format = nullptr) : m_format(format) {}
  C_WavDataSamplerInfo(const C_WavDataSamplerInfo&) = delete;
  C_WavDataSamplerInfo& operator=(const C_WavDataSamplerInfo&) = delete;
  virtual ~C_WavDataSamplerInfo() = default;

  virtual bool HasLoops() { return m_loops.GetCount() != 0; }
  virtual void Reset();
  virtual void ClearLoops();
  virtual DWORD GetManufacturer() const { return m_header[0]; }
  virtual DWORD GetProduct() const { return m_header[1]; }
  virtual DWORD GetSamplePeriod() const { return m_header[2]; }
  virtual DWORD GetUnityNote() const { return m_header[3]; }
  virtual DWORD GetPitchFraction() const { return m_header[4]; }
  virtual DWORD GetSmpteFormat() const { return m_header[5]; }
  virtual DWORD GetSmpteOffset() const { return m_header[6]; }
  virtual DWORD GetLoopCount() { return static_cast<DWORD>(m_loops.GetCount()); }
  // Changes only the number of trailing bytes: GetChunkSize grows by it and Write fills them with
  // zeros.
  virtual void SetSamplerDataSize(DWORD size) { m_header[8] = size; }
  virtual DWORD GetSamplerDataSize() const { return m_header[8]; }
  virtual void SetManufacturer(DWORD v) { m_header[0] = v; }
  virtual void SetProduct(DWORD v) { m_header[1] = v; }
  virtual void SetSamplePeriod(DWORD v) { m_header[2] = v; }
  virtual void SetUnityNote(DWORD v) { m_header[3] = v; }
  virtual void SetPitchFraction(DWORD v) { m_header[4] = v; }
  virtual void SetSmpteFormat(DWORD v) { m_header[5] = v; }
  virtual void SetSmpteOffset(DWORD v) { m_header[6] = v; }
  // The pointer is invalid once the loop is removed or the loops are cleared, which Reset and a
  // successful header read in Read also do.
  virtual C_SampleLoop* GetLoopAt(int index) { return m_loops.At(index); }
  // Returns the new number of loops, not the index of the added one.
  virtual DWORD AddLoop(DWORD cueId, DWORD type, DWORD start, DWORD end, DWORD fraction, DWORD playCount);
  virtual bool RemoveLoopAt(int index);
  virtual DWORD GetChunkSize();
  // False when the header or a promised loop record is not in the chunk.
  virtual bool Read(C_RiffChunk* chunk);
  // False when the chunk was not made with GetChunkSize.
  virtual bool Write(C_RiffChunk* chunk);

  // Reaches only loops added afterwards; those already held keep the format pointer they were
  // created with.
  void SetFormat(C_WavInfo* format) { m_format = format; }

 private:
  C_WavInfo* m_format;
  // Word 7 has no setter, because it is derived from m_loops by the methods that change the list.
  DWORD m_header[9] = {};  // manufacturer .. sampler data size; [7] follows the loops held
  C_CUList<C_SampleLoop, C_SampleLoop, 1> m_loops;
};
