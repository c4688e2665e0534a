// The search drivers: Think plays a move, Analyze analyses until stopped; SearchRoot is one iteration.
#pragma once
#include <functional>

#include "search/searcher.h"

// limits come back as the search left them: Think keeps the time a failed window bought, and
// Analyze, which no limit stops, clears them.
void Think(Board& game, SearchLimits& limits);
void Analyze(Board& game, SearchLimits& limits);
int SearchRoot(int alpha, int beta, int depth);

// One finished iteration of the deepening loop.
struct Iteration {
  int depth;  // as searched; iterDepth is one less after a failed window
  int score;
  bool inWindow;
  const char* marker;  // "" inside the window, "?" at or below it, "!" at or above it
};
enum WindowRule { REOPEN_FAILED_SIDE, REOPEN_BOTH_SIDES };

// Iterative deepening of the search board with aspiration windows, from depth 1 until a stop is
// requested, report returns true, or MAX_PLY. report runs after every iteration that was not
// stopped, with bestLine and the next window already set.
void Deepen(WindowRule rule, const std::function<bool(const Iteration&)>& report);

// A failed aspiration window under a clock with time to spare buys half the hard time again.
void ExtendTimeAfterFail(SearchLimits& limits);
