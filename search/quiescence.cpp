#include "search/quiescence.h"

#include <algorithm>

#include "eval/evaluate.h"
#include "search/ordering.h"
#include "search/searcher.h"

namespace {

// Before the first iteration has left a move to play, the limits stop it only past these floors:
// an ordinary position finishes its first iteration far below both, so it keeps its depth-1 move
// even under a nearly spent clock, while one whose capture search explodes (a dozen queens) still
// answers in time.
constexpr int64_t FIRST_ITERATION_MS = 10;
constexpr uint64_t FIRST_ITERATION_NODES = 100000;

}  // namespace

void NodeChecks() {
  Searcher& s = searcher;
  if (s.strengthLimited) ThrottleStrength();
  if (s.searchMode == SEARCH_THINK || s.searchMode == SEARCH_EPDTEST) {
    const SearchLimits& limits = s.limits;
    bool first = s.bestLine.empty();
    int64_t hardMs = first ? std::max<int64_t>(limits.hardMs, FIRST_ITERATION_MS) : limits.hardMs;
    uint64_t nodeLimit = first ? std::max(limits.nodeLimit, FIRST_ITERATION_NODES) : limits.nodeLimit;
    if (limits.hardMs != 0 && ElapsedMs() >= hardMs) s.stopRequested = true;
    if (limits.nodeLimit != 0 && s.nodes >= nodeLimit) s.stopRequested = true;
  }
  if ((s.nodes & 8191) == 0 && s.inputHook != nullptr) s.inputHook();
}

int Quiescence(int alpha, int beta, int ply, int qdepth) {
  Searcher& s = searcher;
  Board& b = s.board;

  // Node entry: no draw detection and no table here
  s.pv[ply].clear();
  s.nodes++;
  NodeChecks();
  if (ply >= MAX_PLY) return 0;

  // Stand pat, unless in check: then every evasion must be searched
  bool inCheck = InCheck(b);
  if (!inCheck) {
    int stand = Evaluate(b, alpha, beta);
    if (stand >= alpha) alpha = stand;
  }
  if (alpha >= beta) return beta;

  // Captures and promotions, and quiet checks near the horizon
  MoveList& list = s.moveLists[ply];
  if (inCheck) {
    GenCheckEvasions(list, b);
  } else {
    GenCaptures(list, b);
    if (qdepth < 2) GenChecks(list, b);
  }
  ScoreQuiescence(list);

  // Move loop: losing exchanges are not worth a look unless the king is in danger
  int legal = 0;
  for (int i = 0; i < list.size; i++) {
    PickNext(list, i);
    Move mv = list.moves[i].mv;
    if (!inCheck && SeeLoses(b, mv)) continue;
    if (!MakeMove(b, mv)) continue;
    legal++;
    int v = -Quiescence(-beta, -alpha, ply + 1, qdepth + 1);
    UnmakeMove(b);
    if (s.stopRequested) return alpha;
    if (v > alpha) {
      if (v >= beta) return v;
      alpha = v;
      SetLine(s.pv[ply], mv, s.pv[ply + 1]);
    }
  }
  if (inCheck && legal == 0) return ply - MATE_SCORE;
  return alpha;
}
