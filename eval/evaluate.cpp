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

// Shelter step per file from the rearmost own pawn's row: unmoved 0, one step 1, two steps 2, else 3.
constexpr int WHITE_SHELTER_STEP[8] = {3, 3, 3, 3, 2, 1, 0, 3};
constexpr int BLACK_SHELTER_STEP[8] = {3, 0, 1, 2, 3, 3, 3, 3};

constexpr Bitboard Bit(const char* name) { return Bitboard(1) << (63 - ((8 - (name[1] - '0')) * 8 + name[0] - 'a')); }

// Bishops stuck behind the enemy pawns that shut their only diagonal.
constexpr Bitboard WHITE_TRAP_A = Bit("a7") | Bit("b8"), BLACK_PAWNS_TRAP_A = Bit("b6") | Bit("c7");
constexpr Bitboard WHITE_TRAP_H = Bit("h7") | Bit("g8"), BLACK_PAWNS_TRAP_H = Bit("g6") | Bit("f7");
constexpr Bitboard BLACK_TRAP_A = Bit("a2") | Bit("b1"), WHITE_PAWNS_TRAP_A = Bit("b3") | Bit("c2");
constexpr Bitboard BLACK_TRAP_H = Bit("h2") | Bit("g1"), WHITE_PAWNS_TRAP_H = Bit("g3") | Bit("f2");

// Chebyshev distance from (row, col) to sq. The row may lie one step off the board: the square in
// front of a pawn that a FEN put on its last rank.
inline int Distance(int row, int col, Square sq) {
  int dr = std::abs(row - Row(sq));
  int dc = std::abs(col - Col(sq));
  return dr > dc ? dr : dc;
}

inline bool Holds(Bitboard set, Bitboard pattern) { return (set & pattern) == pattern; }

int PassedPawns(const Board& b, const PawnEntry& pawns) {
  const Square wk = b.king[WHITE], bk = b.king[BLACK];
  const int pwWhite = b.pieceWeight[WHITE], pwBlack = b.pieceWeight[BLACK];
  int score = 0;
  for (Bitboard passers = pawns.whitePassers; passers;) {
    Square s = PopLSB(passers);
    int r = Row(s);
    score += (700 - 100 * r) / 6;
    if (pwBlack == 0) {
      // With Black to move the pawn is a tempo behind: measure from one rank back. A pawn a FEN
      // put on rank 1 has no square behind it and runs no race.
      Square from = b.side == BLACK ? s + 8 : s;
      if (from < 64 && !(PAWN_SQUARE[from][WHITE] & SINGLE[bk])) score += (350 - 50 * Row(from)) / 6;
    } else if (pwBlack < 10) {
      score += 5 * Distance(r - 1, Col(s), bk);
    }
  }
  for (Bitboard passers = pawns.blackPassers; passers;) {
    Square s = PopLSB(passers);
    int r = Row(s);
    score -= (100 * r) / 6;
    if (pwWhite == 0) {
      Square from = b.side == WHITE ? s - 8 : s;
      if (from >= 0 && !(PAWN_SQUARE[from][BLACK] & SINGLE[wk])) score -= (50 * Row(from)) / 6;
    } else if (pwWhite < 10) {
      score -= 5 * Distance(r + 1, Col(s), wk);
    }
  }
  return score;
}

int Knights(const Board& b, Bitboard occupied) {
  int score = 0;
  for (Bitboard knights = b.bits[NW]; knights;) {
    Square s = PopLSB(knights);
    score += KnightPst[s] + KnightMobility[CountBits(KNIGHT_ATTACKS[s] & ~occupied)];
    if (OutpostSquare[s] && (PAWN_ATTACKS[s][BLACK] & b.bits[PW])) score += OUTPOST;
  }
  for (Bitboard knights = b.bits[NB]; knights;) {
    Square s = PopLSB(knights);
    score -= KnightPst[s ^ 56] + KnightMobility[CountBits(KNIGHT_ATTACKS[s] & ~occupied)];
    if (OutpostSquare[s ^ 56] && (PAWN_ATTACKS[s][WHITE] & b.bits[PB])) score -= OUTPOST;
  }
  return score;
}

