#include "shell/poll.h"

#include <cstring>
#include <initializer_list>

#include "board/movegen.h"
#include "board/notation.h"
#include "console/console.h"
#include "shell/commands.h"
#include "shell/devcmds.h"
#include "shell/play.h"
#include "shell/uci.h"
#include "shell/words.h"

namespace {

// "." asks for "stat01: time nodes depth movesLeft moves currentMove" of the running iteration.
void PrintAnalysisStatus(Session& s, const SearchThread& t) {
  int moves = CountLegalMoves(s.game);
  char san[12] = "";
  if (t.rootMove != 0) MoveToSAN(t.rootMove, s.game, san);
  OutF("stat01: %lld %llu %d %d %d %s\n", static_cast<long long>(ElapsedMs(t.control) / 10),
       static_cast<unsigned long long>(TotalNodes(t)), t.iterDepth, moves - t.rootMoveNumber, moves, san);
}

// "quit": the search ends without an answer and the command loop ends the program.
void Quit(Session& s) {
  s.quit = true;
  RequestStop(s.control);
}

// The analysis goes on from the position the queued lines leave.
void RestartAnalysis(Session& s, std::initializer_list<const char*> lines) {
  RequestStop(s.control);
  s.pending.insert(s.pending.end(), lines.begin(), lines.end());
  s.pending.push_back("analyze");
}

// One of these whole command words.
bool IsAnyCommand(const char* line, std::initializer_list<const char*> words) {
  for (const char* word : words) {
    if (IsCommand(line, word, int(std::strlen(word)))) return true;
  }
  return false;
}

// xboard's words for what the engine shows and whether it ponders: taken at once, so that thinking
// lines stop at nopost and easy keeps the engine from pondering after the move it is thinking on.
bool ShowsOrPonders(const char* line) { return IsAnyCommand(line, {"post", "nopost", "hard", "easy"}); }

void PollAnalyze(Session& s, SearchThread& t, const char* line) {
  if (MoveFromText(line, s.game)) {
    // The command loop plays the move without a reply and analyses the new position.
    RestartAnalysis(s, {"force", line});
  } else if (IsCommand(line, "board", 1)) {
    Print(s.game);
  } else if (IsCommand(line, "quit", 1)) {
    Quit(s);
  } else if (IsCommand(line, "isready", 7)) {
    Out("readyok\n");
  } else if (IsCommand(line, "exit", 2) || IsCommand(line, "stop", 2)) {
    RequestStop(s.control);
  } else if (IsCommand(line, "new", 3)) {
    RestartAnalysis(s, {"new", "force"});
  } else if (IsCommand(line, "setboard", 8)) {
    RestartAnalysis(s, {line});
  } else if (OptionCommandDuringSearch(s, line)) {
  } else if (IsCommand(line, "undo", 4) || IsCommand(line, "remove", 6)) {
    // "remove" queues "undo" as well: one move back, then analysis again.
    RestartAnalysis(s, {"undo"});
  } else if (IsCommand(line, "ping", 4) || IsCommand(line, "bk", 2)) {
    HandleCommandLine(s, line);  // answered at once: analysis has no move to wait for
  } else if (IsCommand(line, ".", 1)) {
    PrintAnalysisStatus(s, t);
  } else if (IsCommand(line, "hint", 4)) {
    char text[8];
    if (!t.bestLine.empty()) OutF("Hint: %s\n", MoveToText(t.bestLine.front(), text));
  } else if (ShowsOrPonders(line)) {
    HandleCommandLine(s, line);
  } else if (!IsCommand(line, "?", 1)) {
    s.pending.push_back(line);  // after the analysis, in order
  }
}

// The front end has done with the move before it came (a new game, force mode, the game's end):
// the search ends without one, and the command takes effect after it.
void WithdrawMove(Session& s, const char* command) {
  RequestStop(s.control);
  if (s.protocol != MODE_UCI) s.control.moveWithdrawn = true;  // a UCI front end always gets its bestmove
  if (command) s.pending.push_back(command);
}

// A line that cannot act during the search (position, go, ucinewgame, xboard's setboard and moves,
// ping...) is kept, in order, for the command loop: every go gets its bestmove, in order.
void PollThink(Session& s, const char* line) {
  if (IsCommand(line, "quit", 1)) {
    Quit(s);
  } else if (IsCommand(line, "isready", 7)) {
    Out("readyok\n");
  } else if (IsCommand(line, "?", 1) || IsCommand(line, "stop", 4)) {
    RequestStop(s.control);
  } else if (IsCommand(line, "new", 3) || IsCommand(line, "force", 5)) {
    WithdrawMove(s, line);
  } else if (IsCommand(line, "result", 6)) {
    WithdrawMove(s, nullptr);
  } else if (OptionCommandDuringSearch(s, line)) {
  } else if (ShowsOrPonders(line)) {
    HandleCommandLine(s, line);
  } else if (!IsCommand(line, "ponderhit", 9) && !IsCommand(line, ".", 1) && !IsCommand(line, "exit", 4)) {
    s.pending.push_back(line);
  }
}

// xboard's words that leave the game as it is: taken while pondering, as when idle.
bool LeavesTheGame(const char* line) {
  return IsAnyCommand(line, {"time", "otim", "ping", "post", "nopost", "hard", "computer", "name", "accepted",
                             "rejected", "random", "."});
}

// While pondering only the front end's word ends the search: UCI's ponderhit or stop; in xboard mode
// the opponent's move (the expected one turns the search into the engine's own), or any word that
// changes the game, which then ends it without a move.
void PollPonder(Session& s, const char* line) {
  if (s.protocol == MODE_UCI) {
    if (IsCommand(line, "ponderhit", 9)) {
      TakePonderHit(s, s.control.limits);
    } else {
      PollThink(s, line);
    }
    return;
  }
  if (Move move = MoveFromText(line, s.game)) {
    if (move == s.ponder.expected && MakeMove(s.game, move)) {
      s.ponder.hit = true;
      TakePonderHit(s, s.limits);
    } else {
      WithdrawMove(s, line);
    }
  } else if (IsCommand(line, "quit", 1)) {
    Quit(s);
  } else if (IsCommand(line, "hint", 4)) {
    char text[8];
    OutF("Hint: %s\n", MoveToText(s.ponder.expected, text));
  } else if (LeavesTheGame(line)) {
    HandleCommandLine(s, line);
  } else if (OptionCommandDuringSearch(s, line)) {
  } else if (!IsCommand(line, "?", 1)) {
    WithdrawMove(s, line);
  }
}

// A stop ends the whole annotation, not just the position: the search's result is withdrawn.
void PollAnnotate(Session& s, const char* line) {
  if (IsCommand(line, "quit", 1)) {
    Quit(s);
    s.control.moveWithdrawn = true;
  } else if (IsCommand(line, "stop", 4) || IsCommand(line, "exit", 2)) {
    RequestStop(s.control);
    s.control.moveWithdrawn = true;
  } else if (IsCommand(line, "isready", 7)) {
    Out("readyok\n");
  }
}

void PollEpdTest(Session& s, const char* line) {
  if (IsCommand(line, "board", 1)) {
    Print(s.game);
  } else if (IsCommand(line, "quit", 1)) {
    Quit(s);
  } else if (IsCommand(line, "exit", 2) || IsCommand(line, "new", 3)) {
    RequestStop(s.control);
  }
}

}  // namespace

