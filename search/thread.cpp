#include "search/thread.h"

#include <algorithm>
#include <cmath>
#include <system_error>

#include "console/console.h"

SearchControl::SearchControl() { threads.push_back(std::make_unique<SearchThread>(*this, 0)); }

SearchControl::~SearchControl() {
  RequestStop(*this);
  for (std::thread& worker : workers) worker.join();
  Release(table);
}

int64_t ElapsedMs(const SearchControl& c) { return NowMs() - c.startClock; }
int64_t LimitElapsedMs(const SearchControl& c) { return NowMs() - c.limitClock.load(std::memory_order_relaxed); }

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
  size_t wanted = size_t(c.options.threads);  // SetThreads keeps it within 1..MAX_THREADS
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

void StartHelpers(SearchControl& c, const std::function<void(SearchThread&)>& search) {
  PrepareThreads(c);
  c.root = MainThread(c).board;
  for (size_t i = 1; i < c.threads.size(); i++) {
    // A helper sets itself up on its own thread: what it allocates lies apart from the other threads'.
    auto helper = [&c, search](SearchThread* t) {
      ResetThread(*t, c.root);
      t->bestLine.clear();
      search(*t);
      t->sharedNodes.store(t->nodes, std::memory_order_relaxed);
    };
    try {
      c.workers.emplace_back(helper, c.threads[i].get());
    } catch (const std::system_error&) {
      break;  // the system gives no more threads: the search goes on with fewer
    }
  }
}

void StopHelpers(SearchControl& c) {
  if (c.workers.empty()) return;
  RequestStop(c);
  for (std::thread& worker : c.workers) worker.join();
  c.workers.clear();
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
  t.clockCountdown = 0;
  t.sharedNodes.store(0, std::memory_order_relaxed);
  t.tbHits.store(0, std::memory_order_relaxed);
  t.rootMove = 0;
  t.rootMoveNumber = 0;
  ReserveSearchLines(t);
}

void BeginSearch(SearchControl& c, SearchMode mode, const Board& board, const SearchLimits& limits) {
  c.searchMode = mode;
  c.limits = limits;
  c.limits.ponder = false;
  c.pondering.store(limits.ponder, std::memory_order_relaxed);
  c.stop.store(false, std::memory_order_relaxed);
  c.mainHasLine.store(false, std::memory_order_relaxed);
  c.moveWithdrawn = false;
  for (auto& t : c.threads) t->sharedNodes.store(0, std::memory_order_relaxed);  // helpers count afresh
  ResetThread(MainThread(c), board);
  c.rootRanking = RankRoot(c.tablebases, board, c.options.tablebases, limits.searchMoves);
  // A root the tables rank is probed once a move: the hits a user looks at to see the tables work.
  MainThread(c).tbHits.fetch_add(c.rootRanking.moves.size(), std::memory_order_relaxed);
  c.startClock = NowMs();
  c.limitClock.store(c.startClock, std::memory_order_relaxed);
  c.finishedDepth = 0;
  DeriveBudget(c, c.limits);
}

void DeriveBudget(SearchControl& c, const SearchLimits& limits) {
  c.budget = Pondering(c) ? TimeBudget{} : BudgetFor(limits, ReserveMs(c.delay, c.options.moveOverheadMs));
  PublishLimits(c);
}

void PonderHit(SearchControl& c, const SearchLimits& limits) {
  c.limitClock.store(NowMs(), std::memory_order_relaxed);
  c.pondering.store(false, std::memory_order_relaxed);
  DeriveBudget(c, limits);
  // Nothing was left to search, or the depth asked for is reached: the answer now, not after the
  // iteration under way. A node limit already spent stops the search at its next node.
  bool deepEnough = c.budget.depthLimit != 0 && c.finishedDepth >= c.budget.depthLimit;
  if (c.holding || deepEnough) RequestStop(c);
}

void PublishLimits(SearchControl& c) {
  bool apply = LimitsApply(c);
  c.hardMs.store(apply ? c.budget.hardMs : 0, std::memory_order_relaxed);
  c.nodeLimit.store(apply ? c.limits.nodeLimit : 0, std::memory_order_relaxed);
}

namespace {

constexpr int HELPER_WAIT_MS = 1;

// The published limits, counted over the total as the threads publish theirs. A limit reached before
// the main thread has a line to play holds the helper back, which leaves the processors to the main
// thread, until that line comes or the floors of a first iteration are spent: then the limit stops all.
void HelperLimits(SearchThread& t) {
  SearchControl& c = t.control;
  int64_t hardMs = c.hardMs.load(std::memory_order_relaxed);
  uint64_t nodeLimit = c.nodeLimit.load(std::memory_order_relaxed);
  if (hardMs == 0 && nodeLimit == 0) return;
  uint64_t nodes = TotalNodes(t);
  while (!StopRequested(c)) {
    int64_t elapsed = hardMs != 0 ? LimitElapsedMs(c) : 0;
    bool line = c.mainHasLine.load(std::memory_order_relaxed);
    uint64_t mainNodes = MainThread(c).sharedNodes.load(std::memory_order_relaxed);
    if (StopNow(hardMs, nodeLimit, elapsed, nodes, mainNodes, !line)) {
      RequestStop(c);
    } else if (StopNow(hardMs, nodeLimit, elapsed, nodes, mainNodes, false)) {
      SleepMs(HELPER_WAIT_MS);
    } else {
      return;
    }
  }
}

}  // namespace

void NodeChecks(SearchThread& t) {
  SearchControl& c = t.control;
  if (c.options.strengthLimited) ThrottleStrength(t);
  bool publish = (t.nodes & PUBLISH_NODES) == 0;
  if (publish) t.sharedNodes.store(t.nodes, std::memory_order_relaxed);
  // No hard time, no clock read: under wine each read is a call into the system that costs as much
  // as a quarter of a node.
  if (t.index != 0) {
    if (publish) HelperLimits(t);
    return;
  }
  // The main thread's own budget: the clock every CLOCK_NODES nodes, which a slow node brings
  // forward; alone, it counts its nodes at every node, with helpers the total as they publish theirs.
  if (LimitsApply(c)) {
    bool clock = c.budget.hardMs != 0 && --t.clockCountdown <= 0;
    bool alone = c.threads.size() == 1;
    bool nodes = c.limits.nodeLimit != 0 && (alone || publish);
    if (clock) t.clockCountdown = CLOCK_NODES;
    if (clock || nodes) {
      int64_t hardMs = clock ? c.budget.hardMs : 0;
      uint64_t nodeLimit = nodes ? c.limits.nodeLimit : 0;
      uint64_t count = !nodes ? 0 : alone ? t.nodes : TotalNodes(t);
      if (StopNow(hardMs, nodeLimit, clock ? LimitElapsedMs(c) : 0, count, t.nodes, t.bestLine.empty())) RequestStop(c);
    }
  }
  if ((t.nodes & 8191) == 0 && c.inputHook != nullptr) c.inputHook(t);
}

void HalveHistory(Heuristics& h) {
  for (int piece = 0; piece < 14; piece++) {
    for (int to = 0; to < 64; to++) {
      h.histTried[piece][to] /= 2;
      h.histSuccess[piece][to] /= 2;
    }
  }
}
