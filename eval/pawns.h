// Direct-mapped cache of pawn-structure summaries, keyed by the board's pawnHash.
#pragma once
#include "board/board.h"

struct PawnEntry {
  uint32_t key;
  int32_t files[10][2];  // slot j = file j - 1; slots 0 and 9 guard the edges. (white rearmost row, black rearmost row)
  int32_t score;         // from White's side
  Bitboard whitePassers;
  Bitboard blackPassers;
};

constexpr int PAWN_TABLE_SIZE = 8192;

extern PawnEntry PawnTable[PAWN_TABLE_SIZE];
extern int PawnPst[64];  // filled by InitEvaluation

const PawnEntry& ProbePawnTable(const Board& b);
