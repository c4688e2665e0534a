#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <set>

#include "session.h"

using UciGo = EngineTest;

namespace {

const char* MATE_IN_TWO = "r1bq2r1/b4pk1/p1pp1p2/1p2pP2/1P2P1PB/3P4/1PPQ2P1/R3K2R w - - 0 1";  // Qh6+

// A UCI engine whose limits were left endless by an earlier search, so a go word that is passed
// over shows as a search that never ends.
bool StartWithoutLimits(EngineProcess& engine) {
  if (!StartPiped(engine)) return false;
  Exchange(engine, {"uci", "position startpos"});
  engine.Send("go infinite");
  if (engine.WaitForLine("info multipv 1 depth 1 ").empty()) return false;
  engine.Send("stop");
  return !engine.WaitForLine("bestmove ").empty();
}

// The first moves of every principal variation the output shows.
std::set<std::string> PvFirstMoves(const std::string& output) {
  std::set<std::string> moves;
  static const std::regex pv(" pv ([a-h][1-8][a-h][1-8][qrbn]?)");
  for (std::sregex_iterator it(output.begin(), output.end(), pv), end; it != end; ++it) moves.insert((*it)[1]);
  return moves;
}

}  // namespace

TEST_F(UciGo, DepthAndMateBoundTheSearch) {
  ASSERT_TRUE(StartWithoutLimits(engine));
  struct Case {
    std::string position;
    const char* go;
    int deepest;       // the deepest iteration reported must be exactly this, or at most -this
    const char* best;  // "" for any move
  } cases[] = {
      {"position startpos", "go depth 4", 4, ""},
      {"position startpos moves e2e4", "go depth 1", 1, ""},
      {"position startpos", "go depth 0", 1, ""},  // a zero limit is the smallest search
      {"position startpos", "go mate 1", -5, ""},  // no mate: the depth bound ends it
      {std::string("position fen ") + MATE_IN_TWO, "go mate 2", -7, "d2h6"},
  };
  for (const Case& c : cases) {
    Exchange(engine, {c.position});
    std::string output = SearchOutput(engine, c.go);
    ASSERT_NE(output, "<no bestmove>") << c.go;
    if (c.deepest > 0) {
      EXPECT_EQ(DeepestDepth(output), c.deepest) << c.go << "\n" << output;
    } else {
      EXPECT_LE(DeepestDepth(output), -c.deepest) << c.go << "\n" << output;
    }
    if (*c.best) {
      EXPECT_EQ(BestMove(output), c.best) << output;
    }
  }
}

// Only the listed moves are searched; words after the last legal move of the list are not moves.
TEST_F(UciGo, SearchmovesRestrictsTheRoot) {
  ASSERT_TRUE(StartPiped(engine));
  struct Case {
    const char* position;
    const char* go;
    std::set<std::string> allowed;
  } cases[] = {
      {"position startpos", "go depth 4 searchmoves a2a3 h2h3", {"a2a3", "h2h3"}},
      {"position startpos", "go searchmoves g1h3 depth 3", {"g1h3"}},
      {"position fen 6k1/5ppp/8/8/8/8/5PPP/R5K1 w - - 0 1", "go depth 3 searchmoves g1f1 a1b1", {"g1f1", "a1b1"}},
  };
  Exchange(engine, {"uci", "setoption name MultiPV value 3"});
  for (const Case& c : cases) {
    Exchange(engine, {c.position});
    std::string output = SearchOutput(engine, c.go);
    ASSERT_NE(output, "<no bestmove>") << c.go;
    EXPECT_TRUE(c.allowed.count(BestMove(output))) << c.go << "\n" << output;
    for (const std::string& move : PvFirstMoves(output)) EXPECT_TRUE(c.allowed.count(move)) << c.go << ": " << move;
    EXPECT_EQ(PvFirstMoves(output).size(), c.allowed.size()) << c.go << "\n" << output;
  }
}

