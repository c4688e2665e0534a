/*
 * Checks making and unmaking of moves, the null move, the draw rules and the test for playable
 * positions. Most move tests copy the board, play, look at single fields, unmake and compare with
 * the copy. Consistent checks the fields kept up move by move against the piece array, while
 * SamePosition checks that nothing is left over after unmaking. SamePosition skips the fifty
 * counter, the ply and the undo stack, so tests compare those on their own. The random games at
 * the end of the MakeMove tests put all of this together.
 */
#include <random>

#include "board/notation.h"
#include "board_helpers.h"

namespace {

// A text that names no move records a failure and still returns 0, so the caller carries on with
// that 0.
Move Find(Board& b, const char* text) {
  Move mv = MoveFromText(text, b);
  EXPECT_NE(mv, 0u) << text << " in " << FenOf(b);
  return mv;
}

}  // namespace

TEST(MakeMove, DoublePushSetsEnPassantForOnePly) {
  Board b;
  SetInitial(b);
  HashKey before = b.hash;
  Play(b, {"e2e4"});
  EXPECT_EQ(b.ep, 44);
  EXPECT_EQ(b.fifty, 0);
  EXPECT_EQ(b.ply, 1);
  EXPECT_EQ(b.side, BLACK);
  // The hash changes by the pawn leaving e2, the pawn arriving on e4 and the side; the new
  // en-passant square is not in it.
  EXPECT_EQ(b.hash, before ^ PIECE_KEYS[S("e2")][PW] ^ PIECE_KEYS[S("e4")][PW] ^ SIDE_KEY);
  // Key adds what the hash leaves out: the en-passant square 44 (e3) and the castlings value 15,
  // all four rights.
  EXPECT_EQ(Key(b), b.hash ^ 44 ^ 15);
  Play(b, {"g8f6"});
  EXPECT_EQ(b.ep, 64);
  EXPECT_EQ(b.fifty, 1);
  EXPECT_TRUE(Consistent(b));
}

TEST(MakeMove, CastlingMovesTheRookAndUnmakesCompletely) {
  Board b = FromFEN("r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 3 10");
  Board before = b;
  Play(b, {"e1g1"});
  EXPECT_EQ(b.board[S("g1")], KW);
  EXPECT_EQ(b.board[S("f1")], RW);
  EXPECT_EQ(b.board[S("h1")], NOPIECE);
  EXPECT_EQ(b.king[WHITE], S("g1"));
  // Castling gives up both of White's rights and sets the castled bit in their place; Black's
  // rights stay.
  EXPECT_EQ(b.castlings, CASTLED_WK | CASTLE_BK | CASTLE_BQ);
  EXPECT_TRUE(Consistent(b));
  Play(b, {"e8c8"});
  EXPECT_EQ(b.board[S("d8")], RB);
  EXPECT_EQ(b.castlings, CASTLED_WK | CASTLED_BQ);
  // Moves come back in reverse order, Black's castling first.
  UnmakeMove(b);
  UnmakeMove(b);
  EXPECT_TRUE(SamePosition(b, before));
  EXPECT_EQ(b.fifty, 3);
  EXPECT_EQ(b.ply, before.ply);
  EXPECT_TRUE(b.undo.empty());
}

TEST(MakeMove, CornerMovesAndCapturesEndTheirRights) {
  struct Case {
    const char* fen;
    const char* move;
    int castlings;
  };
  // A rook that takes a rook on its corner ends a right on both sides: h1h8 takes K (1) and k (4)
  // from 15 and leaves 10, which is Q and q. A king move ends both rights of its own side.
  const Case CASES[] = {
      {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "h8h5", CASTLE_WK | CASTLE_WQ | CASTLE_BQ},
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "h1h8", CASTLE_WQ | CASTLE_BQ},
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "a1a8", CASTLE_WK | CASTLE_BK},
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1d1", CASTLE_BK | CASTLE_BQ},
      {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "e8e7", CASTLE_WK | CASTLE_WQ},
      {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "a8a1", CASTLE_BK | CASTLE_WK},
  };
  for (const Case& c : CASES) {
    Board b = FromFEN(c.fen);
    Play(b, {c.move});
    EXPECT_EQ(b.castlings, c.castlings) << c.fen << " " << c.move;
  }
}

