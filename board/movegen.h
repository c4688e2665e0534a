// The four move generators. Their append order is fixed: node counts and the book depend on it.
#pragma once
#include "board/makemove.h"

struct MoveEntry {
  Move mv;
  int32_t score;
};

// 256 entries as positions reached by play need; appends beyond the end are dropped, so
// hostile FEN text (many queens) cannot write past the array.
constexpr int MAX_MOVES = 256;

struct MoveList {
  MoveEntry moves[MAX_MOVES] = {};
  int size = 0;
};

TARVIK_REGISTER_ARGS void GenAllMoves(MoveList& list, const Board& b);
TARVIK_REGISTER_ARGS void GenCaptures(MoveList& list, const Board& b);
TARVIK_REGISTER_ARGS void GenChecks(MoveList& list, const Board& b);  // appends
TARVIK_REGISTER_ARGS void GenCheckEvasions(MoveList& list, const Board& b);

// How many of GenAllMoves' moves IsLegal accepts, counted from pin and check masks without a list.
int CountLegalMoves(const Board& b);
