// The game and the engine's moves: positions set up, the search and its answer, pondering on the
// expected reply, and the clocks the front end reports, from which the search learns its delay.
#pragma once
#include "shell/session.h"

// The game position from a front end's FEN, when it is one a game can be played from; otherwise the
// position is kept and the refusal said in the words of the protocol. SetFEN itself takes any board.
bool SetGamePosition(Session& s, const char* fen);
void SetGameStart(Session& s);  // the initial position, under the game's rules

// A search of the game position and, unless "quit" came during it, the answer; in xboard mode with
// pondering on, the search of the expected reply follows, until the front end's next word.
void Play(Session& s);

// The front end's clock for the engine (xboard's time, UCI's wtime or btime of the side to move).
void ClockReported(Session& s, int clockMs);
// A new game, a position set up, a move taken back or force mode: the next clock compares with nothing.
void ForgetClock(Session& s);
// The reply came while pondering (ponderhit, or the expected move in xboard mode): the search goes on
// under limits; the front end's clock runs from now, time already spent counts as thought.
void TakePonderHit(Session& s, const SearchLimits& limits);
