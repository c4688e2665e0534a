#include <gtest/gtest.h>

#include "session.h"

// End of input means no more commands: a search with a limit runs to it and gives its answer,
// then the program ends normally; a search without any limit ends at once.
TEST(EndOfInput, SearchRunsToItsLimitThenProgramEnds) {
  struct Case {
    std::vector<std::string> lines;  // input, closed after the last line
    const char* answer;              // what the output must contain
    int depth;                       // the deepest iteration reported, 0 to skip the check
    int atLeastMs;                   // from closing the input to the exit
  } cases[] = {
      {{"xboard", "sd 7", "post", "go"}, "\nmove ", 7, 0},
      {{"uci", "position startpos", "go depth 6"}, "\nbestmove ", 6, 0},
      {{"uci", "position startpos moves e2e4", "go nodes 300000"}, "\nbestmove ", 0, 0},
      {{"xboard", "epdtest suite.epd 0.6"}, "\nScore: 0 / 1\n", 0, 400},
      {{"xboard", "analyze"}, "", 0, 0},
  };
  for (const Case& c : cases) {
    EngineProcess engine;
    engine.WriteFile("suite.epd", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - bm h4;\n");
    ASSERT_TRUE(engine.Start());
    for (const std::string& line : c.lines) engine.Send(line);
    long long start = NowMillis();
    engine.CloseInput();
    EXPECT_EQ(engine.WaitExit(30000), 0) << c.lines.back();
    long long elapsed = NowMillis() - start;
    std::string output = engine.TakeOutput(0);
    EXPECT_NE(output.find(c.answer), std::string::npos) << c.lines.back() << "\n" << output;
    if (c.depth) {
      EXPECT_EQ(DeepestDepth(output), c.depth) << c.lines.back() << "\n" << output;
    }
    EXPECT_GE(elapsed, c.atLeastMs) << c.lines.back();
    EXPECT_LT(elapsed, 10000) << c.lines.back();
  }
}

// A node budget gives the same answer whether the front end stays or has gone.
TEST(EndOfInput, SameAnswerAsWithInputOpen) {
  std::string answers[2];
  for (int closed = 0; closed < 2; ++closed) {
    EngineProcess engine;
    ASSERT_TRUE(StartPiped(engine));
    Exchange(engine, {"uci", "position startpos moves d2d4"});
    engine.Send("go nodes 300000");
    if (closed) engine.CloseInput();
    std::string line = engine.WaitForLine("bestmove ", 30000);
    answers[closed] = line;
    if (!closed) engine.CloseInput();
    EXPECT_EQ(engine.WaitExit(), 0);
  }
  EXPECT_FALSE(answers[0].empty());
  EXPECT_EQ(answers[0], answers[1]);
}
