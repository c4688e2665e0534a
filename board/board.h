// The position record: pieces, side, castling, en passant, counters, keys, material and the undo stack.
#pragma once
#include <vector>

#include "board/bitboard.h"

using Move = uint32_t;  // see board/makemove.h for the fields

inline constexpr int VALUE[14] = {0, 0, 100, 100, 400, 400, 400, 400, 600, 600, 1200, 1200, 0, 0};
inline constexpr int PIECE_WEIGHT[14] = {0, 0, 0, 0, 3, 3, 3, 3, 5, 5, 10, 10, 0, 0};  // game phase

// Castling flags: rights in the low nibble, "has castled" in the high nibble.
constexpr int CASTLE_WK = 1, CASTLE_WQ = 2, CASTLE_BK = 4, CASTLE_BQ = 8;
constexpr int CASTLED_WK = 0x10, CASTLED_WQ = 0x20, CASTLED_BK = 0x40, CASTLED_BQ = 0x80;
// Right r (0 to 3: White king side, White queen side, Black king side, Black queen side) is bit 1 << r.
constexpr int CASTLING_RIGHTS = 4;

struct Undo {
  uint8_t castlings;
  uint8_t ep;
  int32_t fifty;
  HashKey hash;  // running key before the move
  Move mv;       // 0 for a null move
  // Set by MakeMove: a FEN can name an en-passant square that is occupied, so unmaking cannot
  // tell a capture onto it from an en-passant capture by the squares alone.
  bool epCapture;
};

struct Board {
  Bitboard bits[14];
  Bitboard occ[2];
  uint8_t board[64];
  uint8_t castlings;
  int32_t count[14];
  uint8_t ep;
  int32_t fifty;
  HashKey hash;
  uint32_t pawnHash;
  uint8_t king[2];
  int32_t material[2];
  int32_t pieceWeight[2];
  int32_t ply;
  uint8_t side;
  std::vector<Undo> undo;
  // Castling geometry, fixed for a game: by right, the rook it moves, the squares that must be empty
  // and those the king walks (start and target included); the rights each square's piece ends.
  // Standard chess has the king on e and the rooks on a and h.
  uint8_t castleKing[2];
  uint8_t castleRook[CASTLING_RIGHTS];
  Bitboard castlePath[CASTLING_RIGHTS];
  Bitboard castleWalk[CASTLING_RIGHTS];
  uint8_t castleMask[64];
  bool chess960;     // castling is written king takes rook; KQkq in FEN name the outermost rooks
  bool shredderFen;  // the castling field came as rook files ("HAha") and is written so

  Board();  // an empty board (Clear)
};

void Clear(Board& b);
[[noreturn]] void FailBoardCheck(const Board& b, const char* field);  // to standard error, then abort

// The primitives every piece movement goes through; material, count and king are the callers' job.
// Drop and Lift leave the running key alone, for unmaking, which restores it from the undo record.
inline void Drop(Board& b, Square sq, int piece) {
  b.board[sq] = uint8_t(piece);
  b.bits[piece] ^= SINGLE[sq];
  b.occ[piece & 1] ^= SINGLE[sq];
  b.pawnHash ^= PAWN_KEYS[sq][piece];
  b.pieceWeight[piece & 1] += PIECE_WEIGHT[piece];
}
inline void Lift(Board& b, Square sq) {
  int piece = b.board[sq];
  b.board[sq] = NOPIECE;
  b.bits[piece] ^= SINGLE[sq];
  b.occ[piece & 1] ^= SINGLE[sq];
  b.pawnHash ^= PAWN_KEYS[sq][piece];
  b.pieceWeight[piece & 1] -= PIECE_WEIGHT[piece];
}
inline void PutPiece(Board& b, Square sq, int piece) {
  Drop(b, sq, piece);
  b.hash ^= PIECE_KEYS[sq][piece];
}
inline void RemovePiece(Board& b, Square sq) {
  b.hash ^= PIECE_KEYS[sq][b.board[sq]];
  Lift(b, sq);
}

// nullptr when every field kept alongside the piece array (bits, occ, counts, material, weights, keys,
// and with kings the square of a side's only king) agrees with it, else the name of the first that does not.
const char* Inconsistency(const Board& b, bool kings);
// The Debug and sanitizer builds (TARVIK_CHECKS) stop at the first board that breaks its invariants;
// elsewhere this is nothing, so it costs the search no time.
inline void CheckBoard([[maybe_unused]] const Board& b) {
#ifdef TARVIK_CHECKS
  if (const char* field = Inconsistency(b, false)) FailBoardCheck(b, field);
#endif
}

// False, with the board untouched, for a text under 5 characters, a digit that runs past its rank
// (a 9) or a side other than w or b; anything else is read as far as it goes. With chess960, or when
// the castling field names rook files, the rights are read as Chess960 ones, and a right without its
// rook, or with the king not between the rooks, fails.
bool SetFEN(Board& b, const char* text, bool chess960 = false);
void SetInitial(Board& b);
char* FEN(const Board& b, char* buffer);  // buffer of at least 100 characters
void Mirror(Board& b);

// Position key of the table, the book and the book file: castling and en passant enter only here.
inline HashKey Key(const Board& b) { return b.hash ^ b.castlings ^ b.ep; }

char* SquareToText(Square sq, char* buffer);  // buffer of at least 3 characters
Square TextToSquare(const char* text);

extern const char* INITIAL_FEN;
extern const char PIECE_LETTERS[];  // FEN letters by piece code
