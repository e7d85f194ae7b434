// The cue points of a sound and their "cue " chunk.
#include "audio/wav_data_cue_info.h"

#include <vector>

#include "audio/riff_file.h"

// Keeps cue points in a list and converts them to and from a chunk's bytes: a 4-byte count, then
// one 24-byte record per point. Read rebuilds the list from a chunk, AddOrUpdate and the removers
// edit it, and Write stores it in list order. Constructor and update both fill a point through
// Assign, so the tag and its text form stay in step.
C_WavDataCueInfo::C_CuePoint::C_CuePoint(DWORD id, DWORD position, const char* chunkName, DWORD chunkStart,
                                         DWORD blockStart, DWORD sampleOffset)
    : m_cueId(id) {
  Assign(position, chunkName, chunkStart, blockStart, sampleOffset);
}

void C_WavDataCueInfo::C_CuePoint::Assign(DWORD position, const char* chunkName, DWORD chunkStart, DWORD blockStart,
                                          DWORD sampleOffset) {
  m_position = position;
  m_chunkId = FourCC::FromText(chunkName);
  for (int i = 0; i < 4; ++i) m_chunkName[i] = m_chunkId.At(i);
  m_chunkName[4] = 0;
  m_chunkStart = chunkStart;
  m_blockStart = blockStart;
  m_sampleOffset = sampleOffset;
}

C_WavDataCueInfo::C_CuePoint* C_WavDataCueInfo::FindById(DWORD cueId) {
  for (C_CuePoint* p : m_points.Elements())
    if (p->m_cueId == cueId) return p;
  return nullptr;
}

void C_WavDataCueInfo::AddOrUpdate(DWORD cueId, DWORD position, const char* chunkName, DWORD chunkStart,
                                   DWORD blockStart, DWORD sampleOffset) {
  if (C_CuePoint* p = FindById(cueId)) {
    p->Assign(position, chunkName, chunkStart, blockStart, sampleOffset);
    return;
  }
  m_points.Add(new C_CuePoint(cueId, position, chunkName, chunkStart, blockStart, sampleOffset));
}

bool C_WavDataCueInfo::RemoveAt(int index) {
  C_CuePoint* p = m_points.RemoveAt(index);
  delete p;
  return p != nullptr;
}

bool C_WavDataCueInfo::RemoveById(DWORD cueId) {
  for (int i = 0; i < m_points.GetCount(); ++i)
    if (m_points.At(i)->m_cueId == cueId) return RemoveAt(i);
  return false;
}

bool C_WavDataCueInfo::Read(C_RiffChunk* chunk) {
  if (!chunk) return false;
  uint8_t countBytes[4];
  if (!chunk->Read(countBytes, 4, 0)) return false;
  DWORD count = LeReader::U32At(countBytes);
  // Done only once the count has been read: a null chunk or a failed read before this keeps the
  // old points, while a record that fails later leaves those read so far.
  m_points.DeleteAll();
  // Dividing avoids the overflow that count * 24 could have. A 52-byte chunk has room for (52 - 4)
  // / 24 = 2 records, so a count of 3 is refused.
  if (count > (chunk->GetSize() - 4) / WAV_CUE_RECORD_SIZE) return false;
  for (DWORD i = 0; i < count; ++i) {
    uint8_t rec[WAV_CUE_RECORD_SIZE];
    if (!chunk->Read(rec, WAV_CUE_RECORD_SIZE, 4 + i * WAV_CUE_RECORD_SIZE)) return false;
    LeReader r(rec, sizeof(rec));
    DWORD id = 0, pos = 0, start = 0, block = 0, offset = 0;
    FourCC name;
    r.U32(id);
    r.U32(pos);
    r.Tag(name);
    r.U32(start);
    r.U32(block);
    r.U32(offset);
    char text[5] = {name.At(0), name.At(1), name.At(2), name.At(3), 0};
    // Added without a lookup, so records sharing an id all stay; FindById and RemoveById then
    // reach the first.
    m_points.Add(new C_CuePoint(id, pos, text, start, block, offset));
  }
  return true;
}

bool C_WavDataCueInfo::Write(C_RiffChunk* chunk) {
  // SetData is given no length, so the chunk's size must equal the bytes built here.
  if (!chunk || chunk->GetSize() != GetChunkSize()) return false;
  LeWriter w(GetChunkSize());
  w.U32(static_cast<DWORD>(m_points.GetCount()));
  for (C_CuePoint* p : m_points.Elements()) {
    w.U32(p->m_cueId);
    w.U32(p->m_position);
    w.Tag(p->m_chunkId);
    w.U32(p->m_chunkStart);
    w.U32(p->m_blockStart);
    w.U32(p->m_sampleOffset);
  }
  chunk->SetData(w.Data().data());
  return true;
}
