/*
 * Counts leaves by making and unmaking generated moves on one board; a move MakeMove refuses is
 * skipped and needs no UnmakeMove.
 */
#include "board/perft.h"

uint64_t PerftCount(Board& work, MoveList* lists, int depth) {
  if (depth <= 0) return 1;
  if (depth == 1) return uint64_t(CountLegalMoves(work));  // the last ply is only counted
  MoveList& list = lists[depth];
  GenAllMoves(list, work);
  uint64_t total = 0;
  for (int i = 0; i < list.size; i++) {
    if (!MakeMove(work, list.moves[i].mv)) continue;
    total += PerftCount(work, lists, depth - 1);
    UnmakeMove(work);
  }
  return total;
}
