#include "search/driver.h"

#include <algorithm>
#include <string>

#include "board/notation.h"
#include "book/book.h"
#include "console/console.h"
#include "search/alphabeta.h"
#include "search/ordering.h"
#include "search/output.h"
#include "search/searcher.h"

namespace {

constexpr int MULTI_PV_MARGIN = 1200;  // keeps the scores of the other root moves meaningful
constexpr int HOLD_POLL_MS = 5;        // how soon a held answer follows the stop

bool HasLegalMove(Board& b) {
  MoveList& list = searcher.moveLists[0];
  GenAllMoves(list, b);
  for (int i = 0; i < list.size; i++) {
    if (MakeMove(b, list.moves[i].mv)) {
      UnmakeMove(b);
      return true;
    }
  }
  return false;
}

// Mate, stalemate and (outside UCI) bare material are announced instead of searched.
bool AnnounceGameOver(Board& game) {
  if (!HasLegalMove(game)) {
    if (!InCheck(game)) {
      Out("1/2-1/2 {Draw: stalemate}\n");
    } else {
      Out(game.side == WHITE ? "0-1 {Black mates}\n" : "1-0 {White mates}\n");
    }
    return true;
  }
  // A UCI front end adjudicates dead positions itself and still expects a legal move.
  if (protocolMode != MODE_UCI && IsDrawByMaterial(game)) {
    Out("1/2-1/2 {Draw: material}\n");
    return true;
  }
  return false;
}

void StartSearch(SearchMode mode, const Board& game, const SearchLimits& limits) {
  BeginSearch(mode, game, limits);
  if (protocolMode != MODE_UCI) {
    char fen[128];
    OutF("\n%s\n\n", FEN(game, fen));
  }
}

// Nothing is left to search, but the answer is given only when the front end asks for it.
void HoldUntilStopped() {
  Searcher& s = searcher;
  if (s.inputHook == nullptr) return;
  while (!s.stopRequested) {
    s.inputHook();
    if (!s.stopRequested) SleepMs(HOLD_POLL_MS);
  }
}

bool IsSearchMove(Move mv) {
  const std::vector<Move>& moves = searcher.limits.searchMoves;
  return moves.empty() || std::find(moves.begin(), moves.end(), mv) != moves.end();
}

// A root move's tablebase rank; every move ranks the same when the tables do not hold the root.
int RootRank(Move mv) {
  for (const RankedMove& ranked : searcher.rootRanking.moves)
    if (ranked.mv == mv) return ranked.rank;
  return searcher.topRank;
}

// A search stopped inside its first iteration has no finished line: it plays the best root move
// that iteration completed, else the one it was searching, else the first legal one.
Move MoveWithoutLine() {
  Searcher& s = searcher;
  if (!s.pv[0].empty()) return s.pv[0][0];
  if (s.rootMove != 0 && RootRank(s.rootMove) >= s.topRank) return s.rootMove;
  MoveList& list = s.moveLists[0];
  GenAllMoves(list, s.board);
  for (int i = 0; i < list.size; i++) {
    Move mv = list.moves[i].mv;
    if (IsSearchMove(mv) && RootRank(mv) >= s.topRank && MakeMove(s.board, mv)) {
      UnmakeMove(s.board);
      return mv;
    }
  }
  return 0;
}

Move MoveToPlay() { return searcher.bestLine.empty() ? MoveWithoutLine() : searcher.bestLine[0]; }

void Announce(Move mv) {
  char text[8];
  if (protocolMode == MODE_UCI) {
    OutF("\nbestmove %s\n", MoveToText(mv, text));
  } else {
    Highlight(true);
    OutF("\nmove %s\n\n", MoveToText(mv, text));
    Highlight(false);
  }
}

}  // namespace

