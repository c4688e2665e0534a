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

// Whether a pawn of the side to move could take en passant on sq (as the move generator allows it).
bool EnPassantUsable(const Board& b, Square sq) {
  int side = b.side, enemy = side ^ 1;
  Square victim = side == WHITE ? sq + 8 : sq - 8;
  return b.board[sq] == NOPIECE && b.board[victim] == (PAWN | enemy) &&
         (PAWN_ATTACKS[sq][enemy] & b.bits[PAWN | side]) != 0;
}

// Front ends differ in whether a FEN names an en-passant square that no pawn can use, and the
// import records one after every double step: a position without a usable one may stand under
// its key with no square or with any square an enemy pawn can just have passed.
bool KnownPosition(const Board& b) {
  if (book.nodes.count(Key(b))) return true;
  if (b.ep != NO_SQUARE && EnPassantUsable(b, b.ep)) return false;
  HashKey base = b.hash ^ b.castlings;
  if (book.nodes.count(base ^ NO_SQUARE)) return true;
  int row = b.side == WHITE ? 2 : 5;  // the square a double step of the side not to move passes
  int forward = b.side == WHITE ? 8 : -8;
  for (Square sq = row * 8; sq < row * 8 + 8; sq++) {
    if (b.board[sq - forward] != NOPIECE || b.board[sq + forward] != (PAWN | (b.side ^ 1))) continue;
    if (!EnPassantUsable(b, sq) && book.nodes.count(base ^ HashKey(sq))) return true;
  }
  return false;
}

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
  if (!KnownPosition(b)) return 0;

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
