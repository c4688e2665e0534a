#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <regex>
#include <sstream>

#include "session.h"

using Uci = EngineTest;

namespace {

// The search output without what depends on the clock: times, rates, the closing "info time" line
// (printed only once a millisecond has passed) and the current-move lines.
std::string WithoutTimes(const std::string& output) {
  std::string text = std::regex_replace(output, std::regex("info time [^\n]*\n"), "");
  text = std::regex_replace(text, std::regex(" (time|nps) [0-9]+"), "");
  return std::regex_replace(text, std::regex("info currmove [^\n]*\n"), "");
}

// A search of the start position that runs until told otherwise, with its second iteration reported.
bool StartInfiniteSearch(EngineProcess& engine) {
  if (!StartPiped(engine)) return false;
  Exchange(engine, {"uci", "position startpos"});
  engine.Send("go infinite");
  return !engine.WaitForLine("info multipv 1 depth 2 ").empty();
}

}  // namespace

TEST_F(Uci, HandshakeAndReady) {
  ASSERT_TRUE(StartPiped(engine));
  EXPECT_EQ(Exchange(engine, {"uci"}),
            "id name Tarvik 9.0 XT\n"
            "id author Orvanel\n"
            "option name Hash type spin default 32 min 1 max 1024\n"
            "option name MultiPV type spin default 1 min 1 max 64\n"
            "option name UCI_LimitStrength type check default false\n"
            "option name UCI_Elo type spin default 2500 min 1200 max 2500\n"
            "option name LimitKNPS type spin default 9999 min 1 max 9999\n"
            "option name Threads type spin default 1 min 1 max 128\n"
            "option name Move Overhead type spin default 30 min 0 max 5000\n"
            "option name OwnBook type check default true\n"
            "option name UCI_AnalyseMode type check default false\n"
            "option name Clear Hash type button\n"
            "option name Ponder type check default false\n"
            "option name UCI_Chess960 type check default false\n"
            "option name SyzygyPath type string default <empty>\n"
            "option name SyzygyProbeDepth type spin default 1 min 1 max 64\n"
            "option name Syzygy50MoveRule type check default true\n"
            "option name SyzygyProbeLimit type spin default 7 min 0 max 7\n"
            "uciok\n");
  EXPECT_EQ(Exchange(engine, {"setoption name Hash value 4", "ucinewgame", "isready"}), "readyok\n");
}

TEST_F(Uci, PositionEdgeCases) {
  ASSERT_TRUE(StartPiped(engine));
  struct Case {
    const char* line;
    const char* fen;
    const char* output = "";
  } cases[] = {
      {"position startpos moves e2e4 e7e5", "rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq e6"},
      {"position startpos e2e4 e7e5", START, "info string Illegal move, the position before it is kept: e7e5\n"},
      {"position startpos moves e2e4 xyz e7e5", "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3",
       "info string Illegal move, the position before it is kept: xyz\n"},
      {"position fen 8/8/8/4k3/8/8/8/4K2R w K - 0 1", "8/8/8/4k3/8/8/8/4K2R w K -"},
      {"position fen 8/8/8/4k3/8/8/8/4K2R w K - 0 1 moves e1g1 e5d5", "8/8/8/3k4/8/8/8/5RK1 w - -"},
      {"position fen", "8/8/8/3k4/8/8/8/5RK1 w - -",  // too short for a FEN: nothing changes
       "info string Illegal position, the previous one is kept: \n"},
      {"position", "8/8/8/3k4/8/8/8/5RK1 w - -"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Exchange(engine, {c.line}), c.output) << c.line;
    EXPECT_EQ(Fen(engine), c.fen) << c.line;
  }
}

// A clock search gives a legal move, in a dead position too: "0000" there would forfeit the game.
TEST_F(Uci, ClockSearchGivesLegalMove) {
  for (const char* position : {"position startpos moves e2e4 e7e5", "position fen 4k3/8/8/8/8/8/8/2B1K3 w - - 0 1"}) {
    EngineProcess engine;
    ASSERT_TRUE(StartPiped(engine));
    Exchange(engine, {"uci", position});
    std::string output = SearchOutput(engine, "go wtime 10000 btime 10000 winc 100 binc 100");
    std::string move = BestMove(output);
    ASSERT_FALSE(move.empty()) << output;
    EXPECT_NE(output.find("info multipv 1 depth 1 seldepth "), std::string::npos) << output;
    Exchange(engine, {position});
    EXPECT_TRUE(PlayChecked(engine, move)) << position << ": " << move;
  }
}

TEST_F(Uci, MovetimeIsKept) {
  ASSERT_TRUE(StartPiped(engine));
  Exchange(engine, {"uci", "position startpos"});
  long long start = NowMillis();
  std::string output = SearchOutput(engine, "go movetime 500", 10000);
  long long elapsed = NowMillis() - start;
  EXPECT_FALSE(BestMove(output).empty()) << output;
  EXPECT_GE(elapsed, 300);
  EXPECT_LE(elapsed, 2500);
}

TEST_F(Uci, InfiniteUntilStopAnsweringIsready) {
  ASSERT_TRUE(StartInfiniteSearch(engine));
  engine.Send("isready");
  int which;
  engine.WaitForAnyLine({"readyok", "bestmove"}, which);
  EXPECT_EQ(which, 0);  // answered while the search goes on
  engine.Send("stop");
  EXPECT_FALSE(engine.WaitForLine("bestmove ", 5000).empty());
  EXPECT_EQ(Exchange(engine, {"isready"}), "readyok\n");
}

