/*
 * Reads and writes positions as FEN text, and clears, mirrors and checks the Board record. SetFEN
 * screens the placement, clears the board, places pieces through PutPiece, reads the later fields
 * in order and finishes with Recount, because PutPiece updates neither material nor counts. The
 * castling field is delegated to the castling functions and comes after the placement, since its
 * reading may need kings and rooks on their squares. InitBitboards and InitHashKeys must have run
 * before a piece is placed, as the piece primitives XOR in SINGLE and the key tables.
 * Inconsistency rebuilds the derived fields from the piece array alone and compares them.
 */
#include "board/board.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "board/castling.h"

// The index is the piece code: even codes are White's capitals, odd ones Black's small letters.
// The two question marks fill the unused codes 0 and 1.
const char PIECE_LETTERS[] = "??PpNnBbRrQqKk";
const char* INITIAL_FEN = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

namespace {

constexpr int UNDO_RESERVE = 256;
// As long as a command line: the rest of a longer text is not read.
constexpr size_t FEN_TEXT_SIZE = 4096;
// Counters from FEN are capped so that incrementing them move by move can never overflow.
constexpr long COUNTER_CAP = 1L << 29;

int PieceFromLetter(char c) {
  // The search starts behind the question marks so they never match, and NUL is excluded because
  // strchr would find the terminator. The distance from the full string's start is the code: 'n'
  // gives 5, NB.
  const char* at = c ? strchr(PIECE_LETTERS + 2, c) : nullptr;
  return at ? int(at - PIECE_LETTERS) : NOPIECE;
}

// atoi-like, but saturating, so the value is the same whatever the width of long.
long ReadNumber(const char* text) {
  // Text without digits gives 0; negative numbers pass through for the caller to handle.
  long n = strtol(text, nullptr, 10);
  return n > COUNTER_CAP ? COUNTER_CAP : n;
}

// What no reading can place right: a digit that runs past the end of its rank (a 9 always), or a side
// field that names neither side. The rest of the text follows the placement.
bool Malformed(const char* placement, const char* rest) {
  int filled = 0;
  for (const char* c = placement; *c; c++) {
    if (*c == '/') {
      filled = 0;
    } else if (*c >= '1' && *c <= '9') {
      // Only digits are tested against the rank's end: "4P4" adds up to 9 and is refused. Letters
      // just add to the sum, and unknown characters are skipped as SetFEN skips them.
      filled += *c - '0';
      if (filled > 8) return true;
    } else if (PieceFromLetter(*c) != NOPIECE) {
      filled++;
    }
  }
  while (rest && *rest == ' ') rest++;
  return rest && *rest && *rest != 'w' && *rest != 'b';
}

// Adds to the existing totals, so it must run exactly once on a board whose material and counts
// are zero. The piece weights are left out because Drop already keeps them.
void Recount(Board& b) {
  for (Square sq = 0; sq < 64; sq++) {
    int p = b.board[sq];
    if (p == NOPIECE) continue;
    b.material[p & 1] += VALUE[p];
    b.count[p]++;
  }
}

}  // namespace

Board::Board() { Clear(*this); }

void Clear(Board& b) {
  memset(b.bits, 0, sizeof b.bits);
  memset(b.occ, 0, sizeof b.occ);
  memset(b.board, 0, sizeof b.board);
  memset(b.count, 0, sizeof b.count);
  b.castlings = 0;
  b.ep = NO_SQUARE;
  b.fifty = 0;
  b.hash = 0;
  b.pawnHash = 0;
  // Square 0 is only a filler while there is no king, so code that reads it must check the piece
  // standing there.
  b.king[WHITE] = b.king[BLACK] = 0;
  b.material[WHITE] = b.material[BLACK] = 0;
  b.pieceWeight[WHITE] = b.pieceWeight[BLACK] = 0;
  b.ply = 0;
  b.side = WHITE;
  // Clearing keeps the capacity, so a reused board does not allocate its undo stack again.
  b.undo.clear();
  if (b.undo.capacity() < UNDO_RESERVE) b.undo.reserve(UNDO_RESERVE);
  SetStandardCastling(b);
}

