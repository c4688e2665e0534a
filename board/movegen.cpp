#include "board/movegen.h"

// Every loop runs through PopLSB, so squares come from h1 towards a8; the order of appends is fixed
// because the search's move ordering starts from it and node counts depend on it.

namespace {

constexpr Square E8 = 4, E1 = 60;

// Dropping what does not fit keeps hostile positions (a board full of queens) inside the array.
inline void Add(MoveList& list, Move mv) {
  if (list.size < MAX_MOVES) list.moves[list.size++].mv = mv;
}

inline void AddPromotions(MoveList& list, Square from, Square to, int side, int captured) {
  int pawn = PAWN | side;
  Add(list, EncodeMove(from, to, pawn, captured, QUEEN | side));
  Add(list, EncodeMove(from, to, pawn, captured, ROOK | side));
  Add(list, EncodeMove(from, to, pawn, captured, BISHOP | side));
  Add(list, EncodeMove(from, to, pawn, captured, KNIGHT | side));
}

inline void AddTargets(MoveList& list, const Board& b, Square from, int piece, Bitboard targets) {
  while (targets) {
    Square to = PopLSB(targets);
    Add(list, EncodeMove(from, to, piece, b.board[to], 0));
  }
}

// Pawn geometry seen from the side to move. A pawn on its own last rank (only possible from FEN) has
// no push square on the board and no attack squares.
struct PawnRows {
  int forward, startRow, promotionRow;
};
inline PawnRows RowsFor(int side) { return side == WHITE ? PawnRows{-8, 6, 1} : PawnRows{8, 1, 6}; }
inline bool PushOnBoard(Square sq, int forward) { return forward < 0 ? sq >= 8 : sq < 56; }

inline void AddPawnCaptures(MoveList& list, const Board& b, Square from, bool promoting, Bitboard targets) {
  int side = b.side;
  while (targets) {
    Square to = PopLSB(targets);
    if (promoting)
      AddPromotions(list, from, to, side, b.board[to]);
    else
      Add(list, EncodeMove(from, to, PAWN | side, b.board[to], 0));
  }
}

// Pushes, double pushes, promotions and captures of every pawn in turn, onto the squares of target.
void AddPawnMoves(MoveList& list, const Board& b, Bitboard target) {
  int side = b.side;
  Bitboard enemies = b.occ[side ^ 1];
  PawnRows rows = RowsFor(side);
  for (Bitboard pawns = b.bits[PAWN | side]; pawns;) {
    Square sq = PopLSB(pawns);
    int row = Row(sq);
    Square push = sq + rows.forward;
    if (PushOnBoard(sq, rows.forward) && b.board[push] == NOPIECE) {
      if (row == rows.startRow) {
        Square twoAhead = push + rows.forward;
        if (target & SINGLE[push]) Add(list, EncodeMove(sq, push, PAWN | side, 0, 0));
        if (b.board[twoAhead] == NOPIECE && (target & SINGLE[twoAhead]))
          Add(list, EncodeMove(sq, twoAhead, PAWN | side, 0, 0));
      } else if (target & SINGLE[push]) {
        if (row == rows.promotionRow)
          AddPromotions(list, sq, push, side, 0);
        else
          Add(list, EncodeMove(sq, push, PAWN | side, 0, 0));
      }
    }
    AddPawnCaptures(list, b, sq, row == rows.promotionRow, PAWN_ATTACKS[sq][side] & enemies & target);
  }
}

// Only when the pawn that passed stands behind the empty target: a FEN may name any square.
void AddEnPassant(MoveList& list, const Board& b) {
  if (b.ep == NO_SQUARE) return;
  int side = b.side, enemy = side ^ 1;
  Square victim = side == WHITE ? b.ep + 8 : b.ep - 8;
  if (victim < 0 || victim > 63 || b.board[victim] != (PAWN | enemy) || b.board[b.ep] != NOPIECE) return;
  Bitboard pawns = PAWN_ATTACKS[b.ep][enemy] & b.bits[PAWN | side];
  while (pawns) Add(list, EncodeMove(PopLSB(pawns), b.ep, PAWN | side, PAWN | enemy, 0));
}

inline bool Empty(const Board& b, Square sq) { return b.board[sq] == NOPIECE; }

// The rook must stand on its corner too: rights from FEN need not match the pieces.
void AddCastlings(MoveList& list, const Board& b, Square king) {
  int side = b.side, enemy = side ^ 1;
  Square e = side == WHITE ? E1 : E8;
  if (king != e) return;
  int kingSideRight = side == WHITE ? CASTLE_WK : CASTLE_BK;
  int queenSideRight = side == WHITE ? CASTLE_WQ : CASTLE_BQ;
  int rook = ROOK | side;
  if ((b.castlings & kingSideRight) && Empty(b, e + 1) && Empty(b, e + 2) && b.board[e + 3] == rook &&
      !IsAttacked(b, e, enemy) && !IsAttacked(b, e + 1, enemy) && !IsAttacked(b, e + 2, enemy))
    Add(list, EncodeMove(e, e + 2, KING | side, 0, 0));
  if ((b.castlings & queenSideRight) && Empty(b, e - 1) && Empty(b, e - 2) && Empty(b, e - 3) &&
      b.board[e - 4] == rook && !IsAttacked(b, e, enemy) && !IsAttacked(b, e - 1, enemy) &&
      !IsAttacked(b, e - 2, enemy))
    Add(list, EncodeMove(e, e - 2, KING | side, 0, 0));
}

// Knights, bishops, rooks, queens and kings, each kind in turn, onto the squares of mask.
void AddPieceMoves(MoveList& list, const Board& b, Bitboard mask) {
  int side = b.side;
  Bitboard occ = b.occ[WHITE] | b.occ[BLACK];
  for (Bitboard pieces = b.bits[KNIGHT | side]; pieces;) {
    Square sq = PopLSB(pieces);
    AddTargets(list, b, sq, KNIGHT | side, KNIGHT_ATTACKS[sq] & mask);
  }
  for (Bitboard pieces = b.bits[BISHOP | side]; pieces;) {
    Square sq = PopLSB(pieces);
    AddTargets(list, b, sq, BISHOP | side, BishopAttacks(sq, occ) & mask);
  }
  for (Bitboard pieces = b.bits[ROOK | side]; pieces;) {
    Square sq = PopLSB(pieces);
    AddTargets(list, b, sq, ROOK | side, RookAttacks(sq, occ) & mask);
  }
  for (Bitboard pieces = b.bits[QUEEN | side]; pieces;) {
    Square sq = PopLSB(pieces);
    AddTargets(list, b, sq, QUEEN | side, QueenAttacks(sq, occ) & mask);
  }
}

}  // namespace

