// The score scale of the search: mates counted from MATE_SCORE by ply, inside the full window.
#pragma once
#include "eval/evaluate.h"

constexpr int MAX_PLY = 64;
constexpr int MATE_SCORE = 32768;  // a side mated at ply scores ply - MATE_SCORE
// The smallest mate the tree can hold: quiet cutoffs from here up go to the mate killers.
constexpr int MATE_IN_MAX_PLY = MATE_SCORE - MAX_PLY + 1;
// Mates within 49 plies: the table re-bases them per ply, the output shows them in moves. Those
// further away are stored as they are.
constexpr int MATE_BOUND = MATE_SCORE - 49;
// Tablebase wins score in a band below the mates, counted from TABLEBASE_WIN by ply like a mate, and are
// never shown as mates.
constexpr int TABLEBASE_WIN = 32000;
constexpr int TABLEBASE_WIN_MIN = TABLEBASE_WIN - MAX_PLY;