const char* Inconsistency(const Board& b, bool kings) {
  Bitboard bits[14] = {}, occ[2] = {};
  // Castling flags and en passant are absent from the running key; Key adds them on reading.
  HashKey hash = b.side == BLACK ? SIDE_KEY : 0;
  uint32_t pawnHash = 0;
  int count[14] = {}, material[2] = {}, weight[2] = {}, kingSquare[2] = {-1, -1};
  for (Square sq = 0; sq < 64; sq++) {
    int p = b.board[sq];
    if (p == NOPIECE) continue;
    // Must come before the lines below, which use the code as an array index.
    if (p < PW || p > KB) return "board";
    bits[p] |= SINGLE[sq];
    occ[p & 1] |= SINGLE[sq];
    hash ^= PIECE_KEYS[sq][p];
    pawnHash ^= PAWN_KEYS[sq][p];
    count[p]++;
    material[p & 1] += VALUE[p];
    weight[p & 1] += PIECE_WEIGHT[p];
    if ((p & ~1) == KING) kingSquare[p & 1] = sq;
  }
  for (int p = 0; p < 14; p++) {
    if (bits[p] != b.bits[p]) return "bits";
    if (count[p] != b.count[p]) return "count";
  }
  for (int c = 0; c < 2; c++) {
    if (occ[c] != b.occ[c]) return "occ";
    if (material[c] != b.material[c]) return "material";
    if (weight[c] != b.pieceWeight[c]) return "pieceWeight";
    // The stored king square is compared only when the side has exactly one king; with none or
    // several there is no single right answer.
    if (kings && count[KING | c] == 1 && kingSquare[c] != b.king[c]) return "king";
  }
  if (hash != b.hash) return "hash";
  if (pawnHash != b.pawnHash) return "pawnHash";
  if (b.ep > NO_SQUARE) return "ep";
  return nullptr;
}

void FailBoardCheck(const Board& b, const char* field) {
  char fen[128];
  std::fprintf(stderr, "board check failed: %s of %s\n", field, FEN(b, fen));
  std::abort();
}

bool SetFEN(Board& b, const char* text, bool chess960) {
  if (strnlen(text, 5) < 5) return false;
  char work[FEN_TEXT_SIZE];
  strncpy(work, text, sizeof work - 1);
  work[sizeof work - 1] = '\0';
  char* save = nullptr;
  const char* placement = strtok_r(work, " ", &save);
  if (placement && Malformed(placement, save)) return false;
  // Taken after the Malformed test, which has changed nothing yet, and before Clear. The copy
  // includes the undo stack.
  const Board kept = b;  // a refused castling field leaves the board as it was
  Clear(b);
  b.chess960 = chess960;

  Square j = 0;
  for (const char* c = placement ? placement : ""; *c && j <= 63; c++) {
    if (*c == '/') {
      // A full rank has already carried j to column 0 of the next one, so the slash moves only
      // from a partly filled rank: after "4P/" j goes from 5 to 8, after "8/" it stays at 8.
      if (Col(j) != 0) j = 8 * (Row(j) + 1);
    } else if (*c >= '1' && *c <= '8') {
      j += *c - '0';
    } else if (int p = PieceFromLetter(*c); p != NOPIECE) {
      PutPiece(b, j, p);
      // PutPiece does not record king squares. With several kings of one colour the last one read
      // is kept.
      if (p == KW) b.king[WHITE] = uint8_t(j);
      if (p == KB) b.king[BLACK] = uint8_t(j);
      j++;
    }
  }

  // Each later field is optional; a missing one leaves the cleared value and ends the parse.
  const char* field = strtok_r(nullptr, " ", &save);
  if (field) {
    if (field[0] == 'b') {
      b.side = BLACK;
      b.hash ^= SIDE_KEY;
    }
    if ((field = strtok_r(nullptr, " ", &save))) {
      if (!ReadCastlingField(b, field, chess960)) {
        b = kept;
        return false;
      }
      if ((field = strtok_r(nullptr, " ", &save))) {
        b.ep = uint8_t(TextToSquare(field));
        if ((field = strtok_r(nullptr, " ", &save))) {
          long fifty = ReadNumber(field);
          b.fifty = int32_t(fifty < 0 ? 0 : fifty);
          if ((field = strtok_r(nullptr, " ", &save))) {
            long n = ReadNumber(field);
            // Converts the move number to half-moves from the start: move 3 with Black to move is
            // 2 * 3 - 2 + 1 = 5. At the cap the result is about 2^30, which fits 32 bits.
            b.ply = n < 1 ? 0 : int32_t(2 * n - 2 + b.side);
          }
        }
      }
    }
  }
  Recount(b);
  return true;
}

