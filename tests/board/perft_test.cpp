#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "board/perft.h"
#include "board_helpers.h"
#include "console/console.h"

namespace {

MoveList lists[PERFT_MAX_DEPTH + 1];

uint64_t Count(const char* fen, int depth) {
  Board b = FromFEN(fen);
  return PerftCount(b, lists, depth);
}

std::string PerftOutput(const char* fen, const char* line) {
  Board game = FromFEN(fen), work;
  return CapturedOutput([&] { PerftCommand(line, game, work, lists); });
}

const char* START = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

}  // namespace

TEST(Perft, KnownTotals) {
  struct Case {
    const char* fen;
    int depth;
    uint64_t nodes;
  };
  const Case CASES[] = {
      {START, 1, 20},
      {START, 2, 400},
      {START, 3, 8902},
      {START, 4, 197281},
      {START, 5, 4865609},
      {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 4, 4085603},
      {"8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", 5, 674624},
  };
  for (const Case& c : CASES) EXPECT_EQ(Count(c.fen, c.depth), c.nodes) << c.fen << " depth " << c.depth;
}

// Every position of the suite, as deep as a node budget allows.
TEST(Perft, SuitePositions) {
  const uint64_t BUDGET = SANITIZED ? 60000 : 1500000;
  std::ifstream suite(TestDataPath("perftsuite.epd"));
  ASSERT_TRUE(suite.good());
  int positions = 0;
  for (std::string line; std::getline(suite, line); positions++) {
    std::string fen = line.substr(0, line.find(" ;"));
    std::istringstream counts(line.substr(fen.size()));
    int depth = 0;
    uint64_t expected = 0;
    for (std::string mark; counts >> mark;) {
      int d = std::atoi(mark.c_str() + 2);
      uint64_t n;
      counts >> n;
      if (d == 1 || n <= BUDGET) {
        depth = d;
        expected = n;
      }
    }
    EXPECT_EQ(Count(fen.c_str(), depth), expected) << fen << " depth " << depth;
  }
  EXPECT_EQ(positions, 126);
}

// The last ply is counted from legality verdicts; a make/unmake count must agree everywhere.
TEST(Perft, ShortcutAgreesWithMakeUnmake) {
  const char* FENS[] = {
      "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
      "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
      "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
      "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8",
      "4k3/8/8/2KpP2r/8/8/8/8 w - d6 0 1",  // en passant that would expose the king
      "QQQQQQQQ/Q6Q/Q6Q/Q3k2Q/Q6Q/Q6Q/Q6Q/QQQQQQQK b - - 0 1",
  };
  for (const char* fen : FENS) {
    Board b = FromFEN(fen);
    for (int depth = 1; depth <= (SANITIZED ? 2 : 3); depth++)
      EXPECT_EQ(PerftCount(b, lists, depth), SlowPerft(b, depth)) << fen << " depth " << depth;
  }
}

TEST(Perft, CommandOutputPerRootMove) {
  std::string out = PerftOutput(START, "perft 3");
  const char* EXPECTED =
      "\n h2h3 - 380\n h2h4 - 420\n g2g3 - 420\n g2g4 - 421\n f2f3 - 380\n f2f4 - 401\n e2e3 - 599\n"
      " e2e4 - 600\n d2d3 - 539\n d2d4 - 560\n c2c3 - 420\n c2c4 - 441\n b2b3 - 420\n b2b4 - 421\n"
      " a2a3 - 380\n a2a4 - 420\n g1h3 - 400\n g1f3 - 440\n b1c3 - 440\n b1a3 - 400\n\n Nodes: 8902\n Time:  ";
  ASSERT_EQ(out.substr(0, strlen(EXPECTED)), EXPECTED);
  double seconds = 0, knps = 0;
  ASSERT_EQ(sscanf(out.c_str() + strlen(EXPECTED), "%lf\n Knps:  %lf\n\n", &seconds, &knps), 2) << out;
  EXPECT_TRUE(std::isfinite(knps));
  EXPECT_EQ(out.substr(out.size() - 2), "\n\n");
}

TEST(Perft, DepthWordDefaultsAndLimit) {
  for (const char* line : {"perft", "perft 0", "perft -5", "perft x", "  perft   1", "perft\t2"}) {
    std::string out = PerftOutput(START, line);
    EXPECT_EQ(out.substr(0, 14), "\n h2h3 - 1\n h2") << line;
    EXPECT_NE(out.find("\n Nodes: 20\n"), std::string::npos) << line;
    // at depth 1 the elapsed time is usually 0 ms; the rate must still be a number
    double knps = 0;
    ASSERT_EQ(sscanf(out.c_str() + out.find(" Knps:"), " Knps:  %lf", &knps), 1);
    EXPECT_TRUE(std::isfinite(knps)) << out;
  }
  EXPECT_NE(PerftOutput(START, "perft 2").find("\n h2h3 - 20\n"), std::string::npos);
  for (const char* line : {"perft 64", "perft 1000", "perft 99999999999999999999"})
    EXPECT_EQ(PerftOutput(START, line), "perft: depth must be at most 63\n") << line;
}

TEST(Perft, NoMovesGivesAZeroTotal) {
  for (const char* fen : {"7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", "7k/6Q1/6K1/8/8/8/8/8 b - - 0 1"}) {
    std::string out = PerftOutput(fen, "perft 3");
    EXPECT_EQ(out.substr(0, 13), "\n\n Nodes: 0\n ") << fen;
  }
}

TEST(Perft, GameBoardIsLeftAlone) {
  Board game = FromFEN("r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1"), work;
  Board before = game;
  CapturedOutput([&] { Perft(game, 2, work, lists); });
  EXPECT_TRUE(SamePosition(game, before));
  EXPECT_TRUE(SamePosition(work, before));
}

// Runs perft 2 from the start with input waiting on standard input; the log copy goes to stderr,
// which is what the death test can read.
[[noreturn]] void PerftWithInput(const char* input) {
  int fds[2];
  if (pipe(fds) != 0 || write(fds[1], input, strlen(input)) < 0) std::exit(2);
  close(fds[1]);
  dup2(fds[0], 0);
  logFile = stderr;
  Board game = FromFEN(START);
  Board work;
  Perft(game, 2, work, lists);
  std::exit(0);
}

// An "exit" line waiting after a root move stops the count at once; other lines are read and dropped.
TEST(PerftDeathTest, ExitLineStopsTheCount) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(PerftWithInput("hello\nex\n"), testing::ExitedWithCode(0),
              "^\n h2h3 - 20\nhello\n h2h4 - 20\nex\n$");
}

TEST(ListMoves, RawGeneratorOutput) {
  Board b = FromFEN(START);
  EXPECT_EQ(CapturedOutput([&] { ListMoves(b); }),
            "h2h3 h2h4 g2g3 g2g4 f2f3 f2f4 e2e3 e2e4 d2d3 d2d4 c2c3 c2c4 b2b3 b2b4 a2a3 a2a4 "
            "g1h3 g1f3 b1c3 b1a3  -- total 20 moves\n");
  b = FromFEN("4k3/8/8/8/8/8/4r3/R3K3 w - - 0 1");  // in check: moves that ignore it are listed too
  EXPECT_EQ(CapturedOutput([&] { ListMoves(b); }),
            "a1d1 a1c1 a1b1 a1a2 a1a3 a1a4 a1a5 a1a6 a1a7 a1a8 e1f1 e1d1 e1f2 e1e2 e1d2  -- total 15 moves\n");
}