void GenAllMoves(MoveList& list, const Board& b) {
  list.size = 0;
  Bitboard own = b.occ[b.side];
  AddPawnMoves(list, b, ~Bitboard(0));
  AddEnPassant(list, b);
  AddPieceMoves(list, b, ~own);
  for (Bitboard kings = b.bits[KING | b.side]; kings;) {
    Square sq = PopLSB(kings);
    AddTargets(list, b, sq, KING | b.side, KING_ATTACKS[sq] & ~own);
    AddCastlings(list, b, sq);
  }
}

void GenCaptures(MoveList& list, const Board& b) {
  list.size = 0;
  int side = b.side;
  Bitboard enemies = b.occ[side ^ 1];
  PawnRows rows = RowsFor(side);
  for (Bitboard pawns = b.bits[PAWN | side]; pawns;) {
    Square sq = PopLSB(pawns);
    bool promoting = Row(sq) == rows.promotionRow;
    if (promoting && Empty(b, sq + rows.forward)) AddPromotions(list, sq, sq + rows.forward, side, 0);
    AddPawnCaptures(list, b, sq, promoting, PAWN_ATTACKS[sq][side] & enemies);
  }
  AddEnPassant(list, b);
  AddPieceMoves(list, b, enemies);
  for (Bitboard kings = b.bits[KING | side]; kings;) {
    Square sq = PopLSB(kings);
    AddTargets(list, b, sq, KING | side, KING_ATTACKS[sq] & enemies);
  }
}

void GenChecks(MoveList& list, const Board& b) {
  int side = b.side;
  Square e = b.king[side ^ 1];
  Bitboard occ = b.occ[WHITE] | b.occ[BLACK], empty = ~occ;
  for (Bitboard pieces = b.bits[KNIGHT | side]; pieces;) {
    Square sq = PopLSB(pieces);
    AddTargets(list, b, sq, KNIGHT | side, KNIGHT_ATTACKS[sq] & KNIGHT_ATTACKS[e] & empty);
  }
  for (Bitboard pieces = b.bits[BISHOP | side]; pieces;) {
    Square sq = PopLSB(pieces);
    AddTargets(list, b, sq, BISHOP | side, BishopAttacks(sq, occ) & BishopAttacks(e, occ) & empty);
  }
  for (Bitboard pieces = b.bits[ROOK | side]; pieces;) {
    Square sq = PopLSB(pieces);
    AddTargets(list, b, sq, ROOK | side, RookAttacks(sq, occ) & RookAttacks(e, occ) & empty);
  }
  for (Bitboard pieces = b.bits[QUEEN | side]; pieces;) {
    Square sq = PopLSB(pieces);
    AddTargets(list, b, sq, QUEEN | side, QueenAttacks(sq, occ) & QueenAttacks(e, occ) & empty);
  }
}

void GenCheckEvasions(MoveList& list, const Board& b) {
  list.size = 0;
  int side = b.side, enemy = side ^ 1;
  Square k = b.king[side];
  Bitboard own = b.occ[side], enemies = b.occ[enemy], occ = own | enemies;

  Bitboard checkers = (PAWN_ATTACKS[k][side] & b.bits[PAWN | enemy]) | (KNIGHT_ATTACKS[k] & b.bits[KNIGHT | enemy]) |
                      (KING_ATTACKS[k] & b.bits[KING | enemy]) |
                      (BishopAttacks(k, occ) & (b.bits[BISHOP | enemy] | b.bits[QUEEN | enemy])) |
                      (RookAttacks(k, occ) & (b.bits[ROOK | enemy] | b.bits[QUEEN | enemy]));
  Bitboard target = checkers;
  for (Bitboard c = checkers; c;) target |= BETWEEN[k][PopLSB(c)];

  AddPawnMoves(list, b, target);
  AddEnPassant(list, b);
  AddPieceMoves(list, b, ~own & target);

  // No king on its square (a FEN without one): nothing to move.
  if (b.board[k] != (KING | side)) return;
  for (Bitboard squares = KING_ATTACKS[k] & ~own; squares;) {
    Square to = PopLSB(squares);
    if (!IsAttacked(b, to, enemy)) Add(list, EncodeMove(k, to, KING | side, b.board[to], 0));
  }
}
