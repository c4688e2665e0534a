#include "search/driver.h"

#include <algorithm>
#include <string>

#include "book/book.h"
#include "console/console.h"
#include "eval/evaluate.h"
#include "search/alphabeta.h"
#include "search/ordering.h"

namespace {

constexpr int MULTI_PV_MARGIN = 1200;  // keeps the scores of the other root moves meaningful
constexpr int HOLD_POLL_MS = 5;        // how soon a held answer follows the stop

void StartSearch(SearchControl& c, SearchMode mode, const Board& game, const SearchLimits& limits) {
  BeginSearch(c, mode, game, limits);
  if (c.reporter != nullptr) c.reporter->Started(MainThread(c));
}

// Nothing is left to search, but the answer is given only when the front end asks for it.
void HoldUntilStopped(SearchControl& c) {
  if (c.inputHook == nullptr) return;
  c.holding = true;
  while (!StopRequested(c)) {
    c.inputHook(MainThread(c));
    if (!StopRequested(c)) SleepMs(HOLD_POLL_MS);
  }
  c.holding = false;
}

// While pondering (until the ponderhit) and in an endless search the answer waits for the front end.
bool Endless(const SearchControl& c) { return c.limits.infinite || Pondering(c); }

// The reply the best line expects, else the table's move after best when it is legal there.
Move ExpectedReply(SearchControl& c, const Board& game, Move best) {
  const std::vector<Move>& line = MainThread(c).bestLine;
  if (line.size() >= 2 && line[0] == best) return line[1];
  Board b = game;
  HashEntry entry;
  if (!MakeMove(b, best) || !Probe(c.table, Key(b), entry) || entry.move == 0) return 0;
  MoveList& list = MainThread(c).moveLists[0];
  GenAllMoves(list, b);
  for (int i = 0; i < list.size; i++) {
    if (list.moves[i].mv == entry.move) return MakeMove(b, entry.move) ? entry.move : 0;
  }
  return 0;
}

bool IsSearchMove(const SearchControl& c, Move mv) {
  const std::vector<Move>& moves = c.limits.searchMoves;
  return moves.empty() || std::find(moves.begin(), moves.end(), mv) != moves.end();
}

// A search stopped inside its first iteration has no finished line: it plays the best root move
// that iteration completed, else the one it was searching, else the first legal one.
Move MoveWithoutLine(SearchThread& t) {
  const SearchControl& c = t.control;
  if (!t.pv[0].empty()) return t.pv[0][0];
  if (t.rootMove != 0 && RootRank(c.rootRanking, t.rootMove) >= c.rootRanking.topRank) return t.rootMove;
  MoveList& list = t.moveLists[0];
  GenAllMoves(list, t.board);
  for (int i = 0; i < list.size; i++) {
    Move mv = list.moves[i].mv;
    if (IsSearchMove(c, mv) && RootRank(c.rootRanking, mv) >= c.rootRanking.topRank && MakeMove(t.board, mv)) {
      UnmakeMove(t.board);
      return mv;
    }
  }
  return 0;
}

Move MoveToPlay(SearchThread& t) { return t.bestLine.empty() ? MoveWithoutLine(t) : t.bestLine[0]; }

// A search stopped inside its first iteration still reports the move it plays, with its score if that
// root move was finished, else the position's evaluation: front ends take a move's score from its report.
void ReportUnfinished(SearchThread& t, Move best) {
  if (t.bestLine.empty()) t.bestLine.assign(1, best);
  for (const RootLine& root : t.rootLines) {
    if (root.line.empty()) break;
    if (root.line[0] == best) return ReportIteration(t, 1, root.score, "");
  }
  int score = Evaluate(t.board, t.pawns, -FULL_WINDOW, FULL_WINDOW);
  t.rootLines[0] = RootLine{t.bestLine, score, RootRank(t.control.rootRanking, best)};
  t.rootLines[1].line.clear();  // the line ends the list
  ReportIteration(t, 1, score, "");
}

// With helpers the main thread's lines often end early, where it took a helper's entry from the table;
// they go on along the table's moves, each one found among the generated moves first.
void ExtendFromTable(const SearchThread& t, std::vector<Move>& line) {
  const SearchControl& c = t.control;
  if (t.index != 0 || c.threads.size() < 2) return;
  Board b = t.board;
  for (Move mv : line)
    if (!MakeMove(b, mv)) return;
  MoveList list;
  HashEntry entry;
  while (line.size() < size_t(MAX_PLY) && !IsRepetition(b) && Probe(c.table, Key(b), entry) && entry.move != 0) {
    GenAllMoves(list, b);
    bool found = false;
    for (int i = 0; i < list.size && !found; i++) found = list.moves[i].mv == entry.move;
    if (!found || !MakeMove(b, entry.move)) return;
    line.push_back(entry.move);
  }
}

}  // namespace

