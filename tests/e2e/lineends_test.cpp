// What a front end reads: every line of a session ends as its platform's text does (CR LF from the
// Windows programs, LF elsewhere), with no bare or doubled ending in between.
#include <gtest/gtest.h>

#include "session.h"

TEST(LineEnds, EveryLineEndsAsThePlatformsText) {
  EngineProcess engine;
  ASSERT_TRUE(StartPiped(engine));  // the banner and the book report
  Exchange(engine, {"uci", "isready", "position startpos moves e2e4"});
  engine.Send("go depth 4");
  ASSERT_NE(engine.WaitForLine("bestmove "), "");
  EXPECT_NE(Exchange(engine, {"xboard", "protover 2", "board", "list", "bk", "fen"}), "<no pong>");
  engine.Send("quit");
  EXPECT_EQ(engine.WaitExit(), 0);
  EXPECT_EQ(engine.ForeignLineEnds(), 0);
}
