// Games written back as PGN: annotated, with what was added beside everything the game had, or as
// they were read, for the games that could not be replayed.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "book/pgngame.h"

// What is added to one move of the main line.
struct PlyNote {
  std::string nag;         // "$2", or empty; after the move's own NAGs
  std::string comment;     // after the NAGs, before the move's own comments and variations
  std::vector<Move> line;  // from the position before the move: written as a variation after the move's own
};

struct GameNotes {
  std::vector<std::pair<std::string, std::string>> tags;  // added after the game's own, unless it has them
  std::string comment;                                    // before the first move
  std::vector<PlyNote> plies;                             // one per move of the main line, or none
};

// The game's own evaluations ([%eval] in its comments) give way to the notes'; the rest stays.
std::string WriteAnnotatedGame(const PgnGame& game, const GameNotes& notes);
// Tags and movetext as read, with comment first.
std::string WriteGameAsRead(const PgnGame& game, const std::string& comment);
// SAN with "+" or "#" when the move checks or mates; board left unchanged.
std::string SanWithCheck(Move mv, Board& board);
