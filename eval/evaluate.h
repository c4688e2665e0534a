// The static evaluation, from the side to move's point of view.
#pragma once
#include "board/board.h"

void InitEvaluation();
int Evaluate(const Board& b, int alpha, int beta);