bool OptionCommandDuringSearch(Session& s, const char* line) {
  if (IsCommand(line, "setoption", 8)) {
    SetOptionLine(s, line, true);
    return true;
  }
  if (!IsAnyCommand(line, {"option", "memory", "cores", "egtpath"})) return false;
  s.pending.push_back(line);
  return true;
}

void PollInput(Session& s, SearchThread& t) {
  SearchControl& c = t.control;
  // Read from the first node on: a search stopped before its first iteration ends still has a
  // move to play. Once a stop is asked for, the rest waits for the command loop (a front end sends
  // "stop" and its next commands together).
  if (StopRequested(c)) return;
  if (c.searchMode == SEARCH_ANNOTATE && InterruptCaught()) {
    PollAnnotate(s, "stop");
    return;
  }
  if (!InputAvailable()) return;
  std::string text;
  LineRead read = InputClosed() ? LINE_END : ReadCommandLine(s.protocol, text);
  if (read == LINE_END) {
    // No more commands: a search with a limit runs to it, one that only a command could end
    // ends now; the command loop then sees the end of input and ends the program.
    if (Pondering(c) || !HasLimit(c.limits)) RequestStop(c);
    return;
  }
  if (read == LINE_TOO_LONG) return;  // already refused with its message
  const char* line = text.c_str();
  if (!IsCommandText(line)) return;
  switch (c.searchMode) {
    case SEARCH_ANALYZE:
      PollAnalyze(s, t, line);
      break;
    case SEARCH_THINK:
      if (Pondering(c)) {
        PollPonder(s, line);
      } else {
        PollThink(s, line);
      }
      break;
    case SEARCH_EPDTEST:
      PollEpdTest(s, line);
      break;
    case SEARCH_ANNOTATE:
      PollAnnotate(s, line);
      break;
    default:
      break;
  }
}
