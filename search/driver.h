// The search drivers: Think plays a move, Analyze analyses until stopped; SearchRoot is one iteration.
#pragma once
#include "search/searcher.h"

// limits come back as the search left them: Think keeps the time a failed window bought, and
// Analyze, which no limit stops, clears them.
void Think(Board& game, SearchLimits& limits);
void Analyze(Board& game, SearchLimits& limits);
int SearchRoot(int alpha, int beta, int depth);

// A failed aspiration window under a clock with time to spare buys half the hard time again.
void ExtendTimeAfterFail(SearchLimits& limits);
