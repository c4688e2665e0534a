// One search of a position for an annotation: what the side to move can reach and the line that reaches it.
#pragma once
#include <vector>

#include "search/driver.h"

struct Assessment {
  GameOver gameOver = GAME_NOT_OVER;  // mated or stalemated: nothing was searched
  int score = 0;                      // from the side to move, as the reports show it (tablebase results too)
  std::vector<Move> line;             // the best line, empty when the game is over
  int depth = 0;                      // of the last iteration that ended inside its window
};

// Searches position under limits (their time or depth) with the threads the options ask for; no book.
// A stop from the input ends it early with what the iterations so far found.
Assessment Assess(SearchControl& c, const Board& position, const SearchLimits& limits);
