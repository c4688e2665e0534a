// Chess960 castling rights in FEN, castling moves, their texts and the mirror.
#include "board/notation.h"
#include "board_helpers.h"

namespace {

Board From960(const char* fen) {
  Board b;
  EXPECT_TRUE(SetFEN(b, fen, true)) << fen;
  return b;
}

std::string Coordinate(Move mv) {
  char text[8];
  return mv ? MoveToText(mv, text) : "";
}

std::vector<std::string> LegalTexts(Board& b) {
  MoveList list;
  GenAllMoves(list, b);
  std::vector<std::string> texts;
  for (int i = 0; i < list.size; i++)
    if (IsLegal(b, list.moves[i].mv)) texts.push_back(Coordinate(list.moves[i].mv));
  return texts;
}

bool Has(const std::vector<std::string>& texts, const char* text) {
  return std::find(texts.begin(), texts.end(), text) != texts.end();
}

}  // namespace

TEST(Chess960Fen, RightsAreReadAndWrittenInTheFormGiven) {
  struct Case {
    const char* fen;
    bool chess960;
    int castlings;
    const char* written;  // the castling field FEN writes
  };
  const Case CASES[] = {
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w HAha - 0 1", false, 15, "HAha"},
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", true, 15, "KQkq"},
      {"bqnb1rkr/pp3ppp/3ppn2/2p5/5P2/P2P4/NPP1P1PP/BQ1BNRKR w HFhf - 2 9", false, 15, "HFhf"},
      {"bqnb1rkr/pp3ppp/3ppn2/2p5/5P2/P2P4/NPP1P1PP/BQ1BNRKR w KQkq - 2 9", true, 15, "KQkq"},
      {"bqnb1rkr/pp3ppp/3ppn2/2p5/5P2/P2P4/NPP1P1PP/BQ1BNRKR w Kq - 2 9", true, 1 | 8, "Kq"},
      // X-FEN names an inner rook by its file: here b1, with another rook outside it on a1
      {"1r2k3/8/8/8/8/8/8/RR2K3 w Bb - 0 1", false, 2 | 8, "Bb"},
      {"1r2k3/8/8/8/8/8/8/RR2K3 w Bb - 0 1", true, 2 | 8, "Bb"},
      {"r3k3/8/8/8/8/8/8/RR2K3 w Qq - 0 1", true, 2 | 8, "Qq"},
      // without Chess960, KQkq are the standard rights, kept also without their rooks
      {"4k3/8/8/8/8/8/8/R2K3R w KQ - 0 1", false, 3, "KQ"},
  };
  for (const Case& c : CASES) {
    Board b;
    ASSERT_TRUE(SetFEN(b, c.fen, c.chess960)) << c.fen;
    EXPECT_EQ(b.castlings, c.castlings) << c.fen;
    char text[100];
    std::string fen = FEN(b, text);
    EXPECT_EQ(fen.substr(fen.find(' ') + 3, fen.rfind(' ') - fen.find(' ') - 3), c.written) << c.fen;
  }
}

TEST(Chess960Fen, RightsWithoutTheirPiecesAreRefused) {
  const char* REFUSED[] = {
      "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBN1 w HAha - 0 1",  // no rook on h1
      "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w GAha - 0 1",  // a knight on g1
      "4k3/8/8/8/8/8/8/4K2R w Q - 0 1",                            // no rook on the queen side
      "4k3/8/8/8/8/8/4K3/R6R w KQ - 0 1",                          // the king off its first rank
      "4k3/8/8/8/8/8/8/K6R w K - 0 1",                             // a king on the a file
      "4k3/8/8/8/8/8/8/R6K w A - 0 1",                             // and on the h file
      "4k3/8/8/8/8/8/8/4K2R w E - 0 1",                            // the king's own file
  };
  for (const char* fen : REFUSED) {
    Board b;
    SetInitial(b);
    EXPECT_FALSE(SetFEN(b, fen, true)) << fen;
    EXPECT_EQ(FenOf(b), "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -") << fen;  // left as it was
  }
}

// King takes rook is the castling's text; the king and the rook end on g and f or c and d.
TEST(Chess960Castling, MakeAndUnmake) {
  struct Case {
    const char* fen;
    const char* castling;
    const char* after;
  };
  const Case CASES[] = {
      // the king stays on g1, the rook moves; the king lands on the rook's square
      {"4k3/8/8/8/8/8/8/6KR w H - 0 1", "g1h1", "4k3/8/8/8/8/8/8/5RK1 b - -"},
      {"4k3/8/8/8/8/8/8/5KR1 w G - 0 1", "f1g1", "4k3/8/8/8/8/8/8/5RK1 b - -"},
      // the rook stays on d1; the king crosses the queen side
      {"4k3/8/8/8/8/8/8/3R2K1 w D - 0 1", "g1d1", "4k3/8/8/8/8/8/8/2KR4 b - -"},
      {"4k3/8/8/8/8/8/8/RK6 w A - 0 1", "b1a1", "4k3/8/8/8/8/8/8/2KR4 b - -"},
      {"rk6/8/8/8/8/8/8/4K3 b a - 0 1", "b8a8", "2kr4/8/8/8/8/8/8/4K3 w - -"},
      // the other side's right stays
      {"1r4k1/8/8/8/8/8/8/1R4K1 w Bb - 0 1", "g1b1", "1r4k1/8/8/8/8/8/8/2KR4 b b -"},
  };
  for (const Case& c : CASES) {
    Board b = From960(c.fen);
    const Board before = b;
    Move mv = MoveFromText(c.castling, b);
    ASSERT_TRUE(IsCastling(mv)) << c.fen;
    ASSERT_TRUE(MakeMove(b, mv)) << c.fen;
    EXPECT_EQ(FenOf(b), c.after);
    EXPECT_TRUE(Consistent(b));
    UnmakeMove(b);
    EXPECT_TRUE(SamePosition(b, before)) << c.fen;
  }
}

