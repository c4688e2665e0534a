#include "book/pgngame.h"

#include <cstring>

#include "board/notation.h"

namespace {

// A word as it was written: its move number in the form read, then the move.
std::string WrittenWord(const PgnToken& t, const std::string& move) {
  std::string text;
  if (t.number >= 0) text = std::to_string(t.number) + (t.blackNumber ? "..." : ".");
  return text + move;
}

// The marks written onto a move ("e4!?") as the NAG they stand for; the word keeps the move alone.
const char* SplitMark(std::string& move) {
  static const char* const MARKS[][2] = {{"!!", "$3"}, {"??", "$4"}, {"!?", "$5"},
                                         {"?!", "$6"}, {"!", "$1"},  {"?", "$2"}};
  size_t end = move.find_first_of("!?");
  if (end == std::string::npos) return nullptr;
  std::string mark = move.substr(end);
  move.erase(end);
  for (const auto& pair : MARKS)
    if (mark == pair[0]) return pair[1];
  return nullptr;
}

struct Replay {
  PgnGame& game;
  Board board;
  bool moved = false;  // a main-line move word was read

  // The start position from the tags; false, with the problem said, when it cannot be played.
  bool Start() {
    bool chess960 = false;
    const std::string* variant = FindTag(game, "Variant");
    if (variant && !IsStandardVariant(*variant)) {
      if (!IsChess960Variant(*variant)) {
        game.problem = "another variant (" + *variant + ")";
        return false;
      }
      chess960 = true;
    }
    const std::string* fen = FindTag(game, "FEN");
    if (fen) {
      if (!SetPlayablePosition(board, fen->c_str(), chess960)) {
        game.problem = "not a playable position: " + *fen;
        return false;
      }
    } else {
      SetFEN(board, INITIAL_FEN, chess960);
    }
    game.start = board;
    return true;
  }

  // A word of the movetext; main-line moves are played while the game can be.
  void Word(const PgnToken& t, bool playable) {
    PgnItem item{PGN_WORD, WrittenWord(t, t.move)};
    std::string move = t.move;
    const char* mark = SplitMark(move);
    bool isMove = t.depth == 0 && !t.moveCut && IsMoveWord(move);
    moved |= isMove;
    if (isMove && playable && game.problem.empty()) {
      std::string normal = move;
      NormaliseMoveWord(normal);
      Move mv = MoveFromText(normal.c_str(), board);
      int number = board.ply / 2 + 1;
      const char* dots = board.side == WHITE ? ". " : "... ";
      if (mv == 0 || !MakeMove(board, mv)) {
        game.problem = "move " + std::to_string(number) + dots + t.move + ": not a legal move";
      } else {
        item.ply = int(game.moves.size());
        game.moves.push_back(mv);
      }
    }
    if (item.ply >= 0 && mark) item.text = WrittenWord(t, move);
    game.items.push_back(item);
    if (item.ply >= 0 && mark) game.items.push_back({PGN_NAG, mark});
  }
};

}  // namespace

const std::string* FindTag(const PgnGame& game, const char* name) {
  for (const auto& tag : game.tags)
    if (tag.first == name) return &tag.second;
  return nullptr;
}

void PgnGamesOpen(PgnGameReader& games, FILE* file) {
  PgnOpen(games.reader, file, true);
  PgnNext(games.reader, games.token);
}

bool PgnNextGame(PgnGameReader& games, PgnGame& game) {
  PgnToken& t = games.token;
  game = PgnGame{};
  if (t.kind == PGN_END) return false;
  while (t.kind == PGN_TAG) {
    game.tags.emplace_back(t.name, t.value);
    PgnNext(games.reader, t);
  }
  Replay replay{game, Board(), false};
  bool playable = replay.Start();
  for (; t.kind != PGN_END && t.kind != PGN_TAG; PgnNext(games.reader, t)) {
    if (t.kind == PGN_RESULT) {
      game.result = t.move;
      PgnNext(games.reader, t);
      break;
    }
    // Files without tags or results: a game begins at White's first move number.
    if (t.kind == PGN_WORD && t.depth == 0 && replay.moved && t.number == 1 && !t.blackNumber) break;
    if (t.kind == PGN_WORD) {
      replay.Word(t, playable);
    } else if (t.kind == PGN_COMMENT) {
      game.items.push_back({PGN_COMMENT, t.value});
    } else {
      game.items.push_back({t.kind, t.kind == PGN_OPEN ? "(" : t.kind == PGN_CLOSE ? ")" : t.move});
    }
  }
  // A comment or variation never closed ran to the next tags or the end: the rest of the game is lost.
  bool atBoundary = t.kind == PGN_TAG || t.kind == PGN_END;
  if (atBoundary && t.leftOpen && game.problem.empty()) game.problem = "a comment or variation never closed";
  return true;
}