void SetInitial(Board& b) { SetFEN(b, INITIAL_FEN); }

// Writes the first four fields only, so reading the text back leaves the fifty counter and ply at
// 0. SquareToText supplies the final terminator.
char* FEN(const Board& b, char* buffer) {
  char* out = buffer;
  for (int row = 0; row < 8; row++) {
    int empty = 0;
    for (int col = 0; col < 8; col++) {
      int p = b.board[row * 8 + col];
      if (p == NOPIECE) {
        empty++;
        continue;
      }
      if (empty) *out++ = char('0' + empty);
      empty = 0;
      *out++ = PIECE_LETTERS[p];
    }
    if (empty) *out++ = char('0' + empty);
    if (row < 7) *out++ = '/';
  }
  *out++ = ' ';
  *out++ = b.side == WHITE ? 'w' : 'b';
  *out++ = ' ';
  out = WriteCastlingField(b, out);
  *out++ = ' ';
  SquareToText(b.ep, out);
  return buffer;
}

// Swaps colours and reflects the ranks: sq ^ 56 flips the row and keeps the file, so e1 (60)
// becomes e8 (4), and p ^ 1 changes the colour. Keys are rebuilt by PutPiece, and the undo stack
// ends up empty.
void Mirror(Board& b) {
  Board copy = b;
  Clear(b);
  for (Square sq = 0; sq < 64; sq++) {
    int p = copy.board[sq];
    if (p == NOPIECE) continue;
    PutPiece(b, sq ^ 56, p ^ 1);
    if (p == KW) b.king[BLACK] = uint8_t(sq ^ 56);
    if (p == KB) b.king[WHITE] = uint8_t(sq ^ 56);
  }
  b.side = uint8_t(copy.side ^ 1);
  if (b.side == BLACK) b.hash ^= SIDE_KEY;
  b.fifty = copy.fifty;
  b.ply = copy.ply;
  // NO_SQUARE needs its own case, since 64 ^ 56 would be 120.
  b.ep = copy.ep == NO_SQUARE ? uint8_t(NO_SQUARE) : uint8_t(copy.ep ^ 56);
  Recount(b);
  // White's flags (1, 2, 0x10, 0x20) and Black's (4, 8, 0x40, 0x80) sit two bits apart.
  b.castlings = uint8_t((copy.castlings & 0x33) << 2 | (copy.castlings & 0xCC) >> 2);
  MirrorCastling(b, copy);
}

char* SquareToText(Square sq, char* buffer) {
  if (sq < 0 || sq >= 64) {
    strcpy(buffer, "-");
  } else {
    buffer[0] = char('a' + Col(sq));
    buffer[1] = char('8' - Row(sq));
    buffer[2] = '\0';
  }
  return buffer;
}

Square TextToSquare(const char* text) {
  // Exactly two characters are accepted, so "-" and longer text give NO_SQUARE. "e3" becomes row
  // 5, column 4: square 44.
  if (strnlen(text, 3) != 2 || text[0] < 'a' || text[0] > 'h' || text[1] < '1' || text[1] > '8') return NO_SQUARE;
  return (7 - (text[1] - '1')) * 8 + (text[0] - 'a');
}
