// The developer's console commands: "perft", "list", "board", "eval" and the mirror test "mt".
#pragma once
#include "board/movegen.h"

// A depth beyond PERFT_MAX_DEPTH is refused with a message; the count has buffers of its own.
void PerftCommand(const char* line, const Board& game);
void Perft(const Board& game, int depth);
void ListMoves(const Board& b);
void Print(const Board& b);  // the diagram, White's pieces highlighted, and the moves played
void EvalCommand(const Board& b);
void MirrorTestCommand(const char* line, Board& game);
