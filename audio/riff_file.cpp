// Reading and writing the RIFF chunk sequence.
#include "audio/riff_file.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "base/path_text.h"
#include "platform/fs/durable_write.h"
#include "platform/fs/fs.h"

namespace {

constexpr FourCC kRiff('R', 'I', 'F', 'F');
const uint8_t kZeros[256] = {};

bool WriteAll(FILE* f, const void* p, size_t n) { return n == 0 || std::fwrite(p, 1, n, f) == n; }

bool WriteZeros(FILE* f, uint64_t n) {
  while (n > 0) {
    size_t step = n > sizeof(kZeros) ? sizeof(kZeros) : static_cast<size_t>(n);
    if (!WriteAll(f, kZeros, step)) return false;
    n -= step;
  }
  return true;
}

}  // namespace

// ---------------------------------------------------------------------------
// C_RiffChunk

bool C_RiffChunk::Load() {
  if (m_data || m_borrowed) return true;
  if (m_size == 0 || !m_file) return false;
  // A size read from the file is believed only as far as the file goes.
  if (m_dataOffset < 0 || m_dataOffset + static_cast<int64_t>(m_size) > m_fileLength) return false;
  if (fseeko(m_file, static_cast<off_t>(m_dataOffset), SEEK_SET) != 0) return false;
  std::unique_ptr<uint8_t[]> block(new (std::nothrow) uint8_t[m_size]);
  if (!block) return false;
  if (std::fread(block.get(), 1, m_size, m_file) != m_size) return false;
  m_data = std::move(block);
  return true;
}

bool C_RiffChunk::Read(void* destination, DWORD count, DWORD offset) {
  if (m_size == 0 || !destination) return false;
  if (static_cast<uint64_t>(offset) + count > m_size) return false;
  if (!Load()) return false;
  if (count) std::memcpy(destination, GetDataPtr() + offset, count);
  return true;
}

void C_RiffChunk::SetData(const void* source) {
  if (m_size == 0 || !source) return;
  if (!m_data) m_data.reset(new uint8_t[m_size]);
  std::memcpy(m_data.get(), source, m_size);
  m_borrowed = nullptr;
}

C_RiffChunkList& C_RiffChunk::GetChildren() {
  if (!m_children) m_children = std::make_unique<C_RiffChunkList>();
  return *m_children;
}

// ---------------------------------------------------------------------------
// C_RiffChunkList

DWORD C_RiffChunkList::GetTotalSize() {
  uint64_t total = 0;
  for (C_RiffChunk* c : m_elements) total += 8ull + c->m_size + (c->m_size & 1u);
  return total > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<DWORD>(total);
}

bool C_RiffChunkList::Write(FILE* file) {
  if (!file) return false;
  for (C_RiffChunk* c : m_elements) {
    uint8_t head[8];
    c->m_id.ToBytes(head);
    LeWriter::U32To(head + 4, c->m_size);
    if (!WriteAll(file, head, 8)) return false;
    c->m_dataOffset = static_cast<int64_t>(ftello(file));
    if (c->HasData()) {
      if (!WriteAll(file, c->GetDataPtr(), c->m_size)) return false;
    } else if (c->m_children && c->m_children->GetCount() > 0) {
      if (!c->m_children->Write(file)) return false;
    } else if (c->m_size > 0) {
      // A chunk that was never given its data keeps its declared size, as zeros,
      // so the sizes in the file still describe what follows.
      if (!WriteZeros(file, c->m_size)) return false;
    }
    // The pad byte after odd-sized data keeps other readers in step with the chunks that follow.
    if (c->m_size & 1u) {
      if (!WriteAll(file, kZeros, 1)) return false;
    }
  }
  return true;
}

// ---------------------------------------------------------------------------
// C_RiffFile

C_RiffFile::~C_RiffFile() {
  Close();
  m_chunks.DeleteAll();
}

void C_RiffFile::DetachChunksFromFile() {
  for (C_RiffChunk* c : m_chunks.Elements()) c->m_file = nullptr;
}

void C_RiffFile::Close() {
  DetachChunksFromFile();
  if (m_file) {
    std::fclose(m_file);
    m_file = nullptr;
  }
  m_fileLength = 0;
  m_damaged = false;
}

