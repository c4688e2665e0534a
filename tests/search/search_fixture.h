// Shared set-up for the search tests: a fresh search state per test, positions by FEN, and
// a way to see what a call prints.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "board/makemove.h"
#include "board/notation.h"
#include "console/console.h"
#include "search/searcher.h"

class SearchTest : public testing::Test {
 protected:
  void SetUp() override;

  SearchLimits limits;  // what the shell would hand to the drivers

  // The search board set from FEN, with room reserved as the drivers do, and no nodes counted.
  static void SetPosition(const char* fen);
  // Plays moves in coordinate text (or "null") on the search board.
  static void Play(Board& b, const char* moves);
  static Move ParseMove(Board& b, const char* text);

  template <typename F>
  static std::string Capture(F call) {
    testing::internal::CaptureStdout();
    call();
    return testing::internal::GetCapturedStdout();
  }
};
