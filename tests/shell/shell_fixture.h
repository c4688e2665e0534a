// Shared set-up for the shell tests: tables filled once, a fresh game and search state per test,
// and a way to run command lines and see what they print.
#pragma once
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "board/bitboard.h"
#include "board/board.h"
#include "console/console.h"
#include "search/thread.h"
#include "shell/commands.h"
#include "shell/poll.h"
#include "shell/protocol.h"
#include "shell/uci.h"

// FEN writes the four position fields only.
inline constexpr const char* START = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -";

class ShellTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    InitBitboards();
    InitHashKeys();
  }

  void SetUp() override {
    protocolMode = MODE_CONSOLE;
    SetInitial(gameBoard);
    pendingCommands.clear();
    forceMode = false;
    quitRequested = false;
    searchControl.inputHook = PollInput;  // as at start-up
    MainThread(searchControl).bestLine.clear();
    searchControl.options.multiPV = 1;
    searchControl.options.threads = 1;
    searchLimits = SearchLimits{};
    BeginSearch(searchControl, SEARCH_IDLE, gameBoard, searchLimits);
    searchControl.options.moveOverheadMs = 0;  // the clock rule alone; the tests of the reserve set their own
  }

  // The time a search under the shell's limits would get.
  static TimeBudget Budget() { return BudgetFor(searchLimits, searchControl.options.moveOverheadMs); }
  static void Go(const char* line) { searchLimits = ReadGoParameters(line, gameBoard, searchLimits); }

  // Runs the lines through the command loop's handler and returns everything printed.
  static std::string Run(std::initializer_list<const char*> lines) {
    testing::internal::CaptureStdout();
    for (const char* line : lines) HandleCommandLine(line);
    return testing::internal::GetCapturedStdout();
  }

  static std::string GameFen() {
    char text[128];
    return FEN(gameBoard, text);
  }
};
