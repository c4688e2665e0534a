#include "eval/evaluate.h"

#include <cstdlib>

#include "eval/pawns.h"

int PawnPst[64];
int KnightPst[64];
int BishopPst[64];
int KingPstMiddle[64];
int KingPstEnd[64];
int KnightMobility[9];
int BishopMobility[14];
int RookMobility[15];
int QueenTropism[8];
int KingShelter[10];

// Grids from White's side, rank 8 on top: index = square.
// clang-format off
const bool OutpostSquare[64] = {
  0, 0, 0, 0, 0, 0, 0, 0,
  0, 0, 0, 0, 0, 0, 0, 0,
  0, 0, 0, 1, 1, 0, 0, 0,
  0, 0, 1, 1, 1, 1, 0, 0,
  0, 1, 1, 1, 1, 1, 1, 0,
  0, 0, 0, 0, 0, 0, 0, 0,
  0, 0, 0, 0, 0, 0, 0, 0,
  0, 0, 0, 0, 0, 0, 0, 0,
};

namespace {

constexpr int PAWN_SHAPE[64] = {
  0, 0, 0, 0, 0, 0, 0, 0,
  0, 0, 0, 0, 0, 0, 0, 0,
  0, 0, 0, 2, 2, 0, 0, 0,
  0, 0, 1, 2, 2, 1, 0, 0,
  0, 0, 1, 2, 2, 1, 0, 0,
  0, 0, 1, 1, 1, 1, 0, 0,
  0, 0, 0, 0, 0, 0, 0, 0,
  0, 0, 0, 0, 0, 0, 0, 0,
};

constexpr int CENTRE_SHAPE[64] = {
  -3, -2, -1,  0,  0, -1, -2, -3,
  -2, -1,  0,  1,  1,  0, -1, -2,
  -1,  0,  1,  2,  2,  1,  0, -1,
   0,  1,  2,  3,  3,  2,  1,  0,
   0,  1,  2,  3,  3,  2,  1,  0,
  -1,  0,  1,  2,  2,  1,  0, -1,
  -2, -1,  0,  1,  1,  0, -1, -2,
  -3, -2, -1,  0,  0, -1, -2, -3,
};

constexpr int KING_SHAPE[64] = {
  4, 4, 4, 4, 4, 4, 4, 4,
  4, 4, 4, 4, 4, 4, 4, 4,
  4, 4, 4, 4, 4, 4, 4, 4,
  4, 4, 4, 4, 4, 4, 4, 4,
  4, 4, 4, 4, 4, 4, 4, 4,
  4, 4, 4, 4, 4, 4, 4, 4,
  2, 2, 2, 2, 2, 2, 2, 2,
  1, 0, 0, 1, 0, 1, 0, 1,
};
// clang-format on

constexpr int LAZY_MARGIN = 150;
constexpr int BISHOP_PAIR = 50;
constexpr int OUTPOST = 10;
constexpr int TRAPPED_BISHOP = 50;
constexpr int ROOK_ON_SEVENTH = 20;
constexpr int ROOK_WITHOUT_OWN_PAWN = 10;

// Shelter step per file from the rearmost own pawn's row as its side sees it: unmoved 0, one step 1,
// two steps 2, else (none, or further) 3.
constexpr int SHELTER_STEP[8] = {3, 3, 3, 3, 2, 1, 0, 3};

constexpr Bitboard Bit(const char* name) { return Bitboard(1) << (63 - ((8 - (name[1] - '0')) * 8 + name[0] - 'a')); }

// Bishops of each colour stuck behind the enemy pawns that shut their only diagonal.
constexpr Bitboard TRAP_A[2] = {Bit("a7") | Bit("b8"), Bit("a2") | Bit("b1")};
constexpr Bitboard TRAP_A_PAWNS[2] = {Bit("b6") | Bit("c7"), Bit("b3") | Bit("c2")};
constexpr Bitboard TRAP_H[2] = {Bit("h7") | Bit("g8"), Bit("h2") | Bit("g1")};
constexpr Bitboard TRAP_H_PAWNS[2] = {Bit("g6") | Bit("f7"), Bit("g3") | Bit("f2")};

// Chebyshev distance from (row, col) to sq. The row may lie one step off the board: the square in
// front of a pawn that a FEN put on its last rank.
inline int Distance(int row, int col, Square sq) {
  int dr = std::abs(row - Row(sq));
  int dc = std::abs(col - Col(sq));
  return dr > dc ? dr : dc;
}

inline bool Holds(Bitboard set, Bitboard pattern) { return (set & pattern) == pattern; }

// Each term below scores the pieces of US, positive when good for US.

template <int US>
int PassedPawns(const Board& b, const PawnEntry& pawns) {
  constexpr int THEM = US ^ 1, AHEAD = US == WHITE ? -1 : 1;
  const Square enemyKing = b.king[THEM];
  const int enemyWeight = b.pieceWeight[THEM];
  int score = 0;
  for (Bitboard passers = pawns.passers[US]; passers;) {
    Square s = PopLSB(passers);
    score += (700 - 100 * SeenRow(US, Row(s))) / 6;
    if (enemyWeight == 0) {
      // With the enemy to move the pawn is a tempo behind: measure from one rank back. A pawn a FEN
      // put on its first rank has no square behind it and runs no race.
      Square from = b.side == THEM ? s - 8 * AHEAD : s;
      if (from >= 0 && from < 64 && !(PAWN_SQUARE[from][US] & SINGLE[enemyKing]))
        score += (350 - 50 * SeenRow(US, Row(from))) / 6;
    } else if (enemyWeight < 10) {
      score += 5 * Distance(Row(s) + AHEAD, Col(s), enemyKing);
    }
  }
  return score;
}

template <int US>
int Knights(const Board& b, Bitboard occupied) {
  int score = 0;
  for (Bitboard knights = b.bits[KNIGHT | US]; knights;) {
    Square s = PopLSB(knights);
    score += KnightPst[SeenSquare(US, s)] + KnightMobility[CountBits(KNIGHT_ATTACKS[s] & ~occupied)];
    if (OutpostSquare[SeenSquare(US, s)] && (PAWN_ATTACKS[s][US ^ 1] & b.bits[PAWN | US])) score += OUTPOST;
  }
  return score;
}

template <int US>
int Bishops(const Board& b, Bitboard occupied) {
  const Bitboard enemyPawns = b.bits[PAWN | (US ^ 1)];
  int score = 0;
  for (Bitboard bishops = b.bits[BISHOP | US]; bishops;) {
    Square s = PopLSB(bishops);
    score += BishopPst[SeenSquare(US, s)] + BishopMobility[BishopSquareCount(s, occupied)];
    if ((TRAP_A[US] & SINGLE[s]) && Holds(enemyPawns, TRAP_A_PAWNS[US])) score -= TRAPPED_BISHOP;
    if ((TRAP_H[US] & SINGLE[s]) && Holds(enemyPawns, TRAP_H_PAWNS[US])) score -= TRAPPED_BISHOP;
  }
  return score;
}

template <int US>
int Rooks(const Board& b, Bitboard occupied, const PawnEntry& pawns) {
  // Rooks of one colour see through each other: doubled rooks count each other's squares.
  const Bitboard view = occupied ^ b.bits[ROOK | US];
  int score = 0;
  for (Bitboard rooks = b.bits[ROOK | US]; rooks;) {
    Square s = PopLSB(rooks);
    score += RookMobility[RookSquareCount(s, view)];
    if (SeenRow(US, Row(s)) == 1) score += ROOK_ON_SEVENTH;
    if (pawns.files[Col(s) + 1][US] == NoPawnRow(US)) score += ROOK_WITHOUT_OWN_PAWN;
  }
  return score;
}

template <int US>
int Queens(const Board& b) {
  const Square enemyKing = b.king[US ^ 1];
  int score = 0;
  for (Bitboard queens = b.bits[QUEEN | US]; queens;) {
    Square s = PopLSB(queens);
    score += QueenTropism[Distance(Row(s), Col(s), enemyKing)];
  }
  return score;
}

// The king is blended between its middlegame and endgame form by the opponent's piece weight,
// which is not clamped: above 32 (promotions) the endgame factor turns negative.
template <int US>
int King(const Board& b, const PawnEntry& pawns) {
  const Square king = b.king[US];
  const int enemyWeight = b.pieceWeight[US ^ 1];
  int shelter = 0;
  for (int slot = Col(king); slot <= Col(king) + 2; slot++) shelter += SHELTER_STEP[SeenRow(US, pawns.files[slot][US])];
  return (32 - enemyWeight) * KingPstEnd[SeenSquare(US, king)] / 32 +
         enemyWeight * KingPstMiddle[SeenSquare(US, king)] / 32 + enemyWeight * KingShelter[shelter] / 32;
}

}  // namespace