bool C_RiffFile::Open(LPCSTR path, FourCC formType) {
  Close();
  m_chunks.DeleteAll();
  if (!path) return false;
  FILE* f = pfs::OpenFile(path, "rb");
  if (!f) return false;
  uint8_t head[12];
  if (std::fread(head, 1, 12, f) != 12 || !FourCC::FromBytes(head).EqualsNoCase(kRiff) ||
      !FourCC::FromBytes(head + 8).EqualsNoCase(formType)) {
    std::fclose(f);
    return false;
  }
  if (fseeko(f, 0, SEEK_END) != 0) {
    std::fclose(f);
    return false;
  }
  m_fileLength = static_cast<int64_t>(ftello(f));
  fseeko(f, 12, SEEK_SET);
  m_file = f;
  m_formType = FourCC::FromBytes(head + 8);
  DWORD formSize = LeReader::U32At(head + 4);
  // One byte of slack: some writers leave out the pad byte after odd-sized last data.
  m_damaged = formSize < 4 || static_cast<int64_t>(formSize) + 8 > m_fileLength + 1;
  ReadChunks(formSize >= 4 ? formSize - 4 : 0);
  return true;
}

void C_RiffFile::ReadChunks(DWORD budget) {
  uint64_t n = budget;
  while (n != 0) {
    // Zero bytes between chunks are pad bytes (or damage): skip them.
    int c = 0;
    while (n != 0 && (c = std::fgetc(m_file)) == 0) --n;
    if (n == 0 || c == EOF) break;
    if (fseeko(m_file, -1, SEEK_CUR) != 0) break;

    uint8_t head[8];
    if (std::fread(head, 1, 8, m_file) != 8) {
      m_damaged = true;  // a header cut by the end of the file
      break;
    }
    auto* chunk = new C_RiffChunk(FourCC::FromBytes(head), LeReader::U32At(head + 4));
    chunk->m_file = m_file;
    chunk->m_fileLength = m_fileLength;
    chunk->m_dataOffset = static_cast<int64_t>(ftello(m_file));
    if (fseeko(m_file, static_cast<off_t>(chunk->m_size), SEEK_CUR) != 0) {
      delete chunk;
      break;
    }
    m_chunks.Add(chunk);
    // A chunk that claims more than the file holds ends the walk: nothing after it can be found.
    if (chunk->m_dataOffset + static_cast<int64_t>(chunk->m_size) > m_fileLength) {
      m_damaged = true;
      break;
    }
    uint64_t step = 8ull + chunk->m_size;
    if (n < step) break;
    n -= step;
  }
}

C_RiffChunk* C_RiffFile::AddChunk(FourCC id, DWORD size) {
  auto* chunk = new C_RiffChunk(id, size);
  m_chunks.Add(chunk);
  return chunk;
}

C_RiffChunk* C_RiffFile::FindChunk(FourCC id) {
  for (C_RiffChunk* c : m_chunks.Elements())
    if (c->IsId(id)) return c;
  return nullptr;
}

bool C_RiffFile::Save(LPCSTR path, FourCC formType) {
  if (!path) return false;
  // Chunks still in the file they were read from are loaded before that file closes,
  // so a file read and saved again keeps every chunk's data.
  for (C_RiffChunk* c : m_chunks.Elements())
    if (c->m_file && c->m_size > 0 && !c->HasData() && !c->Load()) return false;
  Close();

  const std::string target = pfs::SaveTarget(path, pfs::NameRule::AsWritten);
  unsigned mode = 0;
  if (target.empty() || !pfs::ReplaceableMode(target, mode)) return false;
  std::string temp;
  if (!pfs::MakePrivateTempFile(cu_path::FolderOf(target), ".riff", ".tmp", temp)) return false;
  FILE* f = pfs::OpenFile(temp, "wb");
  if (!f) {
    std::remove(temp.c_str());
    return false;
  }
  pfs::HoldTemp(fileno(f));
  uint8_t head[12];
  kRiff.ToBytes(head);
  uint64_t total = static_cast<uint64_t>(m_chunks.GetTotalSize()) + 4;
  LeWriter::U32To(head + 4, total > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<DWORD>(total));
  formType.ToBytes(head + 8);
  if (!WriteAll(f, head, 12) || !m_chunks.Write(f)) {
    std::fclose(f);
    std::remove(temp.c_str());
    return false;
  }
  // The temporary file is private; the saved file gets the mode of the one it replaces (or the usual one),
  // and is synced before and after the rename.
  return pfs::CommitTempFile(f, temp, target, mode);
}
