// The transposition table: one slot per position, key mod count, 24-byte entries.
#pragma once
#include <cstdint>

#include "board/board.h"
#include "search/score.h"

constexpr int BOUND_UPPER = 0x10, BOUND_LOWER = 0x20, BOUND_EXACT = 0x40;

struct HashEntry {
  int16_t depth;
  int32_t score;
  // The position key XOR Check of the other fields: threads write entries without a lock, and an
  // entry torn between two writers then fails the comparison instead of lending its data.
  alignas(8) uint64_t key;  // -m32 would align it to 4; keep one layout on both builds
  uint32_t move;
  uint8_t flags;  // low nibble age, high nibble bound
};

inline uint64_t Check(const HashEntry& e) {
  return (uint64_t(uint32_t(e.score)) << 32 | e.move) ^ (uint64_t(uint16_t(e.depth)) << 8 | e.flags);
}
static_assert(sizeof(HashEntry) == 24, "the sizing formula counts 24 bytes per entry");

struct TransTable {
  HashEntry* entries = nullptr;
  int32_t count = 0;
  uint8_t age = 0;
  uint64_t reciprocal = 0;  // floor((2^64 - 1) / count): the slot without a 64-bit division
  HashEntry spare{};        // the table of last resort when not even the fallback can be had
};

// Starts loading the slot of a position the search is about to enter; an entry may straddle
// two cache lines. Always inlined: GCC counts a prefetch as no effect, so a call that it has not
// inlined early (on 32 bits the slot takes a call of its own) is dropped as doing nothing.
[[gnu::always_inline]] inline void PrefetchSlot(const TransTable& tt, HashKey key);

// False when the new size cannot be had: the old table is kept (at start-up, a small one is made).
bool Resize(TransTable& tt, double megabytes);
void Clear(TransTable& tt);
void Release(TransTable& tt);  // frees the entries; the table is empty until the next Resize
void NewSearch(TransTable& tt);
// Per mille of the first thousand slots holding an entry of this search, as UCI's hashfull gives it.
int Hashfull(const TransTable& tt);
// Copies the slot's entry into entry; false when it holds another key (or was torn by a writer).
TARVIK_REGISTER_ARGS bool Probe(const TransTable& tt, HashKey key, HashEntry& entry);
TARVIK_REGISTER_ARGS void Store(TransTable& tt, HashKey key, Move move, int depth, int score, int bound, int ply);

// Mates and tablebase wins are kept relative to the node that stored them, so they read right at any ply.
inline int ScoreFromTable(int score, int ply) {
  if (score >= MATE_BOUND && score <= MATE_SCORE) return score - ply;
  if (score <= -MATE_BOUND && score >= -MATE_SCORE) return score + ply;
  if (score >= TABLEBASE_WIN_MIN && score <= TABLEBASE_WIN) return score - ply;
  if (score <= -TABLEBASE_WIN_MIN && score >= -TABLEBASE_WIN) return score + ply;
  return score;
}
inline int ScoreToTable(int score, int ply) {
  if (score >= MATE_BOUND && score <= MATE_SCORE) return score + ply;
  if (score <= -MATE_BOUND && score >= -MATE_SCORE) return score - ply;
  if (score >= TABLEBASE_WIN_MIN && score <= TABLEBASE_WIN) return score + ply;
  if (score <= -TABLEBASE_WIN_MIN && score >= -TABLEBASE_WIN) return score - ply;
  return score;
}

// High half of the 128-bit product, from four 32-bit products; the 32-bit build has no wider type.
inline uint64_t MulHigh64Parts(uint64_t a, uint64_t b) {
  uint64_t aLo = uint32_t(a), aHi = a >> 32, bLo = uint32_t(b), bHi = b >> 32;
  uint64_t lolo = aLo * bLo, lohi = aLo * bHi, hilo = aHi * bLo, hihi = aHi * bHi;
  uint64_t mid = (lolo >> 32) + uint32_t(lohi) + uint32_t(hilo);
  return hihi + (lohi >> 32) + (hilo >> 32) + (mid >> 32);
}

inline uint64_t MulHigh64(uint64_t a, uint64_t b) {
#if defined(__SIZEOF_INT128__)
  __extension__ typedef unsigned __int128 Wide;
  return uint64_t(Wide(a) * b >> 64);
#else
  return MulHigh64Parts(a, b);
#endif
}

// key mod count exactly: the reciprocal's quotient is at most one too small, so one correction does.
inline uint32_t SlotOf(const TransTable& tt, HashKey key) {
  uint64_t count = uint64_t(tt.count);
  uint64_t rest = key - MulHigh64(key, tt.reciprocal) * count;
  return uint32_t(rest >= count ? rest - count : rest);
}

inline void PrefetchSlot(const TransTable& tt, HashKey key) {
  const char* entry = reinterpret_cast<const char*>(&tt.entries[SlotOf(tt, key)]);
  __builtin_prefetch(entry);
  __builtin_prefetch(entry + sizeof(HashEntry) - 1);
}
