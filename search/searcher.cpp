#include "search/searcher.h"

#include <climits>
#include <cmath>
#include <cstring>

#include "console/console.h"

Searcher searcher;

void SetLimits(int restMs, int depthLimit, uint64_t nodeLimit, int hardMs, int softMs) {
  searcher.restMs = restMs;
  searcher.depthLimit = depthLimit;
  searcher.nodeLimit = nodeLimit;
  searcher.hardMs = hardMs;
  searcher.softMs = softMs;
}

// A twentieth of the clock per move; the increment only while it leaves more than a second.
// With under 20 ms left the slice would be 0, which reads as "no limit": a running clock always
// gets at least 1 ms, so the engine answers at once instead of searching with its flag down.
void SetClock(int timeLeftMs) {
  int slice = timeLeftMs / 20;
  int64_t withIncrement = int64_t(slice) + searcher.incrementMs;
  int hard = int64_t(timeLeftMs) - 1000 >= withIncrement ? int(withIncrement) : slice;
  if (hard < 1) hard = 1;
  int soft = hard / 2 < 1 ? 1 : hard / 2;
  SetLimits(timeLeftMs < 1 ? 1 : timeLeftMs, 0, 0, hard, soft);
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
  int64_t nps = searcher.npsLimit < 1 ? 1 : searcher.npsLimit;  // 0 or less would divide by zero
  int64_t elapsed = ElapsedMs();
  int64_t wait = int64_t(searcher.nodes * 1000 / uint64_t(nps)) - elapsed;
  if (searcher.restMs != 0 && elapsed + wait > searcher.hardMs) wait = searcher.hardMs - ElapsedMs();
  if (wait > 0) SleepMs(wait > INT_MAX ? INT_MAX : int(wait));
}

void ReserveSearchLines() {
  for (auto& line : searcher.pv) line.reserve(MAX_PLY + 1);
  for (auto& root : searcher.rootLines) root.line.reserve(MAX_PLY + 1);
  searcher.bestLine.reserve(MAX_PLY + 1);
  // every ply of the tree, null moves included, pushes one undo record; SAN output tries one more
  searcher.board.undo.reserve(searcher.board.undo.size() + MAX_PLY + 8);
}

void HalveHistory() {
  for (int piece = 0; piece < 14; piece++) {
    for (int to = 0; to < 64; to++) {
      searcher.histTried[piece][to] /= 2;
      searcher.histSuccess[piece][to] /= 2;
    }
  }
}

void ClearHistory() {
  std::memset(searcher.histTried, 0, sizeof searcher.histTried);
  std::memset(searcher.histSuccess, 0, sizeof searcher.histSuccess);
  std::memset(searcher.killers, 0, sizeof searcher.killers);
  std::memset(searcher.mateKillers, 0, sizeof searcher.mateKillers);
}
