#include "shell/uci.h"

#include <algorithm>
#include <cstring>

#include "board/makemove.h"
#include "board/notation.h"
#include "console/console.h"
#include "search/limits.h"
#include "shell/options.h"
#include "shell/play.h"
#include "shell/report.h"
#include "shell/version.h"
#include "shell/words.h"

namespace {

// Plays the words from index first on. The first word that is no legal move of the position ends
// the list, named in one line: the position is the one before it, never one the front end did not
// mean.
void PlayMoves(Session& s, const std::vector<std::string>& words, size_t first) {
  for (size_t i = first; i < words.size(); ++i) {
    const char* word = words[i].c_str();
    Move move = LooksLikeMove(word) ? MoveFromText(word, s.game) : 0;
    if (move && MakeMove(s.game, move)) continue;
    Tell(s, std::string("Illegal move, the position before it is kept: ") + word);
    return;
  }
}

constexpr int MATE_DEPTH_MARGIN = 3;

// The row named by the longest run of words from first on; count is how many words it took.
const OptionRow* FindOptionWords(const std::vector<std::string>& words, size_t first, size_t& count) {
  const OptionRow* found = nullptr;
  std::string name;
  for (size_t i = first; i < words.size(); i++) {
    name += (i > first ? " " : "") + words[i];
    if (const OptionRow* row = FindOption(name)) {
      found = row;
      count = i + 1 - first;
    }
  }
  return found;
}

// The defaults are what is in force, so a front end that sends them back changes nothing.
void PrintUciOptions(const Session& s) {
  for (const OptionRow& row : OptionTable()) {
    OutF("option name %s type ", row.name);
    OptionValue now = row.type == OPTION_BUTTON ? OptionValue{} : row.current(s);
    switch (row.type) {
      case OPTION_SPIN:
        OutF("spin default %d min %d max %d\n", now.number, row.min, row.max);
        break;
      case OPTION_CHECK:
        OutF("check default %s\n", now.number ? "true" : "false");
        break;
      case OPTION_STRING:
        OutF("string default %s\n", now.text.empty() ? "<empty>" : now.text.c_str());
        break;
      case OPTION_BUTTON:
        Out("button\n");
        break;
      case OPTION_COMBO:
        OutF("combo default %s", now.text.c_str());
        for (const std::string& choice : row.choices) OutF(" var %s", choice.c_str());
        Out("\n");
        break;
    }
  }
}

}  // namespace

void UciCommand(Session& s, const char*) {
  s.protocol = MODE_UCI;
  Out("id name ");
  Out(VERSION_STRING);
  Out("\n");
  Out("id author Orvanel\n");
  PrintUciOptions(s);
  Out("uciok\n");
}

void SetOptionLine(Session& s, const char* text, bool searching) {
  // Front ends separate the words with tabs too.
  std::string spaced = text;
  std::replace(spaced.begin(), spaced.end(), '\t', ' ');
  const char* line = spaced.c_str();
  std::vector<std::string> words = SplitWords(line);
  if (words.size() < 3) return;
  size_t nameWords = 0;
  const OptionRow* row = FindOptionWords(words, 2, nameWords);
  if (!row) {
    // The name runs to the word "value", as the protocol writes it.
    std::string name;
    for (size_t i = 2; i < words.size() && Lower(words[i]) != "value"; i++) name += (i > 2 ? " " : "") + words[i];
    Tell(s, "No such option: " + Quoted(name));
    return;
  }
  if (searching && !row->live) {
    s.pending.push_back(line);  // taken after the search
    return;
  }
  if (row->type == OPTION_BUTTON) {
    row->apply(s, OptionValue{});
    return;
  }
  size_t valueAt = 2 + nameWords + 1;  // past the word "value"
  if (valueAt >= words.size() || Lower(words[valueAt - 1]) != "value") {
    Tell(s, std::string(row->name) + ": no value given; " + row->name + " stays " + ValueText(*row, row->current(s)));
    return;
  }
  bool wholeText = row->type == OPTION_STRING || row->type == OPTION_COMBO;
  SetOption(s, *row, wholeText ? TextFromWord(line, valueAt) : words[valueAt]);
}

void SetOptionCommand(Session& s, const char* line) { SetOptionLine(s, line, false); }

void PositionCommand(Session& s, const char* line) {
  std::vector<std::string> words = SplitWords(line);
  if (words.size() < 2) return;
  if (words[1] == "startpos") {
    SetGameStart(s);
    PlayMoves(s, words, 3);  // the third word (normally "moves") is skipped unread
  } else if (words[1] == "fen") {
    // The FEN begins after "position fen " (13 characters); a shorter line gives an empty text.
    if (!SetGamePosition(s, std::strlen(line) >= 13 ? line + 13 : "")) return;
    if (const char* moves = std::strstr(line, "moves")) PlayMoves(s, SplitWords(moves), 1);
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
