// What a front end reads: every line of a session ends as its platform's text does (CR LF from the
// Windows programs, LF elsewhere), with no bare or doubled ending in between.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "session.h"

using LineEnds = EngineTest;

TEST_F(LineEnds, EveryLineEndsAsThePlatformsText) {
  ASSERT_TRUE(StartPiped(engine));  // the banner and the book report
  Exchange(engine, {"uci", "isready", "position startpos moves e2e4"});
  engine.Send("go depth 4");
  ASSERT_NE(engine.WaitForLine("bestmove "), "");
  EXPECT_NE(Exchange(engine, {"xboard", "protover 2", "board", "list", "bk", "fen"}), "<no pong>");
  EXPECT_EQ(Quit(engine), 0);
  EXPECT_EQ(engine.ForeignLineEnds(), 0);
}

// The log is a text file too: a line that came with CR LF is logged with one line end, not with
// the CR before the platform's own ending (CR CR LF on Windows).
TEST_F(LineEnds, LoggedInputLinesKeepOneLineEnd) {
  engine.WriteFile("Tarvik.ini", "WriteLog 1\n");
  ASSERT_TRUE(StartPiped(engine));
  EXPECT_EQ(Exchange(engine, {"isready\r", "isready"}), "readyok\nreadyok\n");
  EXPECT_EQ(Quit(engine), 0);
  std::ifstream file(engine.Dir() + "/tarvik.log", std::ios::binary);
  std::string log((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  std::string end = engine.WindowsText() ? "\r\n" : "\n";
  EXPECT_NE(log.find("isready\r\nreadyok" + end + "isready" + end + "readyok" + end), std::string::npos) << log;
  EXPECT_EQ(log.find("\r\r\n"), std::string::npos) << log;
}
