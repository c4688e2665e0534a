// The pawn-structure record: rearmost rows, passers, doubled and isolated/backward pawns, and the cache.
#include "eval/pawns.h"

#include <gtest/gtest.h>

#include <string>

#include "board/board.h"
#include "eval_tables.h"

namespace {

bool IsPawnless(const PawnEntry& e) {
  for (const auto& slot : e.files)
    if (slot[WHITE] != 0 || slot[BLACK] != 7) return false;
  return e.score == 0 && e.passers[WHITE] == 0 && e.passers[BLACK] == 0;
}

// Squares of a bitboard as text, h1 first, e.g. "e4 e3".
std::string SquaresOf(Bitboard set) {
  std::string text;
  while (set) {
    char name[3];
    if (!text.empty()) text += ' ';
    text += SquareToText(PopLSB(set), name);
  }
  return text;
}

// Records no placement has claimed must still read as the pawnless record, which a board without
// pawns (pawnHash 0) finds at index 0 without any refill. In a fresh process that is every record.
TEST(PawnTable, UnclaimedRecordsAreThePawnlessRecord) {
  for (int i = 0; i < PAWN_TABLE_SIZE; i++)
    if (TestPawns().entries[i].key == 0) {
      EXPECT_TRUE(IsPawnless(TestPawns().entries[i])) << "record " << i;
    }
  Board b;
  ASSERT_TRUE(SetFEN(b, "4k3/8/8/8/8/8/8/R3K3 w - - 0 1"));
  ASSERT_EQ(b.pawnHash, 0u);
  const PawnEntry& e = ProbePawnTable(TestPawns(), b);
  EXPECT_EQ(&e, &TestPawns().entries[0]);
  EXPECT_TRUE(IsPawnless(e));
}

// Scores are from White's side; PawnPst: e4 d4 e5 d5 10, e3 d3 c4 5, rank 2 and the a/b/g/h files 0.
TEST(PawnTable, StructureTerms) {
  struct Case {
    const char* fen;
    int score;
    const char* whitePassers;
    const char* blackPassers;
  };
  const Case cases[] = {
      // e4 doubled (-10), both isolated (-20), both passed: 10 + 5 - 30
      {"4k3/8/8/8/4P3/4P3/8/4K3 w - - 0 1", -15, "e3 e4", ""},
      // three on a file: two doubled (-20), three isolated (-30): 10 + 5 + 0 - 50
      {"4k3/8/8/8/4P3/4P3/4P3/4K3 w - - 0 1", -35, "e2 e3 e4", ""},
      // the same for Black, mirrored
      {"4k3/8/4p3/4p3/8/8/8/4K3 w - - 0 1", 15, "", "e5 e6"},
      // a black pawn beside it on the same row does not stop e5; each is isolated: 10 - 10 - 10 + 10
      {"4k3/8/8/3pP3/8/8/8/4K3 w - - 0 1", 0, "e5", "d5"},
      // one row in front on a neighbouring file does, and that pawn is not passed either;
      // both isolated: 10 - 10 - 5 + 10 (d6 mirrors to d3)
      {"4k3/8/3p4/4P3/8/8/8/4K3 w - - 0 1", 5, "", ""},
      // any pawn on its own file stops a passer, in front (10 - 10 - 5 + 10) or behind (10 - 10 - 10 + 10)
      {"4k3/8/4p3/4P3/8/8/8/4K3 w - - 0 1", 5, "", ""},
      {"4k3/8/8/4P3/4p3/8/8/4K3 w - - 0 1", 0, "", ""},
      // e3 lags behind d4: backward (-10); a neighbour on the same row is support: 10 + 5 - 10
      {"4k3/8/8/8/3P4/4P3/8/4K3 w - - 0 1", 5, "e3 d4", ""},
      {"4k3/8/8/8/3PP3/8/8/4K3 w - - 0 1", 20, "e4 d4", ""},
      // edge files use the guard slots; h2 is backward behind g3, the a-pawn isolated
      {"4k3/8/8/8/8/6P1/P6P/4K3 w - - 0 1", -20, "h2 a2 g3", ""},
      // pawns a FEN put on ranks 1 and 8: row 0 reads like "no white pawn", row 7 like "no black pawn"
      {"P6p/8/8/8/8/8/8/p6P w - - 0 1", 0, "a8", "a1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fen);
    Board b;
    ASSERT_TRUE(SetFEN(b, c.fen));
    const PawnEntry& e = ProbePawnTable(TestPawns(), b);
    EXPECT_EQ(e.key, b.pawnHash);
    EXPECT_EQ(e.score, c.score);
    EXPECT_EQ(SquaresOf(e.passers[WHITE]), c.whitePassers);
    EXPECT_EQ(SquaresOf(e.passers[BLACK]), c.blackPassers);
  }
}

TEST(PawnTable, RearmostRowsPerFile) {
  Board b;
  // White a2 a4 (rearmost row 6), d3 (5); Black d5 d7 (rearmost row 1), h6 (2)
  ASSERT_TRUE(SetFEN(b, "4k3/3p4/7p/3p4/P7/3P4/P7/4K3 w - - 0 1"));
  const PawnEntry& e = ProbePawnTable(TestPawns(), b);
  const int expected[10][2] = {{0, 7}, {6, 7}, {0, 7}, {0, 7}, {5, 1}, {0, 7}, {0, 7}, {0, 7}, {0, 2}, {0, 7}};
  for (int slot = 0; slot < 10; slot++) {
    EXPECT_EQ(e.files[slot][WHITE], expected[slot][WHITE]) << "slot " << slot;
    EXPECT_EQ(e.files[slot][BLACK], expected[slot][BLACK]) << "slot " << slot;
  }
}

// A placement of a white and a black pawn and a one-pawn placement whose keys share the low
// 13 bits but differ; among 48^3 candidates there always is one.
bool FindCollision(Board& first, Board& second) {
  for (Square a = 8; a < 56; a++)
    for (Square c = 8; c < 56; c++)
      for (Square d = 8; d < 56 && a != c; d++) {
        uint32_t k1 = PAWN_KEYS[a][PW] ^ PAWN_KEYS[c][PB], k2 = PAWN_KEYS[d][PW];
        if (k1 != k2 && (k1 & (PAWN_TABLE_SIZE - 1)) == (k2 & (PAWN_TABLE_SIZE - 1))) {
          Clear(first);
          PutPiece(first, a, PW);
          PutPiece(first, c, PB);
          Clear(second);
          PutPiece(second, d, PW);
          return true;
        }
      }
  return false;
}

TEST(PawnTable, HitsAreKeptAndCollisionsEvict) {
  Board first, second;
  ASSERT_TRUE(FindCollision(first, second));
  const int index = first.pawnHash & (PAWN_TABLE_SIZE - 1);
  ASSERT_EQ(index, int(second.pawnHash & (PAWN_TABLE_SIZE - 1)));

  const PawnEntry& e = ProbePawnTable(TestPawns(), first);
  ASSERT_EQ(&e, &TestPawns().entries[index]);
  const int firstScore = e.score;
  // A hit returns the record untouched: a marked score survives.
  TestPawns().entries[index].score = 12345;
  EXPECT_EQ(ProbePawnTable(TestPawns(), first).score, 12345);

  const PawnEntry& evicted = ProbePawnTable(TestPawns(), second);
  EXPECT_EQ(&evicted, &TestPawns().entries[index]);
  EXPECT_EQ(evicted.key, second.pawnHash);
  EXPECT_EQ(evicted.passers[WHITE] | evicted.passers[BLACK], second.bits[PW] | second.bits[PB]);

  const PawnEntry& back = ProbePawnTable(TestPawns(), first);
  EXPECT_EQ(back.key, first.pawnHash);
  EXPECT_EQ(back.score, firstScore);
}

}  // namespace
