#include <cstdlib>
#include <fstream>
#include <sstream>

#include "board/perft.h"
#include "board_helpers.h"

namespace {

MoveList lists[PERFT_MAX_DEPTH + 1];

uint64_t Count(const char* fen, int depth, bool chess960 = false) {
  Board b;
  EXPECT_TRUE(SetFEN(b, fen, chess960)) << fen;
  return PerftCount(b, lists, depth);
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

// The 960 start positions (in X-FEN and in Shredder-FEN) and positions from Chess960 play, with counts
// from another engine: the shallower depth always, the deeper one within the node budget.
TEST(Perft, Chess960Positions) {
  const uint64_t BUDGET = SANITIZED ? 30000 : 1500000;
  std::ifstream table(TestDataPath("chess960.epd"));
  ASSERT_TRUE(table.good());
  int positions = 0;
  for (std::string line; std::getline(table, line); positions++) {
    std::string fen = line.substr(0, line.find(" ;"));
    std::istringstream counts(line.substr(fen.size()));
    int depth = 0;
    uint64_t expected = 0;
    for (std::string mark; counts >> mark;) {
      uint64_t n;
      counts >> n;
      if (depth == 0 || n <= BUDGET) {
        depth = std::atoi(mark.c_str() + 2);
        expected = n;
      }
    }
    // Thinning the sanitized run keeps it short; every row still parses.
    if (SANITIZED && positions % 8 != 0) continue;
    EXPECT_EQ(Count(fen.c_str(), depth, true), expected) << fen << " depth " << depth;
  }
  EXPECT_EQ(positions, 1024);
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
