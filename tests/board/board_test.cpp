/*
 * Checks how positions get in and out of a Board as text, and the two operations that work on a
 * whole board, Mirror and Inconsistency. Most tests run a table of texts through SetFEN and
 * compare the fields, or the text FEN writes back, with the expected ones. Squares count from a8 =
 * 0 along the ranks to h1 = 63, and 64 stands for no square. Where checks are compiled in, a death
 * test also shows that making and unmaking stop on a spoiled board.
 */
#include <fstream>

#include "board/notation.h"
#include "board_helpers.h"

TEST(Fen, FieldsAndTheirDefaults) {
  struct Case {
    const char* fen;
    int side, castlings, ep, fifty, ply;
  };
  // Ply counts half-moves from the move number: 9 with White to move gives 2 * (9 - 1) = 16, 10
  // with Black gives 2 * 9 + 1 = 19. A missing or zero number gives 0, even with Black to move.
  // Huge numbers stop at 1 << 29, so the ply stops at 2 * ((1 << 29) - 1) = (1 << 30) - 2 and
  // still fits an int. A malformed en-passant square becomes 64 and does not refuse the text.
  const Case CASES[] = {
      {"8/8/8/8/8/8/8/K6k w - - 0 1", WHITE, 0, 64, 0, 0},
      {"8/8/8/8/8/8/8/K6k b", BLACK, 0, 64, 0, 0},
      {"4k3/8/8/8/8/8/8/4K3 w qkQK e3 5 9", WHITE, 15, 44, 5, 16},
      {"4k3/8/8/8/8/8/8/4K3 b Kx e9 -3 0", BLACK, 1, 64, 0, 0},
      {"4k3/8/8/8/8/8/8/4K3 b - e 7 10", BLACK, 0, 64, 7, 19},
      {"4k3/8/8/8/8/8/8/4K3 w - - 3", WHITE, 0, 64, 3, 0},
      {"4k3/8/8/8/8/8/8/4K3   w   k   a6", WHITE, 4, 16, 0, 0},  // runs of spaces are one separator
      {"4k3/8/8/8/8/8/8/4K3 w - e33 1 1", WHITE, 0, 64, 1, 0},
      {"4k3/8/8/8/8/8/8/4K3 w - - 99999999999 99999999999", WHITE, 0, 64, 1 << 29, (1 << 30) - 2},
  };
  for (const Case& c : CASES) {
    Board b = FromFEN(c.fen);
    EXPECT_EQ(b.side, c.side) << c.fen;
    EXPECT_EQ(b.castlings, c.castlings) << c.fen;
    EXPECT_EQ(b.ep, c.ep) << c.fen;
    EXPECT_EQ(b.fifty, c.fifty) << c.fen;
    EXPECT_EQ(b.ply, c.ply) << c.fen;
    EXPECT_TRUE(Consistent(b));
  }
  Board kings = FromFEN("8/8/8/8/8/8/8/K6k b");
  EXPECT_EQ(kings.king[WHITE], TextToSquare("a1"));
  EXPECT_EQ(kings.king[BLACK], TextToSquare("h1"));
  // The running hash is the XOR of the piece keys, with SIDE_KEY added when Black is to move.
  EXPECT_EQ(kings.hash, PIECE_KEYS[56][KW] ^ PIECE_KEYS[63][KB] ^ SIDE_KEY);
}

// Texts that would set a different position from the one they mean are refused, the board kept.
TEST(Fen, MalformedTextsAreRefused) {
  const char* const CASES[] = {
      "4k3/8/8/8/8/8/8/4K3 x KQkq e3 5 9",  // no side: once taken for White without castling
      "4k3/8/8/8/8/8/8/4K3 W KQkq - 0 1",  "4k3/8/8/8/8/8/8/4K3 - w",
      "9k/8/8/8/8/8/8/7K w - - 0 1",  // once shifted the pieces after it
      "4k3/8/8/8/8/8/8/4K4 w - - 0 1",     "4k3/8/8/8/8/8/8/R3K3R1 w - - 0 1", "8/8/8/8/8/8/8/KR7k w - - 0 1",
  };
  for (const char* fen : CASES) {
    Board b;
    SetInitial(b);
    EXPECT_FALSE(SetFEN(b, fen)) << fen;
    // FEN writes four fields and no move counters, so expected texts end with the en-passant
    // field.
    EXPECT_EQ(FenOf(b), "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -") << fen;
  }
}

