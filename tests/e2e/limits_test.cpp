#include <gtest/gtest.h>

#include <algorithm>

#include "session.h"

using Limits = EngineTest;

namespace {

struct Case {
  const char* ini;                 // Tarvik.ini, "" for none
  std::vector<std::string> setup;  // after "uci" or "xboard"
  std::string go;                  // the line that starts the search
};

// Runs one search on a fresh engine in the protocol the setup names; the output up to the move.
std::string Search(const Case& c, bool xboard) {
  EngineProcess engine;
  if (*c.ini) engine.WriteFile("Tarvik.ini", c.ini);
  if (!StartPiped(engine)) return "<no start>";
  Exchange(engine, {xboard ? "xboard" : "uci", "post"});
  Exchange(engine, c.setup);
  if (!xboard) return SearchOutput(engine, c.go, 10000);
  engine.Send(c.go);
  std::string text;
  if (!engine.WaitFor("\nmove ", 10000, &text)) return "<no move>";
  return text + "\nmove " + engine.WaitForLine("");
}

}  // namespace

// A zero limit is the smallest search, one iteration of depth 1, never an endless one.
TEST_F(Limits, ZeroLimitIsOneIteration) {
  const Case uci[] = {
      {"", {"position startpos"}, "go movetime 0"},
      {"", {"position startpos"}, "go nodes 0"},
      {"", {"position startpos"}, "go nodes -5"},
      {"", {"position startpos"}, "go depth 0"},
  };
  const Case xboard[] = {
      {"", {"new", "st 0"}, "go"},
      {"", {"new", "sd 0"}, "go"},
      {"", {"new", "sn 0"}, "go"},
  };
  for (const Case& c : uci) {
    std::string output = Search(c, false);
    EXPECT_FALSE(BestMove(output).empty()) << c.go << "\n" << output;
    EXPECT_EQ(DeepestDepth(output), 1) << c.go << "\n" << output;
  }
  for (const Case& c : xboard) {
    std::string output = Search(c, true);
    EXPECT_NE(output, "<no move>") << c.setup.back();
    EXPECT_EQ(DeepestDepth(output), 1) << c.setup.back() << "\n" << output;
  }
}

// With the clock below the time kept back for latency, the move comes at once (depth 1), in both
// protocols; the reserve follows the Move Overhead option and the MoveOverhead setting.
TEST_F(Limits, ClockBelowTheReserveAnswersAtOnce) {
  const Case uci[] = {
      {"", {"position startpos"}, "go wtime 20 btime 20"},
      {"", {"position startpos moves e2e4", "setoption name Move Overhead value 5000"}, "go wtime 9000 btime 9000"},
      {"MoveOverhead 1000\n", {"position startpos"}, "go wtime 9000 btime 9000 winc 100 binc 100"},
  };
  const Case xboard[] = {
      {"", {"new", "time 2", "otim 2"}, "go"},
      {"MoveOverhead 1000\n", {"new", "time 900", "otim 900"}, "go"},
  };
  for (const Case& c : uci) {
    long long start = NowMillis();
    std::string output = Search(c, false);
    EXPECT_FALSE(BestMove(output).empty()) << c.go << "\n" << output;
    EXPECT_EQ(DeepestDepth(output), 1) << c.go << "\n" << output;
    EXPECT_LT(NowMillis() - start, 3000) << c.go;
  }
  for (const Case& c : xboard) {
    std::string output = Search(c, true);
    EXPECT_NE(output, "<no move>") << c.setup[1];
    EXPECT_EQ(DeepestDepth(output), 1) << c.setup[1] << "\n" << output;
  }
}

// Above the reserve the clock is used as before: a search deeper than one iteration.
TEST_F(Limits, ClockAboveTheReserveIsUsed) {
  const Case c = {"", {"position startpos", "setoption name Move Overhead value 0"}, "go wtime 9000 btime 9000"};
  std::string output = Search(c, false);
  EXPECT_GT(DeepestDepth(output), 3) << output;
}

// "epdtest FILE 0" gives each position the least search too: one iteration, then the next position.
TEST_F(Limits, EpdTestWithoutTimeIsOneIteration) {
  engine.WriteFile("suite.epd",
                   "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - bm e4;\n"
                   "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - bm Bb5;\n");
  ASSERT_TRUE(StartPiped(engine));
  Exchange(engine, {"xboard", "force"});
  engine.Send("epdtest suite.epd 0");
  std::string output;
  ASSERT_TRUE(engine.WaitFor("\nScore: ", 10000, &output));
  ASSERT_TRUE(engine.WaitFor("\nScore: ", 10000, &output)) << output;
  int iterations = 0;
  for (size_t at = output.find('\n'); at != std::string::npos; at = output.find('\n', at + 1)) {
    if (output.compare(at + 1, 5, " yes ") == 0 || output.compare(at + 1, 5, "  no ") == 0) iterations++;
  }
  EXPECT_EQ(iterations, 1) << output;
}

