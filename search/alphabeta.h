// The full-width principal-variation search below the root.
#pragma once
#include "search/thread.h"

// Margins of razoring and static pruning, by remaining depth 1 to 3.
constexpr int PRUNE_MARGIN[4] = {0, 50, 350, 550};

// inCheck: whether the side to move is in check, which the caller has mostly tested already.
TARVIK_REGISTER_ARGS int AlphaBeta(SearchThread& t, int alpha, int beta, int depth, int ply, bool isNull, bool inCheck);
inline int AlphaBeta(SearchThread& t, int alpha, int beta, int depth, int ply, bool isNull) {
  return AlphaBeta(t, alpha, beta, depth, ply, isNull, InCheck(t.board));
}

// Every legal move searched at depth counts as a try of its piece on its target square.
inline void CountTry(Heuristics& h, Move mv, int depth) { AddHistory(h, h.histTried[MovePiece(mv)][To(mv)], depth); }

// mv raised alpha to v at ply: a quiet move counts a success and, when it refutes the node, becomes
// the killer (the mate killer when v mates).
inline void CreditMove(Heuristics& h, Move mv, int v, int beta, int depth, int ply) {
  if (Captured(mv) != 0) return;
  AddHistory(h, h.histSuccess[MovePiece(mv)][To(mv)], depth);
  if (v < beta) return;
  if (v >= MATE_IN_MAX_PLY && v <= MATE_SCORE) {
    h.mateKillers[ply] = mv;
  } else {
    h.killers[ply] = mv;
  }
}

// Checks and pawns stepping onto the seventh rank are searched a ply deeper. after: mv just made.
inline bool ExtendsMove(bool givesCheck, Move mv) {
  int piece = MovePiece(mv);
  return givesCheck || (piece == PW && Row(To(mv)) == 1) || (piece == PB && Row(To(mv)) == 6);
}
inline bool ExtendsMove(const Board& after, Move mv) { return ExtendsMove(InCheck(after), mv); }

// A rook's worth of pieces keeps zugzwang rare enough to pass the move.
inline bool NullMoveAllowed(const Board& b, int depth, bool inCheck, bool isNull) {
  return !inCheck && !isNull && b.pieceWeight[b.side] >= 5 && depth >= 2;
}

// Late quiet moves whose history rarely raised alpha are searched a ply shallower first.
// Reads histTried after the move's own increment.
inline bool ReducesLateMove(const Heuristics& h, Move mv, int legal, int depth, bool isPV, bool inCheck) {
  if (isPV || inCheck || Captured(mv) != 0 || Promotion(mv) != 0 || legal <= 3 || depth <= 3) return false;
  int piece = MovePiece(mv);
  Square to = To(mv);
  return double(h.histTried[piece][to]) * 0.75 >= double(h.histSuccess[piece][to]);
}
