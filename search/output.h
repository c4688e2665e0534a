// Thinking lines (console and xboard) and UCI info lines.
#pragma once
#include "board/board.h"

// marker: "" inside the window, "!" fail high, "?" fail low.
void PrintThinking(int depth, int score, const char* marker);
void PrintCurrMove(Move mv, int number);
