// The process-wide pointer-handle table in a memory object found through /proc/self/maps.
#include "platform/com/pointer_handles.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <mutex>
#include <string>

#include <sys/mman.h>
#include <unistd.h>

namespace com {
namespace {

// Gives object pointers small numeric handles, kept as slots of one table in shared memory.
// TheTable finds the table through the process's mappings, or creates it on first use, and
// remembers it for this copy of the code. The three public functions then work on the slots with
// atomic operations alone, where a zero slot is free and handle n stands for slot n - 1.
constexpr char kName[] = "sarvek-com-pointer-handles";
constexpr char kMagic[8] = {'S', 'V', 'P', 'H', 'T', 'A', 'B', '1'};
constexpr uint32_t kCapacity = 8192;

// Separately linked modules read this layout from the same memory, so they must agree on the order
// and size of its fields. The slots begin at offset 16.
struct Table {
  char magic[8];
  uint32_t capacity;
  uint32_t reserved;
  std::atomic<uint64_t> slots[kCapacity];
};
static_assert(std::atomic<uint64_t>::is_always_lock_free, "the table is shared by plain memory");

// The lowest-addressed table of the process (two modules starting at the same moment settle on one).
Table* FindMapped() {
  std::ifstream maps("/proc/self/maps");
  std::string line;
  Table* best = nullptr;
  const std::string needle = std::string("/memfd:") + kName;
  while (std::getline(maps, line)) {
    if (line.find(needle) == std::string::npos) continue;
    unsigned long long start = 0;
    if (std::sscanf(line.c_str(), "%llx-", &start) != 1) continue;
    auto* t = reinterpret_cast<Table*>(static_cast<uintptr_t>(start));
    // A mapping with another magic or capacity is passed over, so a module built with a different
    // kCapacity does not share this table.
    if (std::memcmp(t->magic, kMagic, sizeof kMagic) != 0 || t->capacity != kCapacity) continue;
    if (!best || t < best) best = t;
  }
  return best;
}

Table* Create() {
  int fd = memfd_create(kName, MFD_CLOEXEC);
  if (fd < 0) return nullptr;
  void* p = nullptr;
  if (ftruncate(fd, sizeof(Table)) == 0) p = mmap(nullptr, sizeof(Table), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  // The mapping stays valid after the descriptor is closed. If ftruncate failed, p is still null
  // and the next test catches it.
  close(fd);
  if (p == MAP_FAILED || p == nullptr) return nullptr;
  auto* t = static_cast<Table*>(p);  // zero-filled: every slot free
  t->capacity = kCapacity;
  std::memcpy(t->magic, kMagic, sizeof kMagic);
  return t;
}

Table* TheTable() {
  static std::mutex lock;
  static Table* table = nullptr;
  std::lock_guard<std::mutex> guard(lock);
  if (!table) {
    table = FindMapped();
    // The new table is not used directly: the second scan may find another module's table at a
    // lower address.
    if (!table && Create()) table = FindMapped();
  }
  return table;
}

}  // namespace

uint32_t HandleFromPointer(void* pointer) {
  if (!pointer) return 0;
  Table* t = TheTable();
  if (!t) return 0;
  const auto value = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(pointer));
  // The whole table is searched before a slot is claimed; otherwise a pointer held in slot 5 would
  // get a second handle once slot 2 became free.
  for (uint32_t i = 0; i < kCapacity; ++i)
    if (t->slots[i].load() == value) return i + 1;
  for (uint32_t i = 0; i < kCapacity; ++i) {
    uint64_t expected = 0;
    // The exchange succeeds only on a slot that is still zero; if another thread took it first,
    // the loop moves on to the next one.
    if (t->slots[i].compare_exchange_strong(expected, value)) return i + 1;
  }
  return 0;
}

void* PointerFromHandle(uint32_t handle) {
  if (handle == 0 || handle > kCapacity) return nullptr;
  Table* t = TheTable();
  if (!t) return nullptr;
  // A free slot holds zero, which comes back as a null pointer.
  return reinterpret_cast<void*>(static_cast<uintptr_t>(t->slots[handle - 1].load()));
}

void ReleasePointerHandle(uint32_t handle) {
  if (handle == 0 || handle > kCapacity) return;
  Table* t = TheTable();
  // The number can be reissued from now on, so a caller that keeps it may later get a different
  // pointer from it.
  if (t) t->slots[handle - 1].store(0);
}

}  // namespace com
