// The sampler settings and loops of a sound and their "smpl" chunk.
#include "audio/wav_data_sampler_info.h"

#include "audio/byte_order.h"
#include "audio/riff_file.h"

// Keeps nine header words and a list of owned loops in step with each other and converts them to
// and from the "smpl" chunk body. Header word 7 mirrors the number of loops and word 8 is the size
// of the data after them. Read rebuilds the loops through AddLoop, and Write puts out the header,
// the loops and then zeros. The byte positions of a loop come from the format it was created with.
DWORD C_WavDataSamplerInfo::C_SampleLoop::GetStartBytes() const {
  if (!m_format) return 0;
  return m_start * m_format->GetBytesPerSample() * m_format->GetChannels();
}

DWORD C_WavDataSamplerInfo::C_SampleLoop::GetEndBytes() const {
  if (!m_format) return 0;
  // The offset of the end frame's first byte: frame 100 with 2 bytes and 2 channels gives 400.
  return m_end * m_format->GetBytesPerSample() * m_format->GetChannels();
}

void C_WavDataSamplerInfo::Reset() {
  for (DWORD& v : m_header) v = 0;
  m_loops.DeleteAll();
}

void C_WavDataSamplerInfo::ClearLoops() {
  m_loops.DeleteAll();
  m_header[7] = 0;
}

DWORD C_WavDataSamplerInfo::AddLoop(DWORD cueId, DWORD type, DWORD start, DWORD end, DWORD fraction,
                                    DWORD playCount) {
  m_loops.Add(new C_SampleLoop(m_format, cueId, type, start, end, fraction, playCount));
  m_header[7] = static_cast<DWORD>(m_loops.GetCount());
  return m_header[7];
}

bool C_WavDataSamplerInfo::RemoveLoopAt(int index) {
  // The list hands the loop back without deleting it, so that is done here.
  C_SampleLoop* l = m_loops.RemoveAt(index);
  if (!l) return false;
  delete l;
  m_header[7] = static_cast<DWORD>(m_loops.GetCount());
  return true;
}

DWORD C_WavDataSamplerInfo::GetChunkSize() {
  // Two loops and 10 bytes of sampler data give 10 + 48 + 36 = 94.
  return m_header[8] + static_cast<DWORD>(m_loops.GetCount()) * WAV_SMPL_LOOP_SIZE + WAV_SMPL_HEADER_SIZE;
}

bool C_WavDataSamplerInfo::Read(C_RiffChunk* chunk) {
  if (!chunk) return false;
  uint8_t head[WAV_SMPL_HEADER_SIZE];
  if (!chunk->Read(head, WAV_SMPL_HEADER_SIZE, 0)) return false;
  // The old loops go only after the header has been read, so a chunk too short for it changes
  // nothing.
  m_loops.DeleteAll();
  for (int i = 0; i < 9; ++i) m_header[i] = LeReader::U32At(head + 4 * i);
  DWORD count = m_header[7];
  // AddLoop counts this word up again, so it matches the loops held even when a record cannot be
  // read.
  m_header[7] = 0;
  DWORD room = chunk->GetSize() - WAV_SMPL_HEADER_SIZE;
  // Dividing the room avoids the overflow that multiplying a huge count could cause. A room of 50
  // bytes holds two loops.
  if (count > room / WAV_SMPL_LOOP_SIZE) {
    m_header[8] = 0;
    return false;
  }
  for (DWORD i = 0; i < count; ++i) {
    uint8_t rec[WAV_SMPL_LOOP_SIZE];
    if (!chunk->Read(rec, WAV_SMPL_LOOP_SIZE, WAV_SMPL_HEADER_SIZE + i * WAV_SMPL_LOOP_SIZE)) return false;
    DWORD v[6];
    for (int k = 0; k < 6; ++k) v[k] = LeReader::U32At(rec + 4 * k);
    AddLoop(v[0], v[1], v[2], v[3], v[4], v[5]);
  }
  // The sampler-specific data is not kept; its size is believed only as far as the chunk goes,
  // so that writing the sound back cannot produce a chunk larger than what was read.
  DWORD rest = room - count * WAV_SMPL_LOOP_SIZE;
  // With 34 bytes after the header and one loop, rest is 10, so a claimed 500 becomes 10.
  if (m_header[8] > rest) m_header[8] = rest;
  return true;
}

bool C_WavDataSamplerInfo::Write(C_RiffChunk* chunk) {
  if (!chunk || chunk->GetSize() != GetChunkSize()) return false;
  LeWriter w(GetChunkSize());
  m_header[7] = static_cast<DWORD>(m_loops.GetCount());
  for (DWORD v : m_header) w.U32(v);
  for (C_SampleLoop* l : m_loops.Elements()) {
    w.U32(l->GetCuePointId());
    w.U32(l->GetType());
    w.U32(l->GetStart());
    w.U32(l->GetEnd());
    w.U32(l->GetFraction());
    w.U32(l->GetPlayCount());
  }
  // Zeros stand in for the sampler data that was not kept, so the body is as long as header word 8
  // promises.
  w.Zeros(m_header[8]);
  chunk->SetData(w.Data().data());
  return true;
}
