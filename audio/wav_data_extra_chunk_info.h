// Chunks a sound carries verbatim for the effect editor ("WIOD", "LMTW", "MIOW", "LMTI").
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "audio/byte_order.h"
#include "base/cu_list.h"
#include "platform/core/wintypes.h"

class C_RiffChunk;

class C_WavDataExtraChunk : public C_CUItem {
 public:
  C_WavDataExtraChunk(FourCC id, const void* bytes, DWORD size);
  virtual ~C_WavDataExtraChunk() = default;
  virtual FourCC GetChunkId() const { return m_id; }
  // The body (null when empty) and its size.
  virtual DWORD GetData(const BYTE** bytes) const;

 private:
  FourCC m_id;
  std::vector<BYTE> m_bytes;
};

class C_WavDataExtraChunkInfo : public C_CUList<C_WavDataExtraChunk, C_WavDataExtraChunk, 1> {
 public:
  using C_CUList<C_WavDataExtraChunk, C_WavDataExtraChunk, 1>::RemoveById;

  bool AddFromMemory(FourCC id, const void* bytes, DWORD size);
  // Removes and deletes the first chunk with the id; true when there was one.
  bool RemoveById(FourCC id);
  bool AddFromChunk(FourCC id, C_RiffChunk* chunk);
  C_WavDataExtraChunk* Find(FourCC id);
};
