#include "board/movegen.h"

// Every loop runs through PopLSB, so squares come from h1 towards a8; the order of appends is fixed
// because the search's move ordering starts from it and node counts depend on it.

namespace {

// Bit 63 - sq holds square sq, so a8 is the top bit: White's pawns move towards the high bits.
constexpr Bitboard FILE_A = 0x8080808080808080ull, FILE_H = 0x0101010101010101ull;
constexpr Bitboard RowBits(int row) { return Bitboard(0xFF) << (56 - 8 * row); }

// The pawns of side that attack a square of targets, all at once; the edge files cannot attack across.
inline Bitboard PawnsAttacking(Bitboard pawns, Bitboard targets, int side) {
  Bitboard from = side == WHITE ? ((targets >> 9) & ~FILE_A) | ((targets >> 7) & ~FILE_H)
                                : ((targets << 7) & ~FILE_A) | ((targets << 9) & ~FILE_H);
  return pawns & from;
}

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

// The rook must stand on its square too: rights from FEN need not match the pieces. 0 when the
// castling is not available.
Move CastlingMove(const Board& b, Square king, bool kingSide) {
  int side = b.side, enemy = side ^ 1, right = 2 * side + (kingSide ? 0 : 1);
  if (!(b.castlings & (1 << right)) || king != b.castleKing[side]) return 0;
  if (((b.occ[WHITE] | b.occ[BLACK]) & b.castlePath[right]) || b.board[b.castleRook[right]] != (ROOK | side)) return 0;
  for (Bitboard walk = b.castleWalk[right]; walk;)
    if (IsAttacked(b, PopLSB(walk), enemy)) return 0;
  return EncodeCastling(b, right);
}

void AddCastlings(MoveList& list, const Board& b, Square king) {
  if (Move mv = CastlingMove(b, king, true)) Add(list, mv);
  if (Move mv = CastlingMove(b, king, false)) Add(list, mv);
}

// Knights, bishops, rooks and queens, each kind in turn, onto the squares of its mask.
void AddPieceMoves(MoveList& list, const Board& b, Bitboard knightMask, Bitboard bishopMask, Bitboard rookMask,
                   Bitboard queenMask) {
  int side = b.side;
  Bitboard occ = b.occ[WHITE] | b.occ[BLACK];
  for (Bitboard pieces = b.bits[KNIGHT | side]; pieces;) {
    Square sq = PopLSB(pieces);
    AddTargets(list, b, sq, KNIGHT | side, KNIGHT_ATTACKS[sq] & knightMask);
  }
  for (Bitboard pieces = b.bits[BISHOP | side]; pieces;) {
    Square sq = PopLSB(pieces);
    AddTargets(list, b, sq, BISHOP | side, BishopAttacks(sq, occ) & bishopMask);
  }
  for (Bitboard pieces = b.bits[ROOK | side]; pieces;) {
    Square sq = PopLSB(pieces);
    AddTargets(list, b, sq, ROOK | side, RookAttacks(sq, occ) & rookMask);
  }
  for (Bitboard pieces = b.bits[QUEEN | side]; pieces;) {
    Square sq = PopLSB(pieces);
    AddTargets(list, b, sq, QUEEN | side, QueenAttacks(sq, occ) & queenMask);
  }
}

}  // namespace

void GenAllMoves(MoveList& list, const Board& b) {
  list.size = 0;
  Bitboard own = b.occ[b.side];
  AddPawnMoves(list, b, ~Bitboard(0));
  AddEnPassant(list, b);
  AddPieceMoves(list, b, ~own, ~own, ~own, ~own);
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
  // Only the pawns that capture or promote add moves, in the same order.
  Bitboard pawns = b.bits[PAWN | side];
  for (pawns &= PawnsAttacking(pawns, enemies, side) | RowBits(rows.promotionRow); pawns;) {
    Square sq = PopLSB(pawns);
    bool promoting = Row(sq) == rows.promotionRow;
    if (promoting && Empty(b, sq + rows.forward)) AddPromotions(list, sq, sq + rows.forward, side, 0);
    AddPawnCaptures(list, b, sq, promoting, PAWN_ATTACKS[sq][side] & enemies);
  }
  AddEnPassant(list, b);
  AddPieceMoves(list, b, enemies, enemies, enemies, enemies);
  for (Bitboard kings = b.bits[KING | side]; kings;) {
    Square sq = PopLSB(kings);
    AddTargets(list, b, sq, KING | side, KING_ATTACKS[sq] & enemies);
  }
}

