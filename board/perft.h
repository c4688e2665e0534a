// "perft" and "list": raw checks of the generator and of make/unmake.
#pragma once
#include "board/movegen.h"

constexpr int PERFT_MAX_DEPTH = 63;  // one move list per remaining depth, 64 lists in the search state

// work and lists are the search state's board and per-ply lists (64 of them); the count at depth d uses
// lists[1] to lists[d], so d must not exceed PERFT_MAX_DEPTH. Perft refuses a deeper count with a message.
void PerftCommand(const char* line, const Board& game, Board& work, MoveList* lists);
void Perft(const Board& game, int depth, Board& work, MoveList* lists);
uint64_t PerftCount(Board& work, MoveList* lists, int depth);
void ListMoves(const Board& b);