TEST(MakeMove, EnPassantAndItsUnmake) {
  Board b = FromFEN("4k3/3p4/8/4P3/8/8/8/4K3 b - - 0 1");
  // The double push has to be played, as it is what sets d6 as the en-passant square.
  Play(b, {"d7d5"});
  Board before = b;
  Move mv = Find(b, "e5d6");
  // The move itself names the captured pawn although d6 is empty; the pawn taken stands on d5.
  EXPECT_EQ(Captured(mv), PB);
  ASSERT_TRUE(MakeMove(b, mv));
  EXPECT_EQ(b.board[S("d5")], NOPIECE);
  EXPECT_EQ(b.board[S("d6")], PW);
  EXPECT_EQ(b.count[PB], 0);
  // Kings add nothing to material, so a side left with its bare king has 0.
  EXPECT_EQ(b.material[BLACK], 0);
  EXPECT_TRUE(Consistent(b));
  UnmakeMove(b);
  EXPECT_EQ(b.board[S("d5")], PB);
  EXPECT_EQ(b.board[S("e5")], PW);
  EXPECT_TRUE(SamePosition(b, before));
}

TEST(MakeMove, PromotionChangesMaterialAndCounts) {
  for (const char* move : {"a7a8q", "a7b8q", "a7b8n"}) {
    Board b = FromFEN("1r2k3/P7/8/8/8/8/8/4K3 w - - 0 1");
    Board before = b;
    Move mv = Find(b, move);
    ASSERT_TRUE(MakeMove(b, mv));
    int promoted = Promotion(mv);
    EXPECT_EQ(b.material[WHITE], VALUE[promoted]) << move;
    // Black starts with a rook worth 600; the two promotions on b8 take it, the one on a8 does
    // not.
    EXPECT_EQ(b.material[BLACK], Captured(mv) ? 0 : 600) << move;
    EXPECT_EQ(b.count[promoted], 1);
    EXPECT_EQ(b.count[PW], 0);
    EXPECT_TRUE(Consistent(b));
    UnmakeMove(b);
    EXPECT_TRUE(SamePosition(b, before));
    EXPECT_EQ(b.count[QW] + b.count[NW], 0);
  }
  Board b = FromFEN("4k3/P7/8/8/8/8/8/4K3 w - - 0 1");
  int material = b.material[WHITE];
  Play(b, {"a7a8q"});
  // The gain is the queen's value less that of the pawn, which leaves the board.
  EXPECT_EQ(b.material[WHITE], material + 1100);
}

TEST(MakeMove, IllegalMoveLeavesEverythingAsItWas) {
  Board b = FromFEN("4k3/4r3/8/8/8/8/4N3/4K3 w - - 0 1");
  Board before = b;
  // The knight on e2 shields its king from the rook on e7. MoveFromText still gives the move, as
  // Find expects, and it is MakeMove that refuses it.
  EXPECT_FALSE(MakeMove(b, Find(b, "e2c3")));
  EXPECT_TRUE(SamePosition(b, before));
  EXPECT_TRUE(b.undo.empty());
  EXPECT_EQ(b.ply, before.ply);
  EXPECT_EQ(b.fifty, before.fifty);
}

// With no record to take back, the ply and the fifty counter must not drop below 0.
TEST(MakeMove, UnmakeOnAnEmptyStackDoesNothing) {
  Board b;
  SetInitial(b);
  Board before = b;
  UnmakeMove(b);
  EXPECT_TRUE(SamePosition(b, before));
  EXPECT_EQ(b.ply, 0);
  EXPECT_EQ(b.fifty, 0);
}

