// Coordinate and SAN text of moves, and reading either back against the generated moves.
#pragma once
#include "board/movegen.h"

char* MoveToText(Move mv, char* buffer);           // buffer of at least 6 characters
char* MoveToSAN(Move mv, Board& b, char* buffer);  // buffer of at least 12; board left unchanged
Move MoveFromText(const char* text, Board& b);     // 0 when nothing matches; may still be illegal
// Whether the first word of text is written as a move (e2e4, e7e8q, Nbd2, exd5, e8=Q, O-O), check
// and annotation marks allowed after it, whatever the position: such a word is an attempted move.
bool LooksLikeMove(const char* text);
