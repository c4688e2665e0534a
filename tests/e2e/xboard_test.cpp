#include <gtest/gtest.h>

#include <regex>

#include "session.h"

using Xboard = EngineTest;

namespace {

// The options on lines of their own, each with its type, default and range; done=1 last.
const char* FEATURES =
    "\nfeature myname=\"Tarvik 9.0 XT\" setboard=1 analyze=1 colors=0 san=0 ping=1 name=1 memory=1"
    " smp=1 variants=\"normal,fischerandom\" egt=\"syzygy\"\n"
    "feature option=\"Hash -spin 32 1 1024\"\n"
    "feature option=\"MultiPV -spin 1 1 64\"\n"
    "feature option=\"UCI_LimitStrength -check 0\"\n"
    "feature option=\"UCI_Elo -spin 2500 1200 2500\"\n"
    "feature option=\"LimitKNPS -spin 9999 1 9999\"\n"
    "feature option=\"Move Overhead -spin 30 0 5000\"\n"
    "feature option=\"OwnBook -check 1\"\n"
    "feature option=\"UCI_AnalyseMode -check 0\"\n"
    "feature option=\"Clear Hash -button\"\n"
    "feature option=\"SyzygyProbeDepth -spin 1 1 64\"\n"
    "feature option=\"Syzygy50MoveRule -check 1\"\n"
    "feature option=\"SyzygyProbeLimit -spin 7 0 7\"\n"
    "feature done=1\n\n";

// Starts a piped engine and switches it to xboard mode, as a front end does.
bool StartXboard(EngineProcess& engine) {
  return StartPiped(engine) && IsFeatureReply(Exchange(engine, {"xboard", "protover 2"}));
}

}  // namespace

// The front end's side of a short session: exactly what comes back for each group of lines.
TEST_F(Xboard, HandshakeAndForceSession) {
  ASSERT_TRUE(StartPiped(engine));
  struct Step {
    std::vector<std::string> lines;
    std::string output;
  } steps[] = {
      {{"xboard"}, ""},
      {{"protover 2"}, FEATURES},
      {{"new", "force", "e2e4", "e7e5", "fen"}, "rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq e6\n\n"},
      {{"undo", "fen"}, "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3\n\n"},
      {{"e7e5", "g1f3", "remove", "fen"}, "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3\n\n"},
      {{"setboard 8/8/8/4k3/8/8/8/4K2R w K - 0 1", "fen"}, "8/8/8/4k3/8/8/8/4K2R w K -\n\n"},
      {{"e1g1", "fen"}, "8/8/8/4k3/8/8/8/5RK1 b - -\n\n"},
      {{"new", "fen"}, std::string(START) + "\n\n"},
      {{"level 40 5 0", "post", "hard", "easy", "random", "computer", "name Someone", "accepted setboard",
        "rejected san", "white", "black", "otim 100", "exit", "?", "result 1-0", "pin", "se"},
       ""},
      {{"ping 42"}, "pong 42\n"},
  };
  for (const Step& step : steps) EXPECT_EQ(Exchange(engine, step.lines), step.output) << step.lines.front();
}

TEST_F(Xboard, AbbreviationsAndPerft) {
  ASSERT_TRUE(StartXboard(engine));
  EXPECT_EQ(Exchange(engine, {"li 1 2 3", "pin", "se"}), "");
  EXPECT_EQ(Exchange(engine, {"lis"}),
            "h2h3 h2h4 g2g3 g2g4 f2f3 f2f4 e2e3 e2e4 d2d3 d2d4 c2c3 c2c4 b2b3 b2b4 a2a3 a2a4 g1h3 g1f3 b1c3 "
            "b1a3  -- total 20 moves\n");
  // Perft reads and drops waiting lines (a ping too), so wait for its last line.
  engine.Send("per 3");
  std::string perft, rate;
  ASSERT_TRUE(engine.WaitFor(" Knps:  ", 10000, &perft));
  ASSERT_TRUE(engine.WaitFor("\n\n", 10000, &rate));
  perft += " Knps:  " + rate + "\n\n";
  std::regex expected(
      "\n h2h3 - 380\n h2h4 - 420\n g2g3 - 420\n g2g4 - 421\n f2f3 - 380\n f2f4 - 401\n e2e3 - 599\n"
      " e2e4 - 600\n d2d3 - 539\n d2d4 - 560\n c2c3 - 420\n c2c4 - 441\n b2b3 - 420\n b2b4 - 421\n"
      " a2a3 - 380\n a2a4 - 420\n g1h3 - 400\n g1f3 - 440\n b1c3 - 440\n b1a3 - 400\n"
      "\n Nodes: 8902\n Time:  [0-9]+\\.[0-9]{6}\n Knps:  [^\n]+\n\n");
  EXPECT_TRUE(std::regex_match(perft, expected)) << perft;
  EXPECT_EQ(Exchange(engine, {"b"}).substr(0, 18), "\n r n b q k b n r\n");
  engine.Send("q");
  EXPECT_EQ(engine.WaitExit(), 0);
}

