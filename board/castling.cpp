/*
 * Keeps the castling geometry of a board, so that standard chess and Chess960 share the same move
 * code. For each right, SetGeometry records the rook, the squares that must be empty and the
 * king's walk, and the mask table says which rights end when a move starts or lands on a square.
 * ReadCastlingField fills this from a FEN field and WriteCastlingField turns it back into text.
 * Pieces and king squares must be on the board before a Chess960 field is read, because the rooks
 * are looked up there.
 */
#include "board/castling.h"

#include <cstring>

// clang-format off
const uint8_t CASTLE_MASK[64] = {
    0xF7, 0xFF, 0xFF, 0xFF, 0xF3, 0xFF, 0xFF, 0xFB,
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
    0xFD, 0xFF, 0xFF, 0xFF, 0xFC, 0xFF, 0xFF, 0xFE};
// clang-format on

namespace {

constexpr Bitboard Bit(Square sq) { return Bitboard(1) << (63 - sq); }

// The squares of one rank from a to b, both included, in either order.
constexpr Bitboard Span(Square a, Square b) {
  Bitboard span = 0;
  // Runs from the smaller to the larger square, so equal arguments give that single square, as
  // when a Chess960 king already stands on its target.
  for (Square sq = a < b ? a : b; sq <= (a < b ? b : a); sq++) span |= Bit(sq);
  return span;
}

constexpr Square HOME_ROW[2] = {7, 0};
constexpr Square STANDARD_KING[2] = {60, 4};
// In the order of the rights: h1, a1, h8, a8.
constexpr Square STANDARD_ROOK[CASTLING_RIGHTS] = {63, 56, 7, 0};

// The right's number holds both facts: bit 1 is the colour and bit 0 the side, so right 3 is
// Black's queen side.
int Colour(int right) { return right >> 1; }
bool KingSide(int right) { return (right & 1) == 0; }

void SetGeometry(Board& b, int right, Square king, Square rook) {
  Square kingTo = CASTLE_KING_TO[right], rookTo = CASTLE_ROOK_TO[right];
  b.castleRook[right] = uint8_t(rook);
  // Covers both journeys but not the two pieces themselves, which may cross each other. With the
  // king on b1 and the rook on a1, the king goes to c1 and the rook to d1, so c1 and d1 must be
  // empty.
  b.castlePath[right] = (Span(king, kingTo) | Span(rook, rookTo)) & ~Bit(king) & ~Bit(rook);
  b.castleWalk[right] = Span(king, kingTo);
}

// Needs castleKing and castleRook in place. Only low-nibble bits are cleared, so the has-castled
// flags survive the AND in MakeMove. A king on e1 loses bits 0 and 1, giving 0xFC.
void SetMasks(Board& b) {
  memset(b.castleMask, 0xFF, sizeof b.castleMask);
  for (int right = 0; right < CASTLING_RIGHTS; right++) {
    b.castleMask[b.castleKing[Colour(right)]] &= uint8_t(~(1 << right));
    b.castleMask[b.castleRook[right]] &= uint8_t(~(1 << right));
  }
}

// The outermost rook of colour on its first rank beyond the king towards the side's corner.
Square OutermostRook(const Board& b, int colour, Square king, bool kingSide) {
  int rook = ROOK | colour, row = HOME_ROW[colour];
  if (kingSide) {
    // Scans from the corner inwards and stops before the king, so the first rook found is the
    // outermost.
    for (int col = 7; col > Col(king); col--)
      if (b.board[row * 8 + col] == rook) return row * 8 + col;
  } else {
    for (int col = 0; col < Col(king); col++)
      if (b.board[row * 8 + col] == rook) return row * 8 + col;
  }
  return NO_SQUARE;
}

bool IsFileLetter(char c) { return (c >= 'A' && c <= 'H') || (c >= 'a' && c <= 'h'); }

}  // namespace

// Replaces geometry, masks and both notation flags but leaves castlings alone.
void SetStandardCastling(Board& b) {
  for (int right = 0; right < CASTLING_RIGHTS; right++) {
    b.castleKing[Colour(right)] = uint8_t(STANDARD_KING[Colour(right)]);
    SetGeometry(b, right, STANDARD_KING[Colour(right)], STANDARD_ROOK[right]);
  }
  memcpy(b.castleMask, CASTLE_MASK, sizeof b.castleMask);
  b.chess960 = b.shredderFen = false;
}

