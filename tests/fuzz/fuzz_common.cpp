/*
 * Keeps one session for the whole process and prepares it for the fuzz targets. Tables and the
 * input hook are set up once; a target that runs command after command then calls ResetGameState
 * before each input. Fuzz bytes are passed on as a string or through a scratch file.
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
#include "shell/session.h"

Session& FuzzSession() {
  static Session session;
  return session;
}

void InitEngineTables() {
  FuzzSession().protocol = MODE_UCI;  // keeps the table-size report quiet
  InitBitboards();
  InitHashKeys();
  InitEvaluation();
  Resize(FuzzSession().control.table, 1);
  FuzzSession().control.inputHook = [](SearchThread& main) { PollInput(FuzzSession(), main); };  // as at start-up
}

std::string FuzzText(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  // Without a zero byte find gives npos and the whole text stays; "ab\0cd" becomes "ab".
  return text.substr(0, text.find('\0'));
}

const char* FuzzFile(const uint8_t* data, size_t size) {
  static char name[64];
  // The process id keeps parallel fuzzers apart; within one process each call overwrites the last
  // file.
  std::snprintf(name, sizeof name, "fuzz-input-%d.tmp", static_cast<int>(getpid()));
  FILE* file = std::fopen(name, "wb");
  if (file) {
    std::fwrite(data, 1, size, file);
    std::fclose(file);
  }
  return name;
}

// Call after InitEngineTables, which would put the plain polling hook back.
void CapSearches() {
  FuzzSession().control.inputHook = [](SearchThread& t) {
    PollInput(FuzzSession(), t);
    RequestStop(t.control);
  };
}

// Leaves the table and the input hook alone, so a CapSearches hook survives; a UCI target sets its
// protocol afterwards.
void ResetGameState() {
  FuzzSession().protocol = MODE_CONSOLE;
  SetInitial(FuzzSession().game);
  FuzzSession().forceMode = false;
  FuzzSession().pending.clear();
  FuzzSession().limits = SearchLimits{};
  FuzzSession().quit = false;
  SearchOptions& options = FuzzSession().control.options;
  options.multiPV = 1;
  options.strengthLimited = false;
  options.threads = 1;
  SetStrengthElo(options, 2500);
  SetMoveOverhead(options, MOVE_OVERHEAD_MS);
}