TEST(Fen, PlacementIsReadLeniently) {
  struct Case {
    const char* fen;
    const char* written;
  };
  const Case CASES[] = {
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
       "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -"},
      {"k3/8/8/8/8/8/8/7K w", "k7/8/8/8/8/8/8/7K w - -"},               // a short rank leaves the rest empty
      {"kkkkkkkkk/8/8/8/8/8/8/K7 w", "kkkkkkkk/k7/8/8/8/8/8/8 w - -"},  // an over-long rank runs on
      {"//k7//8/8/8/8/8/8/K7 w", "k7/8/8/8/8/8/8/K7 w - -"},            // '/' at the start of a row does nothing
      {"k7  w", "k7/8/8/8/8/8/8/8 w - -"},                              // the field ends early
      {"k?x7/8/8/8/8/8/8/7K w", "k7/8/8/8/8/8/8/7K w - -"},             // unknown characters are skipped
      {"8/8/8/8/8/8/8/6K1K w", "8/8/8/8/8/8/8/6K1 w - -"},              // nothing is placed beyond h1
  };
  for (const Case& c : CASES) {
    Board b = FromFEN(c.fen);
    EXPECT_EQ(FenOf(b), c.written) << c.fen;
    EXPECT_TRUE(Consistent(b)) << c.fen;
  }
}

TEST(Fen, ShortTextIsRefusedAndLeavesTheBoard) {
  Board b;
  SetInitial(b);
  HashKey before = b.hash;
  // The last text is refused although "k7  w", one space longer, is read in the test above.
  for (const char* text : {"", "8", "8/8/", "k7 w"}) {
    EXPECT_FALSE(SetFEN(b, text)) << text;
    EXPECT_EQ(b.hash, before);
    EXPECT_EQ(b.count[PW], 8);
  }
}

TEST(Fen, WritingCastlingAndEnPassant) {
  Board b = FromFEN("r3k2r/8/8/8/8/8/8/R3K2R w kq - 0 1");
  EXPECT_EQ(FenOf(b), "r3k2r/8/8/8/8/8/8/R3K2R w kq -");
  // Castled bits are not rights, so FEN writes "-" for them.
  b.castlings = CASTLED_WK | CASTLED_BQ;
  EXPECT_EQ(FenOf(b), "r3k2r/8/8/8/8/8/8/R3K2R w - -");
  SetInitial(b);
  Play(b, {"e2e4"});
  // The square behind a double push is written even when, as here, no enemy pawn could take there.
  EXPECT_EQ(FenOf(b), "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3");
}

TEST(Fen, SuitePositionsRoundTrip) {
  std::ifstream suite(TestDataPath("perftsuite.epd"));
  ASSERT_TRUE(suite.good());
  int positions = 0;
  for (std::string line; std::getline(suite, line);) {
    // A suite line is a FEN followed by " ;" and further data. Without that mark find gives npos
    // and the whole line is taken.
    std::string fen = line.substr(0, line.find(" ;"));
    Board b = FromFEN(fen.c_str());
    EXPECT_TRUE(Consistent(b));
    std::string written = FenOf(b);
    // The suite's FEN may go on with move counters, which FEN leaves out, so only the written
    // length is compared.
    EXPECT_EQ(written, fen.substr(0, written.size()));
    EXPECT_TRUE(SamePosition(b, FromFEN(written.c_str())));
    positions++;
  }
  // Guards against a cut-off suite file, which would otherwise pass with fewer positions.
  EXPECT_EQ(positions, 126);
}

TEST(Squares, TextInAndOut) {
  char text[3];
  EXPECT_STREQ(SquareToText(0, text), "a8");
  EXPECT_STREQ(SquareToText(63, text), "h1");
  EXPECT_STREQ(SquareToText(44, text), "e3");
  EXPECT_STREQ(SquareToText(64, text), "-");
  EXPECT_EQ(TextToSquare("e3"), 44);
  EXPECT_EQ(TextToSquare("a8"), 0);
  EXPECT_EQ(TextToSquare("h1"), 63);
  for (const char* bad : {"", "e", "-", "e9", "i1", "E3", "e0", "e3 ", "e33"}) EXPECT_EQ(TextToSquare(bad), 64) << bad;
}

