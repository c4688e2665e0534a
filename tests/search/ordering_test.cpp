#include <vector>

#include "search/ordering.h"
#include "search_fixture.h"

namespace {

using OrderingTest = SearchTest;

TEST_F(OrderingTest, ExchangeValues) {
  struct Case {
    const char* fen;
    const char* move;
    int value;
  } cases[] = {
      {"4k3/8/3p4/4p3/8/8/1B6/4K3 w - - 0 1", "b2e5", 100 - 400},  // bishop takes a pawn guarded by a pawn
      {"4k3/8/8/4p3/8/8/1B6/4K3 w - - 0 1", "b2e5", 100},          // the same pawn unguarded
      {"3rk3/8/8/3q4/4P3/8/8/4K3 w - - 0 1", "e4d5", 1200 - 100},  // pawn takes queen, rook takes back
      {"3r2k1/8/8/3p4/8/8/3R4/3R2K1 w - - 0 1", "d2d5", 100},      // the rook behind joins in
      {"3r2k1/8/8/3p4/8/8/3R4/6K1 w - - 0 1", "d2d5", 100 - 600},  // alone it loses the exchange
      {"4k3/8/8/8/8/8/8/3QK3 w - - 0 1", "d1d7", -1200},           // quiet check, the king takes
      {"4k3/8/1N6/8/8/8/8/3QK3 w - - 0 1", "d1d7", 0},             // the king cannot take a guarded queen
      {"4k3/P7/8/8/8/8/8/4K3 w - - 0 1", "a7a8q", 1100},           // promotion
      {"7r/P7/8/8/8/8/8/4K2k w - - 0 1", "a7a8q", -100},           // promotion onto a guarded square
      {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", "e5d6", 100},          // en passant
      {"4kb2/8/8/3pP3/8/8/8/4K3 w - d6 0 1", "e5d6", 0},           // en passant, the bishop takes back
      {"4k3/8/8/8/3p4/4P3/8/4K3 b - - 0 1", "d4e3", 100},          // Black's view
      {"4k3/8/2n5/8/3P4/8/8/4K3 b - - 0 1", "c6d4", 100 - 0},      // unguarded pawn for a knight
  };
  for (const Case& c : cases) {
    SetPosition(c.fen);
    Move mv = ParseMove(thread.board, c.move);
    EXPECT_EQ(SeeMove(thread.board, mv), c.value) << c.fen << " " << c.move;
    EXPECT_EQ(SeeLoses(thread.board, mv), c.value < 0) << c.fen << " " << c.move;
  }
  // the shortcut for a victim worth the capturer agrees with the full exchange everywhere
  SetPosition("r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP1QBPPP/R3KB1R w KQ - 0 9");
  MoveList list;
  GenCaptures(list, thread.board);
  GenChecks(list, thread.board);
  for (int i = 0; i < list.size; i++)
    EXPECT_EQ(SeeLoses(thread.board, list.moves[i].mv), SeeMove(thread.board, list.moves[i].mv) < 0);
}

// Captures by victim then attacker, the killers, then the history ratio.
TEST_F(OrderingTest, ScoreClasses) {
  const Move hashMove = EncodeMove(52, 36, PW, 0, 0);
  const Move whitePawnTakesQueen = EncodeMove(36, 27, PW, QB, 0);
  const Move blackPawnTakesQueen = EncodeMove(27, 36, PB, QW, 0);
  const Move queenTakesPawn = EncodeMove(59, 11, QW, PB, 0);
  const Move promotionCapture = EncodeMove(9, 0, PW, RB, QW);
  const Move killerCapture = EncodeMove(62, 45, NW, BB, 0);
  const Move mateKiller = EncodeMove(59, 3, QW, 0, 0);
  const Move killer = EncodeMove(57, 42, NW, 0, 0);
  const Move historyMove = EncodeMove(61, 34, BW, 0, 0);
  const Move quietPromotion = EncodeMove(14, 6, PW, 0, QW);
  const Move untried = EncodeMove(63, 62, RW, 0, 0);
  const int ply = 7;
  thread.heuristics.killers[ply] = killer;
  thread.heuristics.mateKillers[ply] = mateKiller;
  thread.heuristics.killers[ply + 1] = killerCapture;  // another ply's killer does not count
  thread.heuristics.histTried[BW][34] = 8;
  thread.heuristics.histSuccess[BW][34] = 6;
  thread.heuristics.histTried[PW][6] = 40000000;
  thread.heuristics.histSuccess[PW][6] = 50000000;  // times 100 it would overflow 32 bits

  struct Case {
    Move mv;
    int32_t full, quiescence;
  } cases[] = {
      {hashMove, SORT_HASH, 0},
      {whitePawnTakesQueen, SORT_CAPTURE + 12000 - 2, SORT_CAPTURE + 12000 - 2},
      {blackPawnTakesQueen, SORT_CAPTURE + 12000 - 3, SORT_CAPTURE + 12000 - 3},
      {queenTakesPawn, SORT_CAPTURE + 1000 - 10, SORT_CAPTURE + 1000 - 10},
      {promotionCapture, SORT_CAPTURE + 6000 - 2, SORT_CAPTURE + 6000 - 2},
      {killerCapture, SORT_CAPTURE + 4000 - 4, SORT_CAPTURE + 4000 - 4},
      {mateKiller, SORT_MATE_KILLER, 0},
      {killer, SORT_KILLER, 0},
      {historyMove, 75, 75},
      {quietPromotion, 125, 125},
      {untried, 0, 0},
  };
  MoveList full, quiescence;
  for (const Case& c : cases) full.moves[full.size++].mv = c.mv;
  quiescence = full;
  ScoreMoves(thread.heuristics, full, hashMove, ply);
  ScoreQuiescence(thread.heuristics, quiescence);
  for (int i = 0; i < full.size; i++) {
    EXPECT_EQ(full.moves[i].score, cases[i].full) << i;
    EXPECT_EQ(quiescence.moves[i].score, cases[i].quiescence) << i;
  }
  // a capture that is the hash move scores as the hash move
  ScoreMoves(thread.heuristics, full, queenTakesPawn, ply);
  EXPECT_EQ(full.moves[3].score, SORT_HASH);
  EXPECT_EQ(full.moves[0].score, 0);
}

// Every strictly better later entry is swapped in, so among equals the order comes from the
// swaps: for scores 1 2 2 3 the second 2 is searched before the first.
TEST(PickNext, SwapsWithEveryStrictlyBetterEntry) {
  struct Case {
    std::vector<int> scores;
    std::vector<int> order;  // indices into scores, in the order they are searched
  } cases[] = {
      {{1, 2, 2, 3}, {3, 2, 1, 0}},
      {{5, 9, 9, 3, 9}, {1, 2, 4, 0, 3}},
      {{4, 4, 4}, {0, 1, 2}},
      {{0, 7}, {1, 0}},
      {{}, {}},
  };
  for (const Case& c : cases) {
    MoveList list;
    for (int score : c.scores) {
      list.moves[list.size].mv = Move(list.size + 1);
      list.moves[list.size++].score = score;
    }
    std::vector<int> order;
    for (int i = 0; i < list.size; i++) {
      PickNext(list, i);
      order.push_back(int(list.moves[i].mv) - 1);
    }
    EXPECT_EQ(order, c.order);
  }
}

}  // namespace
