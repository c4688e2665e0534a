// Direct-mapped cache of pawn-structure summaries, keyed by the board's pawnHash.
#pragma once
#include <vector>

#include "board/board.h"

// Rows in bytes: 48 bytes a record, so that the table stays within the processor's second-level cache.
struct PawnEntry {
  Bitboard passers[2];  // by colour
  uint32_t key;
  int32_t score;        // from White's side
  int8_t files[10][2];  // slot j = file j - 1; slots 0 and 9 guard the edges. (white rearmost row, black rearmost row)
};

// A row as the pawns of colour see it: 6 is their starting row, 0 their promotion row. Its own inverse.
constexpr int SeenRow(int colour, int row) { return colour == WHITE ? row : 7 - row; }
// A square as colour sees it, for the tables written from White's side.
constexpr Square SeenSquare(int colour, Square s) { return colour == WHITE ? s : s ^ 56; }
// The rearmost row of a file without pawns of colour: their promotion row, where no pawn stands.
constexpr int NoPawnRow(int colour) { return SeenRow(colour, 0); }

constexpr int PAWN_TABLE_SIZE = 8192;

// One per search thread: no two threads ever share one.
struct PawnTable {
  std::vector<PawnEntry> entries;
  PawnTable();  // every record holds what a placement without pawns gives
};

extern int PawnPst[64];  // filled by InitEvaluation

// The record stays valid until the next probe of the same table that maps to the same index.
TARVIK_REGISTER_ARGS const PawnEntry& ProbePawnTable(PawnTable& table, const Board& b);
