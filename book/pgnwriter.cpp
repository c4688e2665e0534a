#include "book/pgnwriter.h"

#include "board/notation.h"

namespace {

// Export lines stay under 80 characters, with room for the brackets that close variations after the
// last piece; a longer single piece (a long comment) gets a line to itself.
constexpr size_t LINE_WIDTH = 76;

struct Movetext {
  std::string text;
  size_t lineLength = 0;
  int opened = 0;  // variations opened whose first piece is still to come

  // A variation's brackets stick to the moves inside them.
  void Piece(const std::string& written) {
    if (written == "(") {
      opened++;
      return;
    }
    if (written == ")" && lineLength > 0) {
      text += written;
      lineLength++;
      return;
    }
    std::string piece = std::string(size_t(opened), '(') + written;
    opened = 0;
    if (lineLength > 0 && lineLength + 1 + piece.size() > LINE_WIDTH) {
      text += '\n';
      lineLength = 0;
    }
    if (lineLength > 0) {
      text += ' ';
      lineLength++;
    }
    text += piece;
    lineLength += piece.size();
  }

  // A comment that holds a "}" can only be a rest-of-line comment.
  void Comment(const std::string& comment) {
    if (comment.find('}') == std::string::npos) {
      Piece("{" + comment + "}");
      return;
    }
    std::string line = comment.substr(0, comment.find_first_of("\r\n"));
    Piece(";" + line);
    text += '\n';
    lineLength = 0;
  }

  void End() {
    if (lineLength > 0) text += '\n';
    text += '\n';
  }
};

std::string Escaped(const std::string& value) {
  std::string out;
  for (char c : value) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out;
}

void WriteTags(std::string& out, const PgnGame& game, const std::vector<std::pair<std::string, std::string>>& extra) {
  for (const auto& tag : game.tags) out += "[" + tag.first + " \"" + Escaped(tag.second) + "\"]\n";
  for (const auto& tag : extra)
    if (!FindTag(game, tag.first.c_str())) out += "[" + tag.first + " \"" + Escaped(tag.second) + "\"]\n";
  out += "\n";
}

std::string MoveNumber(const Board& b) { return std::to_string(b.ply / 2 + 1) + (b.side == WHITE ? "." : "..."); }

// The moves of a line from board, numbered as export does: before White's moves and before the first.
void WriteLine(Movetext& m, Board board, const std::vector<Move>& line) {
  for (size_t i = 0; i < line.size(); i++) {
    std::string san = SanWithCheck(line[i], board);
    m.Piece(i == 0 || board.side == WHITE ? MoveNumber(board) + " " + san : san);
    if (!MakeMove(board, line[i])) return;
  }
}

// A comment less its [%eval ...] commands and the blanks around what is left; empty when nothing is.
std::string WithoutEvaluation(const std::string& comment) {
  std::string out = comment;
  for (size_t at; (at = out.find("[%eval")) != std::string::npos;) {
    size_t close = out.find(']', at);
    out.erase(at, close == std::string::npos ? std::string::npos : close + 1 - at);
  }
  size_t first = out.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return "";
  return out.substr(first, out.find_last_not_of(" \t\r\n") + 1 - first);
}

}  // namespace

std::string SanWithCheck(Move mv, Board& board) {
  char text[16];
  std::string san = MoveToSAN(mv, board, text);
  if (!MakeMove(board, mv)) return san;
  if (InCheck(board)) san += CountLegalMoves(board) == 0 ? "#" : "+";
  UnmakeMove(board);
  return san;
}

std::string WriteAnnotatedGame(const PgnGame& game, const GameNotes& notes) {
  std::string out;
  WriteTags(out, game, notes.tags);
  Movetext m;
  if (!notes.comment.empty()) m.Comment(notes.comment);
  Board board = game.start;
  Board before;
  const PlyNote* note = nullptr;  // of the last move, until its NAG, comment and line are written
  bool ownNags = false;           // the items read are still the NAGs right after the last move
  bool numbered = false;          // the next Black move follows White's directly and needs no number
  int depth = 0;
  auto noteNagAndComment = [&]() {
    if (!ownNags) return;
    ownNags = false;
    if (note && !note->nag.empty()) m.Piece(note->nag);
    if (note && !note->comment.empty()) m.Comment(note->comment);
  };
  auto noteLine = [&]() {
    noteNagAndComment();
    if (!note || note->line.empty()) return;
    for (; depth > 0; depth--) m.Piece(")");
    m.Piece("(");
    WriteLine(m, before, note->line);
    m.Piece(")");
    numbered = false;
    note = nullptr;
  };
  for (const PgnItem& item : game.items) {
    if (item.ply >= 0) {
      noteLine();
      Move mv = game.moves[size_t(item.ply)];
      note = size_t(item.ply) < notes.plies.size() ? &notes.plies[size_t(item.ply)] : nullptr;
      before = board;
      std::string san = SanWithCheck(mv, board);
      m.Piece(board.side == WHITE || !numbered ? MoveNumber(board) + " " + san : san);
      MakeMove(board, mv);
      numbered = ownNags = true;
      continue;
    }
    if (ownNags && item.kind == PGN_NAG) {
      m.Piece(item.text);
      continue;
    }
    noteNagAndComment();
    // The main line's words are written from the moves; a variation's as they were read.
    if (item.kind == PGN_COMMENT) {
      std::string kept = depth > 0 ? item.text : WithoutEvaluation(item.text);
      if (!kept.empty()) m.Comment(kept);
    } else if (item.kind != PGN_WORD || depth > 0) {
      m.Piece(item.text);
    }
    if (item.kind == PGN_OPEN) depth++;
    if (item.kind == PGN_CLOSE && depth > 0) depth--;
    numbered = false;
  }
  noteLine();
  for (; depth > 0; depth--) m.Piece(")");
  m.Piece(game.result);
  m.End();
  return out + m.text;
}

std::string WriteGameAsRead(const PgnGame& game, const std::string& comment) {
  std::string out;
  WriteTags(out, game, {});
  Movetext m;
  if (!comment.empty()) m.Comment(comment);
  int depth = 0;
  for (const PgnItem& item : game.items) {
    if (item.kind == PGN_COMMENT) {
      m.Comment(item.text);
    } else if (item.kind != PGN_CLOSE || depth > 0) {
      m.Piece(item.text);
    }
    if (item.kind == PGN_OPEN) depth++;
    if (item.kind == PGN_CLOSE && depth > 0) depth--;
  }
  for (; depth > 0; depth--) m.Piece(")");  // a variation never closed would swallow the games after it
  m.Piece(game.result);
  m.End();
  return out + m.text;
}
