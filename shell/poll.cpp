#include "shell/poll.h"

#include "board/movegen.h"
#include "board/notation.h"
#include "console/console.h"
#include "search/searcher.h"
#include "shell/commands.h"
#include "shell/devcmds.h"
#include "shell/options.h"
#include "shell/words.h"

namespace {

// "." asks for "stat01: time nodes depth movesLeft moves currentMove" of the running iteration.
void PrintAnalysisStatus() {
  int moves = CountLegalMoves(gameBoard);
  char san[12] = "";
  if (searcher.rootMove != 0) MoveToSAN(searcher.rootMove, gameBoard, san);
  OutF("stat01: %lld %llu %d %d %d %s\n", static_cast<long long>(ElapsedMs() / 10),
       static_cast<unsigned long long>(searcher.nodes), searcher.iterDepth, moves - searcher.rootMoveNumber, moves,
       san);
}

// The analysis goes on from the position the queued lines leave.
void RestartAnalysis(std::initializer_list<const char*> lines) {
  searcher.stopRequested = true;
  pendingCommands.insert(pendingCommands.end(), lines.begin(), lines.end());
  pendingCommands.push_back("analyze");
}

void PollAnalyze(const char* line) {
  if (MoveFromText(line, gameBoard)) {
    // The command loop plays the move without a reply and analyses the new position.
    RestartAnalysis({"force", line});
  } else if (IsCommand(line, "board", 1)) {
    Print(gameBoard);
  } else if (IsCommand(line, "quit", 1)) {
    QuitProgram();
  } else if (IsCommand(line, "isready", 7)) {
    Out("readyok\n");
  } else if (IsCommand(line, "exit", 2) || IsCommand(line, "stop", 2)) {
    searcher.stopRequested = true;
  } else if (IsCommand(line, "new", 3)) {
    RestartAnalysis({"new", "force"});
  } else if (IsCommand(line, "setboard", 8)) {
    RestartAnalysis({line});
  } else if (OptionCommandDuringSearch(line)) {
  } else if (IsCommand(line, "undo", 4) || IsCommand(line, "remove", 6)) {
    // "remove" queues "undo" as well: one move back, then analysis again.
    RestartAnalysis({"undo"});
  } else if (IsCommand(line, "ping", 4) || IsCommand(line, "bk", 2)) {
    HandleCommandLine(line);  // answered at once: analysis has no move to wait for
  } else if (IsCommand(line, ".", 1)) {
    PrintAnalysisStatus();
  } else if (IsCommand(line, "hint", 4) && !searcher.bestLine.empty()) {
    char text[8];
    OutF("Hint: %s\n", MoveToText(searcher.bestLine.front(), text));
  }
}

// The front end has done with the move before it came (a new game, force mode, the game's end):
// the search ends without one, and the command takes effect after it.
void WithdrawMove(const char* command) {
  searcher.stopRequested = true;
  if (protocolMode != MODE_UCI) searcher.moveWithdrawn = true;  // a UCI front end always gets its bestmove
  if (command) pendingCommands.push_back(command);
}

void PollThink(const char* line) {
  if (IsCommand(line, "quit", 1)) {
    QuitProgram();
  } else if (IsCommand(line, "isready", 7)) {
    Out("readyok\n");
  } else if (IsCommand(line, "?", 1) || IsCommand(line, "stop", 4)) {
    searcher.stopRequested = true;
  } else if (IsCommand(line, "new", 3) || IsCommand(line, "force", 5)) {
    WithdrawMove(line);
  } else if (IsCommand(line, "result", 6)) {
    WithdrawMove(nullptr);
  } else if (OptionCommandDuringSearch(line)) {
  } else if (IsCommand(line, "ping", 4)) {
    pendingCommands.push_back(line);  // answered after the move, as the protocol wants
  }
}

void PollEpdTest(const char* line) {
  if (IsCommand(line, "board", 1)) {
    Print(gameBoard);
  } else if (IsCommand(line, "quit", 1)) {
    QuitProgram();
  } else if (IsCommand(line, "exit", 2) || IsCommand(line, "new", 3)) {
    searcher.stopRequested = true;
  }
}

}  // namespace

void PollInput() {
  // Read from the first node on: a search stopped before its first iteration ends still has a
  // move to play. Once a stop is asked for, the rest waits for the command loop (a front end sends
  // "stop" and its next commands together).
  if (searcher.stopRequested) return;
  if (!InputAvailable()) return;
  std::string text;
  LineRead read = InputClosed() ? LINE_END : ReadInputLine(text);
  if (read == LINE_END) {
    // No more commands: a search with a limit runs to it, one that only a command could end
    // ends now; the command loop then sees the end of input and ends the program.
    if (!HasLimit(searcher.limits)) searcher.stopRequested = true;
    return;
  }
  if (read == LINE_TOO_LONG) return;  // already refused with its message
  const char* line = text.c_str();
  if (!IsCommandText(line)) return;
  switch (searcher.searchMode) {
    case SEARCH_ANALYZE:
      PollAnalyze(line);
      break;
    case SEARCH_THINK:
      PollThink(line);
      break;
    case SEARCH_EPDTEST:
      PollEpdTest(line);
      break;
    default:
      break;
  }
}
