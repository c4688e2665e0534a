// The perft count: leaf positions of the legal move tree, the raw check of the generator and of make/unmake.
#pragma once
#include "board/movegen.h"

constexpr int PERFT_MAX_DEPTH = 63;  // one move list per remaining depth, 64 lists in the caller's buffers

// lists are PERFT_MAX_DEPTH + 1 lists of the caller's; the count at depth d uses lists[1] to
// lists[d], so d must not exceed PERFT_MAX_DEPTH.
uint64_t PerftCount(Board& work, MoveList* lists, int depth);
