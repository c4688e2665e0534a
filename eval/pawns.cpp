#include "eval/pawns.h"

PawnEntry PawnTable[PAWN_TABLE_SIZE];

namespace {

constexpr int NO_WHITE_PAWN = 0;  // no white pawn can stand on row 0 in play
constexpr int NO_BLACK_PAWN = 7;
constexpr int DOUBLED = 10;
constexpr int ISOLATED = 10;  // also backward: no neighbour on this row or behind it

void ClearEntry(PawnEntry& e, uint32_t key) {
  e.key = key;
  for (auto& slot : e.files) {
    slot[WHITE] = NO_WHITE_PAWN;
    slot[BLACK] = NO_BLACK_PAWN;
  }
  e.score = 0;
  e.whitePassers = 0;
  e.blackPassers = 0;
}

// A placement without pawns has pawnHash 0 and so hits record 0 without a refill; every record
// therefore starts out as that placement's record, before anything else runs.
const bool PAWN_TABLE_CLEARED = [] {
  for (PawnEntry& e : PawnTable) ClearEntry(e, 0);
  return true;
}();

void Refill(PawnEntry& e, const Board& b) {
  ClearEntry(e, b.pawnHash);
  const Bitboard white = b.bits[PW];
  const Bitboard black = b.bits[PB];

  for (Bitboard pawns = white; pawns;) {
    Square s = PopLSB(pawns);
    int& rearmost = e.files[Col(s) + 1][WHITE];
    if (Row(s) > rearmost) rearmost = Row(s);
  }
  for (Bitboard pawns = black; pawns;) {
    Square s = PopLSB(pawns);
    int& rearmost = e.files[Col(s) + 1][BLACK];
    if (Row(s) < rearmost) rearmost = Row(s);
  }

  for (Bitboard pawns = white; pawns;) {
    Square s = PopLSB(pawns);
    int r = Row(s);
    const int32_t* left = e.files[Col(s)];
    const int32_t* own = e.files[Col(s) + 1];
    const int32_t* right = e.files[Col(s) + 2];
    e.score += PawnPst[s];
    if (own[BLACK] == NO_BLACK_PAWN && left[BLACK] >= r && right[BLACK] >= r) e.whitePassers |= SINGLE[s];
    if (r != own[WHITE]) e.score -= DOUBLED;
    if (left[WHITE] < r && right[WHITE] < r) e.score -= ISOLATED;
  }
  for (Bitboard pawns = black; pawns;) {
    Square s = PopLSB(pawns);
    int r = Row(s);
    const int32_t* left = e.files[Col(s)];
    const int32_t* own = e.files[Col(s) + 1];
    const int32_t* right = e.files[Col(s) + 2];
    e.score -= PawnPst[s ^ 56];
    if (own[WHITE] == NO_WHITE_PAWN && left[WHITE] <= r && right[WHITE] <= r) e.blackPassers |= SINGLE[s];
    if (r != own[BLACK]) e.score += DOUBLED;
    if (left[BLACK] > r && right[BLACK] > r) e.score += ISOLATED;
  }
}

}  // namespace

const PawnEntry& ProbePawnTable(const Board& b) {
  PawnEntry& e = PawnTable[b.pawnHash & (PAWN_TABLE_SIZE - 1)];
  if (e.key != b.pawnHash) Refill(e, b);
  return e;
}
