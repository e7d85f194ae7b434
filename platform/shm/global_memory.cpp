// Global memory blocks over the heap, with a table so that handles can be checked.
#include "platform/shm/global_memory.h"

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <unordered_map>

#include "platform/sys/errors.h"

namespace {

// Hands out heap blocks under handles and checks each handle against a table before touching the
// block, so an unknown one yields an error instead of a bad access. Allocation enters a block in
// two maps, by handle and by data address; resizing and freeing keep both in step. One mutex
// guards the maps and the block records, and is held for the whole of each lookup and change.
struct Block {
  void* data = nullptr;
  SIZE_T size = 0;
  UINT flags = 0;
  unsigned locks = 0;
};

// Each live block has one entry in each map. For a fixed block both keys are the same address.
struct Table {
  std::mutex lock;
  std::unordered_map<HGLOBAL, Block*> byHandle;
  std::unordered_map<const void*, HGLOBAL> byData;
};

Table& TheTable() {
  // Never destroyed: static destructors elsewhere may still call in at exit.
  static Table* table = new Table;
  return *table;
}

// The block of a handle; none (and ERROR_INVALID_HANDLE) for a handle not in the table. Under t.lock.
Block* FindBlock(Table& t, HGLOBAL handle) {
  auto it = t.byHandle.find(handle);
  if (it != t.byHandle.end()) return it->second;
  SetLastError(ERROR_INVALID_HANDLE);
  return nullptr;
}

// Zero bytes become one, since malloc(0) may return null, which would look like failure, and each
// block needs its own address as a key.
void* Allocate(SIZE_T bytes, bool zero) {
  SIZE_T n = bytes ? bytes : 1;
  return zero ? std::calloc(n, 1) : std::malloc(n);
}

}  // namespace

HGLOBAL GlobalAlloc(UINT uFlags, SIZE_T dwBytes) {
  auto* block = new (std::nothrow) Block;
  void* data = block ? Allocate(dwBytes, (uFlags & GMEM_ZEROINIT) != 0) : nullptr;
  if (data == nullptr) {
    delete block;
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  block->data = data;
  block->size = dwBytes;
  block->flags = uFlags;
  // A fixed block is its own handle; a moveable one is reached through the block record.
  HGLOBAL handle = (uFlags & GMEM_MOVEABLE) ? static_cast<HGLOBAL>(block) : static_cast<HGLOBAL>(data);
  Table& t = TheTable();
  std::lock_guard<std::mutex> guard(t.lock);
  t.byHandle[handle] = block;
  t.byData[data] = handle;
  return handle;
}

HGLOBAL GlobalReAlloc(HGLOBAL hMem, SIZE_T dwBytes, UINT uFlags) {
  Table& t = TheTable();
  std::lock_guard<std::mutex> guard(t.lock);
  Block* block = FindBlock(t, hMem);
  if (!block) return nullptr;
  if (uFlags & GMEM_MODIFY) return hMem;
  void* data = std::realloc(block->data, dwBytes ? dwBytes : 1);
  if (data == nullptr) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  // Needs the old size, so it runs before the record is updated: growing from 10 to 16 clears
  // bytes 10 to 15.
  if ((uFlags & GMEM_ZEROINIT) && dwBytes > block->size)
    std::memset(static_cast<char*>(data) + block->size, 0, dwBytes - block->size);
  t.byData.erase(block->data);
  block->data = data;
  block->size = dwBytes;
  HGLOBAL handle = hMem;
  if (!(block->flags & GMEM_MOVEABLE)) {  // a fixed block's handle moves with it
    t.byHandle.erase(hMem);
    handle = data;
    t.byHandle[handle] = block;
  }
  t.byData[data] = handle;
  return handle;
}

LPVOID GlobalLock(HGLOBAL hMem) {
  Table& t = TheTable();
  std::lock_guard<std::mutex> guard(t.lock);
  Block* block = FindBlock(t, hMem);
  if (!block) return nullptr;
  // Fixed blocks are not counted, so GlobalUnlock on one reports ERROR_NOT_LOCKED.
  if (block->flags & GMEM_MOVEABLE) ++block->locks;
  return block->data;
}

BOOL GlobalUnlock(HGLOBAL hMem) {
  Table& t = TheTable();
  std::lock_guard<std::mutex> guard(t.lock);
  Block* block = FindBlock(t, hMem);
  if (!block) return FALSE;
  if (block->locks == 0) {
    SetLastError(ERROR_NOT_LOCKED);
    return FALSE;
  }
  // After two locks, the first unlock returns TRUE, the second FALSE with NO_ERROR, and a third
  // FALSE with ERROR_NOT_LOCKED.
  if (--block->locks == 0) {
    SetLastError(NO_ERROR);
    return FALSE;
  }
  return TRUE;
}

SIZE_T GlobalSize(HGLOBAL hMem) {
  Table& t = TheTable();
  std::lock_guard<std::mutex> guard(t.lock);
  Block* block = FindBlock(t, hMem);
  if (!block) return 0;
  return block->size;
}

HGLOBAL GlobalFree(HGLOBAL hMem) {
  Table& t = TheTable();
  std::lock_guard<std::mutex> guard(t.lock);
  Block* block = FindBlock(t, hMem);
  if (!block) return hMem;
  // Erasing and freeing stay under one lock: GlobalAlloc gets its memory before locking, so a
  // reused address could otherwise be registered in between and then lose its entry.
  t.byHandle.erase(hMem);
  t.byData.erase(block->data);
  std::free(block->data);
  delete block;
  return nullptr;
}

HGLOBAL GlobalHandle(LPCVOID pMem) {
  Table& t = TheTable();
  std::lock_guard<std::mutex> guard(t.lock);
  // Matches only the start of a block; an address inside it is not found.
  auto it = t.byData.find(pMem);
  if (it == t.byData.end()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return it->second;
}
