// Static exchange evaluation, the ordering scores and the lazy selection of the next move.
#pragma once
#include <cstdint>

#include "board/movegen.h"
#include "search/thread.h"

constexpr int32_t SORT_HASH = 0x40000000;
constexpr int32_t SORT_CAPTURE = 0x20000000;  // + 10 x value of the victim - code of the attacker
constexpr int32_t SORT_MATE_KILLER = 0x18000000;
constexpr int32_t SORT_KILLER = 0x10000000;

extern const int SEE_VALUE[14];  // VALUE with the king made dear

// Expected material balance of mv for its mover; pins and checks are ignored.
TARVIK_REGISTER_ARGS int SeeMove(const Board& b, Move mv);
// SeeMove(b, mv) < 0, skipping the exchange when the victim is worth at least the capturer.
TARVIK_REGISTER_ARGS bool SeeLoses(const Board& b, Move mv);

// Root and full-width nodes; quiescence, captures and history only.
TARVIK_REGISTER_ARGS void ScoreMoves(const Heuristics& h, MoveList& list, Move hashMove, int ply);
TARVIK_REGISTER_ARGS void ScoreQuiescence(const Heuristics& h, MoveList& list);
// Brings the first best of entries i.. to i by swapping with every strictly better later entry.
TARVIK_REGISTER_ARGS void PickNext(MoveList& list, int i);