// Time words of one go line all count for this move: its increment and its moves to go.
TEST_F(UciGo, ClockWordsOfTheLineCountForThisMove) {
  struct Case {
    const char* go;
    int atLeastMs, atMostMs;
  } cases[] = {
      {"go wtime 4000 btime 4000 winc 2000 binc 2000", 600, 3500},  // about 1.1 s to 2.2 s
      {"go wtime 3000 btime 3000 movestogo 1", 500, 2500},          // half the clock is there to use
      {"go wtime 3000 btime 3000 movestogo 30", 0, 600},            // a twentieth at most
  };
  for (const Case& c : cases) {
    EngineProcess engine;  // fresh, so no increment of an earlier line is left over
    ASSERT_TRUE(StartPiped(engine));
    Exchange(engine, {"uci", "position startpos moves e2e4 e7e5"});
    long long start = NowMillis();
    std::string output = SearchOutput(engine, c.go);
    long long elapsed = NowMillis() - start;
    ASSERT_NE(output, "<no bestmove>") << c.go;
    EXPECT_GE(elapsed, c.atLeastMs) << c.go;
    EXPECT_LE(elapsed, c.atMostMs) << c.go;
  }
}

// The announced defaults are the values start-up put in force, inside their own ranges.
TEST_F(UciGo, OptionDefaultsAreTheValuesInForce) {
  struct Case {
    const char* ini;
    std::vector<std::string> options;
  } cases[] = {
      {"",
       {"option name Hash type spin default 32 min 1 max 1024", "option name MultiPV type spin default 1 min 1 max 64",
        "option name UCI_LimitStrength type check default false",
        "option name UCI_Elo type spin default 2500 min 1200 max 2500",
        "option name LimitKNPS type spin default 9999 min 1 max 9999",
        "option name Move Overhead type spin default 30 min 0 max 5000"}},
      {"HashMB 8\nUCI_Elo 1700\nUCI_LimitStrength 1\nMoveOverhead 100\nSyzygyPath /no/tables\nSyzygyProbeDepth 4\n"
       "Syzygy50MoveRule 0\nSyzygyProbeLimit 5\nThreads 6\n",
       {"option name Hash type spin default 8 min 1 max 1024", "option name MultiPV type spin default 1 min 1 max 64",
        "option name UCI_LimitStrength type check default true",
        "option name UCI_Elo type spin default 1700 min 1200 max 2500",
        "option name LimitKNPS type spin default 9999 min 1 max 9999",
        "option name Move Overhead type spin default 100 min 0 max 5000",
        "option name Threads type spin default 6 min 1 max 128",
        "option name SyzygyPath type string default /no/tables",
        "option name SyzygyProbeDepth type spin default 4 min 1 max 64",
        "option name Syzygy50MoveRule type check default false",
        "option name SyzygyProbeLimit type spin default 5 min 0 max 7"}},
      {"LimitKNPS 300\nUCI_Elo 9000\n",
       {"option name Hash type spin default 32 min 1 max 1024", "option name MultiPV type spin default 1 min 1 max 64",
        "option name UCI_LimitStrength type check default true",
        "option name UCI_Elo type spin default 2500 min 1200 max 2500",
        "option name LimitKNPS type spin default 300 min 1 max 9999",
        "option name Move Overhead type spin default 30 min 0 max 5000"}},
  };
  for (const Case& c : cases) {
    EngineProcess engine;
    if (*c.ini) engine.WriteFile("Tarvik.ini", c.ini);
    ASSERT_TRUE(StartPiped(engine));
    std::string text = Exchange(engine, {"uci"});
    std::vector<std::string> options;
    static const std::regex option("^option [^\n]*", std::regex::multiline);
    for (std::sregex_iterator it(text.begin(), text.end(), option), end; it != end; ++it) options.push_back(it->str());
    for (const std::string& line : c.options)
      EXPECT_NE(std::find(options.begin(), options.end(), line), options.end()) << c.ini << "\n" << line;
  }
}
