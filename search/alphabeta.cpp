#include "search/alphabeta.h"

#include <algorithm>

#include "eval/evaluate.h"
#include "search/ordering.h"
#include "search/quiescence.h"

namespace {

// A tablebase result is stored as if searched deeper, so that shallow searches keep it.
constexpr int TB_DEPTH_BONUS = 6;

// A stored score ends the node when it is exact or a bound beyond the window.
bool TableCutoff(const HashEntry& entry, int alpha, int beta, int depth, int ply, int& score) {
  if (entry.depth < depth) return false;
  int stored = ScoreFromTable(entry.score, ply);
  switch (entry.flags & 0xF0) {
    case BOUND_EXACT:
      score = stored;
      return true;
    case BOUND_UPPER:
      score = alpha;
      return stored <= alpha;
    case BOUND_LOWER:
      score = beta;
      return stored >= beta;
    default:
      return false;
  }
}

}  // namespace

int AlphaBeta(SearchThread& t, int alpha, int beta, int depth, int ply, bool isNull, bool inCheck) {
  Board& b = t.board;
  TransTable& table = t.control.table;

  // Node entry
  t.pv[ply].clear();
  t.nodes++;
  if (ply > t.selDepth) t.selDepth = ply;
  bool isPV = beta - alpha > 1;
  NodeChecks(t);
  if (ply >= MAX_PLY) return 0;

  // Draws; right below a null move no repetition is claimed
  if (IsDrawByMaterial(b)) return 0;
  if (!isNull && IsRepetition(b)) return 0;

  // Table: a first move to try, or the answer itself, at every node type
  HashKey key = Key(b);
  Move hashMove = 0;
  HashEntry entry;
  if (Probe(table, key, entry)) {
    hashMove = entry.move;
    int score = 0;
    if (TableCutoff(entry, alpha, beta, depth, ply, score)) return score;
  }

  // Tablebases, right after a capture or a pawn move: the result is known, and is final when
  // exact or beyond the window. Inside the window of a principal-variation node the search goes on
  // for a mate, the result a floor (a win) or a ceiling (a loss) of what it finds.
  bool tbFloor = false;
  int tbCeiling = MATE_SCORE;
  const SearchControl& c = t.control;
  int tbLimit = c.rootRanking.probeLimit;
  if (tbLimit != 0 && b.fifty == 0 && depth >= c.options.tablebases.probeDepth &&
      TablebaseFits(c.tablebases, b, tbLimit)) {
    Wdl result = ProbeWdl(c.tablebases, b);
    t.clockCountdown = 0;  // a probe may wait for the disk: the clock is read at the next node
    if (result != WDL_FAILED) {
      t.tbHits.store(t.tbHits.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
      int score = TablebaseScore(result, c.options.tablebases.rule50, ply);
      int bound = score > 0 ? BOUND_LOWER : score < 0 ? BOUND_UPPER : BOUND_EXACT;
      if (bound == BOUND_EXACT || (bound == BOUND_LOWER ? score >= beta : score <= alpha)) {
        Store(table, key, 0, std::min(depth + TB_DEPTH_BONUS, MAX_PLY - 1), score, bound, ply);
        return score;
      }
      if (isPV && bound == BOUND_LOWER) {
        alpha = score;
        tbFloor = true;
      } else if (isPV) {
        tbCeiling = score;
      }
    }
  }

  // Horizon: quiescence counts this node itself
  if (depth <= 0 && !inCheck) {
    t.nodes--;
    return Quiescence(t, alpha, beta, ply, 0, false);
  }

  // Razoring and static pruning near the horizon
  if (!inCheck && !isPV && depth >= 1 && depth <= 3) {
    int margin = PRUNE_MARGIN[depth];
    int estimate = Evaluate(b, t.pawns, alpha - margin, beta + margin);
    if (estimate <= alpha - margin) return Quiescence(t, alpha, beta, ply, 0, false);
    if (estimate >= beta + margin) return beta;
  }

  // Null move, principal-variation nodes included
  if (NullMoveAllowed(b, depth, inCheck, isNull)) {
    MakeNullMove(b);
    PrefetchSlot(table, Key(b));
    int v = -AlphaBeta(t, -beta, -beta + 1, depth - 4, ply + 1, true);
    UnmakeNullMove(b);
    if (v >= beta) return beta;
  }

  // Moves: hash move, captures, mate killer, killer, history
  MoveList& list = t.moveLists[ply];
  if (inCheck) {
    GenCheckEvasions(list, b);
  } else {
    GenAllMoves(list, b);
  }
  ScoreMoves(t.heuristics, list, hashMove, ply);

  // Move loop: the first move with the full window, the rest with a zero window first
  Move best = 0;
  int bound = BOUND_UPPER, legal = 0;
  // The next move is picked before this one is searched, which leaves the later entries as they
  // would be, so that its child's slot loads meanwhile.
  if (list.size > 0) {
    PickNext(list, 0);
    PrefetchSlot(table, KeyAfter(b, list.moves[0].mv));
  }
  for (int i = 0; i < list.size; i++) {
    if (i + 1 < list.size) {
      PickNext(list, i + 1);
      PrefetchSlot(table, KeyAfter(b, list.moves[i + 1].mv));
    }
    Move mv = list.moves[i].mv;
    if (!MakeMove(b, mv)) continue;
    legal++;
    CountTry(t.heuristics, mv, depth);
    bool givesCheck = InCheck(b);
    int newDepth = ExtendsMove(givesCheck, mv) ? depth : depth - 1;
    bool reduced = ReducesLateMove(t.heuristics, mv, legal, depth, isPV, inCheck);
    if (reduced) newDepth--;

    int v;
    if (legal == 1) {
      v = -AlphaBeta(t, -beta, -alpha, newDepth, ply + 1, false, givesCheck);
    } else {
      v = -AlphaBeta(t, -alpha - 1, -alpha, newDepth, ply + 1, false, givesCheck);
      if (reduced && v > alpha) {
        newDepth++;
        v = -AlphaBeta(t, -alpha - 1, -alpha, newDepth, ply + 1, false, givesCheck);
      }
      if (v > alpha && v < beta) v = -AlphaBeta(t, -beta, -alpha, newDepth, ply + 1, false, givesCheck);
    }
    UnmakeMove(b);
    if (StopRequested(t.control)) return alpha;

    if (v > alpha) {
      CreditMove(t.heuristics, mv, v, beta, depth, ply);
      best = mv;
      bound = BOUND_EXACT;
      alpha = v;
      if (v >= beta) {
        bound = BOUND_LOWER;
        break;
      }
      SetLine(t.pv[ply], mv, t.pv[ply + 1]);
    }
  }

  // Node exit: mate, stalemate, the fifty-move rule, or the best score found
  int score = alpha;
  if (legal == 0) {
    score = inCheck ? ply - MATE_SCORE : 0;
  } else if (b.fifty >= 100) {
    score = 0;
  } else if (tbFloor && bound == BOUND_UPPER) {
    bound = BOUND_LOWER;  // no move beat the tables' win
  } else if (score > tbCeiling) {
    score = tbCeiling;
    bound = BOUND_UPPER;
  }
  Store(table, key, best, depth, score, bound, ply);
  return score;
}
