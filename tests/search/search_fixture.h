// Shared set-up for the search tests: a fresh search state per test, positions by FEN, and
// a way to see what a call prints.
#pragma once
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "board/makemove.h"
#include "board/notation.h"
#include "console/console.h"
#include "search/driver.h"
#include "search/thread.h"
#include "shell/report.h"
#include "shell/session.h"

// The entry Probe copies out, if the slot holds the key.
inline std::optional<HashEntry> Lookup(const TransTable& tt, HashKey key) {
  HashEntry entry;
  if (!Probe(tt, key, entry)) return std::nullopt;
  return entry;
}

class SearchTest : public testing::Test {
 public:
  // One session for the whole test process, as the program has one: its control block, and the
  // protocol that the reports follow.
  static Session& TestSession();

 protected:
  void SetUp() override;

  SearchLimits limits;  // what the shell would hand to the drivers
  // One control block for the whole test process, as the shell has one; its main thread.
  Session& session = TestSession();
  SearchControl& control = session.control;
  SearchThread& thread = MainThread(control);

  // The search board set from FEN, with room reserved as the drivers do, and no nodes counted.
  void SetPosition(const char* fen);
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
