// Extra chunks kept verbatim with a sound.
#include "audio/wav_data_extra_chunk_info.h"

#include <new>

#include "audio/riff_file.h"

// Stores chunks as an id plus a private copy of their bytes, so the source memory may go away
// after adding; AddFromChunk loads the chunk and then shares AddFromMemory's path, while Find and
// RemoveById act on the first match for an id.
C_WavDataExtraChunk::C_WavDataExtraChunk(FourCC id, const void* bytes, DWORD size) : m_id(id) {
  if (bytes && size) {
    const BYTE* p = static_cast<const BYTE*>(bytes);
    m_bytes.assign(p, p + size);
  }
}

DWORD C_WavDataExtraChunk::GetData(const BYTE** bytes) const {
  // An empty chunk yields null and size 0; otherwise the pointer refers to this object's own bytes
  // and ends with it.
  if (bytes) *bytes = m_bytes.empty() ? nullptr : m_bytes.data();
  return static_cast<DWORD>(m_bytes.size());
}

bool C_WavDataExtraChunkInfo::AddFromMemory(FourCC id, const void* bytes, DWORD size) {
  if (size && !bytes) return false;
  C_WavDataExtraChunk* c = new (std::nothrow) C_WavDataExtraChunk(id, bytes, size);
  if (!c) return false;
  return Add(c);
}

bool C_WavDataExtraChunkInfo::RemoveById(FourCC id) {
  for (int i = 0; i < GetCount(); ++i)
    if (At(i)->GetChunkId() == id) {
      // RemoveAt hands the object over, so it is deleted here; returning at once avoids going on
      // with shifted indices.
      delete RemoveAt(i);
      return true;
    }
  return false;
}

bool C_WavDataExtraChunkInfo::AddFromChunk(FourCC id, C_RiffChunk* chunk) {
  if (!chunk) return false;
  DWORD size = chunk->GetSize();
  if (size == 0) return AddFromMemory(id, nullptr, 0);
  // Load first: a size read from a file is checked against the file before any copy is made.
  if (!chunk->Load()) return false;
  return AddFromMemory(id, chunk->GetDataPtr(), size);
}

C_WavDataExtraChunk* C_WavDataExtraChunkInfo::Find(FourCC id) {
  for (C_WavDataExtraChunk* c : m_elements)
    if (c->GetChunkId() == id) return c;
  return nullptr;
}
