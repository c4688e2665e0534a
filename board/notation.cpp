#include "board/notation.h"

#include <cstring>

namespace {

// Indexed by piece code; empty for codes that are never a promotion.
constexpr const char* PROMOTION_LETTER[14] = {"", "", "", "", "n", "n", "b", "b", "r", "r", "q", "q", "", ""};
constexpr const char* SAN_LETTER[14] = {"", "", "", "", "N", "N", "B", "B", "R", "R", "Q", "Q", "K", "K"};

bool StartsWith(const char* text, const char* prefix) { return strncmp(text, prefix, strlen(prefix)) == 0; }

bool IsFile(char c) { return c >= 'a' && c <= 'h'; }
bool IsRank(char c) { return c >= '1' && c <= '8'; }

// Past a square's two characters when text starts with one, else nullptr.
const char* SkipSquare(const char* text) { return IsFile(text[0]) && IsRank(text[1]) ? text + 2 : nullptr; }

// The word ends here, after any check and annotation marks.
bool IsWordEnd(const char* end) {
  if (!end) return false;
  while (*end && strchr("+#!?", *end)) end++;
  return *end == '\0' || *end == ' ';
}

bool IsCoordinateWord(const char* text) {
  const char* to = SkipSquare(text);
  const char* end = to ? SkipSquare(to) : nullptr;
  if (end && *end && strchr("nbrq", *end)) end++;
  return IsWordEnd(end);
}

// e4, exd5, e8=Q, dxe8=N.
bool IsPawnSanWord(const char* text) {
  const char* end = SkipSquare(IsFile(text[0]) && text[1] == 'x' ? text + 2 : text);
  if (end && end[0] == '=' && end[1] && strchr("NBRQ", end[1])) end += 2;
  return IsWordEnd(end);
}

// Nf3, Nbd2, R1a3, Qh4e1, Rxe2: any of the three disambiguations may be the one.
bool IsPieceSanWord(const char* text) {
  if (!*text || !strchr("NBRQK", *text)) return false;
  const char* d = text + 1;
  const char* targets[] = {d, IsFile(*d) || IsRank(*d) ? d + 1 : nullptr,
                           IsFile(d[0]) && IsRank(d[1]) ? d + 2 : nullptr};
  for (const char* at : targets) {
    if (at && IsWordEnd(SkipSquare(*at == 'x' ? at + 1 : at))) return true;
  }
  return false;
}

// "a" to "h" and "1" to "8" of a square, appended at out.
char* AppendFile(char* out, Square sq) {
  *out++ = char('a' + Col(sq));
  return out;
}
char* AppendRank(char* out, Square sq) {
  *out++ = char('8' - Row(sq));
  return out;
}

// Rivals are the other pieces of the same code that could legally go to the same square.
// The moves of the position are generated here unless the caller has them already.
char* AppendDisambiguation(char* out, Move mv, Board& b, const MoveList* generated) {
  MoveList own;
  if (!generated) GenAllMoves(own, b);
  const MoveList& list = generated ? *generated : own;
  Square from = From(mv);
  bool rival = false, sameFile = false, sameRank = false;
  for (int i = 0; i < list.size; i++) {
    Move other = list.moves[i].mv;
    if (MovePiece(other) != MovePiece(mv) || To(other) != To(mv) || From(other) == from) continue;
    if (!MakeMove(b, other)) continue;
    UnmakeMove(b);
    rival = true;
    sameFile |= Col(From(other)) == Col(from);
    sameRank |= Row(From(other)) == Row(from);
  }
  if (!rival) return out;
  if (!sameFile) return AppendFile(out, from);
  if (!sameRank) return AppendRank(out, from);
  return AppendRank(AppendFile(out, from), from);
}

// A cheap look at the first letter and the target square before the full SAN is written: writing
// it generates every move again for the disambiguation, which made reading PGN quadratic.
bool CouldBeSAN(const char* text, Move mv) {
  int piece = MovePiece(mv);
  if ((piece & ~1) == PAWN) return text[0] == 'a' + Col(Captured(mv) ? From(mv) : To(mv));
  if (IsCastling(mv)) return text[0] == 'O';
  if (text[0] != SAN_LETTER[piece][0]) return false;
  // Letter, up to two disambiguation characters and "x", then the square.
  const char file = char('a' + Col(To(mv))), rank = char('8' - Row(To(mv)));
  for (int i = 1; i <= 4 && text[i] != '\0'; i++)
    if (text[i] == file && text[i + 1] == rank) return true;
  return false;
}

char* WriteSAN(Move mv, Board& b, const MoveList* generated, char* buffer) {
  char* out = buffer;
  int piece = MovePiece(mv);
  if ((piece & ~1) == PAWN) {
    if (Captured(mv)) {
      out = AppendFile(out, From(mv));
      *out++ = 'x';
    }
    out = AppendRank(AppendFile(out, To(mv)), To(mv));
    if (Promotion(mv)) {
      *out++ = '=';
      *out++ = SAN_LETTER[Promotion(mv)][0];
    }
    *out = '\0';
    return buffer;
  }
  if (IsCastling(mv)) {
    strcpy(buffer, (mv & CASTLING_QUEEN_SIDE) ? "O-O-O" : "O-O");
    return buffer;
  }
  for (const char* letter = SAN_LETTER[piece]; *letter; ++letter) *out++ = *letter;
  out = AppendDisambiguation(out, mv, b, generated);
  if (Captured(mv)) *out++ = 'x';
  out = AppendRank(AppendFile(out, To(mv)), To(mv));
  *out = '\0';
  return buffer;
}

// Chess960 castling as people and other front ends also write it: with zeros, or as the king's move
// to its target square when no other move has that text.
Move OtherCastlingForm(const char* text, const MoveList& list) {
  for (int i = 0; i < list.size; i++) {
    Move mv = list.moves[i].mv;
    if (!IsCastling(mv)) continue;
    bool queenSide = (mv & CASTLING_QUEEN_SIDE) != 0;
    char kingMove[8];
    SquareToText(From(mv), kingMove);
    SquareToText(CASTLE_KING_TO[CastlingRight(mv)], kingMove + 2);
    if (StartsWith(text, kingMove) || StartsWith(text, queenSide ? "0-0-0" : "0-0")) {
      if (!queenSide && StartsWith(text, "0-0-0")) continue;
      return mv;
    }
  }
  return 0;
}

}  // namespace