void Deepen(WindowRule rule, const std::function<bool(const Iteration&)>& report) {
  Searcher& s = searcher;
  int alpha = -FULL_WINDOW, beta = FULL_WINDOW;
  for (s.iterDepth = 1; s.iterDepth < MAX_PLY; s.iterDepth++) {
    int depth = s.iterDepth;
    int v = SearchRoot(alpha, beta, depth);
    if (s.stopRequested) break;
    if (v > alpha) s.bestLine = s.pv[0];

    Iteration it{depth, v, alpha < v && v < beta, v <= alpha ? "?" : v >= beta ? "!" : ""};
    if (it.inWindow) {
      alpha = v - s.aspirationWidth / 2;
      beta = v + s.aspirationWidth / 2;
    } else {
      s.iterDepth--;  // the same depth again, with the failed side opened
      if (rule == REOPEN_BOTH_SIDES || v <= alpha) alpha = -FULL_WINDOW;
      if (rule == REOPEN_BOTH_SIDES || v >= beta) beta = FULL_WINDOW;
    }
    if (report(it)) break;
  }
}

void ExtendTimeAfterFail(SearchLimits& limits) {
  if (limits.restMs != 0 && int64_t(limits.restMs) > 10 * int64_t(limits.hardMs)) {
    int hard = limits.hardMs;
    limits.hardMs = hard + hard / 2;
    limits.softMs += hard / 2;
  }
}

void Think(Board& game, SearchLimits& limits) {
  Searcher& s = searcher;
  NewSearch(s.table);
  s.bestLine.clear();

  // Game over: nothing to search; a UCI front end still waits for an answer. An endless search
  // searches any position and answers when told.
  if (!limits.infinite && AnnounceGameOver(game)) {
    if (protocolMode == MODE_UCI) Out("\nbestmove 0000\n");
    return;
  }

  // Fresh histories and killers; the table is kept from the last move
  StartSearch(SEARCH_THINK, game, limits);

  // Opening book first, unless the front end wants to see the position searched; the book is standard chess
  std::string listing;
  bool book = s.useBook && !game.chess960 && !limits.infinite && limits.searchMoves.empty();
  Move best = book ? BookProbe(game, listing) : 0;
  if (best != 0) {
    if (protocolMode != MODE_UCI) OutF(" 0 0 0 0      (%s)\n", listing.c_str());
    s.stopRequested = true;
  } else {
    // A failed window shows the depth of the last iteration that ended inside its window.
    int shownDepth = 0;
    Deepen(REOPEN_FAILED_SIDE, [&](const Iteration& it) {
      if (it.inWindow) {
        shownDepth = it.depth;
        if (s.limits.softMs != 0 && ElapsedMs() >= s.limits.softMs) s.stopRequested = true;
        if (s.limits.depthLimit != 0 && it.depth >= s.limits.depthLimit) s.stopRequested = true;
      } else {
        ExtendTimeAfterFail(s.limits);
      }
      PrintThinking(shownDepth, it.score, it.marker);
      if (!s.bestLine.empty() && !s.limits.infinite) {
        if (it.score + s.iterDepth >= MATE_SCORE) s.stopRequested = true;  // a mate within reach
        if (s.limits.mateMoves > 0 && it.score >= MATE_SCORE - (2 * s.limits.mateMoves - 1)) s.stopRequested = true;
      }
      return false;  // on a stop the next iteration still begins and ends at once: node counts rely on it
    });
    best = MoveToPlay();
    if (s.iterDepth >= MAX_PLY && best != 0 && !limits.infinite) s.stopRequested = true;
    limits = s.limits;  // with the time a failed window bought
  }
  if (limits.infinite) {
    HoldUntilStopped();
    best = MoveToPlay();
  }

  // Announce and play
  if (!s.stopRequested || best == 0 || s.moveWithdrawn) {
    if (protocolMode == MODE_UCI) Out("\nbestmove 0000\n");
    return;
  }
  Announce(best);
  MakeMove(game, best);
}

