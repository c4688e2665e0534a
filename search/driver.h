// The search drivers: Think plays a move, Analyze analyses until stopped; SearchRoot is one iteration.
#pragma once
#include "board/board.h"

void Think(Board& game);
void Analyze(Board& game);
int SearchRoot(int alpha, int beta, int depth);

// A failed aspiration window under a clock with time to spare buys half the hard time again.
void ExtendTimeAfterFail();
