#include "book/book.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "board/notation.h"

Book book;

namespace {

struct Candidate {
  Move mv;
  int32_t count;
};

}  // namespace

void BookClear() {
  book.nodes.clear();
  SetInitial(book.scratch);
  BookAdd(Key(book.scratch), 1);
}

int32_t& BookCount(HashKey key) { return book.nodes[key]; }

void BookAdd(HashKey key, int32_t amount) {
  int32_t& count = BookCount(key);
  count = SaturatedAdd(count, amount);
}

int32_t SaturatedAdd(int32_t count, int64_t amount) {
  return int32_t(std::clamp<int64_t>(int64_t(count) + amount, INT32_MIN, INT32_MAX));
}

Move BookProbe(const Board& b, std::string& listing) {
  listing.clear();
  if (book.nodes.find(Key(b)) == book.nodes.end()) return 0;

  Board& scratch = book.scratch;
  scratch = b;
  MoveList list;
  GenAllMoves(list, scratch);
  std::vector<Candidate> candidates;
  // A sum of at most 256 positive 32-bit counts: 64 bits cannot overflow.
  int64_t total = 0;
  for (int i = 0; i < list.size; i++) {
    Move mv = list.moves[i].mv;
    if (!MakeMove(scratch, mv)) continue;
    auto node = book.nodes.find(Key(scratch));
    if (node != book.nodes.end() && node->second >= 1) {
      candidates.push_back({mv, node->second});
      total += node->second;
    }
    UnmakeMove(scratch);
  }
  if (total < 1) return 0;

  // Equal counts keep generation order, so the listing and the draw are reproducible.
  std::stable_sort(candidates.begin(), candidates.end(),
                   [](const Candidate& x, const Candidate& y) { return x.count > y.count; });

  char san[16];
  char share[16];
  for (size_t i = 0; i < candidates.size(); i++) {
    if (i > 0) listing += ", ";
    listing += MoveToSAN(candidates[i].mv, scratch, san);
    std::snprintf(share, sizeof share, " %d%%", int(candidates[i].count * int64_t(100) / total));
    listing += share;
  }

  // The first candidate whose count takes r below zero; r < total keeps the walk in range.
  int64_t r = int64_t(Rand64() % uint64_t(total));
  size_t pick = 0;
  while (r >= candidates[pick].count) r -= candidates[pick++].count;
  return candidates[pick].mv;
}