void Analyze(Board& game, SearchLimits& limits) {
  Searcher& s = searcher;
  NewSearch(s.table);
  SetLimits(limits, 0, 0, 0, 0, 0);
  StartSearch(SEARCH_ANALYZE, game, limits);
  Clear(s.table);

  // Unlike Think, every iteration shows its own depth, and only the input ends it
  Deepen(REOPEN_BOTH_SIDES, [](const Iteration& it) {
    PrintThinking(it.depth, it.score, it.marker);
    return false;
  });
  HoldUntilStopped();  // analysis lasts until it is ended, even past its last iteration
}

// The root tests no draw and takes no table cutoff, only the table's move.
int SearchRoot(int alpha, int beta, int depth) {
  Searcher& s = searcher;
  Board& b = s.board;
  ReserveSearchLines();
  bool inCheck = InCheck(b);
  s.pv[0].clear();
  s.nodes++;
  for (RootLine& root : s.rootLines) {
    root.line.clear();
    root.score = -FULL_WINDOW;
  }

  HashKey key = Key(b);
  const HashEntry* entry = Probe(s.table, key);
  Move hashMove = entry != nullptr ? entry->move : 0;
  MoveList& list = s.moveLists[0];
  if (inCheck) {
    GenCheckEvasions(list, b);
  } else {
    GenAllMoves(list, b);
  }
  ScoreMoves(list, hashMove, 0);

  Move best = 0;
  int bound = BOUND_UPPER, legal = 0;
  for (int i = 0; i < list.size; i++) {
    if (s.strengthLimited) ThrottleStrength();
    PickNext(list, i);
    Move mv = list.moves[i].mv;
    if (!IsSearchMove(mv)) continue;
    // With one line wanted only the moves that keep the best tablebase result are searched; with
    // several the others are shown below them but never chosen.
    int rank = RootRank(mv);
    bool choosable = rank >= s.topRank;
    if ((!choosable && s.multiPV <= 1) || !MakeMove(b, mv)) continue;
    PrefetchSlot(s.table, Key(b));
    legal++;
    s.rootMove = mv;
    s.rootMoveNumber = legal;
    CountTry(mv, depth);
    if (protocolMode == MODE_UCI && ElapsedMs() > 1000) PrintCurrMove(mv, legal);
    int newDepth = ExtendsMove(b, mv) ? depth : depth - 1;  // root moves are never reduced

    int v;
    if (s.multiPV > 1) {
      v = -AlphaBeta(-beta - MULTI_PV_MARGIN, -alpha + MULTI_PV_MARGIN, newDepth, 1, false);
    } else if (legal == 1) {
      v = -AlphaBeta(-beta, -alpha, newDepth, 1, false);
    } else {
      v = -AlphaBeta(-alpha - 1, -alpha, newDepth, 1, false);
      if (v > alpha && v < beta) v = -AlphaBeta(-beta, -alpha, newDepth, 1, false);
    }
    UnmakeMove(b);
    if (s.stopRequested) return alpha;

    if (best == 0 && choosable) {
      best = mv;
      SetLine(s.pv[0], mv, s.pv[1]);
    }
    if (legal < ROOT_LINES) {  // the last line stays empty and ends the scan of the printing
      SetLine(s.rootLines[legal - 1].line, mv, s.pv[1]);
      s.rootLines[legal - 1].score = v;
      s.rootLines[legal - 1].rank = rank;
    }
    if (v > alpha && choosable) {
      CreditMove(mv, v, beta, depth, 0);
      best = mv;
      bound = BOUND_EXACT;
      SetLine(s.pv[0], mv, s.pv[1]);
      alpha = v;
      if (alpha >= beta) {
        Store(s.table, key, best, depth, alpha, BOUND_LOWER, 0);
        return alpha;
      }
    }
  }

  if (legal == 0) {
    int score = inCheck ? -MATE_SCORE : 0;
    Store(s.table, key, 0, depth, score, BOUND_UPPER, 0);
    return score;
  }
  Store(s.table, key, best, depth, alpha, bound, 0);
  return alpha;
}
