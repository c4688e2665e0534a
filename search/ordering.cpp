#include "search/ordering.h"

#include <algorithm>
#include <climits>
#include <utility>

const int SEE_VALUE[14] = {0, 0, 100, 100, 400, 400, 400, 400, 600, 600, 1200, 1200, 20000, 20000};

namespace {

// The cheapest attacker, the first in bit-scan order among equals: knights and bishops are one
// class, so which of them goes first (and what it uncovers) follows the scan, not the piece kind.
Square LeastValuable(const Board& b, Bitboard attackers, int side, int& value) {
  const Bitboard classes[5] = {b.bits[PAWN | side], b.bits[KNIGHT | side] | b.bits[BISHOP | side], b.bits[ROOK | side],
                               b.bits[QUEEN | side], b.bits[KING | side]};
  for (Bitboard pieces : classes) {
    if (attackers & pieces) {
      Square sq = LSB(attackers & pieces);
      value = SEE_VALUE[b.board[sq]];
      return sq;
    }
  }
  value = 20001;
  return NO_SQUARE;
}

int32_t HistoryScore(const Heuristics& h, int piece, Square to) {
  int32_t tried = h.histTried[piece][to];
  if (tried == 0) return 0;
  int32_t success = h.histSuccess[piece][to];
  if (success >= 0 && success <= INT32_MAX / 100) return success * 100 / tried;
  return int32_t(int64_t(success) * 100 / tried);
}

int32_t CaptureScore(Move mv) { return SORT_CAPTURE + 10 * VALUE[Captured(mv)] - MovePiece(mv); }

// The attackers once the piece on from has left occupied: only a slider behind it, on its line to
// sq, can join, so only that line is looked at again.
Bitboard AfterLeaving(const Board& b, Square sq, Square from, Bitboard occupied, Bitboard attackers) {
  if (BISHOP_LINES[sq] & SINGLE[from])
    attackers |= BishopAttacks(sq, occupied) & DiagonalSliders(b);
  else if (ROOK_LINES[sq] & SINGLE[from])
    attackers |= RookAttacks(sq, occupied) & StraightSliders(b);
  return attackers & occupied;
}

// Best result for side, which may stop at stand or capture the piece worth onSquare on sq; attackers
// are both sides' on occupied, kept up to date as pieces leave.
int SeeSquare(const Board& b, Square sq, int side, int stand, int onSquare, Bitboard occupied, Bitboard attackers) {
  Bitboard own = attackers & b.occ[side];
  if (own == 0) return stand;
  int value = 0;
  Square from = LeastValuable(b, own, side, value);
  occupied &= ~SINGLE[from];
  int reply =
      SeeSquare(b, sq, side ^ 1, -(stand + onSquare), value, occupied, AfterLeaving(b, sq, from, occupied, attackers));
  return std::max(stand, -reply);
}

}  // namespace

int SeeMove(const Board& b, Move mv) {
  int side = MovePiece(mv) & 1;
  Square to = To(mv);
  int gain = SEE_VALUE[Captured(mv)];
  int standing = MovePiece(mv);
  if (Promotion(mv) != 0) {
    standing = Promotion(mv);
    gain += SEE_VALUE[standing] - 100;
  }
  Bitboard occupied = (b.occ[WHITE] | b.occ[BLACK]) & ~SINGLE[From(mv)];
  Bitboard attackers = AllAttackersTo(b, to, occupied);
  Bitboard theirs = attackers & b.occ[side ^ 1];
  if (theirs == 0) return gain;
  int value = 0;
  Square from = LeastValuable(b, theirs, side ^ 1, value);
  occupied &= ~SINGLE[from];
  int reply = SeeSquare(b, to, side, gain - SEE_VALUE[standing], value, occupied,
                        AfterLeaving(b, to, from, occupied, attackers));
  return std::min(gain, reply);
}

// The opponent stops the exchange where it suits him, so the mover keeps at least gain minus
// the value of what stands on the square.
bool SeeLoses(const Board& b, Move mv) {
  int standing = Promotion(mv) != 0 ? Promotion(mv) : MovePiece(mv);
  int gain = SEE_VALUE[Captured(mv)] + (Promotion(mv) != 0 ? SEE_VALUE[standing] - 100 : 0);
  if (gain - SEE_VALUE[standing] >= 0) return false;
  return SeeMove(b, mv) < 0;
}

void ScoreMoves(const Heuristics& h, MoveList& list, Move hashMove, int ply) {
  Move mateKiller = h.mateKillers[ply], killer = h.killers[ply];
  for (int i = 0; i < list.size; i++) {
    MoveEntry& entry = list.moves[i];
    Move mv = entry.mv;
    if (mv == hashMove) {
      entry.score = SORT_HASH;
    } else if (Captured(mv) != 0) {
      entry.score = CaptureScore(mv);
    } else if (mv == mateKiller) {
      entry.score = SORT_MATE_KILLER;
    } else if (mv == killer) {
      entry.score = SORT_KILLER;
    } else {
      entry.score = HistoryScore(h, MovePiece(mv), To(mv));
    }
  }
}

void ScoreQuiescence(const Heuristics& h, MoveList& list) {
  for (int i = 0; i < list.size; i++) {
    MoveEntry& entry = list.moves[i];
    entry.score = Captured(entry.mv) != 0 ? CaptureScore(entry.mv) : HistoryScore(h, MovePiece(entry.mv), To(entry.mv));
  }
}

// Every better entry is swapped in as it is met, not only the best one: the order left behind
// decides ties later, and node counts depend on it.
void PickNext(MoveList& list, int i) {
  int32_t best = list.moves[i].score;
  for (int j = i + 1; j < list.size; j++) {
    if (list.moves[j].score > best) {
      best = list.moves[j].score;
      std::swap(list.moves[i], list.moves[j]);
    }
  }
}
