#include "shell/uci.h"

#include <algorithm>
#include <cstring>

#include "board/makemove.h"
#include "board/notation.h"
#include "console/console.h"
#include "search/limits.h"
#include "shell/commands.h"
#include "shell/options.h"
#include "shell/protocol.h"
#include "shell/version.h"
#include "shell/words.h"

namespace {

// Plays the words from index first on. The first word that is no legal move of the position ends
// the list, named in one line: the position is the one before it, never one the front end did not
// mean.
void PlayMoves(const std::vector<std::string>& words, size_t first) {
  for (size_t i = first; i < words.size(); ++i) {
    const char* word = words[i].c_str();
    Move move = LooksLikeMove(word) ? MoveFromText(word, gameBoard) : 0;
    if (move && MakeMove(gameBoard, move)) continue;
    OutF("%sIllegal move, the position before it is kept: %s\n", protocolMode == MODE_UCI ? "info string " : "", word);
    return;
  }
}

constexpr int MATE_DEPTH_MARGIN = 3;

}  // namespace

void UciCommand() {
  protocolMode = MODE_UCI;
  Out("id name ");
  Out(VERSION_STRING);
  Out("\n");
  Out("id author Orvanel\n");
  // The defaults are what is in force, so a front end that sends them back changes nothing.
  PrintUciOptions();
  Out("uciok\n");
}

void SetOptionCommand(const char* line) { SetOptionLine(line); }

void PositionCommand(const char* line) {
  std::vector<std::string> words = SplitWords(line);
  if (words.size() < 2) return;
  if (words[1] == "startpos") {
    SetGameStart();
    PlayMoves(words, 3);  // the third word (normally "moves") is skipped unread
  } else if (words[1] == "fen") {
    // The FEN begins after "position fen " (13 characters); a shorter line gives an empty text.
    if (!SetGamePosition(std::strlen(line) >= 13 ? line + 13 : "")) return;
    if (const char* moves = std::strstr(line, "moves")) PlayMoves(SplitWords(moves), 1);
  }
}

SearchLimits ReadGoParameters(const char* line, const Board& game, const SearchLimits& previous) {
  SearchLimits limits = previous;
  std::vector<std::string> words = SplitWords(line);
  bool white = game.side == WHITE;
  bool infinite = false, ponder = false, bounded = false;  // bounded: a time or node word replaced the old limits
  bool clocked = false;  // a clock of the side to move came, whatever its value: 0 or less answers at once
  int clockMs = 0, movesToGo = 0, depth = 0, mate = 0;
  std::vector<Move> searchMoves;
  for (size_t i = 1; i < words.size(); ++i) {
    const std::string& word = words[i];
    if (word == "infinite") {
      infinite = true;
      continue;
    }
    if (word == "ponder") {
      ponder = true;
      continue;
    }
    if (word == "searchmoves") {
      // The list runs to the first word that is no legal move of the position.
      Board probe = game;
      for (; i + 1 < words.size(); ++i) {
        Move move = MoveFromText(words[i + 1].c_str(), probe);
        if (!move || !MakeMove(probe, move)) break;
        UnmakeMove(probe);
        searchMoves.push_back(move);
      }
      continue;
    }
    if (i + 1 >= words.size()) continue;  // a parameter without its value does nothing
    int value = ReadInt(words[i + 1]);
    if (word == "nodes" || word == "movetime") {
      if (word == "nodes") {
        SetNodeLimit(limits, value);
      } else {
        SetMoveTime(limits, value);
      }
      bounded = true;
      clocked = false;  // the last time or node word wins
    } else if ((word == "wtime" && white) || (word == "btime" && !white)) {
      clockMs = value;
      clocked = bounded = true;
    } else if ((word == "winc" && white) || (word == "binc" && !white)) {
      limits.incrementMs = value;
    } else if (word == "movestogo") {
      movesToGo = value;
    } else if (word == "depth") {
      depth = value > 0 ? value : 1;
    } else if (word == "mate") {
      mate = std::clamp(value, 0, MAX_PLY);  // no deeper mate can be found
      if (mate == 0) depth = 1;
    } else {
      continue;
    }
    ++i;  // the value word is consumed
  }

  // The clock is divided once the whole line is read, with this line's increment.
  if (clocked) SetClock(limits, clockMs, movesToGo);
  if (infinite) {
    ClearLimits(limits);
    limits.infinite = true;
  } else if (depth > 0 || mate > 0) {
    if (!bounded) ClearLimits(limits);  // a depth or a mate alone is the whole limit
    // A mate in N moves is 2N - 1 plies; a few more let the pruned search find it.
    int mateDepth = mate > 0 ? std::min(2 * mate + MATE_DEPTH_MARGIN, MAX_PLY - 1) : 0;
    int bound = depth > 0 && mateDepth > 0 ? std::min(depth, mateDepth) : std::max(depth, mateDepth);
    if (limits.depthLimit == 0 || bound < limits.depthLimit) limits.depthLimit = bound;
    limits.mateMoves = mate;
  }
  limits.searchMoves = searchMoves;
  limits.ponder = ponder && !infinite;  // the clock of the line starts with the ponderhit
  return limits;
}