TEST(Chess960Castling, Conditions) {
  struct Case {
    const char* fen;
    const char* castling;
    bool legal;
  };
  const Case CASES[] = {
      {"4k3/8/8/8/8/8/8/1R2K3 w B - 0 1", "e1b1", true},
      {"4k3/8/8/8/8/8/8/1RN1K3 w B - 0 1", "e1b1", false},   // c1, the king's target, is occupied
      {"4k3/8/8/8/8/8/8/1R1NK3 w B - 0 1", "e1b1", false},   // d1, the rook's target, is occupied
      {"4k3/8/8/8/8/8/8/rR2K3 w B - 0 1", "e1b1", false},    // the rook shielded c1 from the rook on a1
      {"4k3/8/8/8/8/8/8/1R2K2r w B - 0 1", "e1b1", false},   // in check
      {"3rk3/8/8/8/8/8/8/1R2K3 w B - 0 1", "e1b1", false},   // d1 attacked
      {"1r2k3/8/8/8/8/8/8/1R2K3 w B - 0 1", "e1b1", true},   // an attacked rook does not matter
      {"4k3/8/8/8/8/8/8/1K4Rr w G - 0 1", "b1g1", false},    // g1 attacked once the rook has gone
      {"4k3/8/8/8/8/8/8/1K2r1R1 w G - 0 1", "b1g1", false},  // an enemy piece between
      {"4k1r1/8/8/8/8/8/8/1K4R1 w G - 0 1", "b1g1", false},  // the king's target attacked
  };
  for (const Case& c : CASES) {
    Board b = From960(c.fen);
    EXPECT_EQ(Has(LegalTexts(b), c.castling), c.legal) << c.fen;
  }
}

TEST(Chess960Notation, CastlingTexts) {
  struct Case {
    const char* fen;
    bool chess960;
    const char* typed;
    const char* move;  // "" when the text names no move
  };
  const char* ONE_STEP = "4k3/8/8/8/8/8/8/R4KR1 w GA - 0 1";  // f1: the king side moves the king one square
  const Case CASES[] = {
      {ONE_STEP, true, "O-O", "f1g1"},
      {ONE_STEP, true, "0-0", "f1g1"},
      {ONE_STEP, true, "O-O-O", "f1a1"},
      {ONE_STEP, true, "0-0-0", "f1a1"},
      {ONE_STEP, true, "f1a1", "f1a1"},
      {ONE_STEP, true, "f1c1", "f1a1"},
      {ONE_STEP, true, "f1g1", "f1g1"},
      {ONE_STEP, true, "f1e1", "f1e1"},                             // a plain king step
      {"4k3/8/8/8/8/8/8/R3K1R1 w GA - 0 1", true, "e1g1", "e1g1"},  // the king's move to g1
      // standard chess: king's two-square move only, and no zeros
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", false, "e1h1", ""},
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", false, "0-0", ""},
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", false, "e1g1", "e1g1"},
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", true, "e1h1", "e1h1"},
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", true, "e1g1", "e1h1"},
  };
  for (const Case& c : CASES) {
    Board b;
    ASSERT_TRUE(SetFEN(b, c.fen, c.chess960));
    EXPECT_EQ(Coordinate(MoveFromText(c.typed, b)), c.move) << c.fen << " " << c.typed;
  }
  Board b = From960(ONE_STEP);
  char san[16];
  EXPECT_STREQ(MoveToSAN(MoveFromText("f1g1", b), b, san), "O-O");
  EXPECT_STREQ(MoveToSAN(MoveFromText("f1a1", b), b, san), "O-O-O");
  Board still = From960("4k3/8/8/8/8/8/8/6KR w H - 0 1");
  EXPECT_STREQ(MoveToSAN(MoveFromText("g1h1", still), still, san), "O-O");
}

TEST(Chess960Mirror, MirrorsTheCastlingFiles) {
  Board b = From960("1r2k1r1/6p1/8/8/8/8/8/R2K3R w HAg - 0 1");
  Mirror(b);
  EXPECT_EQ(FenOf(b), "r2k3r/8/8/8/8/8/6P1/1R2K1R1 b Gha -");
  EXPECT_TRUE(Has(LegalTexts(b), "d8h8"));
  EXPECT_TRUE(Has(LegalTexts(b), "d8a8"));
  Mirror(b);
  EXPECT_TRUE(SamePosition(b, From960("1r2k1r1/6p1/8/8/8/8/8/R2K3R w HAg - 0 1")));
  EXPECT_TRUE(Has(LegalTexts(b), "d1h1"));
}
