/*
 * Checks which moves the four generators put into a MoveList and in what order. The lists are
 * joined into one line of coordinate moves and compared as text, so a change in generation order
 * fails these tests even when the set of moves is right. The moves are pseudo-legal: a listed move
 * may leave the own king in check, and legality has to be settled elsewhere. GenChecks appends to
 * what the list holds, while GenCheckEvasions starts the list afresh, so a caller who combines
 * them must mind the order.
 */
#include "board_helpers.h"

namespace {

std::string All(const char* fen) {
  MoveList list;
  GenAllMoves(list, FromFEN(fen));
  return JoinedMoves(list);
}

// Spaces are put around both strings so that a whole move must match. Without them "b7b8" would be
// found inside "b7b8q".
bool Contains(const std::string& moves, const char* move) {
  return (" " + moves + " ").find(std::string(" ") + move + " ") != std::string::npos;
}

}  // namespace

// Within a kind of piece, origin squares run from h1 towards a8, and so do the targets of one
// knight, bishop, rook, queen or king. Pawns list the single push before the double one, for both
// colours.
TEST(GenAllMoves, OrderFollowsTheSquaresFromH1) {
  EXPECT_EQ(All("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"),
            "h2h3 h2h4 g2g3 g2g4 f2f3 f2f4 e2e3 e2e4 d2d3 d2d4 c2c3 c2c4 b2b3 b2b4 a2a3 a2a4 g1h3 g1f3 b1c3 b1a3");
  EXPECT_EQ(All("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq - 0 1"),
            "h7h6 h7h5 g7g6 g7g5 f7f6 f7f5 e7e6 e7e5 d7d6 d7d5 c7c6 c7c5 b7b6 b7b5 a7a6 a7a5 g8h6 g8f6 b8c6 b8a6");
  // pawns, en passant, knights, bishops, rooks, queens, king, castling
  EXPECT_EQ(All("4k3/8/8/3pP3/8/8/8/R2QK1NB w Q d6 0 1"),
            "e5e6 e5d6 g1e2 g1h3 g1f3 h1g2 h1f3 h1e4 h1d5 a1c1 a1b1 a1a2 a1a3 a1a4 a1a5 a1a6 a1a7 a1a8 "
            "d1c1 d1b1 d1e2 d1d2 d1c2 d1f3 d1d3 d1b3 d1g4 d1d4 d1a4 d1h5 d1d5 e1f1 e1f2 e1e2 e1d2");
}

TEST(GenAllMoves, PromotionsQueenFirstPushesBeforeCaptures) {
  // Eight promotions of five characters and the seven spaces between them make the 47 characters
  // compared.
  EXPECT_EQ(All("r3k3/1P6/8/8/8/8/8/7K w - - 0 1").substr(0, 47), "b7b8q b7b8r b7b8b b7b8n b7a8q b7a8r b7a8b b7a8n");
  EXPECT_EQ(All("7k/8/8/8/8/8/p7/1N5K b - - 0 1").substr(0, 47), "a2a1q a2a1r a2a1b a2a1n a2b1q a2b1r a2b1b a2b1n");
}

