#include "search/limits.h"

#include <algorithm>

void ClearLimits(SearchLimits& limits) {
  limits.timeRule = TIME_NONE;
  limits.timeMs = 0;
  limits.movesToGo = 0;
  limits.depthLimit = 0;
  limits.nodeLimit = 0;
  limits.infinite = false;
  limits.ponder = false;
  limits.mateMoves = 0;
  limits.searchMoves.clear();
}

namespace {

void SetLeastSearch(SearchLimits& limits) {
  ClearLimits(limits);
  limits.depthLimit = 1;
}

void SetTime(SearchLimits& limits, TimeRule rule, int ms) {
  if (ms <= 0) return SetLeastSearch(limits);
  ClearLimits(limits);
  limits.timeRule = rule;
  limits.timeMs = ms;
}

}  // namespace

void SetMoveTime(SearchLimits& limits, int ms) { SetTime(limits, TIME_PER_MOVE, ms); }
void SetSearchTime(SearchLimits& limits, int ms) { SetTime(limits, TIME_PER_SEARCH, ms); }

void SetDepthLimit(SearchLimits& limits, int depth) {
  if (depth <= 0) return SetLeastSearch(limits);
  ClearLimits(limits);
  limits.depthLimit = depth;
}

void SetNodeLimit(SearchLimits& limits, int nodes) {
  if (nodes <= 0) return SetLeastSearch(limits);
  ClearLimits(limits);
  limits.nodeLimit = uint64_t(nodes);
}

void SetClock(SearchLimits& limits, int timeLeftMs, int movesToGo) {
  ClearLimits(limits);
  limits.timeRule = TIME_CLOCK;
  limits.timeMs = timeLeftMs;
  limits.movesToGo = movesToGo;
}

bool HasLimit(const SearchLimits& limits) {
  return !limits.infinite && !limits.ponder &&
         (limits.timeRule != TIME_NONE || limits.nodeLimit != 0 || limits.depthLimit != 0);
}

namespace {

// The clock is shared over the moves to go (a twentieth of it at most), the increment counts
// while it leaves more than a second. Kept back first: the latency of the front end and the machine
// (the move overhead, or the delay learnt from the clocks) of this move, and of every move still to
// come less the increment each brings, RESERVE_MOVES of them at sudden death, so that a slow front
// end makes the engine play faster from the start instead of running its clock out at the end; a
// clock already inside the reserve gets its answer at once.
TimeBudget ClockBudget(const SearchLimits& limits, int latencyMs) {
  int movesToGo = limits.movesToGo, timeLeftMs = limits.timeMs;
  int moves = movesToGo > 0 ? std::min(movesToGo, RESERVE_MOVES) : RESERVE_MOVES;
  int64_t later = std::max<int64_t>(0, int64_t(latencyMs) - limits.incrementMs);
  int64_t usable = int64_t(timeLeftMs) - latencyMs - later * (moves - 1);
  int rest = timeLeftMs < 1 ? 1 : timeLeftMs;
  if (usable <= 0) return TimeBudget{rest, 1, 1, 1};
  int share = movesToGo > 0 && movesToGo < 20 ? movesToGo + 1 : 20;
  int64_t slice = usable / share;
  int64_t withIncrement = slice + limits.incrementMs;
  int64_t hard = usable - 1000 >= withIncrement ? withIncrement : slice;
  if (hard < 1) hard = 1;
  int64_t soft = hard / 2 < 1 ? 1 : hard / 2;
  return TimeBudget{rest, int32_t(hard), int32_t(soft), limits.depthLimit};
}

}  // namespace

TimeBudget BudgetFor(const SearchLimits& limits, int moveOverheadMs) {
  if (limits.ponder) return TimeBudget{};  // the clock runs only from the ponderhit on
  switch (limits.timeRule) {
    case TIME_CLOCK:
      return ClockBudget(limits, std::clamp(moveOverheadMs, 0, MAX_MOVE_OVERHEAD_MS));
    case TIME_PER_MOVE:
      return TimeBudget{limits.timeMs, limits.timeMs, limits.timeMs, limits.depthLimit};
    case TIME_PER_SEARCH:
      return TimeBudget{0, limits.timeMs, limits.timeMs, limits.depthLimit};
    default:
      return TimeBudget{0, 0, 0, limits.depthLimit};
  }
}

bool NoNewIteration(TimeBudget& budget, bool inWindow, int depth, int64_t elapsedMs) {
  if (inWindow) {
    return (budget.softMs != 0 && elapsedMs >= budget.softMs) || (budget.depthLimit != 0 && depth >= budget.depthLimit);
  }
  if (budget.restMs != 0 && int64_t(budget.restMs) > 10 * int64_t(budget.hardMs)) {
    int hard = budget.hardMs;
    budget.hardMs = hard + hard / 2;
    budget.softMs += hard / 2;
  }
  return false;
}
