#include "search/searcher.h"

#include <climits>
#include <cmath>

#include "console/console.h"

Searcher searcher;

void SetLimits(SearchLimits& limits, int restMs, int depthLimit, uint64_t nodeLimit, int hardMs, int softMs) {
  limits.restMs = restMs;
  limits.depthLimit = depthLimit;
  limits.nodeLimit = nodeLimit;
  limits.hardMs = hardMs;
  limits.softMs = softMs;
}

// A twentieth of the clock per move; the increment only while it leaves more than a second.
// With under 20 ms left the slice would be 0, which reads as "no limit": a running clock always
// gets at least 1 ms, so the engine answers at once instead of searching with its flag down.
void SetClock(SearchLimits& limits, int timeLeftMs) {
  int slice = timeLeftMs / 20;
  int64_t withIncrement = int64_t(slice) + limits.incrementMs;
  int hard = int64_t(timeLeftMs) - 1000 >= withIncrement ? int(withIncrement) : slice;
  if (hard < 1) hard = 1;
  int soft = hard / 2 < 1 ? 1 : hard / 2;
  SetLimits(limits, timeLeftMs < 1 ? 1 : timeLeftMs, 0, 0, hard, soft);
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

int64_t ElapsedMs() { return NowMs() - searcher.startClock; }

void ThrottleStrength() {
  const Searcher& s = searcher;
  int64_t nps = s.npsLimit < 1 ? 1 : s.npsLimit;  // 0 or less would divide by zero
  int64_t elapsed = ElapsedMs();
  int64_t wait = int64_t(s.nodes * 1000 / uint64_t(nps)) - elapsed;
  if (s.limits.restMs != 0 && elapsed + wait > s.limits.hardMs) wait = s.limits.hardMs - ElapsedMs();
  if (wait > 0) SleepMs(wait > INT_MAX ? INT_MAX : int(wait));
}

void ReserveSearchLines() {
  for (auto& line : searcher.pv) line.reserve(MAX_PLY + 1);
  for (auto& root : searcher.rootLines) root.line.reserve(MAX_PLY + 1);
  searcher.bestLine.reserve(MAX_PLY + 1);
  // every ply of the tree, null moves included, pushes one undo record; SAN output tries one more
  searcher.board.undo.reserve(searcher.board.undo.size() + MAX_PLY + 8);
}

void BeginSearch(SearchMode mode, const Board& board, const SearchLimits& limits) {
  Searcher& s = searcher;
  s.searchMode = mode;
  s.limits = limits;
  s.heuristics = Heuristics{};
  s.board = board;
  s.stopRequested = false;
  s.nodes = 0;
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
