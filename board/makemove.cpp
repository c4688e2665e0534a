#include "board/makemove.h"

#include <cstddef>

#include "board/castling.h"

namespace {

// Field by field onto the undo stack: a record built aside and copied whole is read back in one wide load
// from the narrow stores that made it, which the processor cannot forward, and the copy waits.
void PushUndo(Board& b, HashKey hash, Move mv) {
  Undo& u = b.undo.emplace_back();
  u.castlings = b.castlings;
  u.ep = b.ep;
  u.fifty = b.fifty;
  u.hash = hash;
  u.mv = mv;
  u.epCapture = false;
}

// A piece from one square to another, the running key aside: no weight changes, and only a pawn
// changes the pawn key. Cheaper than a Lift and a Drop, which every quiet move and most captures are.
inline void Step(Board& b, Square from, Square to, int piece) {
  Bitboard both = SINGLE[from] | SINGLE[to];
  b.board[from] = NOPIECE;
  b.board[to] = uint8_t(piece);
  b.bits[piece] ^= both;
  b.occ[piece & 1] ^= both;
  if ((piece & ~1) == PAWN) b.pawnHash ^= PAWN_KEYS[from][piece] ^ PAWN_KEYS[to][piece];
}
// The same when making a move, with the running key.
inline void StepKeyed(Board& b, Square from, Square to, int piece) {
  Step(b, from, to, piece);
  b.hash ^= PIECE_KEYS[from][piece] ^ PIECE_KEYS[to][piece];
}

}  // namespace

bool MakeMove(Board& b, Move mv) {
  Square from = From(mv), to = To(mv);
  int piece = MovePiece(mv), captured = Captured(mv), promotion = Promotion(mv);
  int c = piece & 1, o = c ^ 1;
  PushUndo(b, b.hash, mv);

  if (captured) {
    b.material[o] -= VALUE[captured];
    b.count[captured]--;
  }
  switch (piece & ~1) {
    case PAWN:
      b.fifty = 0;
      // A generated pawn capture onto an empty square is en passant; testing the square as well as
      // ep keeps a FEN whose ep square is occupied from being taken for one.
      if (captured && to == b.ep && b.board[to] == NOPIECE) {
        RemovePiece(b, from);
        RemovePiece(b, c == WHITE ? to + 8 : to - 8);
        PutPiece(b, to, piece);
        b.undo.back().epCapture = true;
      } else {
        if (captured) RemovePiece(b, to);
        if (promotion) {
          RemovePiece(b, from);
          PutPiece(b, to, promotion);
          b.material[c] += VALUE[promotion] - VALUE[piece];
          b.count[promotion]++;
          b.count[piece]--;
        } else {
          StepKeyed(b, from, to, piece);
        }
      }
      b.ep = uint8_t(to - from == 16 || from - to == 16 ? (from + to) / 2 : NO_SQUARE);
      break;
    default:
      b.fifty++;
      b.ep = NO_SQUARE;
      if (IsCastling(mv)) {
        // Both leave before either lands: in Chess960 the king may land where the rook stood.
        int right = CastlingRight(mv);
        RemovePiece(b, from);
        RemovePiece(b, b.castleRook[right]);
        PutPiece(b, CASTLE_ROOK_TO[right], ROOK | c);
        b.castlings |= uint8_t(CASTLED_WK << right);
        to = CASTLE_KING_TO[right];
        PutPiece(b, to, piece);
      } else {
        if (captured) {
          b.fifty = 0;
          RemovePiece(b, to);
        }
        StepKeyed(b, from, to, piece);
      }
      if ((piece & ~1) == KING) b.king[c] = uint8_t(to);
      break;
  }
  b.castlings &= b.castleMask[from] & b.castleMask[To(mv)];
  b.ply++;
  b.side = uint8_t(o);
  b.hash ^= SIDE_KEY;

  if (IsAttacked(b, b.king[c], o)) {
    UnmakeMove(b);
    return false;
  }
  CheckBoard(b);
  return true;
}