// "go" plays the side to move; "?" cuts a long search short with a move.
TEST_F(Xboard, QuestionMarkEndsSearchWithMove) {
  ASSERT_TRUE(StartXboard(engine));
  Exchange(engine, {"new", "post", "st 60"});
  long long start = NowMillis();
  engine.Send("go");
  EXPECT_FALSE(engine.WaitForLine("  1 ", 20000).empty());  // a first thinking line: a move is known
  engine.Send("?");
  std::string move = engine.WaitForLine("move ", 20000);
  EXPECT_LT(NowMillis() - start, 20000);
  ASSERT_FALSE(move.empty());
  EXPECT_NE(Fen(engine), START);  // the engine made its move on its own board
  Exchange(engine, {"force", "undo"});
  EXPECT_TRUE(PlayChecked(engine, move.substr(5)));
}

// "st 1": the move comes after about one second, never much later than the hard limit.
TEST_F(Xboard, FixedTimePerMove) {
  ASSERT_TRUE(StartXboard(engine));
  Exchange(engine, {"new", "st 1"});
  long long start = NowMillis();
  engine.Send("go");
  std::string move = engine.WaitForLine("move ", 10000);
  long long elapsed = NowMillis() - start;
  ASSERT_FALSE(move.empty());
  EXPECT_GE(elapsed, 400);
  EXPECT_LE(elapsed, 2500);
}

// Analysis: a legal move restarts it on the new position, "exit" ends it and leaves the position.
TEST_F(Xboard, AnalyzeFollowsMovesUntilExit) {
  ASSERT_TRUE(StartXboard(engine));
  Exchange(engine, {"new"});
  engine.Send("analyze");
  ASSERT_TRUE(engine.WaitFor(std::string("# ") + START + "\n"));
  ASSERT_FALSE(engine.WaitForLine("  2 ").empty());
  engine.Send("e2e4");
  const char* afterE4 = "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3";
  ASSERT_TRUE(engine.WaitFor(std::string("# ") + afterE4 + "\n"));
  ASSERT_FALSE(engine.WaitForLine("  2 ").empty());
  engine.Send("undo");
  ASSERT_TRUE(engine.WaitFor(std::string("# ") + START + "\n"));
  ASSERT_FALSE(engine.WaitForLine("  2 ").empty());
  engine.Send("exit");
  EXPECT_EQ(Fen(engine), START);
  EXPECT_EQ(Exchange(engine, {"ping 5"}), "pong 5\n");
}

// A whole game on a fast clock (two seconds per side) in which the engine never oversteps its time.
TEST_F(Xboard, FastGameStaysWithinTheClock) {
  ASSERT_TRUE(StartXboard(engine));
  Exchange(engine, {"new"});
  long long left[2] = {2000, 2000};
  for (int ply = 0; ply < 40; ++ply) {
    int side = ply % 2;
    Exchange(engine,
             {"force", "time " + std::to_string(left[side] / 10), "otim " + std::to_string(left[1 - side] / 10)});
    long long start = NowMillis();
    engine.Send("go");
    int which;
    std::string line = engine.WaitForAnyLine({"move ", "1-0", "0-1", "1/2-1/2"}, which, 10000);
    ASSERT_FALSE(line.empty()) << "no move at ply " << ply;
    if (which != 0) break;  // the game is over
    left[side] -= NowMillis() - start;
    ASSERT_GT(left[side], 0) << "out of time at ply " << ply;
  }
}

