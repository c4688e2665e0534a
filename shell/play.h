// The engine's moves: the search and its answer, pondering on the expected reply, and the clocks
// the front end reports, from which the search learns the front end's delay.
#pragma once
#include "search/driver.h"

extern bool ponderOn;  // UCI's Ponder option, xboard's hard and easy

// The ponder search in xboard mode: the reply it expects, and whether the opponent played it.
struct PonderState {
  Move expected = 0;
  bool hit = false;
};
extern PonderState ponder;

// A search of the game position and, unless "quit" came during it, the answer; in xboard mode with
// pondering on, the search of the expected reply follows, until the front end's next word.
void Play();

// The front end's clock for the engine (xboard's time, UCI's wtime or btime of the side to move).
void ClockReported(int clockMs);
// A new game, a position set up, a move taken back or force mode: the next clock compares with nothing.
void ForgetClock();
// The reply came while pondering (ponderhit, or the expected move in xboard mode): the search goes on
// under limits; the front end's clock runs from now, time already spent counts as thought.
void TakePonderHit(SearchControl& c, const SearchLimits& limits);
