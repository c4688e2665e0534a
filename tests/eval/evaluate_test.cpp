// Hand-computed scores: each comment works the rules out term by term, from White's side
// (material M, pawn record, passers, pieces, kings as End + Middle + Shelter), then the sign
// for the side to move. Kings blend by the opponent's weight: (32 - PWo) * End / 32 + PWo * Mid / 32
// + PWo * Shelter / 32, each product truncated on its own.
#include "eval/evaluate.h"

#include <gtest/gtest.h>

#include "board/board.h"
#include "board/notation.h"
#include "eval_tables.h"

namespace {

int EvaluateFen(const char* fen, int alpha = -FULL, int beta = FULL) {
  Board b;
  EXPECT_TRUE(SetFEN(b, fen));
  return Evaluate(b, TestPawns(), alpha, beta);
}

struct Case {
  const char* fen;
  int expected;
};

void ExpectScores(const Case* cases, size_t size) {
  for (size_t i = 0; i < size; i++) EXPECT_EQ(EvaluateFen(cases[i].fen), cases[i].expected) << cases[i].fen;
}

TEST(Evaluate, InitialPositionIsLevelForEitherSide) {
  EXPECT_EQ(EvaluateFen(INITIAL_FEN), 0);
  EXPECT_EQ(EvaluateFen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq - 0 1"), 0);
}

TEST(Evaluate, MaterialPairsAndPieces) {
  const Case cases[] = {
      // M 800 - 200 + 50 (pair) = 650. Pawns: c7 backward (b6 ahead of it) +10; both passed.
      // c7: -100/6 = -16, PWw 6 < 10: -5 * d(c6, e1) = -25. b6: -33, -5 * d(b5, e1) = -20.
      // Ba7 trapped by b6 + c7: pst -6, -50, mobility b8 b6 = 2: -41. Bf1: pst -3, 7 squares: +4.
      // Kings: white 0 (PWb 0, End[e1] 0); black -(6 * -100 / 32) = +18 (no black pawn on d/e/f: 9).
      // P = 10 - 41 - 53 - 97 + 1 + 18 = -162; S = 488.
      {"4k3/B1p5/1p6/8/8/8/8/4KB2 w - - 0 1", 488},
      {"4k3/B1p5/1p6/8/8/8/8/4KB2 b - - 0 1", -488},
      // M 300. a2 isolated -10, f7 isolated +10. a2 passed 100/6 = 16; Black has no pieces and
      // the king e8 stands in the square of a2 (rows 0-6, files a-g): no race bonus.
      // f7: -16 - 5 * d(f6, e1) = -41; g6: -33 - 5 * d(g5, e1) = -53.
      // Bg8 trapped by g6 + f7: -6 - 50, mobility f7 h7: -41. Black king: shelter d 3, e 3,
      // f (f7) 0 = 6: -(3 * -66 / 32) = +6. P = 0 + 16 - 41 - 53 - 97 + 6 = -169; S = 131.
      {"4k1B1/5p2/6p1/8/8/8/P7/4K3 w - - 0 1", 131},
      // M 200 - 500 = -300. c2 backward -10, h7 isolated +10; b3, c2 and h7 passed.
      // b3: 200/6 = 33 + 5 * d(b4, e8) = 20; c2: 16 + 5 * d(c3, e8) = 25 (PWb 3).
      // h7: -16; White has no pieces but Ke1 is in the square of h7 (Black to move, files b-h).
      // Bb1 trapped by b3 + c2: -(-6) + 50, mobility a2 c2: +41. White king: shelter 9:
      // 3 * -100 / 32 = -9. P = 0 + 53 + 41 - 16 + 97 - 9 = 166; S = -134, Black to move.
      {"4k3/7p/8/8/8/1P6/2P5/1b2K3 b - - 0 1", 134},
      // M 0. e5 and d5 passed and isolated, pst cancels: record 0.
      // e5: 400/6 = 66 + 5 * d(e6, b8) = 15; d5: -50 - 5 * d(d4, g1) = -15 (each side PW 3).
      // Nd6: pst 6, 7 empty targets (e4 is taken) +15, outpost backed by e5 +10 = 31.
      // Ne4: mirror e5 pst 10, 7 targets 15, outpost e5 backed by d5 10: -35.
      // Kings: white 29 * -26 / 32 = -23, shelter 9: 3 * -100 / 32 = -9; black the same, mirrored.
      // P = 81 - 65 + 31 - 35 - 32 + 32 = 12.
      {"1k6/8/3N4/3pP3/4n3/8/8/6K1 w - - 0 1", 12},
      // M 500. a2: isolated -10, passed +16, Ke8 inside its square. Ne5 on an outpost no pawn
      // backs: pst 10, 8 targets +20, no bonus. Black king shelter 9: -(3 * -100 / 32) = +9.
      // P = -10 + 16 + 30 + 9 = 45.
      {"4k3/8/8/4N3/8/8/P7/4K3 w - - 0 1", 545},
  };
  ExpectScores(cases, std::size(cases));
}

TEST(Evaluate, RooksAndQueens) {
  const Case cases[] = {
      // M 0, record 0, no passers. Rc7: 12 squares (c8, c6-c1, b7 a7, d7 e7 f7) +28, 7th +20,
      // no white pawn on c +10. Re2: 12 squares (e3-e8, e1, d2-a2, f2) -28, 2nd -20, open -10.
      // Qd5 to Kg8 distance 3: +34; Qb6 to Kg1 distance 5: -17.
      // White king g1: 17 * -26 / 32 = -13, f2 g2 h2 unmoved: shelter 0. Black king (mirror g1):
      // -13, shelter f7 g7 0 + h6 1 = 1: 15 * -11 / 32 = -5, so +18. P = 58 - 58 + 34 - 17 - 13 + 18.
      {"6k1/2R2pp1/1q5p/3Q4/8/8/4rPPP/6K1 w - - 0 1", 22},
      // M 600. Ra1: a2-a8 and b1-e1 = 11 squares +22, open file +10.
      // Black king shelter 9: -(5 * -100 / 32) = +15. P = 47.
      {"4k3/8/8/8/8/8/8/R3K3 w - - 0 1", 647},
      {"4k3/8/8/8/8/8/8/R3K3 b - - 0 1", -647},
      // M 700. a2 isolated -10, passed +16. Ra1 blocked by its own pawn: 5 squares -11, no open-file
      // bonus. Black king: +15. P = 10.
      {"4k3/8/8/8/8/8/P7/R3K3 w - - 0 1", 710},
      // M 1200. Rooks see through each other: Ra2 14 squares +40, Ra1 11 squares +22, both open +20.
      // Black king shelter 9: -(10 * -100 / 32) = +31. P = 113.
      {"4k3/8/8/8/8/8/R7/R3K3 w - - 0 1", 1313},
  };
  ExpectScores(cases, std::size(cases));
}

TEST(Evaluate, PassedPawnRace) {
  const Case cases[] = {
      // M 100. a7 isolated -10, passed 100. Black has only its king: with White to move the
      // square of a7 is a8 b8 a7 b7, Kh1 is outside: (350 - 50) / 6 = 50.
      // Kings: white e3 End 26; black h1 (mirror h8) End -40, so +40. P = -10 + 150 + 26 + 40 = 206.
      {"8/P7/8/8/8/4K3/8/7k w - - 0 1", 306},
      // Black to move: the square widens to rows 0-2, files a-c (from a6): (350 - 100) / 6 = 41.
      {"8/P7/8/8/8/4K3/8/7k b - - 0 1", -297},
      // a4: 300/6 = 50, Kd5 inside the square either way. Kings: g1 End -26, d5 (mirror d4) 40.
      // P = -10 + 50 - 26 - 40 = -26.
      {"8/8/8/3k4/P7/8/8/6K1 w - - 0 1", 74},
      {"8/8/8/3k4/P7/8/8/6K1 b - - 0 1", -74},
  };
  ExpectScores(cases, std::size(cases));
}

// Pawns a FEN put on rank 1 or 8 (no legal position has them) must stay on the board's tables:
// the race is skipped when the square one rank back is off the board, and the king distance is
// measured from the square beyond the edge on the pawn's file.
TEST(Evaluate, PawnsOnTheLastRanks) {
  const Case cases[] = {
      // M 100, a1 isolated -10, passed (700 - 700) / 6 = 0. Black to move: a0 is off the board, no race.
      {"4k3/8/8/8/8/8/8/P3K3 b - - 0 1", -90},
      // White to move: the square of a1 is the whole board.
      {"4k3/8/8/8/8/8/8/P3K3 w - - 0 1", 90},
      {"p3k3/8/8/8/8/8/8/4K3 w - - 0 1", -90},
      {"p3k3/8/8/8/8/8/8/4K3 b - - 0 1", 90},
      // M -400. a8 passed 700/6 = 116, Black has a knight (PWb 3): 5 * d(beyond a8, e8) = 5 * 4.
      // h7 isolated +10, passed -16, Ke1 in its square. Nh1: pst mirror h8 -10, 2 targets -10: +20.
      // White king shelter 9: 3 * -100 / 32 = -9. P = 10 + 136 - 16 + 20 - 9 = 141.
      {"P3k3/7p/8/8/8/8/8/4K2n w - - 0 1", -259},
  };
  ExpectScores(cases, std::size(cases));
}

// Four queens (PWw 40): in the black king's blend the endgame factor 32 - 40 is negative.
TEST(Evaluate, PieceWeightAboveFullArmyAfterPromotion) {
  Board b;
  ASSERT_TRUE(SetFEN(b, "8/1P3pkp/6p1/8/3Q4/8/Q7/1K5Q w - - 0 1"));
  Move promotion = MoveFromText("b7b8q", b);
  ASSERT_NE(promotion, 0u);
  ASSERT_TRUE(MakeMove(b, promotion));
  ASSERT_EQ(b.pieceWeight[WHITE], 40);
  // M 4800 - 300 = 4500. f7 and h7 isolated +20; f7 g6 h7 passed -16 -33 -16 (PWw >= 10).
  // Tropism to Kg7: b8 5 -> 17, d4 3 -> 34, a2 6 -> 8, h1 6 -> 8 = 67.
  // White king b1 (PWb 0): End -26. Black king g7, mirror g2: 40 * -20 / 32 = -25,
  // (32 - 40) * -13 / 32 = 104 / 32 = 3, shelter f7 0 + g6 1 + h7 0 = 1: 40 * -11 / 32 = -13: +35.
  // P = 20 - 65 + 67 - 26 + 35 = 31; S = 4531, Black to move.
  EXPECT_EQ(Evaluate(b, TestPawns(), -FULL, FULL), -4531);
}

TEST(Evaluate, DrawRule) {
  const Case cases[] = {
      {"4k3/8/8/8/8/8/8/4K1N1 w - - 0 1", 0},  // knight only: PWw 3
      {"4kb2/8/8/8/8/8/8/4K3 b - - 0 1", 0},   // Black's bishop only, Black to move
      // two knights (6) are not damped: M 800, each knight pst -6 and 3 targets -5,
      // black king shelter -(6 * -100 / 32) = +18: P = -22 + 18
      {"4k3/8/8/8/8/8/8/1N2K1N1 w - - 0 1", 796},
      // A lone minor that is behind is not clipped. M -200. Ng1: -6 - 5. Ra8: a7-a1, b8-e8 = 11
      // squares -22, open file -10. White king shelter 9: 5 * -100 / 32 = -15; black king +9.
      // P = -11 - 32 - 15 + 9 = -49.
      {"r3k3/8/8/8/8/8/8/4K1N1 w - - 0 1", -249},
  };
  ExpectScores(cases, std::size(cases));
}

TEST(Evaluate, LazyExitReturnsTheBoundOutsideTheMargin) {
  struct LazyCase {
    const char* fen;
    int alpha, beta, expected;
  };
  const LazyCase cases[] = {
      {INITIAL_FEN, 1000, 2000, 1000},
      {INITIAL_FEN, -2000, -1000, -1000},
      // M 0, full score 12: the margin is 150 on both sides, inclusive.
      {"1k6/8/3N4/3pP3/4n3/8/8/6K1 w - - 0 1", 150, 300, 150},
      {"1k6/8/3N4/3pP3/4n3/8/8/6K1 w - - 0 1", 149, 300, 12},
      {"1k6/8/3N4/3pP3/4n3/8/8/6K1 w - - 0 1", -300, -150, -150},
      {"1k6/8/3N4/3pP3/4n3/8/8/6K1 w - - 0 1", -300, -149, 12},
      // M 650 includes the bishop pair; seen from Black it is -650.
      {"4k3/B1p5/1p6/8/8/8/8/4KB2 w - - 0 1", 800, 900, 800},
      {"4k3/B1p5/1p6/8/8/8/8/4KB2 w - - 0 1", 799, 900, 488},
      {"4k3/B1p5/1p6/8/8/8/8/4KB2 b - - 0 1", -900, -800, -800},
      {"4k3/B1p5/1p6/8/8/8/8/4KB2 b - - 0 1", -900, -799, -488},
  };
  for (const LazyCase& c : cases)
    EXPECT_EQ(EvaluateFen(c.fen, c.alpha, c.beta), c.expected) << c.fen << " " << c.alpha << " " << c.beta;
}

}  // namespace