void GenChecks(MoveList& list, const Board& b) {
  Square e = b.king[b.side ^ 1];
  Bitboard occ = b.occ[WHITE] | b.occ[BLACK], empty = ~occ;
  // The squares from which each kind would give check, taken once for all its pieces.
  Bitboard diagonalChecks = BishopAttacks(e, occ) & empty, straightChecks = RookAttacks(e, occ) & empty;
  AddPieceMoves(list, b, KNIGHT_ATTACKS[e] & empty, diagonalChecks, straightChecks, diagonalChecks | straightChecks);
}

void GenCheckEvasions(MoveList& list, const Board& b) {
  list.size = 0;
  int side = b.side, enemy = side ^ 1;
  Square k = b.king[side];
  Bitboard own = b.occ[side], enemies = b.occ[enemy], occ = own | enemies;

  Bitboard checkers = AttackersTo(b, k, enemy, occ);
  Bitboard target = checkers;
  for (Bitboard c = checkers; c;) target |= BETWEEN[k][PopLSB(c)];

  AddPawnMoves(list, b, target);
  AddEnPassant(list, b);
  Bitboard reach = ~own & target;
  AddPieceMoves(list, b, reach, reach, reach, reach);

  // No king on its square (a FEN without one): nothing to move.
  if (b.board[k] != (KING | side)) return;
  for (Bitboard squares = KING_ATTACKS[k] & ~own; squares;) {
    Square to = PopLSB(squares);
    if (!IsAttacked(b, to, enemy)) Add(list, EncodeMove(k, to, KING | side, b.board[to], 0));
  }
}

namespace {

// More than any list of pseudo-legal moves can hold: what the counter leaves to the generator.
int MoveBound(const Board& b, int side) {
  return 27 * b.count[QUEEN | side] + 14 * b.count[ROOK | side] + 13 * b.count[BISHOP | side] +
         8 * b.count[KNIGHT | side] + 12 * b.count[PAWN | side] + 12;
}

int SlowCount(const Board& b) {
  MoveList list;
  GenAllMoves(list, b);
  int total = 0;
  for (int i = 0; i < list.size; i++) total += IsLegal(b, list.moves[i].mv);
  return total;
}

// Pushes and captures of one pawn that land on allowed, a promotion counting its four pieces.
int PawnMoveCount(const Board& b, Square sq, Bitboard allowed) {
  int side = b.side;
  PawnRows rows = RowsFor(side);
  Bitboard targets = PAWN_ATTACKS[sq][side] & b.occ[side ^ 1];
  Square push = sq + rows.forward;
  if (PushOnBoard(sq, rows.forward) && b.board[push] == NOPIECE) {
    targets |= SINGLE[push];
    if (Row(sq) == rows.startRow && b.board[push + rows.forward] == NOPIECE) targets |= SINGLE[push + rows.forward];
  }
  return CountBits(targets & allowed) * (Row(sq) == rows.promotionRow ? 4 : 1);
}

}  // namespace