// A castling right alone is not enough: the king must stand on e1 and an own rook on the corner,
// the squares between them must be empty, and the king may not start on, cross or land on an
// attacked square.
TEST(GenAllMoves, CastlingConditions) {
  struct Case {
    const char* fen;
    bool kingSide, queenSide;
  };
  const Case CASES[] = {
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", true, true},
      {"4k3/4r3/8/8/8/8/8/R3K2R w KQ - 0 1", false, false},  // in check
      {"4kr2/8/8/8/8/8/8/R3K2R w KQ - 0 1", false, true},    // f1 attacked
      {"4k1r1/8/8/8/8/8/8/R3K2R w KQ - 0 1", false, true},   // g1 attacked
      {"3rk3/8/8/8/8/8/8/R3K2R w KQ - 0 1", true, false},    // d1 attacked
      {"1r2k3/8/8/8/8/8/8/R3K2R w KQ - 0 1", true, true},    // an attacked b1 does not matter
      {"4k3/8/8/8/8/8/8/RN2K2R w KQ - 0 1", true, false},    // b1 occupied
      {"4k3/8/8/8/8/8/8/R3KB1R w KQ - 0 1", false, true},    // f1 occupied
      {"4k3/8/8/8/8/8/8/R3K2R w - - 0 1", false, false},     // no rights
      {"4k3/8/8/8/8/8/8/4K3 w KQ - 0 1", false, false},      // rights from FEN without rooks
      {"4k3/8/8/8/8/8/8/n3K2n w KQ - 0 1", false, false},    // enemy pieces on the corners
      {"4k3/8/8/8/8/8/8/B3K2N w KQ - 0 1", false, false},    // own pieces that are no rooks
      {"4k3/8/8/8/8/8/8/R2K3R w KQ - 0 1", false, false},    // king off e1
  };
  for (const Case& c : CASES) {
    std::string moves = All(c.fen);
    EXPECT_EQ(Contains(moves, "e1g1"), c.kingSide) << c.fen;
    EXPECT_EQ(Contains(moves, "e1c1"), c.queenSide) << c.fen;
  }
  std::string black = All("r3k2r/8/8/8/8/8/8/4K3 b kq - 0 1");
  // Castling moves end the list, king side first. Two moves of four characters and a space make 9.
  EXPECT_EQ(black.substr(black.size() - 9), "e8g8 e8c8");
  EXPECT_FALSE(Contains(All("r3k2r/8/8/8/8/8/8/4R1K1 b kq - 0 1"), "e8g8"));
  EXPECT_FALSE(Contains(All("r3k2r/8/8/8/8/8/8/4R1K1 b kq - 0 1"), "e8c8"));
}

// The square named in the FEN is not taken on trust. The capture is listed when an enemy pawn
// really stands where the double push would have ended, for d6 on d5 and for e3 on e4.
TEST(GenAllMoves, EnPassantOnlyWithThePawnThatPassed) {
  struct Case {
    const char* fen;
    const char* capture;
    bool listed;
  };
  const Case CASES[] = {
      {"4k3/8/8/2PpP3/8/8/8/4K3 w - d6 0 1", "e5d6", true}, {"4k3/8/8/2PpP3/8/8/8/4K3 w - d6 0 1", "c5d6", true},
      {"4k3/8/8/4P3/8/8/8/4K3 w - d6 0 1", "e5d6", false},   // nobody stands on d5
      {"4k3/8/8/3PP3/8/8/8/4K3 w - d6 0 1", "e5d6", false},  // an own pawn on d5
      {"4k3/8/8/3nP3/8/8/8/4K3 w - d6 0 1", "e5d6", false},  // a knight on d5
      {"4k3/8/8/8/3pP3/8/8/4K3 b - e3 0 1", "d4e3", true},  {"4k3/8/8/8/3p4/8/8/4K3 b - e3 0 1", "d4e3", false},
      {"4k3/8/8/3pP3/8/8/8/r3K3 w - d6 0 1", "e5d6", true},  // listed although the king is in check
  };
  for (const Case& c : CASES) EXPECT_EQ(Contains(All(c.fen), c.capture), c.listed) << c.fen;

  MoveList list;
  Board b = FromFEN("4k3/8/8/3pP3/8/8/8/r3K3 w - d6 0 1");
  // The rook on a1 gives check along the first rank and e5d6 does nothing about it, yet the
  // evasions contain the capture too. Callers still have to test its legality.
  GenCheckEvasions(list, b);
  EXPECT_TRUE(Contains(JoinedMoves(list), "e5d6"));
}

TEST(GenAllMoves, PawnsOnTheirLastRankHaveNoMoves) {
  EXPECT_EQ(All("P3k2P/8/8/8/8/8/8/4K3 w - - 0 1"), "e1f1 e1d1 e1f2 e1e2 e1d2");
  EXPECT_EQ(All("4k3/8/8/8/8/8/8/p3K2p b - - 0 1"), "e8f7 e8e7 e8d7 e8f8 e8d8");
  // the other way round they are just far from home
  EXPECT_EQ(All("4k3/8/8/8/8/8/8/P3K3 w - - 0 1").substr(0, 4), "a1a2");
  // A black pawn on a8 steps forward to a7, and the pawn move comes before the king's moves.
  EXPECT_EQ(All("p3k3/8/8/8/8/8/8/4K3 b - - 0 1").substr(0, 4), "a8a7");
}

