/*
 * Drives AlphaBeta from chosen positions and judges a call by its returned score, by thread.nodes
 * and by the entry left in control.table. A test sets the position on the fixture's thread, then
 * passes a window, a depth, a ply and a flag telling whether a null move led to the node. The
 * later tests ask the null-move, reduction and extension conditions directly, without a search.
 * The table outlives a call, so several tests clear it first to keep an earlier result from
 * answering.
 */
#include "search/alphabeta.h"
#include "search/ordering.h"
#include "search_fixture.h"

namespace {

using AlphaBetaTest = SearchTest;

// White to move with an extra queen: the static score lies far above a window around -1000, which
// is what static pruning needs.
constexpr const char* QUEEN_UP = "4k3/8/8/8/8/8/8/3QK3 w - - 0 1";

TEST_F(AlphaBetaTest, MateStalemateAndFiftyMoves) {
  // Mate scores count from the ply: being mated at ply 3 gives 3 - MATE_SCORE, so an earlier mate
  // is worse for the loser. In the last row the draw's 0 lies above beta, and it comes back as 0,
  // not cut down to -50.
  struct Case {
    const char* fen;
    int alpha, beta, depth, ply, score;
  } cases[] = {
      {"6k1/5ppp/8/8/8/8/5PPP/3r2K1 w - - 0 1", -FULL_WINDOW, FULL_WINDOW, 1, 3, 3 - MATE_SCORE},
      {"7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", -FULL_WINDOW, FULL_WINDOW, 2, 1, 0},
      {"4k3/8/8/8/8/8/8/3QK3 w - - 100 80", -100, -50, 1, 1, 0},  // a cutoff, and still a draw
  };
  for (const Case& c : cases) {
    SetPosition(c.fen);
    EXPECT_EQ(AlphaBeta(thread, c.alpha, c.beta, c.depth, c.ply, false), c.score) << c.fen;
    // Nodes that end by rule are stored as well. The stored score is independent of the ply, so it
    // has to pass through ScoreFromTable before it is compared.
    std::optional<HashEntry> entry = Lookup(control.table, Key(thread.board));
    ASSERT_TRUE(entry) << c.fen;
    EXPECT_EQ(ScoreFromTable(entry->score, c.ply), c.score);
  }
  // One half-move short of the limit the same position is no draw yet, and the result is the bound
  // -50 instead of 0.
  SetPosition("4k3/8/8/8/8/8/8/3QK3 w - - 99 80");
  EXPECT_EQ(AlphaBeta(thread, -100, -50, 1, 1, false), -50);
}

// A repeated position is a draw, positions before the search included, but not below a null
// move, and a scan that reaches a null move's record finds no repetition.
TEST_F(AlphaBetaTest, Repetition) {
  // A single earlier occurrence is enough: four knight moves bring the first position back once,
  // and that already scores 0.
  struct Case {
    const char* moves;
    bool isNull, draw;
  } cases[] = {
      {"g1f3 g8f6 f3g1 f6g8", false, true},
      {"g1f3 g8f6 f3g1 f6g8", true, false},
      {"g1f3 null f3g1 null", false, false},
      {"g1f3 g8f6", false, false},
  };
  for (const Case& c : cases) {
    SetPosition("4k1n1/8/8/8/8/8/8/3QK1N1 w - - 0 1");
    Play(thread.board, c.moves);
    // The first three cases end in the same position, so the draw stored by the first could answer
    // for the other two.
    Clear(control.table);
    int v = AlphaBeta(thread, -FULL_WINDOW, FULL_WINDOW, 2, 1, c.isNull);
    if (c.draw) {
      EXPECT_EQ(v, 0) << c.moves;
    } else {
      EXPECT_NE(v, 0) << c.moves;
    }
  }
}

TEST_F(AlphaBetaTest, InsufficientMaterial) {
  SetPosition("4k3/8/8/8/8/8/8/2B1K3 w - - 0 1");
  EXPECT_EQ(AlphaBeta(thread, -FULL_WINDOW, FULL_WINDOW, 4, 1, false), 0);
  // A count of one shows that the draw was seen before any move was tried; the score of 0 alone
  // would not prove it.
  EXPECT_EQ(thread.nodes, 1u);
  SetPosition("4k3/8/8/8/8/8/8/1NN1K3 w - - 0 1");
  AlphaBeta(thread, -FULL_WINDOW, FULL_WINDOW, 4, 1, false);
  EXPECT_GT(thread.nodes, 10u) << "two knights are searched";
}

// The table answers at every node type once its depth suffices; otherwise its move goes first.
TEST_F(AlphaBetaTest, TableCutoff) {
  // The search below runs at depth 3, so a stored depth of 3 just suffices and 2 does not. An
  // upper bound cuts only at or below alpha: -200 gives alpha, -100, while -50 lies inside the
  // window and proves nothing. A lower bound mirrors this at beta: 500 gives 100, but 50 decides
  // nothing. In rows without a cutoff the score is not checked.
  struct Case {
    int bound, storedDepth, storedScore, alpha, beta;
    bool cutoff;
    int score;
  } cases[] = {
      {BOUND_EXACT, 10, 123, -1000, 1000, true, 123}, {BOUND_EXACT, 3, 123, -1000, 1000, true, 123},
      {BOUND_EXACT, 2, 123, -1000, 1000, false, 0},   {BOUND_UPPER, 5, -200, -100, 100, true, -100},
      {BOUND_UPPER, 5, -50, -100, 100, false, 0},     {BOUND_LOWER, 5, 500, -100, 100, true, 100},
      {BOUND_LOWER, 5, 50, -100, 100, false, 0},      {BOUND_LOWER, 5, 500, 99, 100, true, 100},
  };
  for (const Case& c : cases) {
    SetPosition(INITIAL_FEN);
    Clear(control.table);
    Move a2a3 = ParseMove(thread.board, "a2a3");
    Store(control.table, Key(thread.board), a2a3, c.storedDepth, c.storedScore, c.bound, 1);
    int v = AlphaBeta(thread, c.alpha, c.beta, 3, 1, false);
    if (c.cutoff) {
      EXPECT_EQ(v, c.score);
      EXPECT_EQ(thread.nodes, 1u);
    } else {
      EXPECT_GT(thread.nodes, 1u);
      // Index 1 is the ply of the call; its list still shows the order in which the moves were
      // taken.
      EXPECT_EQ(thread.moveLists[1].moves[0].mv, a2a3) << "the hash move is searched first";
    }
  }
  // mates are read back relative to the node
  SetPosition(INITIAL_FEN);
  // 32760 seen from ply 5 is 32765 seen from the node itself, and read at ply 2 it becomes 32763.
  // The entry carries no move, and an exact score of sufficient depth needs none.
  Store(control.table, Key(thread.board), 0, 10, 32760, BOUND_EXACT, 5);
  EXPECT_EQ(AlphaBeta(thread, -FULL_WINDOW, FULL_WINDOW, 3, 2, false), 32763);
}

// One store per finished node, with its bound; a stopped node stores nothing.
TEST_F(AlphaBetaTest, StoreAtNodeExit) {
  char text[8];
  SetPosition(INITIAL_FEN);
  int v = AlphaBeta(thread, -FULL_WINDOW, FULL_WINDOW, 2, 1, false);
  std::optional<HashEntry> entry = Lookup(control.table, Key(thread.board));
  ASSERT_TRUE(entry);
  EXPECT_EQ(entry->depth, 2);
  // The bound sits in the high four bits of flags, so the low ones are masked off before
  // comparing.
  EXPECT_EQ(entry->flags & 0xF0, BOUND_EXACT);
  EXPECT_EQ(entry->score, v);
  ASSERT_FALSE(thread.pv[1].empty());
  EXPECT_EQ(entry->move, thread.pv[1][0]);

  SetPosition("3n2k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1");  // Rxd8 mates
  // Beta is only 100, so the mate found one ply further on, at ply 2, overshoots the window and is
  // stored as a lower bound.
  v = AlphaBeta(thread, -FULL_WINDOW, 100, 1, 1, false);
  EXPECT_EQ(v, MATE_SCORE - 2) << "the cutoff score itself, not beta";
  entry = Lookup(control.table, Key(thread.board));
  ASSERT_TRUE(entry);
  EXPECT_EQ(entry->flags & 0xF0, BOUND_LOWER);
  EXPECT_STREQ(MoveToText(entry->move, text), "d1d8");
  EXPECT_EQ(ScoreFromTable(entry->score, 1), v);

  SetPosition("4k3/8/8/3q4/8/8/8/3QK3 w - - 0 1");

  Clear(control.table);
  // The whole window lies above what even winning the queen can score, so no move raises alpha.
  // The node then returns and stores alpha itself as an upper bound, with move 0 because no move
  // proved best.
  EXPECT_EQ(AlphaBeta(thread, 10000, 20000, 1, 1, false), 10000);
  entry = Lookup(control.table, Key(thread.board));
  ASSERT_TRUE(entry);
  EXPECT_EQ(entry->flags & 0xF0, BOUND_UPPER);
  EXPECT_EQ(entry->move, 0u);
  EXPECT_EQ(entry->score, 10000);

  // The entry stored just above has the same key and would make the check for a missing entry
  // fail. The node count is reset by hand because no new position is set.
  Clear(control.table);
  thread.nodes = 0;
  control.stop = true;
  EXPECT_EQ(AlphaBeta(thread, -300, 300, 1, 1, false), -300);
  EXPECT_FALSE(Lookup(control.table, Key(thread.board)));
  EXPECT_EQ(thread.nodes, 2u) << "the first move is still searched";
}

// Near the horizon a non-PV node far outside its window returns without a move searched.
TEST_F(AlphaBetaTest, RazoringAndStaticPruning) {
  // Depth 3 is the last at which both shortcuts apply; depth 4 is included to show that a real
  // search starts there.
  for (int depth = 1; depth <= 4; depth++) {
    SetPosition(QUEEN_UP);
    EXPECT_EQ(AlphaBeta(thread, -1001, -1000, depth, 1, false), -1000) << depth;
    EXPECT_EQ(thread.nodes == 1, depth <= 3) << depth;

    SetPosition("4k3/8/8/8/8/8/8/3QK3 b - - 0 1");
    // Black is a queen down and needs 1000, so up to depth 3 the node drops into quiescence and
    // fails low with alpha.
    int v = AlphaBeta(thread, 999, 1000, depth, 1, false);
    if (depth <= 3) {
      EXPECT_EQ(v, 999) << depth;
      EXPECT_EQ(thread.nodes, 2u) << "razoring counts the node again in quiescence";
    } else {
      EXPECT_GT(thread.nodes, 2u);
    }
  }
  SetPosition(QUEEN_UP);
  // Beta is -1000 as in the loop, but the window is wider than one point, which alone marks the
  // node as a principal-variation node.
  AlphaBeta(thread, -2000, -1000, 2, 1, false);
  EXPECT_GT(thread.nodes, 1u) << "principal-variation nodes are not pruned";
}

// Each refusal has one cause: too little material for the side to move, a depth below 2, or a null
// move just before. Pawns do not help, since a knight with four of them is still refused.
TEST_F(AlphaBetaTest, NullMoveCondition) {
  struct Case {
    const char* fen;
    int depth;
    bool isNull, allowed;
  } cases[] = {
      {"4k3/pppp4/8/8/8/8/PPPP4/1N2K3 w - - 0 1", 8, false, false},  // a knight and pawns: weight 3
      {"4k3/pppp4/8/8/8/8/PPPP4/R3K3 w - - 0 1", 8, false, true},    // a rook is enough
      {"4k3/8/8/8/8/8/8/R3K3 w - - 0 1", 2, false, true},
      {"4k3/8/8/8/8/8/8/R3K3 w - - 0 1", 1, false, false},
      {"4k3/8/8/8/8/8/8/R3K3 w - - 0 1", 5, true, false},
      {"4k3/8/8/8/8/8/8/R3K3 b - - 0 1", 5, false, false},  // the side to move's pieces count
      {"r3k3/8/8/8/8/8/8/4K3 w - - 0 1", 5, false, false},
      {"4k3/8/8/8/8/8/8/3RK1B1 w - - 0 1", 5, false, true},
  };
  for (const Case& c : cases) {
    SetPosition(c.fen);
    EXPECT_EQ(NullMoveAllowed(thread.board, c.depth, InCheck(thread.board), c.isNull), c.allowed) << c.fen;
  }
  // White has a rook and depth enough, so the check along the first rank is the only ground for
  // refusing.
  SetPosition("4k3/8/8/8/8/8/8/R3K2r w - - 0 1");
  EXPECT_FALSE(NullMoveAllowed(thread.board, 5, InCheck(thread.board), false)) << "in check";
}

// Only quiet late moves at depth 4 and more, outside PV nodes and checks, by their history.
TEST_F(AlphaBetaTest, ReductionCondition) {
  // Squares count from a8 = 0 along the ranks, so 57 to 42 is b1 to c3 and 9 to 1 is b7 to b8.
  const Move quiet = EncodeMove(57, 42, NW, 0, 0);
  const Move capture = EncodeMove(57, 42, NW, PB, 0);
  const Move promotion = EncodeMove(9, 1, PW, 0, QW);
  // The rows pin the limits from both sides: 6 successes in 8 tries still reduce and 7 do not; a
  // legal count of 4 is late enough and 3 is not. A move never tried is reduced too, so zero tries
  // must be handled.
  struct Case {
    Move mv;
    int tried, success, legal, depth;
    bool isPV, inCheck, reduced;
  } cases[] = {
      {quiet, 8, 6, 4, 4, false, false, true},    {quiet, 8, 7, 4, 4, false, false, false},
      {quiet, 8, 6, 3, 4, false, false, false},   {quiet, 8, 6, 4, 3, false, false, false},
      {quiet, 8, 6, 4, 4, true, false, false},    {quiet, 8, 6, 4, 4, false, true, false},
      {capture, 8, 0, 9, 9, false, false, false}, {promotion, 8, 0, 9, 9, false, false, false},
      {quiet, 0, 0, 4, 4, false, false, true},    {quiet, 3, 2, 30, 9, false, false, true},
  };
  for (const Case& c : cases) {
    // Starting from empty heuristics leaves one filled slot, chosen by moving piece and target
    // square, so no earlier row can influence the answer.
    thread.heuristics = Heuristics{};
    thread.heuristics.histTried[MovePiece(c.mv)][To(c.mv)] = c.tried;
    thread.heuristics.histSuccess[MovePiece(c.mv)][To(c.mv)] = c.success;
    EXPECT_EQ(ReducesLateMove(thread.heuristics, c.mv, c.legal, c.depth, c.isPV, c.inCheck), c.reduced)
        << c.tried << "/" << c.success << " legal " << c.legal << " depth " << c.depth;
  }
}

// Promotion by itself earns no extension: the new queen on a8 gives check and is extended, the new
// knight does not and is not.
TEST_F(AlphaBetaTest, Extensions) {
  struct Case {
    const char* fen;
    const char* move;
    bool extended;
  } cases[] = {
      {"4k3/8/8/8/8/8/8/R3K3 w - - 0 1", "a1a8", true},  // check
      {"4k3/8/8/8/8/8/8/R3K3 w - - 0 1", "a1a7", false},
      {"4k3/8/P7/8/8/8/8/4K3 w - - 0 1", "a6a7", true},  // onto the seventh rank
      {"4k3/8/8/P7/8/8/8/4K3 w - - 0 1", "a5a6", false},
      {"4k3/8/8/8/8/p7/8/4K3 b - - 0 1", "a3a2", true},  // onto the second rank
      {"4k3/8/8/8/p7/8/8/4K3 b - - 0 1", "a4a3", false},
      {"4k3/P7/8/8/8/8/8/4K3 w - - 0 1", "a7a8q", true},  // promotion with check
      {"7k/P7/8/8/8/8/8/4K3 w - - 0 1", "a7a8n", false},
  };
  for (const Case& c : cases) {
    SetPosition(c.fen);
    Move mv = ParseMove(thread.board, c.move);
    // The move has to be on the board before the question is put, because ExtendsMove is given the
    // position after it, with the opponent to move.
    ASSERT_TRUE(MakeMove(thread.board, mv));
    EXPECT_EQ(ExtendsMove(thread.board, mv), c.extended) << c.fen << " " << c.move;
  }
}

}  // namespace
