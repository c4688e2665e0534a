#include "search/searcher.h"

#include <algorithm>
#include <cmath>

#include "console/console.h"

Searcher searcher;

void SetLimits(SearchLimits& limits, int restMs, int depthLimit, uint64_t nodeLimit, int hardMs, int softMs) {
  limits.restMs = restMs;
  limits.depthLimit = depthLimit;
  limits.nodeLimit = nodeLimit;
  limits.hardMs = hardMs;
  limits.softMs = softMs;
  limits.infinite = false;
  limits.mateMoves = 0;
  limits.searchMoves.clear();
}

namespace {

void SetLeastSearch(SearchLimits& limits) { SetLimits(limits, 0, 1, 0, 0, 0); }

}  // namespace

void SetMoveTime(SearchLimits& limits, int ms) {
  if (ms <= 0) return SetLeastSearch(limits);
  SetLimits(limits, ms, 0, 0, ms, ms);
}

void SetDepthLimit(SearchLimits& limits, int depth) {
  if (depth <= 0) return SetLeastSearch(limits);
  SetLimits(limits, 0, depth, 0, 0, 0);
}

void SetNodeLimit(SearchLimits& limits, int nodes) {
  if (nodes <= 0) return SetLeastSearch(limits);
  SetLimits(limits, 0, 0, uint64_t(nodes), 0, 0);
}

// The clock is shared over the moves to go (a twentieth of it at most), the increment counts
// while it leaves more than a second. Kept back first: the move overhead of each of those moves,
// at most RESERVE_MOVES of them, so the front end's and the machine's latency never run the clock
// out; a clock already inside the reserve gets its answer at once.
void SetClock(SearchLimits& limits, int timeLeftMs, int movesToGo) {
  int moves = movesToGo > 0 ? std::min(movesToGo, RESERVE_MOVES) : RESERVE_MOVES;
  int64_t usable = int64_t(timeLeftMs) - int64_t(searcher.moveOverheadMs) * moves;
  int rest = timeLeftMs < 1 ? 1 : timeLeftMs;
  if (usable <= 0) return SetLimits(limits, rest, 1, 0, 1, 1);
  int share = movesToGo > 0 && movesToGo < 20 ? movesToGo + 1 : 20;
  int64_t slice = usable / share;
  int64_t withIncrement = slice + limits.incrementMs;
  int64_t hard = usable - 1000 >= withIncrement ? withIncrement : slice;
  if (hard < 1) hard = 1;
  int64_t soft = hard / 2 < 1 ? 1 : hard / 2;
  SetLimits(limits, rest, 0, 0, int(hard), int(soft));
}

bool HasLimit(const SearchLimits& limits) {
  return !limits.infinite &&
         (limits.hardMs != 0 || limits.softMs != 0 || limits.nodeLimit != 0 || limits.depthLimit != 0);
}

void SetStrengthElo(int elo) {
  volatile double nps = std::pow(10.0, double(int64_t(elo) - 2100) / 400.0) * 200000.0;  // x87: round to double
  double rounded = std::trunc(nps);
  searcher.npsLimit = rounded >= double(INT32_MAX) ? INT32_MAX : int32_t(rounded);
}

void SetKnps(int knps) {
  if (knps == 9999) return;
  int64_t nps = int64_t(knps) * 1000;
  searcher.npsLimit = nps > INT32_MAX ? INT32_MAX : nps < INT32_MIN ? INT32_MIN : int32_t(nps);
  searcher.strengthLimited = true;
}

void SetMoveOverhead(int ms) { searcher.moveOverheadMs = std::clamp(ms, 0, MAX_MOVE_OVERHEAD_MS); }

void SetTablebaseProbeDepth(int depth) { searcher.tablebases.probeDepth = std::clamp(depth, 1, MAX_PLY); }
void SetTablebaseProbeLimit(int pieces) {
  searcher.tablebases.probeLimit = std::clamp(pieces, 0, TABLEBASE_MAX_PIECES);
}

int64_t ElapsedMs() { return NowMs() - searcher.startClock; }

void ThrottleStrength() {
  Searcher& s = searcher;
  if (s.stopRequested) return;                    // the answer is due: no more pauses
  int64_t nps = s.npsLimit < 1 ? 1 : s.npsLimit;  // 0 or less would divide by zero
  int64_t elapsed = ElapsedMs();
  int64_t wait = int64_t(s.nodes * 1000 / uint64_t(nps)) - elapsed;
  if (s.limits.restMs != 0 && elapsed + wait > s.limits.hardMs) wait = s.limits.hardMs - ElapsedMs();
  // Short steps with a look at the input between them: the front end is answered while the
  // throttle holds the search back.
  while (wait > 0 && !s.stopRequested) {
    int step = wait > THROTTLE_STEP_MS ? THROTTLE_STEP_MS : int(wait);
    SleepMs(step);
    wait -= step;
    if (s.inputHook != nullptr) s.inputHook();
  }
}

void ReserveSearchLines() {
  for (auto& line : searcher.pv) line.reserve(MAX_PLY + 1);
  for (auto& root : searcher.rootLines) root.line.reserve(MAX_PLY + 1);
  searcher.bestLine.reserve(MAX_PLY + 1);
  // every ply of the tree, null moves included, pushes one undo record; SAN output tries one more
  searcher.board.undo.reserve(searcher.board.undo.size() + MAX_PLY + 8);
}

namespace {

// With the root ranked by distance to zeroing the search only chooses among the best moves and
// need not probe; ranked by win, draw or loss only, it probes on to find the way.
void RankRoot(Searcher& s) {
  s.rootRanking = RankRootMoves(s.board, s.tablebases);
  s.topRank = 0;
  bool first = true;
  for (const RankedMove& ranked : s.rootRanking.moves) {
    const std::vector<Move>& only = s.limits.searchMoves;
    if (!only.empty() && std::find(only.begin(), only.end(), ranked.mv) == only.end()) continue;
    if (first || ranked.rank > s.topRank) s.topRank = ranked.rank;
    first = false;
  }
  bool solved = s.rootRanking.ranked && s.rootRanking.byDtz;
  s.tbLimit = solved ? 0 : std::min(s.tablebases.probeLimit, TablebaseLargest());
}

}  // namespace

void BeginSearch(SearchMode mode, const Board& board, const SearchLimits& limits) {
  Searcher& s = searcher;
  s.searchMode = mode;
  s.limits = limits;
  s.heuristics = Heuristics{};
  s.board = board;
  s.stopRequested = false;
  s.moveWithdrawn = false;
  s.nodes = 0;
  s.tbHits = 0;
  RankRoot(s);
  s.rootMove = 0;
  s.rootMoveNumber = 0;
  s.startClock = NowMs();
  ReserveSearchLines();
}

void HalveHistory() {
  Heuristics& h = searcher.heuristics;
  for (int piece = 0; piece < 14; piece++) {
    for (int to = 0; to < 64; to++) {
      h.histTried[piece][to] /= 2;
      h.histSuccess[piece][to] /= 2;
    }
  }
}