TEST(GenAllMoves, ListIsCappedForHostilePositions) {
  struct Guarded {
    MoveList list;
    // The guard lies right behind the list, so a write past its last entry would change this
    // pattern.
    uint64_t guard = 0x0123456789ABCDEFu;
  } g;
  // 28 queens around the edge have 288 pseudo-legal moves.
  Board b = FromFEN("QQQQQQQQ/Q6Q/Q6Q/Q6Q/Q6Q/Q6Q/Q6Q/QQQQQQQQ w - - 0 1");
  GenAllMoves(g.list, b);
  EXPECT_EQ(g.list.size, MAX_MOVES);
  EXPECT_EQ(g.guard, 0x0123456789ABCDEFu);
  // Looking at the stored moves shows that the entries up to the cap are real queen moves, not
  // just that the counter stopped.
  for (int i = 0; i < g.list.size; i++) EXPECT_EQ(MovePiece(g.list.moves[i].mv), QW);
  GenChecks(g.list, b);  // appending to a full list adds nothing
  EXPECT_EQ(g.list.size, MAX_MOVES);
  Board full = FromFEN("qqqqqqqq/q6q/q6q/q6q/q6q/q6q/q6q/QQQQQQQQ w - - 0 1");
  GenCaptures(g.list, full);
  EXPECT_LE(g.list.size, MAX_MOVES);
  GenCheckEvasions(g.list, full);
  EXPECT_LE(g.list.size, MAX_MOVES);
  EXPECT_EQ(g.guard, 0x0123456789ABCDEFu);
}

TEST(GenCaptures, CapturesEnPassantAndAllPromotions) {
  MoveList list;
  GenCaptures(list, FromFEN("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"));
  EXPECT_EQ(list.size, 0);
  // The push b7b8 takes nothing but is listed, because promotions count as captures here. The
  // order is promotions, en passant, then the knight's capture.
  GenCaptures(list, FromFEN("r3k3/1P6/8/2PpP3/8/2n5/8/1N2K3 w - d6 0 1"));
  EXPECT_EQ(JoinedMoves(list), "b7b8q b7b8r b7b8b b7b8n b7a8q b7a8r b7a8b b7a8n e5d6 c5d6 b1c3");
}

TEST(GenChecks, QuietDirectChecksAppendedAfterTheCaptures) {
  MoveList list;
  Board b = FromFEN("4k3/8/8/8/8/2n5/8/1N2KR1B w - - 0 1");
  GenCaptures(list, b);
  EXPECT_EQ(JoinedMoves(list), "b1c3");
  GenChecks(list, b);
  // From c6 the bishop attacks e8 through d7, and on f8 the rook stands next to the king. That the
  // king could take the rook does not matter.
  EXPECT_EQ(JoinedMoves(list), "b1c3 h1c6 f1f8");
}

TEST(GenCheckEvasions, KnightCheck) {
  MoveList list;
  GenCheckEvasions(list, FromFEN("4k3/8/8/7B/8/5n2/8/R3K3 w Q - 0 1"));
  // The bishop takes the checking knight. The step to d2 is missing because the knight on f3
  // attacks it, so king moves are already filtered by attacked squares.
  EXPECT_EQ(JoinedMoves(list), "h5f3 e1f1 e1d1 e1f2 e1e2");
}

TEST(GenCheckEvasions, SliderCheckAndDoubleCheck) {
  MoveList list;
  GenCheckEvasions(list, FromFEN("4r1k1/8/8/8/8/8/3P1N2/R3K3 w - - 0 1"));
  // On e4 the knight blocks the e-file. The king's step to e2 would stay on that file and is left
  // out, and the moves of the previous position would show here if the list were not started
  // afresh.
  EXPECT_EQ(JoinedMoves(list), "f2e4 e1f1 e1d1");
  // Double check: the knight's block answers only the rook, and is produced all the same.
  GenCheckEvasions(list, FromFEN("4r1k1/8/8/8/1b6/8/5N2/4K3 w - - 0 1"));
  EXPECT_EQ(JoinedMoves(list), "f2e4 e1f1 e1d1");
  // Not in check: only en passant and king moves remain.
  GenCheckEvasions(list, FromFEN("4k3/8/8/3pP3/8/8/8/4K2R w K d6 0 1"));
  // The rook on h1 and the push to e6 are not listed, nor is castling, so this generator cannot
  // replace GenAllMoves when the king is not in check.
  EXPECT_EQ(JoinedMoves(list), "e5d6 e1f1 e1d1 e1f2 e1e2 e1d2");
}
