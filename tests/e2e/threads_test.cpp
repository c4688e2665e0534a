// Searches with helper threads: legal moves within the time, limits counted over all threads, the
// protocol's commands during a threaded search, and an exit with status 0 that leaves no thread behind
// (a thread still joinable at the exit would abort the program).
#include <gtest/gtest.h>

#include <regex>

#include "session.h"

using Threads = EngineTest;

namespace {

const char* MIDDLEGAME = "r1bq1rk1/pp2ppbp/2np1np1/8/3NP3/2N1BP2/PPPQ2PP/R3KB1R w KQ - 3 9";

// A UCI engine with the thread count set and a position off the book.
bool StartThreaded(EngineProcess& engine, int threads) {
  if (!StartPiped(engine)) return false;
  std::string said = Exchange(engine, {"uci", "setoption name Threads value " + std::to_string(threads),
                                       std::string("position fen ") + MIDDLEGAME});
  return said.find("uciok") != std::string::npos && said.find("info string") == std::string::npos;
}

// Whether move is legal in the middlegame: the engine plays it in a position line then.
bool LegalInMiddlegame(EngineProcess& engine, const std::string& move) {
  Exchange(engine, {std::string("position fen ") + MIDDLEGAME});
  std::string before = Fen(engine);
  Exchange(engine, {std::string("position fen ") + MIDDLEGAME + " moves " + move});
  bool legal = Fen(engine) != before;
  Exchange(engine, {std::string("position fen ") + MIDDLEGAME});
  return legal;
}

unsigned long long LastNodes(const std::string& output) {
  static const std::regex nodes(" nodes ([0-9]+)");
  unsigned long long last = 0;
  for (std::sregex_iterator it(output.begin(), output.end(), nodes), end; it != end; ++it)
    last = std::stoull((*it)[1].str());
  return last;
}

}  // namespace

// Every thread count answers with a legal move within its movetime and under a clock.
TEST_F(Threads, LegalMoveWithinTheTime) {
  struct Case {
    int threads;
    const char* go;
    int atMostMs;
  } cases[] = {
      {2, "go movetime 500", 1500},
      {4, "go movetime 500", 1500},
      {128, "go movetime 500", 2500},
      {4, "go wtime 3000 btime 3000", 1500},
      {128, "go wtime 3000 btime 3000", 2500},
  };
  for (const Case& c : cases) {
    EngineProcess engine;
    ASSERT_TRUE(StartThreaded(engine, c.threads)) << c.threads;
    int slow = engine.WindowsText() ? 3 : 1;
    long long start = NowMillis();
    std::string output = SearchOutput(engine, c.go);
    long long elapsed = NowMillis() - start;
    ASSERT_NE(output, "<no bestmove>") << c.threads << " " << c.go;
    EXPECT_LE(elapsed, c.atMostMs * slow) << c.threads << " " << c.go;
    EXPECT_TRUE(LegalInMiddlegame(engine, BestMove(output))) << c.threads << " " << c.go << "\n" << output;
    EXPECT_EQ(Quit(engine), 0) << c.threads;
  }
}

// A node limit counts the nodes of every thread: no iteration reports more than the limit and what
// the threads search while the stop reaches them, far from four times it.
TEST_F(Threads, NodeLimitCountsAllThreads) {
  ASSERT_TRUE(StartThreaded(engine, 4));
  std::string output = SearchOutput(engine, "go nodes 300000");
  ASSERT_NE(output, "<no bestmove>");
  EXPECT_GT(LastNodes(output), 0u) << output;
  EXPECT_LE(LastNodes(output), 300000u + 65536u) << output;
}