// level's increment is spent: with 10 s on the clock a move takes about a twentieth of it without
// an increment, and much more with 2 s coming back after every move.
TEST_F(Xboard, LevelIncrementCounts) {
  ASSERT_TRUE(StartXboard(engine));
  long long took[2];
  const char* levels[] = {"level 0 2 0", "level 0 2 2"};
  for (int i = 0; i < 2; ++i) {
    Exchange(engine, {"new", "force", "e2e4", levels[i], "time 1000", "otim 1000"});
    long long start = NowMillis();
    engine.Send("go");
    ASSERT_FALSE(engine.WaitForLine("move ", 20000).empty()) << levels[i];
    took[i] = NowMillis() - start;
  }
  EXPECT_LT(took[0], 900);
  EXPECT_GE(took[1], 1000);
}

// A front end that waits for its pong must get it, after the move the search is about.
TEST_F(Xboard, PingDuringSearchIsAnsweredAfterTheMove) {
  ASSERT_TRUE(StartXboard(engine));
  Exchange(engine, {"new", "post", "st 60"});
  engine.Send("go");
  ASSERT_FALSE(engine.WaitForLine("  1 ", 20000).empty());
  engine.Send("ping 7");
  EXPECT_EQ(engine.TakeOutput(500).find("pong"), std::string::npos);
  engine.Send("?");
  int which = -1;
  engine.WaitForAnyLine({"move ", "pong 7"}, which, 20000);
  EXPECT_EQ(which, 0);
  EXPECT_FALSE(engine.WaitForLine("pong 7").empty());
}

// A new game, force mode or the game's end while the engine thinks: no move comes, and the next
// game starts in step.
TEST_F(Xboard, NewForceAndResultDuringSearchTakeEffect) {
  struct Case {
    std::vector<std::string> lines;
    bool forceAfter;
  } cases[] = {
      {{"force"}, true},
      {{"new"}, false},
      {{"result 1-0 {adjudication}"}, false},
      {{"result 1/2-1/2 {adjudication}", "force", "new"}, false},
  };
  EngineProcess engine;
  ASSERT_TRUE(StartXboard(engine));
  for (const Case& c : cases) {
    Exchange(engine, {"new", "post", "st 60"});
    engine.Send("go");
    ASSERT_FALSE(engine.WaitForLine("  1 ", 20000).empty()) << c.lines.front();
    std::string after = Exchange(engine, c.lines);
    EXPECT_EQ(after.find("move "), std::string::npos) << c.lines.front() << ": " << after;
    EXPECT_EQ(Fen(engine), START) << c.lines.front();
    std::string reply = Exchange(engine, {"sd 2", "e2e4"});
    EXPECT_EQ(reply.find("move ") == std::string::npos, c.forceAfter) << c.lines.front() << ": " << reply;
  }
}

// Analysis keeps going through the protocol's analysis commands, and answers those that ask.
TEST_F(Xboard, AnalysisServesItsCommands) {
  engine.WriteFile("book.txt", "e4 e5\n");
  ASSERT_TRUE(StartXboard(engine));
  Exchange(engine, {"new"});
  engine.Send("analyze");
  ASSERT_FALSE(engine.WaitForLine("  2 ").empty());
  engine.Send("ping 5");
  ASSERT_FALSE(engine.WaitForLine("pong 5").empty());
  engine.Send(".");
  std::string status = engine.WaitForLine("stat01: ");
  EXPECT_TRUE(std::regex_match(status, std::regex("stat01: [0-9]+ [0-9]+ [0-9]+ [0-9]+ 20 [a-hNBRQKx1-8O-]+")))
      << status;
  engine.Send("hint");
  EXPECT_TRUE(std::regex_match(engine.WaitForLine("Hint: "), std::regex("Hint: [a-h][1-8][a-h][1-8]")));
  engine.Send("bk");
  ASSERT_TRUE(engine.WaitFor(" e4 100%\n\n"));

  const char* position = "4k3/8/8/8/8/8/4P3/4K3 w - - 0 1";
  engine.Send(std::string("setboard ") + position);
  ASSERT_TRUE(engine.WaitFor("# 4k3/8/8/8/8/8/4P3/4K3 w - -\n"));
  ASSERT_FALSE(engine.WaitForLine("  2 ").empty());
  engine.Send("new");
  ASSERT_TRUE(engine.WaitFor(std::string("# ") + START + "\n"));
  ASSERT_FALSE(engine.WaitForLine("  2 ").empty());
  engine.Send("exit");
  EXPECT_EQ(Fen(engine), START);
  // Analysis left the engine in force mode: a move gets no reply.
  EXPECT_EQ(Exchange(engine, {"e2e4"}).find("move "), std::string::npos);
}
