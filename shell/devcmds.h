// The developer's console commands: "perft", "list", "board", "eval" and the mirror test "mt".
#pragma once
#include "board/movegen.h"
#include "shell/session.h"

// A depth beyond PERFT_MAX_DEPTH is refused with a message; the count has buffers of its own. It
// reads the input between root moves: "exit" ends it, other lines wait in the session's queue.
void PerftCommand(Session& s, const char* line);
void Perft(Session& s, const Board& game, int depth);
void ListMoves(const Board& b);
void Print(const Board& b);  // the diagram, White's pieces highlighted, and the moves played
void EvalCommand(const Board& b);
void MirrorTestCommand(Session& s, const char* line);  // the positions of a file, one a line
