#include "shell/poll.h"

#include "board/notation.h"
#include "search/searcher.h"
#include "shell/commands.h"
#include "shell/devcmds.h"
#include "console/console.h"
#include "shell/words.h"

namespace {

// "setoption name MultiPV value N": the only option a running search takes.
void ChangeMultiPv(const char* line) {
  std::vector<std::string> words = SplitWords(line);
  if (words.size() >= 5 && words[2] == "MultiPV") searcher.multiPV = ReadInt(words[4]);
}

void PollAnalyze(const char* line) {
  if (MoveFromText(line, gameBoard)) {
    // The command loop plays the move without a reply and analyses the new position.
    searcher.stopRequested = true;
    pendingCommands.push_back("force");
    pendingCommands.push_back(line);
    pendingCommands.push_back("analyze");
  } else if (IsCommand(line, "board", 1)) {
    Print(gameBoard);
  } else if (IsCommand(line, "quit", 1)) {
    QuitProgram();
  } else if (IsCommand(line, "isready", 7)) {
    Out("readyok\n");
  } else if (IsCommand(line, "exit", 2) || IsCommand(line, "stop", 2) || IsCommand(line, "new", 3)) {
    searcher.stopRequested = true;
  } else if (IsCommand(line, "setoption", 8)) {
    ChangeMultiPv(line);
  } else if (IsCommand(line, "undo", 4) || IsCommand(line, "remove", 6)) {
    // "remove" queues "undo" as well: one move back, then analysis again.
    searcher.stopRequested = true;
    pendingCommands.push_back("undo");
    pendingCommands.push_back("analyze");
  }
}

void PollThink(const char* line) {
  if (IsCommand(line, "quit", 1)) {
    QuitProgram();
  } else if (IsCommand(line, "isready", 7)) {
    Out("readyok\n");
  } else if (IsCommand(line, "?", 1) || IsCommand(line, "stop", 4) || IsCommand(line, "new", 3) ||
             IsCommand(line, "result", 6)) {
    searcher.stopRequested = true;
  } else if (IsCommand(line, "setoption", 8)) {
    ChangeMultiPv(line);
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
  // Until the search has a move to play, input waits unread (a search that only waits for its
  // stop reads on); once a stop is asked for, the rest waits for the command loop (a front end
  // sends "stop" and its next commands together).
  if ((searcher.bestLine.empty() && !searcher.holding) || searcher.stopRequested) return;
  if (!InputAvailable()) return;
  char line[INPUT_LINE_SIZE];
  if (InputClosed() || !ReadInputLine(line)) {
    // No more commands: a search with a limit runs to it, one that only a command could end
    // ends now; the command loop then sees the end of input and ends the program.
    if (!HasLimit(searcher.limits)) searcher.stopRequested = true;
    return;
  }
  switch (searcher.searchMode) {
    case SEARCH_ANALYZE: PollAnalyze(line); break;
    case SEARCH_THINK: PollThink(line); break;
    case SEARCH_EPDTEST: PollEpdTest(line); break;
    default: break;
  }
}
