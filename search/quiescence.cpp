#include "search/quiescence.h"

#include <algorithm>

#include "console/console.h"
#include "eval/evaluate.h"
#include "search/ordering.h"

// The main thread alone watches the input. Every thread watches the node limit and the hard time as
// it publishes its count: a main thread that the system leaves waiting must not let the helpers run on.
void NodeChecks(SearchThread& t) {
  SearchControl& c = t.control;
  if (c.options.strengthLimited) ThrottleStrength(t);
  bool publish = (t.nodes & PUBLISH_NODES) == 0;
  if (publish) t.sharedNodes.store(t.nodes, std::memory_order_relaxed);
  if (t.index != 0) {
    if (!publish) return;
    uint64_t limit = c.nodeLimit.load(std::memory_order_relaxed);
    // The floor of a first iteration holds: a helper does not see the main thread's line.
    if (limit != 0 && TotalNodes(t) >= std::max(limit, FIRST_ITERATION_NODES)) RequestStop(c);
    int64_t deadline = c.helperDeadline.load(std::memory_order_relaxed);
    if (deadline != 0 && NowMs() >= deadline) RequestStop(c);
    return;
  }
  // With helpers the total is counted as they publish theirs.
  bool alone = c.threads.size() == 1;
  if (LimitsApply(c) && (alone || publish)) {
    uint64_t nodes = alone ? t.nodes : TotalNodes(t);
    // No hard time, no clock read: under wine each read is a call into the system that costs as much
    // as a quarter of a node.
    int64_t elapsed = c.budget.hardMs != 0 ? ElapsedMs(c) : 0;
    if (LimitReached(c.limits, c.budget, nodes, elapsed, t.bestLine.empty())) RequestStop(c);
  }
  if ((t.nodes & 8191) == 0 && c.inputHook != nullptr) c.inputHook(t);
}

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