TEST(Mirror, SwapsColoursAndRestoresOnTheSecondTurn) {
  Board b;
  SetInitial(b);
  Board mirrored = b;
  Mirror(mirrored);
  // The placement looks unchanged because the start position is symmetrical; only the side to move
  // tells the two apart.
  EXPECT_EQ(FenOf(mirrored), "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq -");
  EXPECT_TRUE(Consistent(mirrored));

  Board game = FromFEN("r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w Kq - 7 30");
  Play(game, {"a2a4"});
  // Sets a castled bit beside the remaining rights K and q, so the mirror has both kinds to swap:
  // K becomes k, q becomes Q, and Black's castled bit becomes White's.
  game.castlings |= CASTLED_BK;
  Board original = game;
  Mirror(game);
  // The pawn's a2a4 turns into a7a5, so the en-passant square a3 (40) becomes a6 (16).
  EXPECT_EQ(FenOf(game), "r3k2r/1ppbbppp/2n2q1P/pP2p3/3pn3/BN2PNP1/P1PPQPB1/R3K2R w Qk a6");
  EXPECT_EQ(game.castlings, CASTLE_WQ | CASTLE_BK | CASTLED_WK);
  EXPECT_EQ(game.fifty, 0);
  EXPECT_EQ(game.ply, original.ply);
  // Mirror drops the undo stack, so moves played before it can no longer be unmade.
  EXPECT_TRUE(game.undo.empty());
  EXPECT_TRUE(Consistent(game));
  // The castled bits are left out because the board rebuilt from FEN has none.
  EXPECT_TRUE(SamePosition(game, FromFEN(FenOf(game).c_str()), false));
  Mirror(game);
  EXPECT_TRUE(SamePosition(game, original));
  EXPECT_EQ(game.fifty, original.fifty);
}

// Each field kept beside the piece array, set wrong on its own, is named; a board of play is consistent.
TEST(Inconsistency, NamesTheFieldThatDisagrees) {
  struct Case {
    const char* field;
    // A plain function pointer: the lambdas below convert to it only as long as they capture
    // nothing.
    void (*spoil)(Board&);
  } cases[] = {
      {"board", [](Board& b) { b.board[20] = 14; }},
      {"bits", [](Board& b) { b.bits[NW] ^= SINGLE[62]; }},
      {"count", [](Board& b) { b.count[PB]++; }},
      {"occ", [](Board& b) { b.occ[BLACK] ^= SINGLE[20]; }},
      {"material", [](Board& b) { b.material[WHITE] -= 100; }},
      {"pieceWeight", [](Board& b) { b.pieceWeight[BLACK] = 0; }},
      {"king", [](Board& b) { b.king[WHITE] = 59; }},
      {"hash", [](Board& b) { b.hash ^= 1; }},
      {"pawnHash", [](Board& b) { b.pawnHash ^= 1; }},
      {"ep", [](Board& b) { b.ep = NO_SQUARE + 1; }},
  };
  Board start = FromFEN(INITIAL_FEN);
  Play(start, {"e2e4", "c7c5", "g1f3"});
  EXPECT_EQ(Inconsistency(start, true), nullptr);
  for (const Case& c : cases) {
    // Starts from a fresh copy, so that just one field is wrong and the name returned can only
    // come from that one.
    Board b = start;
    c.spoil(b);
    const char* found = Inconsistency(b, true);
    EXPECT_STREQ(found ? found : "nothing", c.field);
  }
  Board b = start;
  b.king[WHITE] = 59;
  EXPECT_EQ(Inconsistency(b, false), nullptr) << "king squares are left out on request";
}

#ifdef TARVIK_CHECKS
// The Debug and sanitizer builds stop at once when making or unmaking leaves a board broken.
TEST(InconsistencyDeathTest, MakeAndUnmakeStopAtABrokenBoard) {
  // This style runs the test binary anew for the death test instead of only forking, so the child
  // does not depend on the parent's threads.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  Board b = FromFEN(INITIAL_FEN);
  b.material[BLACK]++;
  EXPECT_DEATH(MakeMove(b, MoveFromText("e2e4", b)), "board check failed: material of rnbqkbnr/");
  // The death happens in a child process, so the parent's board is still spoiled here and must be
  // set afresh before a move can be made.
  b = FromFEN(INITIAL_FEN);
  ASSERT_TRUE(MakeMove(b, MoveFromText("e2e4", b)));
  b.count[PW]++;
  EXPECT_DEATH(UnmakeMove(b), "board check failed: count");
}
#endif
