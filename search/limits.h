// What a front end asks of a search, the time budget derived from it, and the rule that stops on them.
#pragma once
#include <cstdint>
#include <vector>

#include "board/board.h"

// Time a running clock keeps back for the front end's and the machine's latency, per move.
constexpr int MOVE_OVERHEAD_MS = 30;
constexpr int MAX_MOVE_OVERHEAD_MS = 5000;
constexpr int RESERVE_MOVES = 40;  // moves still to come at sudden death, each charged its latency

enum TimeRule : int32_t {
  TIME_NONE,        // no time limit
  TIME_CLOCK,       // timeMs is the time left on the engine's clock
  TIME_PER_MOVE,    // timeMs for this move, as "st" and "movetime" give it
  TIME_PER_SEARCH,  // timeMs for a search without a clock behind it (the EPD test, the default)
};

// Only what the front end asked; 0 means no limit. The shell keeps one and hands it to every search.
struct SearchLimits {
  TimeRule timeRule = TIME_PER_SEARCH;
  int32_t timeMs = 2000;
  int32_t movesToGo = 0;  // with a clock; 0 is sudden death
  int32_t incrementMs = 0;
  int32_t depthLimit = 0;
  uint64_t nodeLimit = 0;
  bool infinite = false;          // the answer waits for the front end's stop
  bool ponder = false;            // go ponder: nothing ends it but the front end, its ponderhit starts the clock
  int32_t mateMoves = 0;          // stop once a mate in at most this many moves is found
  std::vector<Move> searchMoves;  // the root moves to search; empty for all
};

// Derived when a search begins. restMs: the clock or the move time, 0 without one.
struct TimeBudget {
  int32_t restMs = 0;
  int32_t hardMs = 0;  // a running iteration stops here; 0: never
  int32_t softMs = 0;  // no new iteration after this; 0: never
  int32_t depthLimit = 0;
};

// Every time command replaces all the limits (and what only a UCI go line sets: infinite,
// mateMoves, searchMoves); the increment stays.
void ClearLimits(SearchLimits& limits);
// One limit alone, as a time command gives it. Zero or less asks for the least search there is,
// one iteration of depth 1, never for an endless one.
void SetMoveTime(SearchLimits& limits, int ms);
void SetSearchTime(SearchLimits& limits, int ms);
void SetDepthLimit(SearchLimits& limits, int depth);
void SetNodeLimit(SearchLimits& limits, int nodes);
// movesToGo 0: sudden death.
void SetClock(SearchLimits& limits, int timeLeftMs, int movesToGo = 0);
// Whether anything but the front end ends the search (a time, node, depth or mate limit).
bool HasLimit(const SearchLimits& limits);

TimeBudget BudgetFor(const SearchLimits& limits, int moveOverheadMs);

// The stop rule. Before the first iteration has left a move to play, the limits stop it only past
// these floors: an ordinary position finishes its first iteration far below both, so it keeps its
// depth-1 move even under a nearly spent clock, while one whose capture search explodes (a dozen
// queens) still answers in time.
constexpr int64_t FIRST_ITERATION_MS = 10;
constexpr uint64_t FIRST_ITERATION_NODES = 100000;

// Stop now: the hard time or the node limit (0: none) is spent; firstIteration: no line to play yet.
// nodes counts all threads, mainNodes the main thread's own, which alone meet the node floor: helpers
// that race ahead of a main thread waiting for a processor must not leave it without its first line.
// The input stops a search through the input hook.
inline bool StopNow(int64_t hardMs, uint64_t nodeLimit, int64_t elapsedMs, uint64_t nodes, uint64_t mainNodes,
                    bool firstIteration) {
  int64_t timeFloor = firstIteration && hardMs < FIRST_ITERATION_MS ? FIRST_ITERATION_MS : hardMs;
  bool floorMet = !firstIteration || nodeLimit >= FIRST_ITERATION_NODES || mainNodes >= FIRST_ITERATION_NODES;
  return (hardMs != 0 && elapsedMs >= timeFloor) || (nodeLimit != 0 && nodes >= nodeLimit && floorMet);
}
// Start no new iteration, asked after each iteration of a search that plays a move: after one inside
// its window the soft time or the depth limit ends the search; a failed window under a clock with
// time to spare buys half the hard time again instead.
bool NoNewIteration(TimeBudget& budget, bool inWindow, int depth, int64_t elapsedMs);