GameOver GameOverIn(const Board& game, bool searchDead) {
  if (CountLegalMoves(game) == 0) return InCheck(game) ? GAME_MATED : GAME_STALEMATE;
  if (!searchDead && IsDrawByMaterial(game)) return GAME_DEAD;
  return GAME_NOT_OVER;
}

bool SkipsDepth(int index, int depth) {
  if (index == 0) return false;
  // Helpers come in groups: group g holds 2g helpers that each skip g depths in every 2g, each at
  // its own phase, so every depth is searched by some helpers and skipped by others.
  int first = 1, size = 1;
  while (index >= first + 2 * size) {
    first += 2 * size;
    size++;
  }
  int phase = index - first;
  return ((depth + phase) / size) % 2 != 0;
}

void Deepen(SearchThread& t, WindowRule rule, const std::function<bool(const Iteration&)>& report) {
  SearchControl& c = t.control;
  int alpha = -FULL_WINDOW, beta = FULL_WINDOW;
  for (t.iterDepth = 1; t.iterDepth < MAX_PLY; t.iterDepth++) {
    int depth = t.iterDepth;
    if (SkipsDepth(t.index, depth)) continue;
    t.selDepth = 0;
    int v = SearchRoot(t, alpha, beta, depth);
    if (StopRequested(c)) break;
    if (v > alpha) {
      t.bestLine = t.pv[0];
      ExtendFromTable(t, t.bestLine);
    }
    if (t.index == 0 && !t.bestLine.empty()) c.mainHasLine.store(true, std::memory_order_relaxed);

    Iteration it{depth, v, alpha < v && v < beta, v <= alpha ? "?" : v >= beta ? "!" : ""};
    if (it.inWindow) {
      alpha = v - c.options.aspirationWidth / 2;
      beta = v + c.options.aspirationWidth / 2;
    } else {
      t.iterDepth--;  // the same depth again, with the failed side opened
      if (rule == REOPEN_BOTH_SIDES || v <= alpha) alpha = -FULL_WINDOW;
      if (rule == REOPEN_BOTH_SIDES || v >= beta) beta = FULL_WINDOW;
    }
    if (report(it)) break;
  }
}

std::function<void(SearchThread&)> HelperDeepening(WindowRule rule) {
  return [rule](SearchThread& t) { Deepen(t, rule, [](const Iteration&) { return false; }); };
}

void ReportIteration(SearchThread& t, int depth, int score, const char* marker) {
  // the strength pause, capped at the hard limit like the node throttle
  if (t.control.options.strengthLimited) ThrottleStrength(t);
  if (t.control.reporter != nullptr) t.control.reporter->Iteration(t, depth, score, marker);
}

SearchResult Think(SearchControl& c, const Board& game, const SearchLimits& limits) {
  SearchThread& t = MainThread(c);
  NewSearch(c.table);
  t.bestLine.clear();

  // Game over: nothing to search. An endless search searches any position and answers when told,
  // and so does a ponder search: only the front end ends it.
  SearchResult result;
  if (!limits.infinite && !limits.ponder) result.gameOver = GameOverIn(game, c.options.searchDeadPositions);
  if (result.gameOver != GAME_NOT_OVER) return result;

  // Fresh histories and killers; the table is kept from the last move
  StartSearch(c, SEARCH_THINK, game, limits);

  // Opening book first, unless the front end wants to see the position searched; the book is standard chess
  std::string listing;
  bool book = c.options.useBook && !game.chess960 && !limits.infinite && limits.searchMoves.empty();
  Move best = book ? BookProbe(game, listing) : 0;
  bool booked = best != 0, reported = false;
  if (booked) {
    if (c.reporter != nullptr) c.reporter->BookMove(t, listing);
    if (!Pondering(c)) RequestStop(c);
  } else {
    StartHelpers(c, HelperDeepening(REOPEN_FAILED_SIDE));
    // A failed window shows the depth of the last iteration that ended inside its window.
    int shownDepth = 0;
    Deepen(t, REOPEN_FAILED_SIDE, [&](const Iteration& it) {
      reported = true;
      if (it.inWindow) shownDepth = c.finishedDepth = it.depth;
      if (NoNewIteration(c.budget, it.inWindow, it.depth, LimitElapsedMs(c))) RequestStop(c);
      if (!it.inWindow) PublishLimits(c);
      ReportIteration(t, shownDepth, it.score, it.marker);
      if (!t.bestLine.empty() && !c.limits.infinite) {
        bool mate = it.score + t.iterDepth >= MATE_SCORE;  // a mate within reach
        bool asked = limits.mateMoves > 0 && it.score >= MATE_SCORE - (2 * limits.mateMoves - 1);
        if (Pondering(c) && (mate || asked)) return true;  // nothing more to find: held for the ponderhit
        if (mate || asked) RequestStop(c);
      }
      return false;  // on a stop the next iteration still begins and ends at once: node counts rely on it
    });
    best = MoveToPlay(t);
    if (t.iterDepth >= MAX_PLY && best != 0 && !Endless(c)) RequestStop(c);
  }
  if (Endless(c)) {
    HoldUntilStopped(c);
    if (!booked) best = MoveToPlay(t);
  }
  bool answer = StopRequested(c) && best != 0 && !c.moveWithdrawn;
  StopHelpers(c);
  if (answer && !booked && !reported) ReportUnfinished(t, best);

  if (!answer) return result;
  result.best = best;
  result.reply = ExpectedReply(c, game, best);
  return result;
}

