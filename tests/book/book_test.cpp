/*
 * Tests the opening book in memory: a map from position key to count, held in the global object
 * book. Counts get in directly, through BookAdd, or by playing a line of moves on book.scratch
 * with BookAddLine, which needs SetInitial(book.scratch) before a new game. BookProbe looks at the
 * positions one move ahead, lists those with a positive count as percentages, and draws one of
 * them at random in proportion to the counts. The tests fix the random seed where the draw itself
 * matters.
 */
#include <climits>
#include <utility>
#include <vector>

#include "book/bookfiles.h"
#include "booktest.h"

namespace {

// The book is global, so without clearing it here the counts of one test would leak into the next.
class BookTest : public testing::Test {
 protected:
  void SetUp() override {
    InitTablesOnce();
    BookClear();
  }
};

// Gives the positions after each first move its count.
void SetFirstMoves(const std::vector<std::pair<std::string, int32_t>>& counts) {
  // Assigning through the returned reference sets the count outright and makes a missing node,
  // which allows zero and negative counts to be set up.
  for (const auto& [moves, count] : counts) BookCount(Key(Play(moves))) = count;
}

TEST_F(BookTest, ClearLeavesOnlyTheInitialPositionWithoutBookMove) {
  BookAdd(Key(Play("e4")), 5);
  BookAdd(Key(Play("")), 5);
  BookClear();
  EXPECT_EQ(book.nodes.size(), 1u);
  EXPECT_EQ(CountAfter(""), 1);
  // The old text proves that the probe empties the listing itself when it finds nothing.
  std::string listing = "stale";
  EXPECT_EQ(BookProbe(Play(""), listing), 0u);
  EXPECT_EQ(listing, "");
}

TEST_F(BookTest, ListingSortsByCountWithTruncatedShares) {
  struct Case {
    std::vector<std::pair<std::string, int32_t>> counts;
    std::string listing;
  };
  // Shares are cut, not rounded: 1 of 6 is 16.67 and shows as 16%, so a listing need not add up to
  // 100. In the last row the counts sum to 3221225470, too much for int32_t, and the
  // multiplication by 100 needs still more room.
  const Case CASES[] = {
      {{{"Nf3", 1}, {"d4", 2}, {"e4", 3}}, "e4 50%, d4 33%, Nf3 16%"},
      {{{"Nf3", 1}, {"e4", 3}}, "e4 75%, Nf3 25%"},
      {{{"d4", 1}, {"e4", 2}}, "e4 66%, d4 33%"},
      {{{"e4", 1}, {"d4", 0}, {"c4", -3}}, "e4 100%"},                 // only positive counts are offered
      {{{"e4", INT32_MAX}, {"d4", INT32_MAX / 2}}, "e4 66%, d4 33%"},  // shares of huge counts
  };
  for (const Case& c : CASES) {
    BookClear();
    SetFirstMoves(c.counts);
    std::string listing;
    Move mv = BookProbe(Play(""), listing);
    EXPECT_EQ(listing, c.listing);
    char san[16];
    Board initial = Play("");
    // The choice is random, so any move from the listing is accepted.
    EXPECT_NE(c.listing.find(std::string(MoveToSAN(mv, initial, san)) + " "), std::string::npos) << c.listing;
  }
}

TEST_F(BookTest, EqualCountsKeepGenerationOrder) {
  SetFirstMoves({{"Nf3", 1}, {"c4", 1}, {"e4", 1}, {"d4", 1}});
  Board initial = Play("");
  MoveList list;
  GenAllMoves(list, initial);
  std::string expected;
  char san[16];
  for (int i = 0; i < list.size; i++) {
    std::string text = MoveToSAN(list.moves[i].mv, initial, san);
    // The expected text follows the generator instead of a fixed order. The pawns come first, from
    // the e-file to the c-file, then the knight: "e4 25%, d4 25%, c4 25%, Nf3 25%". An unstable
    // sort by count could break this.
    if (text != "Nf3" && text != "c4" && text != "e4" && text != "d4") continue;
    expected += (expected.empty() ? "" : ", ") + text + " 25%";
  }
  std::string listing;
  BookProbe(initial, listing);
  EXPECT_EQ(listing, expected);
}

TEST_F(BookTest, DrawIsOneSharedNumberWeightedByCount) {
  SetFirstMoves({{"d4", 1}, {"e4", 3}});
  Board initial = Play("");
  Move e4 = MoveFromText("e4", initial);
  Move d4 = MoveFromText("d4", initial);
  std::string listing;
  // r = Rand64() mod 4 picks e4 for 0..2 and d4 for 3, and the probe draws exactly once.
  for (uint32_t seed = 1; seed <= 64; seed++) {
    RandSeed(seed);
    // The first number is what the probe will draw, the second is what must come next if it draws
    // once. Seeding again replays the same sequence for the probe.
    uint64_t r = Rand64() % 4;
    uint64_t following = Rand64();
    RandSeed(seed);
    EXPECT_EQ(BookProbe(initial, listing), r < 3 ? e4 : d4) << seed;
    EXPECT_EQ(Rand64(), following) << seed;
  }
  RandSeed(20240601);
  int chosenE4 = 0;
  int chosenD4 = 0;
  for (int i = 0; i < 4000; i++) {
    Move mv = BookProbe(initial, listing);
    chosenE4 += mv == e4;
    chosenD4 += mv == d4;
  }
  EXPECT_EQ(chosenE4 + chosenD4, 4000);
  // Three quarters of 4000 is 3000. The standard deviation is about 27, so 200 leaves ample room,
  // and the fixed seed makes the result repeatable.
  EXPECT_NEAR(chosenE4, 3000, 200);
  EXPECT_EQ(listing, "e4 75%, d4 25%");
}

TEST_F(BookTest, NoCandidateMeansNoMoveAndNoDraw) {
  BookCount(Key(Play("e4")));  // known with count 0
  // The reply d5 is stored with count 2, but the position after d4 is not. Probing there still
  // yields no move.
  BookAdd(Key(Play("d4 d5")), 2);
  const char* const POSITIONS[] = {"", "d4", "c4"};  // successors at 0, successors absent, position absent
  for (const char* moves : POSITIONS) {
    RandSeed(7);
    uint64_t first = Rand64();
    RandSeed(7);
    std::string listing = "stale";
    EXPECT_EQ(BookProbe(Play(moves), listing), 0u) << moves;
    EXPECT_EQ(listing, "") << moves;
    // The next random number is still the first of the sequence, so a probe without candidates
    // uses none up.
    EXPECT_EQ(Rand64(), first) << moves;
  }
}

TEST_F(BookTest, LineCountsEveryPositionAndSkipsWhatIsNoLegalMove) {
  SetInitial(book.scratch);
  // coordinate and SAN, a word that is no move, a double space, Nf6 leaving the king in check
  BookAddLine("e2e4 junk d5  Bb5+ Nf6 c6\n");
  // The initial position and four accepted moves make five nodes. A skipped word does not end the
  // line: after Nf6 is refused, c6 is played from the same position.
  EXPECT_EQ(book.nodes.size(), 5u);
  for (const char* moves : {"e4", "e4 d5", "e4 d5 Bb5", "e4 d5 Bb5 c6"}) EXPECT_EQ(CountAfter(moves), 1) << moves;
}

TEST_F(BookTest, BookMovesFollowTheLineAndItsTranspositions) {
  SetInitial(book.scratch);
  BookAddLine("Nf3 Nf6 Nc3 Nc6 e4\n");
  struct Case {
    const char* moves;
    const char* listing;
  };
  const Case CASES[] = {
      {"", "Nf3 100%"},
      {"Nf3", "Nf6 100%"},
      {"Nc3 Nf6 Nf3", "Nc6 100%"},  // reached by another order: the same node
      {"Nc3 Nc6 Nf3 Nf6", "e4 100%"},
      {"d4", ""},
  };
  for (const Case& c : CASES) {
    std::string listing;
    Board b = Play(c.moves);
    Move mv = BookProbe(b, listing);
    EXPECT_EQ(listing, c.listing) << c.moves;
    char san[16];
    if (mv != 0) {
      EXPECT_EQ(listing, std::string(MoveToSAN(mv, b, san)) + " 100%");
    }
  }
}

TEST_F(BookTest, CastlingAndEnPassantBytesMakeDifferentNodes) {
  SetInitial(book.scratch);
  BookAddLine("e4 e5 Nf3 Nc6 Bc4 Bc5 O-O");
  EXPECT_EQ(CountAfter("e4 e5 Nf3 Nc6 Bc4 Bc5 O-O"), 1);
  struct Case {
    const char* fen;
    bool known;
  };
  const Case CASES[] = {
      {"rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1", true},
      {"rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1", false},
      {"r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3", true},
      {"r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w Qkq - 2 3", false},
      // the pieces after O-O, without the castled bit the move sets
      {"r1bqk1nr/pppp1ppp/2n5/2b1p3/2B1P3/5N2/PPPP1PPP/RNBQ1RK1 b kq - 5 4", false},
  };
  for (const Case& c : CASES) {
    Board b;
    SetFEN(b, c.fen);
    // This compares exact keys, where leaving out e3 gives another node. BookProbe is more
    // lenient, as the next test shows.
    EXPECT_EQ(book.nodes.count(Key(b)) == 1, c.known) << c.fen;
  }
}

// Front ends write an en-passant square that no pawn can use, or leave it out; the book must find
// the position either way, but not confuse it with one where the capture is possible.
TEST_F(BookTest, UnusableEnPassantSquareDoesNotHideThePosition) {
  SetInitial(book.scratch);
  BookAddLine("e4 e6 d4 d5");
  // The second game must start from the initial position again, otherwise its moves would be tried
  // after 4 plies of the first.
  SetInitial(book.scratch);
  BookAddLine("e4 d5 e5 f5 exf6");
  struct Case {
    const char* fen;
    const char* listing;
  };
  // No black pawn stands beside the pawns on d4 and e4, so d3, e3 and no square at all lead to the
  // same book move. In the f6 rows White's e5 pawn can capture, so there the square makes a real
  // difference.
  const Case CASES[] = {
      {"rnbqkbnr/pppp1ppp/4p3/8/3PP3/8/PPP2PPP/RNBQKBNR b KQkq d3 0 2", "d5 100%"},
      {"rnbqkbnr/pppp1ppp/4p3/8/3PP3/8/PPP2PPP/RNBQKBNR b KQkq - 0 2", "d5 100%"},
      {"rnbqkbnr/pppp1ppp/4p3/8/3PP3/8/PPP2PPP/RNBQKBNR b KQkq e3 0 2", "d5 100%"},
      {"rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1", "e6 50%, d5 50%"},
      {"rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3", "exf6 100%"},
      {"rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq - 0 3", ""},  // the capture is no longer there
  };
  for (const Case& c : CASES) {
    Board b;
    ASSERT_TRUE(SetFEN(b, c.fen));
    std::string listing;
    BookProbe(b, listing);
    EXPECT_EQ(listing, c.listing) << c.fen;
  }
}

}  // namespace
