#include "shell/poll.h"

#include <cstring>

#include "board/movegen.h"
#include "board/notation.h"
#include "console/console.h"
#include "shell/commands.h"
#include "shell/devcmds.h"
#include "shell/options.h"
#include "shell/play.h"
#include "shell/protocol.h"
#include "shell/words.h"

namespace {

// "." asks for "stat01: time nodes depth movesLeft moves currentMove" of the running iteration.
void PrintAnalysisStatus(const SearchThread& t) {
  int moves = CountLegalMoves(gameBoard);
  char san[12] = "";
  if (t.rootMove != 0) MoveToSAN(t.rootMove, gameBoard, san);
  OutF("stat01: %lld %llu %d %d %d %s\n", static_cast<long long>(ElapsedMs(t.control) / 10),
       static_cast<unsigned long long>(TotalNodes(t)), t.iterDepth, moves - t.rootMoveNumber, moves, san);
}

// "quit": the search ends without an answer and the command loop ends the program.
void Quit(SearchControl& c) {
  quitRequested = true;
  RequestStop(c);
}

// The analysis goes on from the position the queued lines leave.
void RestartAnalysis(SearchControl& c, std::initializer_list<const char*> lines) {
  RequestStop(c);
  pendingCommands.insert(pendingCommands.end(), lines.begin(), lines.end());
  pendingCommands.push_back("analyze");
}

void PollAnalyze(SearchThread& t, const char* line) {
  SearchControl& c = t.control;
  if (MoveFromText(line, gameBoard)) {
    // The command loop plays the move without a reply and analyses the new position.
    RestartAnalysis(c, {"force", line});
  } else if (IsCommand(line, "board", 1)) {
    Print(gameBoard);
  } else if (IsCommand(line, "quit", 1)) {
    Quit(c);
  } else if (IsCommand(line, "isready", 7)) {
    Out("readyok\n");
  } else if (IsCommand(line, "exit", 2) || IsCommand(line, "stop", 2)) {
    RequestStop(c);
  } else if (IsCommand(line, "new", 3)) {
    RestartAnalysis(c, {"new", "force"});
  } else if (IsCommand(line, "setboard", 8)) {
    RestartAnalysis(c, {line});
  } else if (OptionCommandDuringSearch(line)) {
  } else if (IsCommand(line, "undo", 4) || IsCommand(line, "remove", 6)) {
    // "remove" queues "undo" as well: one move back, then analysis again.
    RestartAnalysis(c, {"undo"});
  } else if (IsCommand(line, "ping", 4) || IsCommand(line, "bk", 2)) {
    HandleCommandLine(line);  // answered at once: analysis has no move to wait for
  } else if (IsCommand(line, ".", 1)) {
    PrintAnalysisStatus(t);
  } else if (IsCommand(line, "hint", 4) && !t.bestLine.empty()) {
    char text[8];
    OutF("Hint: %s\n", MoveToText(t.bestLine.front(), text));
  }
}

// The front end has done with the move before it came (a new game, force mode, the game's end):
// the search ends without one, and the command takes effect after it.
void WithdrawMove(SearchControl& c, const char* command) {
  RequestStop(c);
  if (protocolMode != MODE_UCI) c.moveWithdrawn = true;  // a UCI front end always gets its bestmove
  if (command) pendingCommands.push_back(command);
}

void PollThink(SearchControl& c, const char* line) {
  if (IsCommand(line, "quit", 1)) {
    Quit(c);
  } else if (IsCommand(line, "isready", 7)) {
    Out("readyok\n");
  } else if (IsCommand(line, "?", 1) || IsCommand(line, "stop", 4)) {
    RequestStop(c);
  } else if (IsCommand(line, "new", 3) || IsCommand(line, "force", 5)) {
    WithdrawMove(c, line);
  } else if (IsCommand(line, "result", 6)) {
    WithdrawMove(c, nullptr);
  } else if (OptionCommandDuringSearch(line)) {
  } else if (IsCommand(line, "ping", 4)) {
    pendingCommands.push_back(line);  // answered after the move, as the protocol wants
  }
}

// xboard's words that leave the game as it is: taken while pondering, as when idle.
bool LeavesTheGame(const char* line) {
  for (const char* word :
       {"time", "otim", "ping", "post", "nopost", "hard", "computer", "name", "accepted", "rejected", "random", "."}) {
    if (IsCommand(line, word, int(std::strlen(word)))) return true;
  }
  return false;
}

// While pondering only the front end's word ends the search: UCI's ponderhit or stop; in xboard mode
// the opponent's move (the expected one turns the search into the engine's own), or any word that
// changes the game, which then ends it without a move.
void PollPonder(SearchControl& c, const char* line) {
  if (protocolMode == MODE_UCI) {
    if (IsCommand(line, "ponderhit", 9)) {
      TakePonderHit(c, c.limits);
    } else {
      PollThink(c, line);
    }
    return;
  }
  if (Move move = MoveFromText(line, gameBoard)) {
    if (move == ponder.expected && MakeMove(gameBoard, move)) {
      ponder.hit = true;
      TakePonderHit(c, searchLimits);
    } else {
      WithdrawMove(c, line);
    }
  } else if (IsCommand(line, "quit", 1)) {
    Quit(c);
  } else if (IsCommand(line, "hint", 4)) {
    char text[8];
    OutF("Hint: %s\n", MoveToText(ponder.expected, text));
  } else if (LeavesTheGame(line)) {
    HandleCommandLine(line);
  } else if (OptionCommandDuringSearch(line)) {
  } else if (!IsCommand(line, "?", 1)) {
    WithdrawMove(c, line);
  }
}

// A stop ends the whole annotation, not just the position: the search's result is withdrawn.
void PollAnnotate(SearchControl& c, const char* line) {
  if (IsCommand(line, "quit", 1)) {
    Quit(c);
    c.moveWithdrawn = true;
  } else if (IsCommand(line, "stop", 4) || IsCommand(line, "exit", 2)) {
    RequestStop(c);
    c.moveWithdrawn = true;
  } else if (IsCommand(line, "isready", 7)) {
    Out("readyok\n");
  }
}

void PollEpdTest(SearchControl& c, const char* line) {
  if (IsCommand(line, "board", 1)) {
    Print(gameBoard);
  } else if (IsCommand(line, "quit", 1)) {
    Quit(c);
  } else if (IsCommand(line, "exit", 2) || IsCommand(line, "new", 3)) {
    RequestStop(c);
  }
}

}  // namespace

void PollInput(SearchThread& t) {
  SearchControl& c = t.control;
  // Read from the first node on: a search stopped before its first iteration ends still has a
  // move to play. Once a stop is asked for, the rest waits for the command loop (a front end sends
  // "stop" and its next commands together).
  if (StopRequested(c)) return;
  if (c.searchMode == SEARCH_ANNOTATE && InterruptCaught()) {
    PollAnnotate(c, "stop");
    return;
  }
  if (!InputAvailable()) return;
  std::string text;
  LineRead read = InputClosed() ? LINE_END : ReadCommandLine(text);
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
      PollAnalyze(t, line);
      break;
    case SEARCH_THINK:
      if (Pondering(c)) {
        PollPonder(c, line);
      } else {
        PollThink(c, line);
      }
      break;
    case SEARCH_EPDTEST:
      PollEpdTest(c, line);
      break;
    case SEARCH_ANNOTATE:
      PollAnnotate(c, line);
      break;
    default:
      break;
  }
}
