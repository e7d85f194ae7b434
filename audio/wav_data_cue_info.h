// The cue points of a sound and their "cue " chunk.
#pragma once

#include <cstddef>

#include "audio/byte_order.h"
#include "audio/wav_info.h"
#include "base/cu_list.h"

// Holds the cue points of a sound as heap objects owned by a list and maps them to a chunk.
// Callers read a point through its getters, while changes go through the outer class, a friend
// that keeps the id and reassigns the other fields. To save, a caller makes a chunk of
// GetChunkSize bytes and passes it to Write; Read replaces the list's contents.
class C_RiffChunk;

// Six 4-byte fields, id, position, tag, chunk start, block start and sample offset: 6 * 4 = 24.
constexpr DWORD WAV_CUE_RECORD_SIZE = 24;

class C_WavDataCueInfo {
 public:
  class C_CuePoint : public C_CUItem {
   public:
    C_CuePoint(DWORD id, DWORD position, const char* chunkName, DWORD chunkStart, DWORD blockStart,
               DWORD sampleOffset);
    virtual ~C_CuePoint() = default;
    virtual DWORD GetId() const { return m_cueId; }
    virtual DWORD GetPosition() const { return m_position; }
    virtual const char* GetChunkName() const { return m_chunkName; }
    virtual DWORD GetChunkStart() const { return m_chunkStart; }
    virtual DWORD GetBlockStart() const { return m_blockStart; }
    virtual DWORD GetSampleOffset() const { return m_sampleOffset; }

    FourCC GetChunkId() const { return m_chunkId; }

   private:
    friend class C_WavDataCueInfo;
    void Assign(DWORD position, const char* chunkName, DWORD chunkStart, DWORD blockStart, DWORD sampleOffset);

    DWORD m_cueId;
    DWORD m_position = 0;
    FourCC m_chunkId;
    // Four characters and a closing 0, so GetChunkName can be used as a C string.
    char m_chunkName[5] = {0, 0, 0, 0, 0};
    DWORD m_chunkStart = 0;
    DWORD m_blockStart = 0;
    DWORD m_sampleOffset = 0;
  };

  explicit C_WavDataCueInfo(C_WavInfo* format = nullptr) : m_format(format) {}
  C_WavDataCueInfo(const C_WavDataCueInfo&) = delete;
  C_WavDataCueInfo& operator=(const C_WavDataCueInfo&) = delete;
  virtual ~C_WavDataCueInfo() = default;

  virtual bool HasPoints() { return m_points.GetCount() != 0; }
  virtual void Clear() { m_points.DeleteAll(); }
  virtual int GetCount() { return m_points.GetCount(); }
  // The list keeps ownership: the pointer is dead once the point is removed, or after Clear or a
  // successful Read.
  virtual C_CuePoint* GetAt(int index) { return m_points.At(index); }
  virtual C_CuePoint* FindById(DWORD cueId);
  virtual void AddOrUpdate(DWORD cueId, DWORD position, const char* chunkName, DWORD chunkStart, DWORD blockStart,
                           DWORD sampleOffset);
  virtual bool RemoveAt(int index);
  virtual bool RemoveById(DWORD cueId);
  // The 4 is the leading count: no points give 4 bytes, 3 points give 3 * 24 + 4 = 76.
  virtual DWORD GetChunkSize() { return static_cast<DWORD>(m_points.GetCount()) * WAV_CUE_RECORD_SIZE + 4; }
  // False, with no points left, when the count promises more records than the chunk holds.
  virtual bool Read(C_RiffChunk* chunk);
  // False when the chunk was not made with GetChunkSize.
  virtual bool Write(C_RiffChunk* chunk);

  void SetFormat(C_WavInfo* format) { m_format = format; }

 private:
  C_WavInfo* m_format;
  C_CUList<C_CuePoint, C_CuePoint, 1> m_points;
};
