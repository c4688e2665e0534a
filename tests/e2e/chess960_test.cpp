// Chess960 through both protocols: king takes rook under UCI_Chess960, O-O and the king's move to its
// target under xboard's fischerandom, and the refusals.
#include <gtest/gtest.h>

#include "session.h"

using Chess960 = EngineTest;

namespace {

// King on g1 beside its rook on h1, the other rook on b1; Black the same.
const char* KING_BESIDE_ROOK = "1r4kr/pppppppp/8/8/8/8/PPPPPPPP/1R4KR w HBhb - 0 1";

}  // namespace

TEST_F(Chess960, UciCastlingIsKingTakesRook) {
  ASSERT_TRUE(StartPiped(engine));
  struct Step {
    std::vector<std::string> lines;
    std::string fen;  // the position afterwards
  } steps[] = {
      {{"uci", "setoption name UCI_Chess960 value true",
        std::string("position fen ") + KING_BESIDE_ROOK + " moves g1h1"},
       "1r4kr/pppppppp/8/8/8/8/PPPPPPPP/1R3RK1 b hb -"},
      {{"position startpos moves e2e4 e7e5 g1f3 b8c6 f1c4 g8f6 e1h1"},
       "r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQ1RK1 b kq -"},
      {{"position fen nrbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/NRBQKBNR w KQkq - 0 1"},
       "nrbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/NRBQKBNR w KQkq -"},
  };
  for (const Step& step : steps) {
    EXPECT_EQ(Exchange(engine, step.lines).find("info string"), std::string::npos) << step.lines.back();
    EXPECT_EQ(Fen(engine), step.fen) << step.lines.back();
  }
  // The engine's own castling, and its principal variation, in the same form.
  Exchange(engine, {std::string("position fen ") + KING_BESIDE_ROOK});
  std::string output = SearchOutput(engine, "go depth 2 searchmoves g1h1");
  EXPECT_EQ(BestMove(output), "g1h1") << output;
  EXPECT_NE(output.find(" pv g1h1"), std::string::npos) << output;
}

TEST_F(Chess960, UciRefusals) {
  ASSERT_TRUE(StartPiped(engine));
  const std::string kept = "info string Illegal position, the previous one is kept: ";
  struct Step {
    std::vector<std::string> lines;
    std::string output;
  } steps[] = {
      // Without UCI_Chess960 king takes rook is no move: one line, the position before it kept.
      {{"uci", "position startpos moves e2e4 e7e5 g1f3 b8c6 f1c4 g8f6 e1h1"},
       "info string Illegal move, the position before it is kept: e1h1\n"},
      {{"setoption name UCI_Chess960 value true", "position fen 1r4k1/8/8/8/8/8/8/6KR w HBhb - 0 1"},
       kept + "1r4k1/8/8/8/8/8/8/6KR w HBhb - 0 1\n"},  // no rook on b1 nor on h8
      {{"position fen 4k3/8/8/8/8/8/8/K6R w K - 0 1"}, kept + "4k3/8/8/8/8/8/8/K6R w K - 0 1\n"},  // a king on a1
      {{"position fen 4k3/8/8/8/8/8/8/R3K3 w K - 0 1"}, kept + "4k3/8/8/8/8/8/8/R3K3 w K - 0 1\n"},
  };
  for (const Step& step : steps) {
    std::string output = Exchange(engine, step.lines);
    EXPECT_EQ(output.substr(output.find("info string")), step.output) << step.lines.back();
  }
  EXPECT_EQ(Fen(engine), "r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq -");
}

TEST_F(Chess960, XboardFischerandom) {
  ASSERT_TRUE(StartPiped(engine));
  ASSERT_TRUE(IsFeatureReply(Exchange(engine, {"xboard", "protover 2"})));
  struct Step {
    std::vector<std::string> lines;
    std::string fen;
  } steps[] = {
      {{"new", "variant fischerandom", std::string("setboard ") + KING_BESIDE_ROOK, "force", "O-O"},
       "1r4kr/pppppppp/8/8/8/8/PPPPPPPP/1R3RK1 b hb -"},
      {{"O-O-O"}, "2kr3r/pppppppp/8/8/8/8/PPPPPPPP/1R3RK1 w - -"},
      {{"setboard 1r4kr/pppppppp/8/8/8/8/PPPPPPPP/1R2K2R w HBhb - 0 1", "e1c1"},  // the king's move to c1
       "1r4kr/pppppppp/8/8/8/8/PPPPPPPP/2KR3R b hb -"},
      // A new game is standard chess until the variant is named again.
      {{"new", "force", "e2e4", "e7e5", "g1f3", "b8c6", "f1c4", "g8f6", "e1g1"},
       "r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQ1RK1 b kq -"},
  };
  for (const Step& step : steps) {
    Exchange(engine, step.lines);
    EXPECT_EQ(Fen(engine), step.fen) << step.lines.back();
  }
  EXPECT_EQ(Exchange(engine, {"variant crazyhouse"}), "Error (unsupported variant): crazyhouse\n");
}

// With Chess960 off, rook files in the castling field (Shredder-FEN) are the standard rights: castling is
// written king two squares, as a standard GUI reads it; a position standard chess cannot castle in with
// its rights set is refused in one line, and the one before kept.
TEST_F(Chess960, RookFilesInAStandardGame) {
  const char* ROOKS_IN_CORNERS = "r3k2r/pppppppp/8/8/8/8/PPPPPPPP/R3K2R w HAha - 0 1";
  const char* ROOKS_OFF_CORNERS = "1r2k1r1/pppppppp/8/8/8/8/PPPPPPPP/1R2K1R1 w GBgb - 0 1";
  EngineProcess engine;
  ASSERT_TRUE(StartPiped(engine));
  Exchange(engine, {"uci", std::string("position fen ") + ROOKS_IN_CORNERS});
  EXPECT_EQ(Fen(engine), "r3k2r/pppppppp/8/8/8/8/PPPPPPPP/R3K2R w KQkq -");
  std::string output = SearchOutput(engine, "go depth 3 searchmoves e1g1");
  EXPECT_EQ(BestMove(output), "e1g1") << output;
  EXPECT_NE(output.find(" pv e1g1 "), std::string::npos) << output;
  EXPECT_EQ(Exchange(engine, {std::string("position fen ") + ROOKS_OFF_CORNERS}),
            std::string("info string Illegal position, the previous one is kept: ") + ROOKS_OFF_CORNERS + "\n");
  EXPECT_EQ(Fen(engine), "r3k2r/pppppppp/8/8/8/8/PPPPPPPP/R4RK1 b kq -");  // after the engine's castling

  ASSERT_TRUE(IsFeatureReply(Exchange(engine, {"xboard", "protover 2"})));
  EXPECT_EQ(Exchange(engine, {"new", "force", std::string("setboard ") + ROOKS_OFF_CORNERS}),
            "tellusererror Illegal position\n");
  Exchange(engine, {std::string("setboard ") + ROOKS_IN_CORNERS, "e1c1"});
  EXPECT_EQ(Fen(engine), "r3k2r/pppppppp/8/8/8/8/PPPPPPPP/2KR3R b kq -");
  // The variant that asked for it plays the same position as Chess960.
  Exchange(engine, {"variant fischerandom", std::string("setboard ") + ROOKS_OFF_CORNERS, "e1b1"});
  EXPECT_EQ(Fen(engine), "1r2k1r1/pppppppp/8/8/8/8/PPPPPPPP/2KR2R1 b gb -");
  EXPECT_EQ(Quit(engine), 0);
}