void Analyze(SearchControl& c, const Board& game, SearchLimits& limits) {
  NewSearch(c.table);
  ClearLimits(limits);
  StartSearch(c, SEARCH_ANALYZE, game, limits);
  Clear(c.table);
  StartHelpers(c, HelperDeepening(REOPEN_BOTH_SIDES));

  // Unlike Think, every iteration shows its own depth, and only the input ends it
  SearchThread& t = MainThread(c);
  Deepen(t, REOPEN_BOTH_SIDES, [&](const Iteration& it) {
    ReportIteration(t, it.depth, it.score, it.marker);
    return false;
  });
  HoldUntilStopped(c);  // analysis lasts until it is ended, even past its last iteration
  StopHelpers(c);
}

// The root tests no draw and takes no table cutoff, only the table's move.
int SearchRoot(SearchThread& t, int alpha, int beta, int depth) {
  SearchControl& c = t.control;
  Board& b = t.board;
  ReserveSearchLines(t);
  bool inCheck = InCheck(b);
  t.pv[0].clear();
  t.nodes++;
  for (RootLine& root : t.rootLines) {
    root.line.clear();
    root.score = -FULL_WINDOW;
  }

  HashKey key = Key(b);
  HashEntry entry;
  Move hashMove = Probe(c.table, key, entry) ? entry.move : 0;
  MoveList& list = t.moveLists[0];
  if (inCheck) {
    GenCheckEvasions(list, b);
  } else {
    GenAllMoves(list, b);
  }
  ScoreMoves(t.heuristics, list, hashMove, 0);

  // The main thread's multiPV may change during the search; the helpers only fill the table.
  int multiPV = t.index == 0 ? c.options.multiPV : 1;
  Move best = 0;
  int bound = BOUND_UPPER, legal = 0;
  for (int i = 0; i < list.size; i++) {
    if (c.options.strengthLimited) ThrottleStrength(t);
    PickNext(list, i);
    Move mv = list.moves[i].mv;
    if (!IsSearchMove(c, mv)) continue;
    // With one line wanted only the moves that keep the best tablebase result are searched; with
    // several the others are shown below them but never chosen.
    int rank = RootRank(c.rootRanking, mv);
    bool choosable = rank >= c.rootRanking.topRank;
    if ((!choosable && multiPV <= 1) || !MakeMove(b, mv)) continue;
    PrefetchSlot(c.table, Key(b));
    legal++;
    t.rootMove = mv;
    t.rootMoveNumber = legal;
    CountTry(t.heuristics, mv, depth);
    if (t.index == 0 && c.reporter != nullptr && ElapsedMs(c) > 1000) c.reporter->CurrentMove(t, mv, legal);
    int newDepth = ExtendsMove(b, mv) ? depth : depth - 1;  // root moves are never reduced

    int v;
    if (multiPV > 1) {
      v = -AlphaBeta(t, -beta - MULTI_PV_MARGIN, -alpha + MULTI_PV_MARGIN, newDepth, 1, false);
    } else if (legal == 1) {
      v = -AlphaBeta(t, -beta, -alpha, newDepth, 1, false);
    } else {
      v = -AlphaBeta(t, -alpha - 1, -alpha, newDepth, 1, false);
      if (v > alpha && v < beta) v = -AlphaBeta(t, -beta, -alpha, newDepth, 1, false);
    }
    UnmakeMove(b);
    if (StopRequested(c)) return alpha;

    if (best == 0 && choosable) {
      best = mv;
      SetLine(t.pv[0], mv, t.pv[1]);
    }
    if (legal < ROOT_LINES) {  // the last line stays empty and ends the scan of the printing
      SetLine(t.rootLines[legal - 1].line, mv, t.pv[1]);
      t.rootLines[legal - 1].score = v;
      t.rootLines[legal - 1].rank = rank;
      if (multiPV > 1 || v > alpha) ExtendFromTable(t, t.rootLines[legal - 1].line);
    }
    if (v > alpha && choosable) {
      CreditMove(t.heuristics, mv, v, beta, depth, 0);
      best = mv;
      bound = BOUND_EXACT;
      SetLine(t.pv[0], mv, t.pv[1]);
      alpha = v;
      if (alpha >= beta) {
        Store(c.table, key, best, depth, alpha, BOUND_LOWER, 0);
        return alpha;
      }
    }
  }

  if (legal == 0) {
    int score = inCheck ? -MATE_SCORE : 0;
    Store(c.table, key, 0, depth, score, BOUND_UPPER, 0);
    return score;
  }
  Store(c.table, key, best, depth, alpha, bound, 0);
  return alpha;
}