int Bishops(const Board& b, Bitboard occupied) {
  int score = 0;
  for (Bitboard bishops = b.bits[BW]; bishops;) {
    Square s = PopLSB(bishops);
    score += BishopPst[s] + BishopMobility[CountBits(BishopAttacks(s, occupied))];
    if ((WHITE_TRAP_A & SINGLE[s]) && Holds(b.bits[PB], BLACK_PAWNS_TRAP_A)) score -= TRAPPED_BISHOP;
    if ((WHITE_TRAP_H & SINGLE[s]) && Holds(b.bits[PB], BLACK_PAWNS_TRAP_H)) score -= TRAPPED_BISHOP;
  }
  for (Bitboard bishops = b.bits[BB]; bishops;) {
    Square s = PopLSB(bishops);
    score -= BishopPst[s ^ 56] + BishopMobility[CountBits(BishopAttacks(s, occupied))];
    if ((BLACK_TRAP_A & SINGLE[s]) && Holds(b.bits[PW], WHITE_PAWNS_TRAP_A)) score += TRAPPED_BISHOP;
    if ((BLACK_TRAP_H & SINGLE[s]) && Holds(b.bits[PW], WHITE_PAWNS_TRAP_H)) score += TRAPPED_BISHOP;
  }
  return score;
}

int Rooks(const Board& b, Bitboard occupied, const PawnEntry& pawns) {
  int score = 0;
  // Rooks of one colour see through each other: doubled rooks count each other's squares.
  const Bitboard whiteView = occupied ^ b.bits[RW];
  for (Bitboard rooks = b.bits[RW]; rooks;) {
    Square s = PopLSB(rooks);
    score += RookMobility[CountBits(RookAttacks(s, whiteView))];
    if (Row(s) == 1) score += ROOK_ON_SEVENTH;
    if (pawns.files[Col(s) + 1][WHITE] == 0) score += ROOK_WITHOUT_OWN_PAWN;
  }
  const Bitboard blackView = occupied ^ b.bits[RB];
  for (Bitboard rooks = b.bits[RB]; rooks;) {
    Square s = PopLSB(rooks);
    score -= RookMobility[CountBits(RookAttacks(s, blackView))];
    if (Row(s) == 6) score -= ROOK_ON_SEVENTH;
    if (pawns.files[Col(s) + 1][BLACK] == 7) score -= ROOK_WITHOUT_OWN_PAWN;
  }
  return score;
}

int Queens(const Board& b) {
  int score = 0;
  const Square wk = b.king[WHITE], bk = b.king[BLACK];
  for (Bitboard queens = b.bits[QW]; queens;) {
    Square s = PopLSB(queens);
    score += QueenTropism[Distance(Row(s), Col(s), bk)];
  }
  for (Bitboard queens = b.bits[QB]; queens;) {
    Square s = PopLSB(queens);
    score -= QueenTropism[Distance(Row(s), Col(s), wk)];
  }
  return score;
}

// Each king is blended between its middlegame and endgame form by the opponent's piece weight,
// which is not clamped: above 32 (promotions) the endgame factor turns negative.
int Kings(const Board& b, const PawnEntry& pawns) {
  const Square wk = b.king[WHITE], bk = b.king[BLACK];
  const int pwWhite = b.pieceWeight[WHITE], pwBlack = b.pieceWeight[BLACK];
  int shelterWhite = 0, shelterBlack = 0;
  for (int slot = Col(wk); slot <= Col(wk) + 2; slot++) shelterWhite += WHITE_SHELTER_STEP[pawns.files[slot][WHITE]];
  for (int slot = Col(bk); slot <= Col(bk) + 2; slot++) shelterBlack += BLACK_SHELTER_STEP[pawns.files[slot][BLACK]];

  int score = (32 - pwBlack) * KingPstEnd[wk] / 32 + pwBlack * KingPstMiddle[wk] / 32 +
              pwBlack * KingShelter[shelterWhite] / 32;
  score -= pwWhite * KingPstMiddle[bk ^ 56] / 32 + (32 - pwWhite) * KingPstEnd[bk ^ 56] / 32 +
           pwWhite * KingShelter[shelterBlack] / 32;
  return score;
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

int Evaluate(const Board& b, int alpha, int beta) {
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
  const PawnEntry& pawns = ProbePawnTable(b);
  const Bitboard occupied = b.occ[WHITE] | b.occ[BLACK];
  int positional = pawns.score + PassedPawns(b, pawns);
  positional += Knights(b, occupied);
  positional += Bishops(b, occupied);
  positional += Rooks(b, occupied, pawns);
  positional += Queens(b);
  positional += Kings(b, pawns);

  // A side with no pawns and at most a minor piece cannot win
  int score = material + positional;
  if (!b.bits[PW] && b.pieceWeight[WHITE] < 5 && score > 0) score = 0;
  if (!b.bits[PB] && b.pieceWeight[BLACK] < 5 && score <= 0) score = 0;

  return b.side == WHITE ? score : -score;
}
