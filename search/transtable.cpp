#include "search/transtable.h"

#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#if __has_include(<sys/mman.h>)
#include <sys/mman.h>
#endif

namespace {

constexpr double FALLBACK_MB = 1.0;

// False when the count would not fit the signed 32-bit count or the byte size would not fit size_t.
bool EntryCount(double megabytes, int32_t& count) {
  volatile double exact = megabytes * 1048576.0 / 24.0;  // x87 keeps more bits unless stored
  double rounded = std::trunc(exact);
  if (!(rounded >= 1.0)) rounded = 1.0;  // also NaN
  if (rounded > double(INT32_MAX) || rounded * double(sizeof(HashEntry)) > double(SIZE_MAX)) return false;
  count = int32_t(rounded);
  return true;
}

// Every probe lands on a random page: huge pages spare it most of the page walks. Where the
// system has no such advice nothing changes.
void AdviseHugePages([[maybe_unused]] void* memory, [[maybe_unused]] size_t bytes) {
#if defined(MADV_HUGEPAGE)
  constexpr uintptr_t PAGE = 4096;
  uintptr_t start = (uintptr_t(memory) + PAGE - 1) & ~(PAGE - 1);
  uintptr_t end = (uintptr_t(memory) + bytes) & ~(PAGE - 1);
  if (end > start) madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
#endif
}

// The system hands out zeroed memory page by page as it is first touched: touched here, the
// pages are had when the size is set, not paid for by the clock of the first search.
void TouchPages(void* memory, size_t bytes) {
  volatile char* bytesOf = static_cast<volatile char*>(memory);
  for (size_t at = 0; at < bytes; at += 4096) bytesOf[at] = 0;
}

HashEntry* Allocate(double megabytes, int32_t& count) {
  if (!EntryCount(megabytes, count)) return nullptr;
  void* memory = std::calloc(size_t(count), sizeof(HashEntry));
  if (memory != nullptr) {
    AdviseHugePages(memory, size_t(count) * sizeof(HashEntry));
    TouchPages(memory, size_t(count) * sizeof(HashEntry));
  }
  return static_cast<HashEntry*>(memory);
}

void Install(TransTable& tt, HashEntry* entries, int32_t count) {
  if (tt.entries != &tt.spare) std::free(tt.entries);
  tt.entries = entries;
  tt.count = count;
  tt.reciprocal = UINT64_MAX / uint64_t(count);
}

}  // namespace

bool Resize(TransTable& tt, double megabytes) {
  int32_t count = 0;
  HashEntry* fresh = Allocate(megabytes, count);
  if (fresh != nullptr) {
    Install(tt, fresh, count);
    return true;
  }
  if (tt.entries == nullptr) {  // at start-up there is no old table to keep
    fresh = Allocate(FALLBACK_MB, count);
    if (fresh != nullptr) {
      Install(tt, fresh, count);
    } else {
      tt.spare = HashEntry{};
      Install(tt, &tt.spare, 1);
    }
  }
  return false;
}

void Clear(TransTable& tt) {
  if (tt.entries != nullptr) std::memset(static_cast<void*>(tt.entries), 0, size_t(tt.count) * sizeof(HashEntry));
}

void Release(TransTable& tt) {
  if (tt.entries != &tt.spare) std::free(tt.entries);
  tt.entries = nullptr;
  tt.count = 0;
}

void NewSearch(TransTable& tt) { tt.age = (tt.age + 1) & 15; }

int Hashfull(const TransTable& tt) {
  int sampled = tt.count < 1000 ? tt.count : 1000, used = 0;
  for (int i = 0; i < sampled; i++) {
    uint8_t flags = tt.entries[i].flags;
    if ((flags & 0xF0) != 0 && (flags & 0x0F) == tt.age) used++;
  }
  return sampled == 0 ? 0 : used * 1000 / sampled;
}

bool Probe(const TransTable& tt, HashKey key, HashEntry& entry) {
  std::memcpy(static_cast<void*>(&entry), &tt.entries[SlotOf(tt, key)], sizeof entry);
  std::atomic_signal_fence(std::memory_order_seq_cst);  // every later read is of the copy
  return (entry.key ^ Check(entry)) == key;
}

namespace {

// Within one generation a stronger bound (exact over lower over upper) replaces a weaker one,
// an equal one only at equal or greater depth.
bool Replaces(const HashEntry& old, int depth, int bound, uint8_t age) {
  if ((old.flags & 0x0F) != age) return true;
  switch (old.flags & 0xF0) {
    case 0x00:
      return true;
    case BOUND_UPPER:
      return bound != BOUND_UPPER || depth >= old.depth;
    case BOUND_LOWER:
      return bound == BOUND_EXACT || (bound == BOUND_LOWER && depth >= old.depth);
    case BOUND_EXACT:
      return bound == BOUND_EXACT && depth >= old.depth;
    default:
      return false;
  }
}

}  // namespace

void Store(TransTable& tt, HashKey key, Move move, int depth, int score, int bound, int ply) {
  HashEntry& slot = tt.entries[SlotOf(tt, key)];
  if (!Replaces(slot, depth, bound, tt.age)) return;
  slot.depth = int16_t(depth);
  slot.score = ScoreToTable(score, ply);
  slot.move = move;
  slot.flags = uint8_t(bound | tt.age);
  slot.key = key ^ Check(slot);
}