TEST(MakeMove, NullMovePassesTheTurn) {
  Board b;
  SetInitial(b);
  Play(b, {"e2e4"});
  Board before = b;
  MakeNullMove(b);
  EXPECT_EQ(b.side, WHITE);
  EXPECT_EQ(b.ep, 64);
  EXPECT_EQ(b.hash, before.hash ^ SIDE_KEY);
  EXPECT_EQ(b.ply, before.ply + 1);
  // A null move adds to the ply but not to the fifty counter.
  EXPECT_EQ(b.fifty, before.fifty);
  EXPECT_EQ(b.undo.back().mv, 0u);
  // The record of a null move holds 0 for both move and hash; the move 0 is what ends the
  // repetition walk.
  EXPECT_EQ(b.undo.back().hash, 0u);
  UnmakeNullMove(b);
  EXPECT_TRUE(SamePosition(b, before));
  EXPECT_EQ(b.ply, before.ply);
  // The record that is left belongs to e2e4.
  EXPECT_EQ(b.undo.size(), 1u);
}

TEST(Draws, RepetitionOfTheRunningKey) {
  Board b;
  SetInitial(b);
  // Three knight moves leave Black's knight on f6, a new position. Its return to g8 brings back
  // the start position with White to move, and that single recurrence is enough.
  Play(b, {"g1f3", "g8f6", "f3g1"});
  EXPECT_FALSE(IsRepetition(b));
  Play(b, {"f6g8"});
  EXPECT_TRUE(IsRepetition(b));

  SetInitial(b);
  Play(b, {"g1f3", "g8f6"});
  MakeNullMove(b);
  // The second null move cancels the side key of the first, so the hash equals the one before
  // both.
  MakeNullMove(b);
  EXPECT_FALSE(IsRepetition(b));  // the key recurs, but behind a null move
  UnmakeNullMove(b);
  UnmakeNullMove(b);
  Play(b, {"f3g1", "f6g8"});
  EXPECT_TRUE(IsRepetition(b));
}

// Positions behind an irreversible move cannot recur in play, so the stop rules are checked on
// hand-made records: the walk compares a record first and stops after a capture or pawn move.
TEST(Draws, RepetitionStopsAtIrreversibleMoves) {
  Board b;
  SetInitial(b);
  Move knight = EncodeMove(S("g1"), S("f3"), NW, 0, 0);
  Move pawn = EncodeMove(S("e2"), S("e4"), PW, 0, 0);
  Move capture = EncodeMove(S("f3"), S("e5"), NW, PB, 0);
  auto record = [](HashKey hash, Move mv) { return Undo{0, NO_SQUARE, 0, hash, mv, false}; };
  // A hash that differs from the board's own, for the records that must not match.
  HashKey h = b.hash, other = h ^ 1;
  // Records run from oldest to newest and the walk starts at the back: it passes the knight move,
  // stops at the pawn move and does not get to the record with h.
  b.undo = {record(h, knight), record(other, pawn), record(other, knight)};
  EXPECT_FALSE(IsRepetition(b));
  b.undo = {record(h, knight), record(other, capture), record(other, knight)};
  EXPECT_FALSE(IsRepetition(b));
  b.undo = {record(h, knight), record(other, knight), record(other, knight)};
  EXPECT_TRUE(IsRepetition(b));
  // Here the pawn move's own record holds h. The hash is compared before the move can stop the
  // walk, so the position counts as repeated.
  b.undo = {record(other, knight), record(h, pawn), record(other, knight)};
  EXPECT_TRUE(IsRepetition(b));
  // The move 0 marks a null move and ends the walk just as a pawn move does.
  b.undo = {record(h, knight), record(other, 0), record(other, knight)};
  EXPECT_FALSE(IsRepetition(b));
}

TEST(Draws, InsufficientMaterial) {
  struct Case {
    const char* fen;
    bool draw;
  };
  // Bare kings and a single bishop or knight are draws. Two knights, or a bishop on both sides,
  // are not counted as draws here.
  const Case CASES[] = {
      {"4k3/8/8/8/8/8/8/4KB2 w - -", true},   {"4k3/8/8/8/8/8/8/4KN2 b - -", true},
      {"4k3/8/8/8/8/8/8/3NKN2 w - -", false}, {"4k3/8/8/8/8/8/4P3/4K3 w - -", false},
      {"4k3/8/8/8/8/8/8/4K3 w - -", true},    {"4kb2/8/8/8/8/8/8/4KB2 w - -", false},
      {"4k3/8/8/8/8/8/8/4KR2 w - -", false},  {"2n1k3/8/8/8/8/8/8/4K3 w - -", true},
      {"4k3/p7/8/8/8/8/8/4K3 w - -", false},
  };
  for (const Case& c : CASES) EXPECT_EQ(IsDrawByMaterial(FromFEN(c.fen)), c.draw) << c.fen;
}

