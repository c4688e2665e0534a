// "annotate IN OUT [SECONDS | depth N] [white|black|both] [FIRST-LAST]": every game of a PGN file searched
// move by move and written back with evaluations, marks and better lines, and a picture of each game.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "search/thread.h"
#include "shell/session.h"

struct AnnotateJob {
  std::string input;
  std::string output;
  SearchLimits limits;            // a time or a depth for each position
  std::string limitText;          // the same in words, for the games' summaries
  bool judged[2] = {true, true};  // by colour: whose moves get marks and better lines
  int first = 1;                  // the games of the file taken, counted from 1
  int last = 0;                   // 0: to the end
};

// What the command's words ask for; false, with why, for a word it cannot read.
bool ReadAnnotateWords(const std::vector<std::string>& words, AnnotateJob& job, std::string& why);

// Where progress goes: one line a game; at a console also the line of the game under way (final false).
using ProgressSink = std::function<void(const std::string& line, bool final)>;

// Runs the job on c (its table, options and threads), no book; the reporter is silent meanwhile. A stop,
// quit or Ctrl+C ends it with the games finished so far written; the output replaces its file only then.
void Annotate(SearchControl& c, const AnnotateJob& job, const ProgressSink& say);

// The command line's entry: at the console progress comes as plain lines, through a pipe as info strings.
void AnnotateCommand(Session& s, const char* line);

// The picture's name beside the output: OUT.pgn's game 3 is OUT-3.svg.
std::string GraphPath(const std::string& output, int game);
