// Shared set-up for the shell tests: tables filled once, a fresh game and search state per test,
// and a way to run command lines and see what they print.
#pragma once
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "board/bitboard.h"
#include "board/board.h"
#include "search/searcher.h"
#include "shell/commands.h"
#include "shell/poll.h"
#include "console/console.h"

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
    searcher.inputHook = PollInput;  // as at start-up
    searcher.bestLine.clear();
    searcher.multiPV = 1;
    searchLimits = SearchLimits{};
    BeginSearch(SEARCH_IDLE, gameBoard, searchLimits);
    searcher.moveOverheadMs = 0;  // the clock rule alone; the tests of the reserve set their own
  }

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
