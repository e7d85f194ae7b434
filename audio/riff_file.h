// The RIFF container: a flat chunk sequence read lazily from an open file, and written back.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

#include "audio/byte_order.h"
#include "base/cu_list.h"
#include "platform/core/wintypes.h"

class C_RiffChunk;

// Owning list of chunks with their list ids.
class C_RiffChunkList : public C_CUList<C_RiffChunk, C_RiffChunk, 1> {
 public:
  // Bytes the chunks take in a file: header, data and the pad byte after odd-sized data.
  DWORD GetTotalSize();
  bool Write(FILE* file);
};

class C_RiffChunk : public C_CUItem {
 public:
  C_RiffChunk(FourCC id, DWORD size) : m_id(id), m_size(size) {}
  C_RiffChunk(const C_RiffChunk&) = delete;
  C_RiffChunk& operator=(const C_RiffChunk&) = delete;
  virtual ~C_RiffChunk() = default;

  virtual DWORD GetSize() const { return m_size; }
  // Copies count bytes from offset of the chunk's data, loading the data on first use.
  // False for an empty chunk, a chunk that cannot load, or a range beyond the size.
  virtual bool Read(void* destination, DWORD count, DWORD offset);
  // Copies size bytes from source into the chunk's own block; nothing for size 0.
  virtual void SetData(const void* source);
  // Writes the caller's bytes (m_size of them) without copying them; they must live until the file is saved.
  void SetBorrowedData(const void* source) { m_borrowed = static_cast<const uint8_t*>(source); }

  FourCC GetId() const { return m_id; }
  // Compares the id without regard to letter case, as callers of the walk do.
  bool IsId(FourCC id) const { return m_id.EqualsNoCase(id); }
  int64_t GetDataOffset() const { return m_dataOffset; }
  bool HasData() const { return m_data != nullptr || m_borrowed != nullptr; }
  // The loaded or given data block (null when absent).
  const uint8_t* GetDataPtr() const { return m_data ? m_data.get() : m_borrowed; }
  // Loads the whole data block from the file if it is not there yet.
  bool Load();
  C_RiffChunkList& GetChildren();

 private:
  friend class C_RiffFile;
  friend class C_RiffChunkList;

  FourCC m_id;
  DWORD m_size;
  int64_t m_dataOffset = 0;
  FILE* m_file = nullptr;      // the file of the C_RiffFile that read the chunk (not owned)
  int64_t m_fileLength = 0;    // length of that file, to refuse data that is not there
  std::unique_ptr<uint8_t[]> m_data;
  const uint8_t* m_borrowed = nullptr;  // data given by SetBorrowedData (not owned)
  std::unique_ptr<C_RiffChunkList> m_children;
};

class C_RiffFile {
 public:
  C_RiffFile() = default;
  C_RiffFile(const C_RiffFile&) = delete;
  C_RiffFile& operator=(const C_RiffFile&) = delete;
  virtual ~C_RiffFile();

  bool Open(LPCSTR path, FourCC formType);
  void Close();
  C_RiffChunk* AddChunk(FourCC id, DWORD size);
  // Writes the header and the chunks to a temporary file beside the target and renames it
  // over the target, so a failed write never leaves a half-written file.
  bool Save(LPCSTR path, FourCC formType);

  C_RiffChunkList& GetChunks() { return m_chunks; }
  // The first chunk with the id (letter case ignored), or null.
  C_RiffChunk* FindChunk(FourCC id);
  bool IsOpen() const { return m_file != nullptr; }
  FourCC GetFormType() const { return m_formType; }
  // True when the file read by Open is cut or does not match its sizes: the form size runs past
  // the end of the file, a chunk header is cut, or a chunk's data runs past the end.
  bool IsDamaged() const { return m_damaged; }

 private:
  void ReadChunks(DWORD budget);
  void DetachChunksFromFile();

  FILE* m_file = nullptr;
  int64_t m_fileLength = 0;
  FourCC m_formType;
  C_RiffChunkList m_chunks;
  bool m_damaged = false;
};
