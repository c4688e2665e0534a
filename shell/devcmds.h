// The developer's console commands: "perft", "list", "board", "eval" and the mirror test "mt".
#pragma once
#include "board/movegen.h"

// work and lists are the search state's board and per-ply lists; a depth beyond PERFT_MAX_DEPTH is
// refused with a message.
void PerftCommand(const char* line, const Board& game, Board& work, MoveList* lists);
void Perft(const Board& game, int depth, Board& work, MoveList* lists);
void ListMoves(const Board& b);
void Print(const Board& b);  // the diagram, White's pieces highlighted, and the moves played
void EvalCommand(const Board& b);
void MirrorTestCommand(const char* line, Board& game);
