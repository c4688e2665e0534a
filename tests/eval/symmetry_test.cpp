// Colour symmetry: a position and its colour-mirrored twin score the same for the side to move,
// over positions reached by random legal play and over FEN texts no game reaches.
#include <gtest/gtest.h>

#include <random>

#include "board/movegen.h"
#include "eval/evaluate.h"
#include "eval_tables.h"

namespace {

// Full score and one random window (which may or may not trigger the lazy exit) must both agree.
bool Symmetric(const Board& b, std::mt19937& rng) {
  Board mirrored = b;
  Mirror(mirrored);
  if (Evaluate(b, TestPawns(), -FULL, FULL) != Evaluate(mirrored, TestPawns(), -FULL, FULL)) return false;
  int alpha = int(rng() % 2001) - 1000;
  int beta = alpha + 1 + int(rng() % 400);
  return Evaluate(b, TestPawns(), alpha, beta) == Evaluate(mirrored, TestPawns(), alpha, beta);
}

// Plays a random legal move; false when there is none.
bool PlayRandomMove(Board& b, std::mt19937& rng) {
  MoveList list;
  GenAllMoves(list, b);
  if (list.size == 0) return false;
  int first = int(rng() % unsigned(list.size));
  for (int i = 0; i < list.size; i++)
    if (MakeMove(b, list.moves[(first + i) % list.size].mv)) return true;
  return false;
}

TEST(Symmetry, RandomPlayFromSeveralStarts) {
  const char* starts[] = {
      INITIAL_FEN,
      "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3",
      "rnbqkb1r/pp2pppp/3p1n2/8/3NP3/8/PPP2PPP/RNBQKB1R w KQkq - 1 5",
      "rnbqkbnr/ppp2ppp/4p3/3p4/2PP4/8/PP2PPPP/RNBQKBNR w KQkq - 0 3",
      "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
      "4k3/pppppppp/8/8/8/8/PPPPPPPP/4K3 w - - 0 1",  // pawn endings: the passer race
      "2n1k3/pp3pp1/8/8/8/8/PP3PP1/2B1K3 b - - 0 1",  // minor pieces: the king-distance term
      "r3k3/1P6/8/8/8/8/6p1/4K2R w - - 0 1",          // promotions on both sides
  };
  std::mt19937 rng(20261220);
  int checked = 0, failures = 0;
  for (const char* start : starts) {
    for (int game = 0; game < 6; game++) {
      Board b;
      ASSERT_TRUE(SetFEN(b, start));
      for (int ply = 0; ply < 120; ply++) {
        checked++;
        if (!Symmetric(b, rng) && ++failures <= 5) {
          char fen[128];
          ADD_FAILURE() << "asymmetric: " << FEN(b, fen);
        }
        if (!PlayRandomMove(b, rng)) break;
      }
    }
  }
  EXPECT_GE(checked, 3000);
  EXPECT_EQ(failures, 0);
}

// Positions only a FEN produces: pawns on ranks 1 and 8, crowds of pieces, two kings of a colour
// (the last one placed counts, and Mirror keeps that order).
TEST(Symmetry, HostilePositions) {
  const char* fens[] = {
      "P3k2p/8/8/8/8/8/8/p3K2P w - - 0 1",
      "PPPPPPPP/8/8/3k4/3K4/8/8/pppppppp b - - 0 1",
      "pppppppp/PPPPPPPP/8/3k4/3K4/8/pppppppp/PPPPPPPP w - - 0 1",
      "4k3/8/8/8/8/8/8/P3K3 b - - 0 1",
      "p3k3/8/8/8/8/8/8/4K3 w - - 0 1",
      "P3k3/8/8/8/8/8/8/4K2n w - - 0 1",
      "QQQQQQQQ/QQQQQQQQ/QQQQQQQQ/3k4/8/8/8/4K3 w - - 0 1",
      "RRRRRRRR/BBBBBBBB/NNNNNNNN/3k4/8/nnnnnnnn/bbbbbbbb/rrrrKrrr b - - 0 1",
      "K3k3/8/8/8/8/8/8/4K2k w - - 0 1",
      "B6B/1p4p1/1P4P1/8/8/1p4p1/1P4P1/b2kK2b w - - 0 1",
  };
  std::mt19937 rng(7);
  for (const char* fen : fens) {
    Board b;
    ASSERT_TRUE(SetFEN(b, fen));
    for (int i = 0; i < 20; i++) EXPECT_TRUE(Symmetric(b, rng)) << fen;
  }
}

// Without a king, king[] reads 0 (a8), so such positions need not be symmetric; they must only
// stay on the tables (the sanitizer build checks that) and give the same score every time.
TEST(Symmetry, PositionsWithoutKingsStayInBounds) {
  const char* fens[] = {
      "8/8/8/8/8/8/8/8 w - - 0 1",     "PPPPPPPP/pppppppp/8/8/8/8/PPPPPPPP/pppppppp w - - 0 1",
      "4k3/3r4/8/8/8/8/8/8 w - - 0 1", "QqQqQqQq/8/8/8/8/8/8/qQqQqQqQ b - - 0 1",
      "8/8/8/8/8/8/8/p6P b - - 0 1",
  };
  for (const char* fen : fens) {
    Board b;
    ASSERT_TRUE(SetFEN(b, fen));
    int first = Evaluate(b, TestPawns(), -FULL, FULL);
    EXPECT_EQ(Evaluate(b, TestPawns(), -FULL, FULL), first) << fen;
    EXPECT_LT(std::abs(first), FULL) << fen;
  }
}

}  // namespace
