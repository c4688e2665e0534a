// Console checks of the evaluation: "eval" and the mirror test "mt".
#pragma once
#include "board/board.h"

void EvalCommand(const Board& b);
void MirrorTestCommand(const char* line, Board& game);