void InitEvaluation() {
  for (Square s = 0; s < 64; s++) {
    PawnPst[s] = PAWN_SHAPE[s] * 10 / 2;
    KnightPst[s] = CENTRE_SHAPE[s] * 10 / 3;
    BishopPst[s] = KnightPst[s];
    KingPstMiddle[s] = KING_SHAPE[s] * (-40) / 4;
    KingPstEnd[s] = CENTRE_SHAPE[s] * 40 / 3;
  }
  for (int n = 0; n <= 8; n++) KnightMobility[n] = 20 * (n - 4) / 4;
  // (n - 6.5) * 60 / 6.5, kept in integers so that no floating-point mode can change a value
  for (int n = 0; n <= 13; n++) BishopMobility[n] = (2 * n - 13) * 60 / 13;
  for (int n = 0; n <= 14; n++) RookMobility[n] = (40 * n - 280) / 7;
  for (int d = 0; d <= 7; d++) QueenTropism[d] = 60 * (7 - d) / 7;
  KingShelter[0] = 0;
  for (int v = 1; v <= 8; v++) KingShelter[v] = -11 * v;
  KingShelter[9] = -100;
}

int Evaluate(const Board& b, PawnTable& pawnTable, int alpha, int beta) {
  // Material, with the bishop pair
  int material = b.material[WHITE] - b.material[BLACK];
  if (b.count[BW] == 2) material += BISHOP_PAIR;
  if (b.count[BB] == 2) material -= BISHOP_PAIR;

  // Lazy exit: material alone is so far outside the window that the positional terms are taken
  // not to bring it back. Written as m + margin so that no window value can overflow.
  const int m = b.side == WHITE ? material : -material;
  if (m + LAZY_MARGIN <= alpha) return alpha;
  if (m - LAZY_MARGIN >= beta) return beta;

  // Positional terms, from White's side
  const PawnEntry& pawns = ProbePawnTable(pawnTable, b);
  const Bitboard occupied = b.occ[WHITE] | b.occ[BLACK];
  int positional = pawns.score + PassedPawns<WHITE>(b, pawns) - PassedPawns<BLACK>(b, pawns);
  positional += Knights<WHITE>(b, occupied) - Knights<BLACK>(b, occupied);
  positional += Bishops<WHITE>(b, occupied) - Bishops<BLACK>(b, occupied);
  positional += Rooks<WHITE>(b, occupied, pawns) - Rooks<BLACK>(b, occupied, pawns);
  positional += Queens<WHITE>(b) - Queens<BLACK>(b);
  positional += King<WHITE>(b, pawns) - King<BLACK>(b, pawns);

  // A side with no pawns and at most a minor piece cannot win
  int score = material + positional;
  if (!b.bits[PW] && b.pieceWeight[WHITE] < 5 && score > 0) score = 0;
  if (!b.bits[PB] && b.pieceWeight[BLACK] < 5 && score <= 0) score = 0;

  return b.side == WHITE ? score : -score;
}