void UnmakeMove(Board& b) {
  if (b.undo.empty()) return;
  // Field by field, as PushUndo wrote them: a whole copy's wide loads would wait on those stores.
  const Undo& u = b.undo.back();
  b.castlings = u.castlings;
  b.ep = u.ep;
  b.fifty = u.fifty;
  b.ply--;
  b.hash = u.hash;  // what undoing every XOR of the move would give
  b.side ^= 1;
  Move mv = u.mv;
  bool epCapture = u.epCapture;
  b.undo.pop_back();

  Square from = From(mv), to = To(mv);
  int piece = MovePiece(mv), captured = Captured(mv), promotion = Promotion(mv);
  int c = piece & 1, o = c ^ 1;
  if (captured) {
    b.material[o] += VALUE[captured];
    b.count[captured]++;
  }
  if (promotion) {
    b.material[c] += VALUE[piece] - VALUE[promotion];
    b.count[promotion]--;
    b.count[piece]++;
  }

  if ((piece & ~1) == KING) b.king[c] = uint8_t(from);
  if (IsCastling(mv)) {
    int right = CastlingRight(mv);
    Lift(b, CASTLE_KING_TO[right]);
    Lift(b, CASTLE_ROOK_TO[right]);
    Drop(b, from, piece);
    Drop(b, b.castleRook[right], ROOK | c);
  } else if (epCapture) {
    Lift(b, to);
    Drop(b, from, piece);
    Drop(b, c == WHITE ? to + 8 : to - 8, captured);
  } else if (promotion) {
    Lift(b, to);
    Drop(b, from, piece);
    if (captured) Drop(b, to, captured);
  } else {
    Step(b, to, from, piece);
    if (captured) Drop(b, to, captured);
  }
  CheckBoard(b);
}

bool IsLegal(const Board& b, Move mv) {
  Square from = From(mv), to = To(mv);
  int piece = MovePiece(mv), c = piece & 1;
  Bitboard all = b.occ[WHITE] | b.occ[BLACK];
  if (IsCastling(mv)) {
    int right = CastlingRight(mv);
    Square kingTo = CASTLE_KING_TO[right];
    Bitboard after =
        (all & ~SINGLE[from] & ~SINGLE[b.castleRook[right]]) | SINGLE[kingTo] | SINGLE[CASTLE_ROOK_TO[right]];
    return !IsAttackedWith(b, kingTo, c ^ 1, after, 0);
  }
  Bitboard occ = (all ^ SINGLE[from]) | SINGLE[to];
  Bitboard gone = 0;
  if (Captured(mv)) {
    gone = SINGLE[to];
    if ((piece & ~1) == PAWN && to == b.ep && b.board[to] == NOPIECE) {
      gone = SINGLE[c == WHITE ? to + 8 : to - 8];
      occ ^= gone;
    }
  }
  Square king = b.king[c];
  if ((piece & ~1) == KING) king = to;
  return !IsAttackedWith(b, king, c ^ 1, occ, gone);
}

void MakeNullMove(Board& b) {
  PushUndo(b, 0, 0);
  b.ep = NO_SQUARE;
  b.side ^= 1;
  b.hash ^= SIDE_KEY;
  b.ply++;
  CheckBoard(b);
}

void UnmakeNullMove(Board& b) {
  if (!b.undo.empty()) {
    const Undo& u = b.undo.back();
    b.castlings = u.castlings;
    b.ep = u.ep;
    b.fifty = u.fifty;
    b.undo.pop_back();
  }
  b.side ^= 1;
  b.hash ^= SIDE_KEY;
  b.ply--;
  CheckBoard(b);
}

// Only the running key is compared, so castling rights and the en-passant square are ignored; the
// record before the last irreversible move is still compared, it holds the position before that move.
bool IsRepetition(const Board& b) {
  int n = 1;
  for (std::size_t i = b.undo.size(); i-- > 0;) {
    const Undo& u = b.undo[i];
    if (u.hash == b.hash) n++;
    if (u.mv == 0) return false;
    if (Captured(u.mv) || (MovePiece(u.mv) & ~1) == PAWN) break;
  }
  return n >= 2;
}

bool IsDrawByMaterial(const Board& b) {
  if (b.count[PW] || b.count[PB]) return false;
  return (b.material[WHITE] == 0 && b.material[BLACK] < 600) || (b.material[BLACK] == 0 && b.material[WHITE] < 600);
}

bool IsPlayablePosition(const Board& b) {
  if (b.count[KW] != 1 || b.count[KB] != 1) return false;
  if (IsAttacked(b, b.king[b.side ^ 1], b.side)) return false;  // the side to move could take the king
  for (int col = 0; col < 8; col++) {
    int last = b.board[col], first = b.board[56 + col];
    if ((last & ~1) == PAWN || (first & ~1) == PAWN) return false;
  }
  return true;
}

bool SetPlayablePosition(Board& b, const char* fen, bool chess960) {
  Board position;
  if (!SetFEN(position, fen, chess960) || !IsPlayablePosition(position)) return false;
  // A standard game writes castling king two squares whatever letters the FEN used; it cannot castle
  // with a king or a rook off its square.
  if (!chess960 && position.chess960 && !MakeCastlingStandard(position)) return false;
  b = position;
  return true;
}
