// The search drivers: Think plays a move, Analyze analyses until stopped; SearchRoot is one iteration.
#pragma once
#include "board/board.h"

void Think(Board& game);
void Analyze(Board& game);
int SearchRoot(int alpha, int beta, int depth);
