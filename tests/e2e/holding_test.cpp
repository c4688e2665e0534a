#include <gtest/gtest.h>

#include "session.h"

// "go infinite" answers only when told: not on a book move, a found mate, a position without moves
// or after the last iteration. Meanwhile "isready" is answered.
TEST(Holding, InfiniteWaitsForStop) {
  struct Case {
    const char* position;
    const char* best;  // "" for any move
  } cases[] = {
      {"position fen 6k1/5ppp/8/8/8/8/5PPP/R5K1 w - - 0 1", "a1a8"},  // mate in one
      {"position fen R5k1/5ppp/8/8/8/8/5PPP/6K1 b - - 0 1", "0000"},  // mated
      {"position fen 8/8/4k3/8/8/4K3/8/8 w - - 0 1", ""},             // bare kings
      {"position startpos", ""},                                      // in the book
  };
  for (const Case& c : cases) {
    EngineProcess engine;
    engine.WriteFile("book.txt", "e2e4 e7e5\nd2d4 d7d5\n");
    ASSERT_TRUE(StartPiped(engine));
    Exchange(engine, {"uci", c.position});
    engine.Send("go infinite");
    SleepMillis(700);
    engine.Send("isready");
    int which;
    engine.WaitForAnyLine({"readyok", "bestmove"}, which, 5000);
    EXPECT_EQ(which, 0) << c.position;
    engine.Send("stop");
    std::string line = engine.WaitForLine("bestmove ", 5000);
    ASSERT_FALSE(line.empty()) << c.position;
    if (*c.best) {
      EXPECT_EQ(line, std::string("bestmove ") + c.best);
    }
    EXPECT_EQ(Exchange(engine, {"isready"}), "readyok\n") << c.position;
  }
}

// xboard analysis lasts until it is ended, even where there is nothing to search: a move sent
// then is analysed next and never answered with a move of the engine's own.
TEST(Holding, AnalysisLastsUntilExit) {
  struct Case {
    std::vector<std::string> setup;
    std::string during;   // sent while analysing
    std::string nextFen;  // the position analysed after it
  } cases[] = {
      {{"setboard 8/8/4k3/8/8/4K3/8/8 w - - 0 1"}, "e3d3", "8/8/4k3/8/8/3K4/8/8 b - -"},
      {{"force", "f2f3", "e7e5", "g2g4", "d8h4"}, "undo", "rnbqkbnr/pppp1ppp/8/4p3/6P1/5P2/PPPPP2P/RNBQKBNR b KQkq g3"},
  };
  for (const Case& c : cases) {
    EngineProcess engine;
    ASSERT_TRUE(StartPiped(engine));
    Exchange(engine, {"xboard", "new"});
    Exchange(engine, c.setup);
    engine.Send("analyze");
    SleepMillis(700);
    engine.Send(c.during);
    ASSERT_TRUE(engine.WaitFor("# " + c.nextFen + "\n", 5000)) << c.during;
    SleepMillis(300);
    engine.Send("exit");
    std::string rest = Exchange(engine, {});
    EXPECT_EQ(rest.find("\nmove "), std::string::npos) << c.during << "\n" << rest;
    EXPECT_EQ(Fen(engine), c.nextFen);
  }
}

// Under the strength limit the throttle sleeps most of the time; input is still answered at once.
TEST(Holding, ThrottledSearchAnswersAtOnce) {
  const char* searches[] = {"go infinite", "go wtime 60000 btime 60000"};
  for (const char* go : searches) {
    EngineProcess engine;
    ASSERT_TRUE(StartPiped(engine));
    Exchange(engine, {"uci", "setoption name UCI_LimitStrength value true", "setoption name UCI_Elo value 1200",
                      "position startpos"});
    engine.Send(go);
    ASSERT_FALSE(engine.WaitForLine("info multipv 1 depth 1 ", 10000).empty()) << go;
    for (int i = 0; i < 3; ++i) {
      long long start = NowMillis();
      engine.Send("isready");
      ASSERT_FALSE(engine.WaitForLine("readyok", 5000).empty()) << go;
      EXPECT_LT(NowMillis() - start, 300) << go;
      SleepMillis(200);
    }
    long long start = NowMillis();
    engine.Send("stop");
    EXPECT_FALSE(engine.WaitForLine("bestmove ", 5000).empty()) << go;
    EXPECT_LT(NowMillis() - start, 300) << go;
  }
}
