// The transposition table: one slot per position, key mod count, 24-byte entries.
#pragma once
#include "board/board.h"

constexpr int MATE_SCORE = 32768;
constexpr int BOUND_UPPER = 0x10, BOUND_LOWER = 0x20, BOUND_EXACT = 0x40;

struct HashEntry {
  int16_t depth;
  int32_t score;
  uint64_t key;
  uint32_t move;
  uint8_t flags;  // low nibble age, high nibble bound
};

struct TransTable {
  HashEntry* entries = nullptr;
  int32_t count = 0;
  uint8_t age = 0;
};

bool Resize(TransTable& tt, double megabytes);  // false (old table kept) when the new size cannot be had
void Clear(TransTable& tt);
void NewSearch(TransTable& tt);
const HashEntry* Probe(const TransTable& tt, HashKey key);  // nullptr when the slot holds another key
void Store(TransTable& tt, HashKey key, Move move, int depth, int score, int bound, int ply);
