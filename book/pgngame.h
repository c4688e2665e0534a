// Whole games of a PGN file, read through a reader that keeps annotations: the tags, the main line
// replayed on a board, and everything written around its moves, so that the game can be written back.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "board/makemove.h"
#include "book/pgnreader.h"

// A piece of movetext as written: a word with its move number, a comment's text, a NAG or mark, a
// variation's bracket. ply is the index in moves of a main-line move, -1 for anything else.
struct PgnItem {
  PgnTokenKind kind;
  std::string text;
  int ply = -1;
};

struct PgnGame {
  std::vector<std::pair<std::string, std::string>> tags;  // in the order written
  std::vector<PgnItem> items;                             // the movetext, the result left out
  std::vector<Move> moves;                                // the main line, legal from start
  Board start;
  std::string result = "*";
  // Empty when the whole main line was replayed; else what stopped it ("move 12 (12...Nf9): not a
  // legal move"): such a game is written back as it was read.
  std::string problem;
};

// The first token of a game is read before the game; it stays in token for the next call.
struct PgnGameReader {
  PgnReader reader;
  PgnToken token;
};
void PgnGamesOpen(PgnGameReader& games, FILE* file);
// The next game, false at the end of the file. Every game that was written comes back, the unplayable
// ones with their problem.
bool PgnNextGame(PgnGameReader& games, PgnGame& game);

const std::string* FindTag(const PgnGame& game, const char* name);
