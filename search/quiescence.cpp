#include "search/quiescence.h"

#include "eval/evaluate.h"
#include "search/ordering.h"

int Quiescence(SearchThread& t, int alpha, int beta, int ply, int qdepth, bool inCheck) {
  Board& b = t.board;

  // Node entry: no draw detection and no table here
  t.pv[ply].clear();
  t.nodes++;
  if (ply > t.selDepth) t.selDepth = ply;
  NodeChecks(t);
  if (ply >= MAX_PLY) return 0;

  // Stand pat, unless in check: then every evasion must be searched
  if (!inCheck) {
    int stand = Evaluate(b, t.pawns, alpha, beta);
    if (stand >= alpha) alpha = stand;
  }
  if (alpha >= beta) return beta;

  // Captures and promotions, and quiet checks near the horizon
  MoveList& list = t.moveLists[ply];
  if (inCheck) {
    GenCheckEvasions(list, b);
  } else {
    GenCaptures(list, b);
    if (qdepth < 2) GenChecks(list, b);
  }
  ScoreQuiescence(t.heuristics, list);

  // Move loop: losing exchanges are not worth a look unless the king is in danger
  int legal = 0;
  for (int i = 0; i < list.size; i++) {
    PickNext(list, i);
    Move mv = list.moves[i].mv;
    if (!inCheck && SeeLoses(b, mv)) continue;
    if (!MakeMove(b, mv)) continue;
    legal++;
    int v = -Quiescence(t, -beta, -alpha, ply + 1, qdepth + 1);
    UnmakeMove(b);
    if (StopRequested(t.control)) return alpha;
    if (v > alpha) {
      if (v >= beta) return v;
      alpha = v;
      SetLine(t.pv[ply], mv, t.pv[ply + 1]);
    }
  }
  if (inCheck && legal == 0) return ply - MATE_SCORE;
  return alpha;
}