bool ReadCastlingField(Board& b, const char* field, bool chess960) {
  bool files = false;
  // The whole field is scanned first, since one file letter anywhere makes every right in it a
  // Chess960 one.
  for (const char* c = field; *c; c++) files |= IsFileLetter(*c);
  if (!chess960 && !files) {
    // Standard rights are kept whatever stands on the board; the generator looks for the rook.
    if (strchr(field, 'K')) b.castlings |= CASTLE_WK;
    if (strchr(field, 'Q')) b.castlings |= CASTLE_WQ;
    if (strchr(field, 'k')) b.castlings |= CASTLE_BK;
    if (strchr(field, 'q')) b.castlings |= CASTLE_BQ;
    return true;
  }
  // From here a false return can leave flags, geometry and some rights already changed, so the
  // caller has to discard the board.
  b.chess960 = true;
  b.shredderFen = files;
  for (const char* c = field; *c; c++) {
    bool white = (*c >= 'A' && *c <= 'Z');
    int colour = white ? WHITE : BLACK;
    char letter = white ? char(*c - 'A' + 'a') : *c;
    if (letter != 'k' && letter != 'q' && !IsFileLetter(letter)) continue;
    Square king = b.king[colour];
    if (b.board[king] != (KING | colour) || Row(king) != HOME_ROW[colour] || Col(king) == 0 || Col(king) == 7)
      return false;
    Square rook;
    if (letter == 'k' || letter == 'q') {
      rook = OutermostRook(b, colour, king, letter == 'k');
    } else {
      rook = HOME_ROW[colour] * 8 + (letter - 'a');
      if (b.board[rook] != (ROOK | colour)) rook = NO_SQUARE;
    }
    if (rook == NO_SQUARE) return false;
    // The side comes from where the rook stands relative to the king, not from the letter: Black's
    // king on f8 with a rook on c8 gives 2 * 1 + 1 = 3.
    int right = 2 * colour + (Col(rook) > Col(king) ? 0 : 1);
    b.castleKing[colour] = uint8_t(king);
    SetGeometry(b, right, king, rook);
    b.castlings |= uint8_t(1 << right);
  }
  // Waits until all letters are read, because the masks are built from the final king and rook
  // squares.
  SetMasks(b);
  return true;
}

bool MakeCastlingStandard(Board& b) {
  for (int right = 0; right < CASTLING_RIGHTS; right++) {
    if (!(b.castlings & (1 << right))) continue;
    // Only rights still held are checked, and nothing is written before all have passed, so a
    // false return leaves the board unchanged.
    if (b.castleKing[Colour(right)] != STANDARD_KING[Colour(right)] || b.castleRook[right] != STANDARD_ROOK[right])
      return false;
  }
  SetStandardCastling(b);
  return true;
}

char* WriteCastlingField(const Board& b, char* out) {
  // Tests the low nibble only, as the has-castled flags may be set when no right is left.
  if (!(b.castlings & 0x0F)) {
    *out++ = '-';
    return out;
  }
  for (int right = 0; right < CASTLING_RIGHTS; right++) {
    if (!(b.castlings & (1 << right))) continue;
    int colour = Colour(right);
    Square rook = b.castleRook[right];
    char letter = KingSide(right) ? 'K' : 'Q';
    // K or Q would be read back as the outermost rook, so a right belonging to an inner rook is
    // written with its file letter instead.
    if (b.shredderFen || (b.chess960 && OutermostRook(b, colour, b.castleKing[colour], KingSide(right)) != rook))
      letter = char('A' + Col(rook));
    *out++ = colour == WHITE ? letter : char(letter - 'A' + 'a');
  }
  return out;
}

// Squares flip rank by ^ 56 and rights change colour by ^ 2, keeping their side. The two boards
// must be distinct, since entries are written before their counterparts are read. The castlings
// byte itself is not mirrored here.
void MirrorCastling(Board& b, const Board& from) {
  for (int colour = 0; colour < 2; colour++) b.castleKing[colour] = uint8_t(from.castleKing[colour ^ 1] ^ 56);
  for (int right = 0; right < CASTLING_RIGHTS; right++) {
    // The rank reflection of a bitboard is its byte order reversed.
    b.castleRook[right ^ 2] = uint8_t(from.castleRook[right] ^ 56);
    b.castlePath[right ^ 2] = __builtin_bswap64(from.castlePath[right]);
    b.castleWalk[right ^ 2] = __builtin_bswap64(from.castleWalk[right]);
  }
  for (Square sq = 0; sq < 64; sq++) {
    int mask = from.castleMask[sq];
    // Swaps the White and Black pairs of rights and keeps the high nibble: 0xFC on e1 becomes 0xF3
    // on e8.
    b.castleMask[sq ^ 56] = uint8_t((mask & 0xF0) | (mask & 3) << 2 | (mask >> 2 & 3));
  }
  b.chess960 = from.chess960;
  b.shredderFen = from.shredderFen;
}
