// Coordinate and SAN text of moves, and reading either back against the generated moves.
#pragma once
#include "board/movegen.h"

char* MoveToText(Move mv, char* buffer);               // buffer of at least 6 characters
char* MoveToSAN(Move mv, Board& b, char* buffer);      // buffer of at least 12; board left unchanged
Move MoveFromText(const char* text, Board& b);         // 0 when nothing matches; may still be illegal
