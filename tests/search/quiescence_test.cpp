#include "search/quiescence.h"
#include "eval/evaluate.h"
#include "search_fixture.h"

namespace {

using QuiescenceTest = SearchTest;

constexpr const char* BACK_RANK = "6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1";  // Rd8 mates, quietly

// Quiet checks are tried on the first two quiescence plies only.
TEST_F(QuiescenceTest, QuietChecksNearTheHorizonOnly) {
  struct Case {
    int qdepth;
    bool findsMate;
  } cases[] = {{0, true}, {1, true}, {2, false}, {5, false}};
  for (const Case& c : cases) {
    SetPosition(BACK_RANK);
    int stand = Evaluate(thread.board, thread.pawns, -FULL_WINDOW, FULL_WINDOW);
    int v = Quiescence(thread, -FULL_WINDOW, FULL_WINDOW, 1, c.qdepth);
    EXPECT_EQ(v, c.findsMate ? MATE_SCORE - 2 : stand) << c.qdepth;
    if (c.findsMate) {
      ASSERT_EQ(thread.pv[1].size(), 1u);
      char text[8];
      EXPECT_STREQ(MoveToText(thread.pv[1][0], text), "d1d8");
    }
  }
}

TEST_F(QuiescenceTest, CheckWithoutEvasionIsMate) {
  SetPosition("6k1/5ppp/8/8/8/8/5PPP/3r2K1 w - - 0 1");
  EXPECT_EQ(Quiescence(thread, -FULL_WINDOW, FULL_WINDOW, 3, 4), 3 - MATE_SCORE);
}

// Captures that lose material by exchange are not even made.
TEST_F(QuiescenceTest, LosingCapturesAreSkipped) {
  struct Case {
    const char* fen;
    uint64_t nodes;
  } cases[] = {
      {"4k3/8/3p4/4p3/8/8/1B6/4K3 w - - 0 1", 1},  // Bxe5 dxe5 loses the bishop
      {"4k3/8/8/4p3/8/8/1B6/4K3 w - - 0 1", 2},    // the pawn is free
  };
  for (const Case& c : cases) {
    SetPosition(c.fen);
    thread.nodes = 0;
    Quiescence(thread, -FULL_WINDOW, FULL_WINDOW, 1, 2);
    EXPECT_EQ(thread.nodes, c.nodes) << c.fen;
  }
}

// Stand pat above beta answers beta; a move above beta answers its own score, which only a
// mate can make exceed beta (every child answers at least its alpha).
TEST_F(QuiescenceTest, Bounds) {
  SetPosition("4k3/8/8/3q4/8/8/8/3QK3 w - - 0 1");
  EXPECT_EQ(Quiescence(thread, -FULL_WINDOW, -500, 1, 2), -500);
  EXPECT_EQ(thread.nodes, 1u);
  EXPECT_EQ(Quiescence(thread, -FULL_WINDOW, 10, 1, 2), 10) << "Qxd5 wins the queen";
  SetPosition(BACK_RANK);
  int stand = Evaluate(thread.board, thread.pawns, -FULL_WINDOW, FULL_WINDOW);
  EXPECT_EQ(Quiescence(thread, -FULL_WINDOW, stand + 1, 1, 0), MATE_SCORE - 2);
}

}  // namespace
