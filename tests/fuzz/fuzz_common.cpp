/*
 * Prepares the engine once per process, turns raw bytes into text or a file, and restores game
 * state between inputs. InitEngineTables has to run before CapSearches, because both assign the
 * input hook and the later one wins. ResetGameState leaves that hook alone.
 */
#include "fuzz/fuzz_common.h"

#include <unistd.h>

#include <cstdio>

#include "board/bitboard.h"
#include "board/board.h"
#include "console/console.h"
#include "eval/evaluate.h"
#include "search/thread.h"
#include "search/transtable.h"
#include "shell/commands.h"
#include "shell/poll.h"
#include "shell/protocol.h"

void InitEngineTables() {
  protocolMode = MODE_UCI;  // keeps the table-size report quiet
  InitBitboards();
  InitHashKeys();
  InitEvaluation();
  Resize(searchControl.table, 1);
  searchControl.inputHook = PollInput;  // as at start-up
}

std::string FuzzText(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  return text.substr(0, text.find('\0'));
}

// The process id keeps parallel runs in one directory apart. Each call overwrites the same file,
// and the name is returned even if opening it failed.
const char* FuzzFile(const uint8_t* data, size_t size) {
  static char name[64];
  std::snprintf(name, sizeof name, "fuzz-input-%d.tmp", static_cast<int>(getpid()));
  FILE* file = std::fopen(name, "wb");
  if (file) {
    std::fwrite(data, 1, size, file);
    std::fclose(file);
  }
  return name;
}

// Polling comes first, so pending input is still read before the search is told to stop.
void CapSearches() {
  searchControl.inputHook = [](SearchThread& t) {
    PollInput(t);
    RequestStop(t.control);
  };
}

void ResetGameState() {
  protocolMode = MODE_CONSOLE;
  SetInitial(gameBoard);
  forceMode = false;
  pendingCommands.clear();
  searchLimits = SearchLimits{};
  quitRequested = false;
  SearchOptions& options = searchControl.options;
  options.multiPV = 1;
  options.strengthLimited = false;
  options.threads = 1;
  SetStrengthElo(options, 2500);
  SetMoveOverhead(options, MOVE_OVERHEAD_MS);
}
