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
#include "shell/session.h"
#include "shell/uci.h"

// FEN writes the four position fields only.
inline constexpr const char* START = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -";

// One session for the whole test process, as the program has one; ShellTest resets what a test sets.
inline Session& TestSession() {
  static Session session;
  return session;
}

class ShellTest : public testing::Test {
 protected:
  Session& session = TestSession();

  static void SetUpTestSuite() {
    InitBitboards();
    InitHashKeys();
  }

  void SetUp() override {
    session.protocol = MODE_CONSOLE;
    SetInitial(session.game);
    session.pending.clear();
    session.forceMode = false;
    session.quit = false;
    session.control.inputHook = [this](SearchThread& main) { PollInput(session, main); };  // as at start-up
    MainThread(session.control).bestLine.clear();
    session.control.options.multiPV = 1;
    session.control.options.threads = 1;
    session.limits = SearchLimits{};
    BeginSearch(session.control, SEARCH_IDLE, session.game, session.limits);
    session.control.options.moveOverheadMs = 0;  // the clock rule alone; the tests of the reserve set their own
  }

  // The time a search under the shell's limits would get.
  TimeBudget Budget() const { return BudgetFor(session.limits, session.control.options.moveOverheadMs); }
  void Go(const char* line) { session.limits = ReadGoParameters(line, session.game, session.limits); }

  // Runs the lines through the command loop's handler and returns everything printed.
  std::string Run(std::initializer_list<const char*> lines) {
    testing::internal::CaptureStdout();
    for (const char* line : lines) HandleCommandLine(session, line);
    return testing::internal::GetCapturedStdout();
  }

  std::string GameFen() const {
    char text[128];
    return FEN(session.game, text);
  }
};