// Same position, same node budget, fresh processes: the same lines and the same move.
TEST_F(Uci, NodeLimitIsDeterministic) {
  std::string runs[2];
  for (std::string& run : runs) {
    EngineProcess engine;
    ASSERT_TRUE(StartPiped(engine));
    Exchange(engine, {"uci", "position startpos moves e2e4"});
    run = WithoutTimes(SearchOutput(engine, "go nodes 100000"));
  }
  EXPECT_EQ(runs[0], runs[1]);
  EXPECT_FALSE(BestMove(runs[0]).empty()) << runs[0];
}

// MultiPV 3 shows three lines per iteration, or as many as there are legal moves.
TEST_F(Uci, MultiPvLinesPerIteration) {
  ASSERT_TRUE(StartPiped(engine));
  struct Case {
    const char* position;
    size_t lines;
  } cases[] = {
      {"position startpos", 3}, {"position fen k7/8/8/8/8/7P/1r6/K7 w - - 0 1", 2},  // Kxb2 and h4 only
  };
  Exchange(engine, {"uci", "setoption name MultiPV value 3"});
  for (const Case& c : cases) {
    Exchange(engine, {c.position});
    std::string output = SearchOutput(engine, "go nodes 20000");
    std::map<int, std::vector<int>> perDepth;  // depth -> multipv numbers, in order
    std::istringstream lines(output);
    std::smatch m;
    static const std::regex info("info multipv ([0-9]+) depth ([0-9]+) .*");
    for (std::string line; std::getline(lines, line);)
      if (std::regex_match(line, m, info)) perDepth[std::stoi(m[2])].push_back(std::stoi(m[1]));
    ASSERT_FALSE(perDepth.empty()) << output;
    // Each report counts 1, 2, ... up; a fail-high report may stop early (its later root moves were
    // not searched), but every depth is also reported in full.
    for (const auto& [depth, numbers] : perDepth) {
      size_t longest = 0, run = 0;
      for (int number : numbers) {
        run = number == 1 ? 1 : run + 1;
        EXPECT_EQ(size_t(number), run) << c.position << " depth " << depth;
        longest = std::max(longest, run);
      }
      EXPECT_EQ(longest, c.lines) << c.position << " depth " << depth << "\n" << output;
    }
  }
}

TEST_F(Uci, QuitDuringSearchEndsProgram) {
  ASSERT_TRUE(StartInfiniteSearch(engine));
  engine.Send("quit");
  EXPECT_EQ(engine.WaitExit(5000), 0);
  EXPECT_EQ(engine.TakeOutput().find("bestmove"), std::string::npos);
}

// The front end going away mid-search: the engine finishes with its move and ends normally.
TEST_F(Uci, ClosedInputMidSearchEndsAfterBestmove) {
  ASSERT_TRUE(StartInfiniteSearch(engine));
  engine.CloseInput();
  EXPECT_FALSE(engine.WaitForLine("bestmove ", 5000).empty());
  EXPECT_EQ(engine.WaitExit(5000), 0);
}

TEST_F(Uci, ClosedInputWhileIdleEndsProgram) {
  ASSERT_TRUE(StartPiped(engine));
  Exchange(engine, {"uci"});
  engine.CloseInput();
  EXPECT_EQ(engine.WaitExit(5000), 0);
}

// Every command that comes during a search is kept in order: a position and a go sent while a search
// runs (or ponders) are run after it, each go with its own bestmove; a swallowed position no longer
// leaves the next go searching the old board.
TEST_F(Uci, CommandsDuringASearchAreKeptInOrder) {
  const std::regex black("bestmove [a-h][5-8][a-h][1-8]( ponder .*)?");  // a move of Black's pieces after 1. e4
  const std::regex white("bestmove [a-h][1-4][a-h][1-8]( ponder .*)?");
  struct Case {
    std::vector<std::string> lines;  // sent at once
  } cases[] = {
      {{"position startpos moves e2e4", "go depth 12", "position startpos moves d2d4 d7d5", "go depth 3"}},
      {{"position startpos moves e2e4", "go ponder", "position startpos moves d2d4 d7d5", "go depth 3", "stop"}},
      {{"position startpos moves e2e4", "go depth 12", "position fen 4k3/8/8/8/8/8/8/R3K2R w KQ - 0 1",
        "go depth 3 searchmoves e1g1"}},
  };
  for (const Case& c : cases) {
    EngineProcess engine;
    ASSERT_TRUE(StartPiped(engine));
    Exchange(engine, {"uci", "setoption name OwnBook value false"});
    for (const std::string& line : c.lines) engine.Send(line);
    std::string first = engine.WaitForLine("bestmove ", 30000);
    std::string second = engine.WaitForLine("bestmove ", 30000);
    EXPECT_TRUE(std::regex_match(first, black)) << first;
    if (c.lines.back().find("searchmoves") != std::string::npos) {
      EXPECT_EQ(second, "bestmove e1g1");
    } else {
      EXPECT_TRUE(std::regex_match(second, white)) << second;
    }
    EXPECT_EQ(Exchange(engine, {"isready"}).find("bestmove"), std::string::npos);  // one answer a go
    engine.Send("quit");
    EXPECT_EQ(engine.WaitExit(), 0);
  }
}