// However many threads share a small limit, the answer follows a line with its depth, score and line (a
// front end takes the move's score from it), and a node limit stops within 1,024 nodes a thread of it:
// the helpers wait for the main thread's first line instead of running on to a floor of their own.
TEST_F(Threads, SmallLimitsStillReportAndKeepTheNodeLimit) {
  static const std::regex report("^info multipv 1 depth [0-9]+ seldepth [0-9]+ score (cp|mate) -?[0-9]+ .* pv [a-h]",
                                 std::regex::multiline);
  for (int threads : {8, 32, 128}) {
    EngineProcess engine;
    ASSERT_TRUE(StartThreaded(engine, threads));
    for (const char* go : {"go nodes 1000", "go nodes 1000", "go movetime 1", "go nodes 1000"}) {
      std::string output = SearchOutput(engine, go);
      ASSERT_NE(output, "<no bestmove>") << threads << " " << go;
      EXPECT_TRUE(std::regex_search(output, report)) << threads << " " << go << "\n" << output;
      if (go[3] == 'n') {
        EXPECT_LE(LastNodes(output), 1000u + 1024u * threads) << threads << "\n" << output;
      }
    }
    EXPECT_EQ(Quit(engine), 0) << threads;
  }
}

// MultiPV lines come from the main thread alone, with its own score for each root move.
TEST_F(Threads, MultiPvLines) {
  ASSERT_TRUE(StartThreaded(engine, 4));
  Exchange(engine, {"setoption name MultiPV value 3"});
  std::string output = SearchOutput(engine, "go depth 7");
  ASSERT_NE(output, "<no bestmove>");
  for (const char* line : {"info multipv 1 depth 7 ", "info multipv 2 depth 7 ", "info multipv 3 depth 7 "})
    EXPECT_NE(output.find(line), std::string::npos) << line << "\n" << output;
  EXPECT_EQ(output.find("info multipv 4 "), std::string::npos);
}

// During a search with helpers a live option (MultiPV) acts at once and the others, Threads among them,
// wait for its end; the thread count then changes between searches, up and down.
TEST_F(Threads, SetDuringASearchWaitsForTheNext) {
  ASSERT_TRUE(StartThreaded(engine, 2));
  engine.Send("go infinite");
  ASSERT_NE(engine.WaitForLine("info multipv 1 depth 3 "), "");
  engine.Send("setoption name Threads value 3");
  engine.Send("setoption name MultiPV value 2");
  ASSERT_NE(engine.WaitForLine("info multipv 2 "), "") << "MultiPV is live";
  engine.Send("stop");
  ASSERT_NE(engine.WaitForLine("bestmove "), "");
  std::string options = Exchange(engine, {"uci", "setoption name MultiPV value 1"});
  EXPECT_NE(options.find("option name Threads type spin default 3 min 1 max 128\n"), std::string::npos) << options;
  for (int threads : {3, 8, 1, 4}) {
    Exchange(engine,
             {"setoption name Threads value " + std::to_string(threads), std::string("position fen ") + MIDDLEGAME});
    EXPECT_TRUE(LegalInMiddlegame(engine, BestMove(SearchOutput(engine, "go depth 6")))) << threads;
  }
}

// The strength limit throttles the nodes of all threads together.
TEST_F(Threads, StrengthLimitCountsAllThreads) {
  ASSERT_TRUE(StartThreaded(engine, 4));
  Exchange(engine, {"setoption name UCI_LimitStrength value true", "setoption name UCI_Elo value 1200"});
  std::string output = SearchOutput(engine, "go movetime 1000");
  ASSERT_NE(output, "<no bestmove>");
  EXPECT_LE(LastNodes(output), 4000u) << "1124 nodes a second, for all threads\n" << output;
}

// "stop", "isready" and "quit" during a threaded search and analysis, and the end of input: every
// thread is stopped and joined, and the program ends with status 0 at once.
TEST_F(Threads, QuitAndEndOfInputJoinEveryThread) {
  struct Case {
    const char* what;
    std::vector<std::string> start;  // the search, after the position
    bool closeInput;                 // else "quit"
  } cases[] = {
      {"uci search, quit", {"go infinite"}, false},
      {"uci search, end of input", {"go infinite"}, true},
      {"xboard analysis, quit", {"xboard", "cores 4", "analyze"}, false},
      {"xboard analysis, end of input", {"xboard", "cores 4", "analyze"}, true},
  };
  for (const Case& c : cases) {
    EngineProcess engine;
    ASSERT_TRUE(StartThreaded(engine, 4)) << c.what;
    for (const std::string& line : c.start) engine.Send(line);
    SleepMillis(300);
    engine.Send("isready");
    EXPECT_NE(engine.WaitForLine("readyok", 2000), "") << c.what;
    long long start = NowMillis();
    if (c.closeInput) {
      engine.CloseInput();
    } else {
      engine.Send("quit");
    }
    EXPECT_EQ(engine.WaitExit(), 0) << c.what;
    EXPECT_LT(NowMillis() - start, engine.WindowsText() ? 3000 : 1000) << c.what;
  }
}

