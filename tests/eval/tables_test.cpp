// The weights InitEvaluation computes, against their listed values (truncating divisions included).
#include <gtest/gtest.h>

#include <vector>

#include "eval/evaluate.h"
#include "eval/pawns.h"

namespace {

// A bare pointer carries no length, so size must not exceed the table's own.
std::vector<int> Values(const int* table, int size) { return std::vector<int>(table, table + size); }

TEST(EvaluationTables, MobilityTropismAndShelter) {
  EXPECT_EQ(Values(KnightMobility, 9), (std::vector<int>{-20, -15, -10, -5, 0, 5, 10, 15, 20}));
  // Truncation toward zero keeps both halves mirrored: (2 * i - 13) * 60 / 13 gives -660 / 13 =
  // -50 at i = 1 and 50 at i = 12. With 13 as the top index no entry is zero.
  EXPECT_EQ(Values(BishopMobility, 14),
            (std::vector<int>{-60, -50, -41, -32, -23, -13, -4, 4, 13, 23, 32, 41, 50, 60}));
  EXPECT_EQ(Values(RookMobility, 15),
            (std::vector<int>{-40, -34, -28, -22, -17, -11, -5, 0, 5, 11, 17, 22, 28, 34, 40}));
  EXPECT_EQ(Values(QueenTropism, 8), (std::vector<int>{60, 51, 42, 34, 25, 17, 8, 0}));
  EXPECT_EQ(Values(KingShelter, 10), (std::vector<int>{0, -11, -22, -33, -44, -55, -66, -77, -88, -100}));
}

// Squares chosen so that every value of each shape appears once: a8 = 0, h1 = 63.
TEST(EvaluationTables, SquareTables) {
  struct Case {
    const char* name;
    Square sq;
    int pawn, knight, kingMiddle, kingEnd;
  };
  // Squares count row by row from a8, so c4 is 4 * 8 + 2 = 34. Knight and endgame king values fit
  // 10 * k / 3 and 40 * k / 3, where k is 3 less the file and rank steps to the nearest centre
  // square: d7 has k = 1, hence 3 and 13.
  const Case cases[] = {
      {"a8", 0, 0, -10, -40, -40}, {"b8", 1, 0, -6, -40, -26},   {"c8", 2, 0, -3, -40, -13},
      {"d8", 3, 0, 0, -40, 0},     {"d7", 11, 0, 3, -40, 13},    {"d6", 19, 10, 6, -40, 26},
      {"e5", 28, 10, 10, -40, 40}, {"c4", 34, 5, 6, -40, 26},    {"f3", 45, 5, 3, -40, 13},
      {"h2", 55, 0, -6, -20, -26}, {"a1", 56, 0, -10, -10, -40}, {"b1", 57, 0, -6, 0, -26},
      {"c1", 58, 0, -3, 0, -13},   {"d1", 59, 0, 0, -10, 0},     {"e1", 60, 0, 0, 0, 0},
      {"f1", 61, 0, -3, -10, -13}, {"g1", 62, 0, -6, 0, -26},    {"h1", 63, 0, -10, -10, -40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(PawnPst[c.sq], c.pawn);
    EXPECT_EQ(KnightPst[c.sq], c.knight);
    EXPECT_EQ(BishopPst[c.sq], c.knight);
    EXPECT_EQ(KingPstMiddle[c.sq], c.kingMiddle);
    EXPECT_EQ(KingPstEnd[c.sq], c.kingEnd);
  }
}

TEST(EvaluationTables, OutpostsAreTheCentralSquaresOfRanksFourToSix) {
  const Square outposts[] = {19, 20, 26, 27, 28, 29, 33, 34, 35, 36, 37, 38};  // d6 e6, c5-f5, b4-g4
  int set = 0;
  for (Square sq = 0; sq < 64; sq++) set += OutpostSquare[sq];
  // A total of twelve, with the twelve distinct squares below all set, rules out any other.
  EXPECT_EQ(set, 12);
  for (Square sq : outposts) EXPECT_TRUE(OutpostSquare[sq]) << sq;
}

}  // namespace