namespace {

// What a line and its answer take through the pipes (the median of a few isready round trips): the
// engine rightly learns it as the front end's delay, 100 ms and more under wine on a busy machine.
long long RoundTripMs(EngineProcess& engine) {
  std::vector<long long> trips;
  for (int i = 0; i < 5; i++) {
    long long sent = NowMillis();
    engine.Send("isready");
    if (!engine.WaitFor("readyok\n", 10000)) return 0;
    trips.push_back(NowMillis() - sent);
  }
  std::sort(trips.begin(), trips.end());
  return trips[trips.size() / 2];
}

}  // namespace

// The clock learns the front end's delay: a front end that charges 150 ms more than the engine took
// for each move makes it keep that back for every move to come, 6 s at sudden death, so that after a
// few moves a clock of about 4 s is answered at once (one iteration); without the delay the same clock
// is still searched. The pipes' own latency counts as the machine's, not the front end's. The moves
// are counted, not the clock: a slow machine spends more of it, never enough to come near the 1.2 s
// that the move overhead keeps back.
TEST_F(Limits, ClockKeepsBackTheDelayTheFrontEndAdds) {
  for (int delayMs : {150, 0}) {
    EngineProcess engine;
    ASSERT_TRUE(StartPiped(engine));
    Exchange(engine, {"uci"});
    long long roundTripMs = RoundTripMs(engine);
    long long clockMs = 4000;
    std::string output;
    for (int move = 0; move < 6; move++) {
      std::string go = "go wtime " + std::to_string(clockMs) + " btime 6000";
      engine.Send("position fen r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4");
      long long sent = NowMillis();
      output = SearchOutput(engine, go);
      ASSERT_NE(BestMove(output), "") << go;
      if (move < 5) clockMs -= std::max(NowMillis() - sent - roundTripMs, 0LL) + delayMs;
    }
    ASSERT_GT(clockMs, 0);
    if (delayMs > 0) {
      EXPECT_EQ(DeepestDepth(output), 1) << clockMs << "\n" << output;
    } else {
      EXPECT_GT(DeepestDepth(output), 1) << clockMs << "\n" << output;
    }
  }
}

// A front end that adds 150 ms to every move at 6 s + 0.05 (its clock drops by the engine's time and
// 150 ms, then gains the increment), in both protocols: the engine learns the delay and charges it for
// every move still to come, so it plays faster from the start and never loses on time. Games from the
// start against the engine at depth 1, each to its end or to 40 moves of the engine (which leaves a
// clock that could be saved), until the engine has played 90 moves.
TEST_F(Limits, SlowFrontEndNeverRunsTheClockOut) {
  constexpr int DELAY_MS = 150, INCREMENT_MS = 50, GAME_MOVES = 40, MOVES = 90;
  for (bool xboard : {false, true}) {
    SCOPED_TRACE(xboard ? "xboard" : "uci");
    EngineProcess engine, opponent;
    ASSERT_TRUE(StartPiped(engine));
    ASSERT_TRUE(StartPiped(opponent));
    Exchange(opponent, {"uci", "setoption name OwnBook value false"});
    Exchange(engine, {xboard ? "xboard" : "uci"});
    int played = 0, games = 0;
    long long lowest = 6000;
    while (played < MOVES) {
      games++;
      std::string moves;
      long long clockMs = 6000;
      Exchange(opponent, {"position startpos"});
      if (xboard) Exchange(engine, {"new", "level 0 0:06 0.05"});
      for (int move = 0; move < GAME_MOVES && played < MOVES; move++) {
        // The opponent, White, at depth 1.
        std::string reply = BestMove(SearchOutput(opponent, "go depth 1"));
        if (reply.empty() || reply == "0000") break;
        moves += " " + reply;
        int which = -1;
        long long sent = NowMillis();
        if (xboard) {
          engine.Send("time " + std::to_string(clockMs / 10));
          engine.Send(reply);
          reply = engine.WaitForAnyLine({"move ", "1-0", "0-1", "1/2-1/2"}, which, 10000);
          if (which != 0) break;  // the game is over
          reply = reply.substr(5);
        } else {
          engine.Send("position startpos moves" + moves);
          reply = BestMove(SearchOutput(engine,
                                        "go wtime 6000 btime " + std::to_string(clockMs) + " winc " +
                                            std::to_string(INCREMENT_MS) + " binc " + std::to_string(INCREMENT_MS),
                                        10000));
          ASSERT_FALSE(reply.empty());
          if (reply == "0000") break;
        }
        clockMs -= NowMillis() - sent + DELAY_MS;
        ASSERT_GE(clockMs, 0) << "lost on time at move " << move + 1 << " of game " << games << ":" << moves;
        clockMs += INCREMENT_MS;
        lowest = std::min(lowest, clockMs);
        played++;
        moves += " " + reply;
        opponent.Send("position startpos moves" + moves);
      }
    }
    std::cout << (xboard ? "xboard" : "uci") << ": " << played << " moves in " << games << " games, lowest clock "
              << lowest << " ms\n";
    engine.Send("quit");
    opponent.Send("quit");
    EXPECT_EQ(engine.WaitExit(), 0);
  }
}