int CountLegalMoves(const Board& b) {
  int side = b.side, enemy = side ^ 1;
  Square k = b.king[side];
  Bitboard kings = b.bits[KING | side];
  if (b.board[k] != (KING | side) || (kings & (kings - 1)) || MoveBound(b, side) > MAX_MOVES) return SlowCount(b);

  Bitboard own = b.occ[side], enemies = b.occ[enemy], occ = own | enemies;
  Bitboard diagonal = b.bits[BISHOP | enemy] | b.bits[QUEEN | enemy];
  Bitboard straight = b.bits[ROOK | enemy] | b.bits[QUEEN | enemy];
  Bitboard checkers = AttackersTo(b, k, enemy, occ);

  // The king's steps are tested as IsLegal tests them, with the king off its square.
  int total = 0;
  Bitboard without = occ ^ SINGLE[k];
  for (Bitboard steps = KING_ATTACKS[k] & ~own; steps;) {
    Square to = PopLSB(steps);
    total += !IsAttackedWith(b, to, enemy, without | SINGLE[to], SINGLE[to] & enemies);
  }
  if (checkers & (checkers - 1)) return total;

  Bitboard allowed = ~own;
  if (checkers) {
    allowed = checkers | BETWEEN[k][LSB(checkers)];
  } else {
    if (Move mv = CastlingMove(b, k, true)) total += IsLegal(b, mv);
    if (Move mv = CastlingMove(b, k, false)) total += IsLegal(b, mv);
  }

  // A piece alone between the king and an enemy slider keeps to that line.
  Bitboard pinned = 0;
  Bitboard snipers = (BISHOP_LINES[k] & diagonal) | (ROOK_LINES[k] & straight);
  while (snipers) {
    Square s = PopLSB(snipers);
    Bitboard between = BETWEEN[k][s] & occ;
    if (!between || (between & (between - 1)) || !(between & own)) continue;
    pinned |= between;
    Square sq = LSB(between);
    Bitboard line = (BETWEEN[k][s] | SINGLE[s]) & allowed;
    switch (b.board[sq] & ~1) {
      case PAWN:
        total += PawnMoveCount(b, sq, line);
        break;
      case BISHOP:
        total += CountBits(BishopAttacks(sq, occ) & line);
        break;
      case ROOK:
        total += CountBits(RookAttacks(sq, occ) & line);
        break;
      case QUEEN:
        total += CountBits(QueenAttacks(sq, occ) & line);
        break;
      default:  // a pinned knight cannot move
        break;
    }
  }

  Bitboard free = ~pinned;
  for (Bitboard pieces = b.bits[KNIGHT | side] & free; pieces;)
    total += CountBits(KNIGHT_ATTACKS[PopLSB(pieces)] & allowed);
  for (Bitboard pieces = (b.bits[BISHOP | side] | b.bits[QUEEN | side]) & free; pieces;)
    total += CountBits(BishopAttacks(PopLSB(pieces), occ) & allowed);
  for (Bitboard pieces = (b.bits[ROOK | side] | b.bits[QUEEN | side]) & free; pieces;)
    total += CountBits(RookAttacks(PopLSB(pieces), occ) & allowed);

  // The free pawns all at once: shifts by 8 push, by 7 and 9 capture (guarded at the edge files).
  Bitboard pawns = b.bits[PAWN | side] & free, empty = ~occ;
  Bitboard push, twoAhead, left, right, last;
  if (side == WHITE) {
    push = (pawns << 8) & empty;
    twoAhead = ((push & RowBits(5)) << 8) & empty;
    left = ((pawns & ~FILE_A) << 9) & enemies;
    right = ((pawns & ~FILE_H) << 7) & enemies;
    last = RowBits(0);
  } else {
    push = (pawns >> 8) & empty;
    twoAhead = ((push & RowBits(2)) >> 8) & empty;
    left = ((pawns & ~FILE_A) >> 7) & enemies;
    right = ((pawns & ~FILE_H) >> 9) & enemies;
    last = RowBits(7);
  }
  push &= allowed;
  left &= allowed;
  right &= allowed;
  total += CountBits(push & ~last) + CountBits(twoAhead & allowed) + CountBits(left & ~last) + CountBits(right & ~last);
  total += 4 * (CountBits(push & last) + CountBits(left & last) + CountBits(right & last));

  // En passant is rare and has its own exposure (two pawns leave the row): IsLegal decides.
  if (b.ep != NO_SQUARE) {
    Square victim = side == WHITE ? b.ep + 8 : b.ep - 8;
    if (victim >= 0 && victim <= 63 && b.board[victim] == (PAWN | enemy) && b.board[b.ep] == NOPIECE) {
      for (Bitboard from = PAWN_ATTACKS[b.ep][enemy] & b.bits[PAWN | side]; from;)
        total += IsLegal(b, EncodeMove(PopLSB(from), b.ep, PAWN | side, PAWN | enemy, 0));
    }
  }
  return total;
}