// Random legal games: after every move the incrementally kept fields must equal those of the position
// rebuilt from its FEN, and taking all moves back must restore the start.
TEST(MakeMove, RandomGamesKeepEveryDerivedField) {
  const char* STARTS[] = {
      "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
      "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
      "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
      "n1n5/PPPk4/8/8/8/8/4Kppp/5N1N b - - 0 1",
      "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1",
  };
  // The fixed seed repeats the same games on each run, so a failure can be reproduced.
  std::mt19937 random(2024);
  const int GAMES = SANITIZED ? 40 : 300;
  for (int game = 0; game < GAMES; game++) {
    // The 5 is the number of entries in STARTS and must change along with them.
    Board b = FromFEN(STARTS[game % 5]);
    Board start = b;
    for (int ply = 0; ply < 200; ply++) {
      MoveList list;
      GenAllMoves(list, b);
      std::vector<Move> legal;
      for (int i = 0; i < list.size; i++) {
        Move mv = list.moves[i].mv;
        bool accepted = MakeMove(b, mv);
        if (accepted) {
          legal.push_back(mv);
          // The move is taken back before IsLegal is asked, since IsLegal judges it from the
          // position before the move.
          UnmakeMove(b);
        }
        ASSERT_EQ(IsLegal(b, mv), accepted) << FenOf(b);
      }
      // No legal move means mate or stalemate, which ends this game early.
      if (legal.empty()) break;
      ASSERT_TRUE(MakeMove(b, legal[random() % legal.size()]));
      ASSERT_TRUE(Consistent(b));
      // Castled bits are left out, since a FEN cannot carry them and a game may well have castled.
      ASSERT_TRUE(SamePosition(b, FromFEN(FenOf(b).c_str()), false));
    }
    while (!b.undo.empty()) UnmakeMove(b);
    // The way back must also restore the castled bits, so they are compared here.
    ASSERT_TRUE(SamePosition(b, start));
    ASSERT_EQ(b.fifty, start.fifty);
    ASSERT_EQ(b.ply, start.ply);
  }
}

TEST(Position, PlayableOnlyWithOneKingEachAndTheMoverUnableToTakeIt) {
  struct Case {
    const char* fen;
    bool playable;
  };
  // Beyond the kings and the check, a pawn that stands on its last rank rules a position out:
  // White's on a8 or h8, Black's on a1 or h1.
  const Case CASES[] = {
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", true},
      {"4k3/8/8/8/8/8/8/4K3 w - -", true},
      {"4k3/4r3/8/8/8/8/8/4K3 w - -", true},   // the side to move may stand in check
      {"4k3/4R3/8/8/8/8/8/4K3 w - -", false},  // the side not to move may not
      {"4k3/8/8/8/8/8/8/8 w - -", false},
      {"8/8/8/8/8/8/8/4K3 w - -", false},
      {"4k3/8/8/8/8/8/8/K3K3 w - -", false},
      {"4k2k/8/8/8/8/8/8/4K3 w - -", false},
      {"P3k3/8/8/8/8/8/8/4K3 w - -", false},
      {"4k3/8/8/8/8/8/8/p3K3 w - -", false},
      {"4k2P/8/8/8/8/8/8/4K3 b - -", false},
      {"4k3/8/8/8/8/8/8/4K2p b - -", false},
      {"8/8/8/8/8/8/8/8 w - -", false},
  };
  for (const Case& c : CASES) EXPECT_EQ(IsPlayablePosition(FromFEN(c.fen)), c.playable) << c.fen;
}
