#include "eval/pawns.h"

namespace {

constexpr int DOUBLED = 10;
constexpr int ISOLATED = 10;  // also backward: no neighbour on this row or behind it

void ClearEntry(PawnEntry& e, uint32_t key) {
  e.key = key;
  for (auto& slot : e.files) {
    slot[WHITE] = NoPawnRow(WHITE);
    slot[BLACK] = NoPawnRow(BLACK);
  }
  e.score = 0;
  e.passers[WHITE] = e.passers[BLACK] = 0;
}

// Rows are compared as the pawns of US see them, so one loop serves both colours.
template <int US>
void NoteRearmost(PawnEntry& e, Bitboard pawns) {
  while (pawns) {
    Square s = PopLSB(pawns);
    int8_t& rearmost = e.files[Col(s) + 1][US];
    if (SeenRow(US, Row(s)) > SeenRow(US, rearmost)) rearmost = int8_t(Row(s));
  }
}

template <int US>
void ScorePawns(PawnEntry& e, Bitboard pawns) {
  constexpr int THEM = US ^ 1, SIGN = US == WHITE ? 1 : -1;
  while (pawns) {
    Square s = PopLSB(pawns);
    int r = SeenRow(US, Row(s));
    const int8_t* left = e.files[Col(s)];
    const int8_t* own = e.files[Col(s) + 1];
    const int8_t* right = e.files[Col(s) + 2];
    int score = PawnPst[SeenSquare(US, s)];
    // A pawn of THEM on the own file, even behind, stops it; beside it on the same row does not.
    if (own[THEM] == NoPawnRow(THEM) && SeenRow(US, left[THEM]) >= r && SeenRow(US, right[THEM]) >= r)
      e.passers[US] |= SINGLE[s];
    if (r != SeenRow(US, own[US])) score -= DOUBLED;
    if (SeenRow(US, left[US]) < r && SeenRow(US, right[US]) < r) score -= ISOLATED;
    e.score += SIGN * score;
  }
}

void Refill(PawnEntry& e, const Board& b) {
  ClearEntry(e, b.pawnHash);
  NoteRearmost<WHITE>(e, b.bits[PW]);
  NoteRearmost<BLACK>(e, b.bits[PB]);
  ScorePawns<WHITE>(e, b.bits[PW]);
  ScorePawns<BLACK>(e, b.bits[PB]);
}

}  // namespace

// A placement without pawns has pawnHash 0 and so hits record 0 without a refill; every record
// therefore starts out as that placement's record.
PawnTable::PawnTable() : entries(PAWN_TABLE_SIZE) {
  for (PawnEntry& e : entries) ClearEntry(e, 0);
}

const PawnEntry& ProbePawnTable(PawnTable& table, const Board& b) {
  PawnEntry& e = table.entries[b.pawnHash & (PAWN_TABLE_SIZE - 1)];
  if (e.key != b.pawnHash) Refill(e, b);
  return e;
}
