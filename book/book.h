// The opening book: positions with counts, and a weighted random choice among the successors.
#pragma once
#include <map>
#include <string>

#include "board/board.h"

struct Book {
  std::map<HashKey, int32_t> nodes;
  Board scratch;
};

extern Book book;

void BookClear();
int32_t& BookCount(HashKey key);  // creates the node with count 0 when absent
// Adds amount to the node's count (creating it), held within the 32-bit range: record files
// carry arbitrary counts, and loading one repeatedly must not overflow.
void BookAdd(HashKey key, int32_t amount);
int32_t SaturatedAdd(int32_t count, int64_t amount);
Move BookProbe(const Board& b, std::string& listing);
