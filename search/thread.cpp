#include "search/thread.h"

#include <algorithm>
#include <cmath>

#include "console/console.h"

SearchControl::SearchControl() { threads.push_back(std::make_unique<SearchThread>(*this, 0)); }

SearchControl::~SearchControl() {
  RequestStop(*this);
  for (std::thread& worker : workers) worker.join();
  Release(table);
}

int64_t ElapsedMs(const SearchControl& c) { return NowMs() - c.startClock; }

uint64_t TotalNodes(const SearchThread& self) {
  uint64_t total = self.nodes;
  for (const auto& other : self.control.threads)
    if (other.get() != &self) total += other->sharedNodes.load(std::memory_order_relaxed);
  return total;
}

void SetStrengthElo(SearchOptions& options, int elo) {
  volatile double nps = std::pow(10.0, double(int64_t(elo) - 2100) / 400.0) * 200000.0;  // x87: round to double
  double rounded = std::trunc(nps);
  options.npsLimit = rounded >= double(INT32_MAX) ? INT32_MAX : int32_t(rounded);
}

void SetKnps(SearchOptions& options, int knps) {
  if (knps == 9999) return;
  int64_t nps = int64_t(knps) * 1000;
  options.npsLimit = nps > INT32_MAX ? INT32_MAX : nps < INT32_MIN ? INT32_MIN : int32_t(nps);
  options.strengthLimited = true;
}

void SetMoveOverhead(SearchOptions& options, int ms) {
  options.moveOverheadMs = std::clamp(ms, 0, MAX_MOVE_OVERHEAD_MS);
}

void SetThreads(SearchOptions& options, int threads) { options.threads = std::clamp(threads, 1, MAX_THREADS); }

void PrepareThreads(SearchControl& c) {
  size_t wanted = size_t(std::clamp(c.options.threads, 1, MAX_THREADS));
  c.threads.resize(std::min(c.threads.size(), wanted));
  while (c.threads.size() < wanted) c.threads.push_back(std::make_unique<SearchThread>(c, int(c.threads.size())));
}

void SetTablebaseProbeDepth(SearchOptions& options, int depth) {
  options.tablebases.probeDepth = std::clamp(depth, 1, MAX_PLY);
}
void SetTablebaseProbeLimit(SearchOptions& options, int pieces) {
  options.tablebases.probeLimit = std::clamp(pieces, 0, TABLEBASE_MAX_PIECES);
}

uint64_t TotalTbHits(const SearchControl& c) {
  uint64_t total = 0;
  for (const auto& t : c.threads) total += t->tbHits.load(std::memory_order_relaxed);
  return total;
}

int RootRank(const SearchControl& c, Move mv) {
  for (const RankedMove& ranked : c.rootRanking.moves)
    if (ranked.mv == mv) return ranked.rank;
  return c.topRank;
}

void ThrottleStrength(SearchThread& t) {
  SearchControl& c = t.control;
  if (StopRequested(c)) return;                                   // the answer is due: no more pauses
  int64_t nps = c.options.npsLimit < 1 ? 1 : c.options.npsLimit;  // 0 or less would divide by zero
  int64_t elapsed = ElapsedMs(c);
  int64_t wait = int64_t(TotalNodes(t) * 1000 / uint64_t(nps)) - elapsed;
  // The main thread keeps to the hard time (and may move it); a helper sleeps on until the stop.
  if (t.index == 0 && c.budget.restMs != 0 && elapsed + wait > c.budget.hardMs) wait = c.budget.hardMs - ElapsedMs(c);
  // Short steps with a look at the input between them: the front end is answered while the
  // throttle holds the search back.
  while (wait > 0 && !StopRequested(c)) {
    int step = wait > THROTTLE_STEP_MS ? THROTTLE_STEP_MS : int(wait);
    SleepMs(step);
    wait -= step;
    if (t.index == 0 && c.inputHook != nullptr) c.inputHook(t);
  }
}

void ReserveSearchLines(SearchThread& t) {
  for (auto& line : t.pv) line.reserve(MAX_PLY + 1);
  for (auto& root : t.rootLines) root.line.reserve(MAX_PLY + 1);
  t.bestLine.reserve(MAX_PLY + 1);
  // every ply of the tree, null moves included, pushes one undo record; SAN output tries one more
  t.board.undo.reserve(t.board.undo.size() + MAX_PLY + 8);
}

void ResetThread(SearchThread& t, const Board& board) {
  t.heuristics = Heuristics{};
  t.board = board;
  t.nodes = 0;
  t.sharedNodes.store(0, std::memory_order_relaxed);
  t.tbHits.store(0, std::memory_order_relaxed);
  t.rootMove = 0;
  t.rootMoveNumber = 0;
  ReserveSearchLines(t);
}

namespace {

// With the root ranked by distance to zeroing the search only chooses among the best moves and
// need not probe; ranked by win, draw or loss only, it probes on to find the way.
void RankRoot(SearchControl& c, const Board& board) {
  c.rootRanking = RankRootMoves(board, c.options.tablebases);
  c.topRank = 0;
  bool first = true;
  for (const RankedMove& ranked : c.rootRanking.moves) {
    const std::vector<Move>& only = c.limits.searchMoves;
    if (!only.empty() && std::find(only.begin(), only.end(), ranked.mv) == only.end()) continue;
    if (first || ranked.rank > c.topRank) c.topRank = ranked.rank;
    first = false;
  }
  bool solved = c.rootRanking.ranked && c.rootRanking.byDtz;
  c.tbLimit = solved ? 0 : std::min(c.options.tablebases.probeLimit, TablebaseLargest());
}

}  // namespace

void BeginSearch(SearchControl& c, SearchMode mode, const Board& board, const SearchLimits& limits) {
  c.searchMode = mode;
  c.limits = limits;
  c.stop.store(false, std::memory_order_relaxed);
  c.nodeLimit.store(LimitsApply(c) ? limits.nodeLimit : 0, std::memory_order_relaxed);
  c.moveWithdrawn = false;
  for (auto& t : c.threads) t->sharedNodes.store(0, std::memory_order_relaxed);  // helpers count afresh
  ResetThread(MainThread(c), board);
  RankRoot(c, board);
  c.startClock = NowMs();
  DeriveBudget(c);
}

void DeriveBudget(SearchControl& c) {
  c.budget = BudgetFor(c.limits, ReserveMs(c.delay, c.options.moveOverheadMs));
  PublishDeadline(c);
}

void PublishDeadline(SearchControl& c) {
  int64_t hardMs = c.budget.hardMs;
  // The floor of a first iteration holds: a helper does not see the main thread's line.
  int64_t deadline = LimitsApply(c) && hardMs != 0 ? c.startClock + std::max(hardMs, FIRST_ITERATION_MS) : 0;
  c.helperDeadline.store(deadline, std::memory_order_relaxed);
}

void HalveHistory(Heuristics& h) {
  for (int piece = 0; piece < 14; piece++) {
    for (int to = 0; to < 64; to++) {
      h.histTried[piece][to] /= 2;
      h.histSuccess[piece][to] /= 2;
    }
  }
}