// Analysis and the EPD test run with helpers too; xboard offers smp and takes cores.
TEST_F(Threads, XboardAnalysisAndEpdTest) {
  engine.WriteFile("two.epd", std::string(MIDDLEGAME) + " bm Kc1;\n8/8/8/4k3/8/8/8/4KQ2 w - - bm Qf5+;\n");
  ASSERT_TRUE(engine.Start());
  std::string features = Exchange(engine, {"xboard", "protover 2"});
  EXPECT_NE(features.find(" smp=1 "), std::string::npos) << features;
  EXPECT_EQ(Exchange(engine, {"cores 4", "post", std::string("setboard ") + MIDDLEGAME}), "");
  engine.Send("analyze");
  ASSERT_NE(engine.WaitFor("\n  6 ", 10000), false) << "an analysis reaches depth 6";
  engine.Send("exit");
  EXPECT_EQ(Exchange(engine, {}).find("move "), std::string::npos) << "an analysis plays nothing";
  engine.Send("epdtest two.epd 0.3");  // the test drops what it reads, a ping too
  std::string epd;
  EXPECT_TRUE(engine.WaitFor("Score: 0 / 1\n", 10000, &epd)) << epd;
  EXPECT_TRUE(engine.WaitFor(" / 2\n", 10000, &epd)) << epd;
}

// Pondering with helpers: what the helpers read stays as the search began while the ponderhit (UCI's,
// or xboard's expected reply) starts the clock, and the ponder search ends at the front end's stop or
// another move. Under ThreadSanitizer this is where a ponderhit that rewrote the limits raced.
TEST_F(Threads, PonderingWithHelpers) {
  {
    EngineProcess engine;
    ASSERT_TRUE(StartThreaded(engine, 4));
    Exchange(engine, {"setoption name Ponder value true"});
    engine.Send("go ponder wtime 2000 btime 2000");
    ASSERT_NE(engine.WaitForLine("info multipv 1 depth 3 "), "");
    engine.Send("ponderhit");
    EXPECT_NE(engine.WaitForLine("bestmove ", 5000), "") << "the clock runs from the ponderhit";
    Exchange(engine, {std::string("position fen ") + MIDDLEGAME});
    engine.Send("go ponder searchmoves a2a3 wtime 600000 btime 600000");
    ASSERT_NE(engine.WaitForLine("info multipv 1 depth 3 "), "");
    engine.Send("ponderhit");
    SleepMillis(200);
    engine.Send("stop");
    EXPECT_NE(engine.WaitForLine("bestmove a2a3", 5000), "");
    EXPECT_EQ(Quit(engine), 0);
  }
  for (bool expected : {true, false}) {
    EngineProcess engine;
    ASSERT_TRUE(engine.Start());
    Exchange(engine, {"xboard", "protover 2", "new", "hard", "cores 4", "st 1", std::string("setboard ") + MIDDLEGAME});
    engine.Send("go");
    ASSERT_NE(engine.WaitForLine("move ", 5000), "");
    engine.Send("hint");
    std::string hint = engine.WaitForLine("Hint: ", 2000);
    ASSERT_NE(hint, "") << "no ponder move";
    std::string reply = hint.substr(6);
    if (!expected) reply = reply == "a7a6" ? "h7h6" : "a7a6";
    SleepMillis(300);
    engine.Send(reply);
    EXPECT_NE(engine.WaitForLine("move ", 5000), "") << reply;
    EXPECT_EQ(Quit(engine), 0) << reply;
  }
}