char* MoveToText(Move mv, char* buffer) {
  SquareToText(From(mv), buffer);
  SquareToText(To(mv), buffer + 2);
  strcpy(buffer + 4, PROMOTION_LETTER[Promotion(mv)]);
  return buffer;
}

char* MoveToSAN(Move mv, Board& b, char* buffer) { return WriteSAN(mv, b, nullptr, buffer); }

bool LooksLikeMove(const char* text) {
  if (StartsWith(text, "O-O-O")) return IsWordEnd(text + 5);
  if (StartsWith(text, "O-O")) return IsWordEnd(text + 3);
  return IsCoordinateWord(text) || IsPawnSanWord(text) || IsPieceSanWord(text);
}

Move MoveFromText(const char* text, Board& b) {
  // Nothing that could be a move before the first word ends: commands are told apart at once.
  for (const char* c = text;; c++) {
    if (*c == '\0' || *c == ' ') return 0;
    if (*c == 'O' || (*c >= '0' && *c <= '9')) break;
  }
  MoveList list;
  GenAllMoves(list, b);
  char form[16];
  // Only a text that begins with two squares can be a coordinate move; SAN skips the first pass.
  bool squares = SkipSquare(text) && SkipSquare(text + 2);
  for (int i = 0; squares && i < list.size; i++)
    if (StartsWith(text, MoveToText(list.moves[i].mv, form))) return list.moves[i].mv;
  for (int i = 0; i < list.size; i++) {
    Move mv = list.moves[i].mv;
    if (!CouldBeSAN(text, mv) || !StartsWith(text, WriteSAN(mv, b, &list, form))) continue;
    if (IsCastling(mv) && !(mv & CASTLING_QUEEN_SIDE) && StartsWith(text, "O-O-O")) continue;
    return mv;
  }
  return b.chess960 ? OtherCastlingForm(text, list) : 0;
}
