// C_StatBlockPool: fixed-size blocks for the statistics model's many small nodes.
#pragma once

#include <cstddef>
#include <mutex>
#include <new>
#include <vector>

// A model holds tens of thousands of source references and frees them all at once; taking them
// from a free list over large chunks spares the allocator that churn. Each thread keeps its own
// free list, so a block freed on another thread simply serves that thread next. Chunks are kept
// for reuse (and stay reachable from the pool). Address-checked builds use the plain allocator
// so that use-after-free is still caught.
template <size_t Size>
class C_StatBlockPool {
  static_assert(Size >= sizeof(void*), "a free block holds the link to the next");

 public:
  static void* Take() {
#if defined(__SANITIZE_ADDRESS__)
    return ::operator new(Size);
#else
    Local& l = local();
    if (!l.alive) return TakeShared();
    if (l.next == l.end && !l.free) Refill(l);
    if (l.free) {
      void* p = l.free;
      l.free = Next(p);
      // Freed blocks lie scattered over the chunks: the next one is fetched while this one is in use.
      __builtin_prefetch(l.free, 1);
      return p;
    }
    void* p = l.next;
    l.next += kStride;
    return p;
#endif
  }

  static void Give(void* p) {
    if (!p) return;
#if defined(__SANITIZE_ADDRESS__)
    ::operator delete(p);
#else
    Local& l = local();
    if (!l.alive) {
      std::lock_guard<std::mutex> g(shared().lock);
      Next(p) = shared().free;
      shared().free = p;
      return;
    }
    Next(p) = l.free;
    l.free = p;
#endif
  }

 private:
  static constexpr size_t kStride = (Size + alignof(std::max_align_t) - 1) / alignof(std::max_align_t) *
                                    alignof(std::max_align_t);
  static constexpr size_t kPerChunk = 1024;

  static void*& Next(void* p) { return *static_cast<void**>(p); }

  // Blocks of threads that ended, and every chunk (kept reachable).
  struct Shared {
    std::mutex lock;
    void* free = nullptr;
    std::vector<char*> chunks;
  };
  static Shared& shared() {
    static Shared* s = new Shared;  // never destroyed: blocks may outlive other statics
    return *s;
  }

  struct Local {
    void* free = nullptr;
    char* next = nullptr;
    char* end = nullptr;
    bool alive = true;
    // A thread that ends hands its free blocks on, so threads that come and go reuse them.
    ~Local() {
      alive = false;
      for (; next != end; next += kStride) {
        Next(next) = free;
        free = next;
      }
      if (!free) return;
      void* tail = free;
      while (Next(tail)) tail = Next(tail);
      std::lock_guard<std::mutex> g(shared().lock);
      Next(tail) = shared().free;
      shared().free = free;
      free = nullptr;
    }
  };
  static Local& local() {
    thread_local Local l;
    return l;
  }

  static void* TakeShared() {
    {
      std::lock_guard<std::mutex> g(shared().lock);
      if (void* p = shared().free) {
        shared().free = Next(p);
        return p;
      }
    }
    return NewChunk();
  }
  static char* NewChunk() {
    // Cache-line aligned, so a block of 64 bytes sits in one line.
    constexpr size_t kBytes = kStride * kPerChunk;
    char* chunk = static_cast<char*>(::operator new(kBytes, std::align_val_t(64)));
    std::lock_guard<std::mutex> g(shared().lock);
    shared().chunks.push_back(chunk);
    return chunk;  // a thread past its end uses the first block; the rest stay unused
  }
  // Takes the blocks of ended threads if there are any, else a new chunk to carve.
  static void Refill(Local& l) {
    {
      std::lock_guard<std::mutex> g(shared().lock);
      if (shared().free) {
        l.free = shared().free;
        shared().free = nullptr;
        return;
      }
    }
    l.next = NewChunk();
    l.end = l.next + kStride * kPerChunk;
  }
};
