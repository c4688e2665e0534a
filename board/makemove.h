// Move encoding, make and unmake, null move, attack tests and the draw rules the board decides.
#pragma once
#include "board/castling.h"

// Move fields: bits 0-5 from, 6-11 to, 12-15 piece, 16-19 captured, 20-23 promotion, 24-25 castling.
// 0 = no move.
inline Square From(Move m) { return m & 63; }
inline Square To(Move m) { return (m >> 6) & 63; }
inline int MovePiece(Move m) { return (m >> 12) & 15; }
inline int Captured(Move m) { return (m >> 16) & 15; }
inline int Promotion(Move m) { return (m >> 20) & 15; }
inline Move EncodeMove(Square from, Square to, int piece, int captured, int promotion) {
  return Move(from) | Move(to) << 6 | Move(piece) << 12 | Move(captured) << 16 | Move(promotion) << 20;
}

// A castling carries these flags: the king's start square as from, and as to the king's target in
// standard chess or the rook's square in Chess960 (king takes rook, as front ends write it).
constexpr Move CASTLING = 1u << 24, CASTLING_QUEEN_SIDE = 1u << 25;
inline bool IsCastling(Move mv) { return (mv & CASTLING) != 0; }
inline int CastlingRight(Move mv) { return 2 * (MovePiece(mv) & 1) + ((mv & CASTLING_QUEEN_SIDE) ? 1 : 0); }
inline Move EncodeCastling(const Board& b, int right) {
  Square king = b.castleKing[right >> 1];
  Square to = b.chess960 ? b.castleRook[right] : CASTLE_KING_TO[right];
  return EncodeMove(king, to, KING | (right >> 1), 0, 0) | CASTLING | ((right & 1) ? CASTLING_QUEEN_SIDE : 0);
}

// False (and the board untouched) when the move leaves the own king attacked.
TARVIK_REGISTER_ARGS bool MakeMove(Board& b, Move mv);
TARVIK_REGISTER_ARGS void UnmakeMove(Board& b);
void MakeNullMove(Board& b);
void UnmakeNullMove(Board& b);

// Whether a piece of colour attacks sq when the squares of occ are occupied and the pieces on the squares
// of gone are taken off. Sliders are tested through the empty-board lines and BETWEEN, which touches only
// the few sliders that could reach the square.
inline bool IsAttackedWith(const Board& b, Square sq, int colour, Bitboard occ, Bitboard gone) {
  Bitboard keep = ~gone;
  if (PAWN_ATTACKS[sq][colour ^ 1] & b.bits[PAWN | colour] & keep) return true;
  if (KNIGHT_ATTACKS[sq] & b.bits[KNIGHT | colour] & keep) return true;
  if (KING_ATTACKS[sq] & b.bits[KING | colour] & keep) return true;
  Bitboard sliders = (b.bits[BISHOP | colour] | b.bits[QUEEN | colour]) & BISHOP_LINES[sq] & keep;
  while (sliders)
    if (!(BETWEEN[PopLSB(sliders)][sq] & occ)) return true;
  sliders = (b.bits[ROOK | colour] | b.bits[QUEEN | colour]) & ROOK_LINES[sq] & keep;
  while (sliders)
    if (!(BETWEEN[PopLSB(sliders)][sq] & occ)) return true;
  return false;
}
// The pieces of colour standing on occ that attack sq over the occupancy occ.
inline Bitboard AttackersTo(const Board& b, Square sq, int colour, Bitboard occ) {
  Bitboard diagonal = b.bits[BISHOP | colour] | b.bits[QUEEN | colour];
  Bitboard straight = b.bits[ROOK | colour] | b.bits[QUEEN | colour];
  Bitboard attackers = (PAWN_ATTACKS[sq][colour ^ 1] & b.bits[PAWN | colour]) |
                       (KNIGHT_ATTACKS[sq] & b.bits[KNIGHT | colour]) | (KING_ATTACKS[sq] & b.bits[KING | colour]) |
                       (BishopAttacks(sq, occ) & diagonal) | (RookAttacks(sq, occ) & straight);
  return attackers & occ;
}
// Both colours' sliders by the lines they move on.
inline Bitboard DiagonalSliders(const Board& b) { return b.bits[BW] | b.bits[BB] | b.bits[QW] | b.bits[QB]; }
inline Bitboard StraightSliders(const Board& b) { return b.bits[RW] | b.bits[RB] | b.bits[QW] | b.bits[QB]; }
// Both colours' at once, with one look-up per slider kind: an exchange takes its pieces off occ one by one.
inline Bitboard AllAttackersTo(const Board& b, Square sq, Bitboard occ) {
  Bitboard diagonal = DiagonalSliders(b), straight = StraightSliders(b);
  Bitboard attackers = (PAWN_ATTACKS[sq][BLACK] & b.bits[PW]) | (PAWN_ATTACKS[sq][WHITE] & b.bits[PB]) |
                       (KNIGHT_ATTACKS[sq] & (b.bits[NW] | b.bits[NB])) |
                       (KING_ATTACKS[sq] & (b.bits[KW] | b.bits[KB])) | (BishopAttacks(sq, occ) & diagonal) |
                       (RookAttacks(sq, occ) & straight);
  return attackers & occ;
}
inline bool IsAttacked(const Board& b, Square sq, int colour) {
  return IsAttackedWith(b, sq, colour, b.occ[WHITE] | b.occ[BLACK], 0);
}
inline bool InCheck(const Board& b) { return IsAttacked(b, b.king[b.side], b.side ^ 1); }

// The Key that MakeMove(mv) will leave, for a castling or an en-passant capture only nearly: good
// enough to start loading the table slot before the move is made.
inline HashKey KeyAfter(const Board& b, Move mv) {
  Square from = From(mv), to = To(mv);
  int piece = MovePiece(mv), captured = Captured(mv), standing = Promotion(mv) ? Promotion(mv) : piece;
  HashKey hash = b.hash ^ SIDE_KEY ^ PIECE_KEYS[from][piece] ^ PIECE_KEYS[to][standing];
  if (captured) hash ^= PIECE_KEYS[to][captured];
  int ep = (piece & ~1) == PAWN && (to - from == 16 || from - to == 16) ? (from + to) / 2 : NO_SQUARE;
  return hash ^ HashKey(b.castlings & b.castleMask[from] & b.castleMask[to]) ^ HashKey(ep);
}

// MakeMove's verdict on a generated move without making it.
bool IsLegal(const Board& b, Move mv);
TARVIK_REGISTER_ARGS bool IsRepetition(const Board& b);
TARVIK_REGISTER_ARGS bool IsDrawByMaterial(const Board& b);
// One king a side, the side not to move not in check, no pawn on the first or last rank: what a
// front end may set up. SetFEN itself takes any board, for tests and tools.
bool IsPlayablePosition(const Board& b);
// SetFEN of a playable position; any other text leaves the board as it was. Without chess960, rook files
// in the castling field are read as standard rights, and refused where standard chess cannot castle.
bool SetPlayablePosition(Board& b, const char* fen, bool chess960 = false);
