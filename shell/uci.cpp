#include "shell/uci.h"

#include <cstring>

#include "board/makemove.h"
#include "board/notation.h"
#include "search/searcher.h"
#include "search/transtable.h"
#include "shell/commands.h"
#include "console/console.h"
#include "shell/version.h"
#include "shell/words.h"

namespace {

// Plays the words from index first on; the first word that is no move of the position ends the list.
// A move that would leave the king in check is refused and the next word is still tried.
void PlayMoves(const std::vector<std::string>& words, size_t first) {
  for (size_t i = first; i < words.size(); ++i) {
    Move move = MoveFromText(words[i].c_str(), gameBoard);
    if (!move) return;
    MakeMove(gameBoard, move);
  }
}

}  // namespace

void UciCommand() {
  protocolMode = MODE_UCI;
  Out("id name ");
  Out(VERSION_STRING);
  Out("\n");
  Out("id author Orvanel\n");
  Out("option name Hash type spin default 1 min 1 max 1024\n");
  Out("option name MultiPV type spin default 1 min 1 max 64\n");
  Out("option name UCI_LimitStrength type check default false\n");
  Out("option name UCI_Elo type spin default 2100 min 1200 max 2400\n");
  Out("option name LimitKNPS type spin default 9999 min 1 max 9999\n");
  Out("uciok\n");
}

void SetOptionCommand(const char* line) {
  // setoption name N value V: the words "name" and "value" are not checked.
  std::vector<std::string> words = SplitWords(line);
  if (words.size() < 5) return;
  const std::string& name = words[2];
  const std::string& value = words[4];
  if (name == "MultiPV") {
    searcher.multiPV = ReadInt(value);
  } else if (name == "Hash") {
    Resize(searcher.table, ReadDouble(value));
  } else if (name == "UCI_LimitStrength") {
    searcher.strengthLimited = !(value == "false" || value == "0");
  } else if (name == "UCI_Elo") {
    SetStrengthElo(ReadInt(value));
  } else if (name == "LimitKNPS") {
    SetKnps(ReadInt(value));
  }
}

void PositionCommand(const char* line) {
  std::vector<std::string> words = SplitWords(line);
  if (words.size() < 2) return;
  if (words[1] == "startpos") {
    SetFEN(gameBoard, INITIAL_FEN);
    PlayMoves(words, 3);  // the third word (normally "moves") is skipped unread
  } else if (words[1] == "fen") {
    // The FEN begins after "position fen " (13 characters); a shorter line gives an empty text.
    if (!SetGamePosition(std::strlen(line) >= 13 ? line + 13 : "")) return;
    if (const char* moves = std::strstr(line, "moves")) PlayMoves(SplitWords(moves), 1);
  }
}

void ReadGoParameters(const char* line) {
  std::vector<std::string> words = SplitWords(line);
  bool white = gameBoard.side == WHITE;
  for (size_t i = 0; i < words.size(); ++i) {
    const std::string& word = words[i];
    if (word == "infinite") {
      SetLimits(searchLimits, 0, 0, 0, 0, 0);
      return;
    }
    if (i + 1 >= words.size()) continue;  // a parameter without its value does nothing
    int value = ReadInt(words[i + 1]);
    if (word == "nodes") {
      SetLimits(searchLimits, 0, 0, uint64_t(int64_t(value)), 0, 0);
    } else if (word == "movetime") {
      SetLimits(searchLimits, value, 0, 0, value, value);
    } else if ((word == "wtime" && white) || (word == "btime" && !white)) {
      SetClock(searchLimits, value);
    } else if ((word == "winc" && white) || (word == "binc" && !white)) {
      searchLimits.incrementMs = value;
    } else {
      continue;
    }
    ++i;  // the value word is consumed
  }
}
