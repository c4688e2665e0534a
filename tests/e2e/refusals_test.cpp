// Moves that are not legal and positions no game can go on from: refused in each protocol's words,
// and the game position stays as it was.
#include <gtest/gtest.h>

#include "session.h"

using Refusals = EngineTest;

namespace {

// The bishop shields its king from the rook on e7; the rook on d8 guards d1 and d2.
const char* PINNED = "3rk3/4r3/8/8/8/8/4B3/4K3 w - - 0 1";

// Set-ups that SetFEN reads but no game can be played from.
const char* ILLEGAL_POSITIONS[] = {
    "hello world",
    "",
    "8/8/8/8/8/8/8/8 w - - 0 1",
    "4k3/8/8/8/8/8/8/8 w - - 0 1",      // no white king
    "4k3/8/8/8/8/8/8/K3K3 w - - 0 1",   // two white kings
    "4k3/4R3/8/8/8/8/8/4K3 w - - 0 1",  // Black, not to move, stands in check
    "P3k3/8/8/8/8/8/8/4K3 w - - 0 1",   // a pawn on the last rank
    "4k3/8/8/8/8/8/8/4K2p b - - 0 1",   // a pawn on the first rank
};

}  // namespace

// Without an answer an xboard front end takes its move as made, and the two boards part.
TEST_F(Refusals, XboardAnswersIllegalMoves) {
  ASSERT_TRUE(StartPiped(engine));
  Exchange(engine, {"xboard", "protover 2", "new"});
  EXPECT_EQ(Exchange(engine, {"e2e5"}), "Illegal move: e2e5\n");  // and outside force mode no search starts
  EXPECT_EQ(Exchange(engine, {"force", "e2e4", "e7e4", "Nf3", "e8e7"}),
            "Illegal move: e7e4\nIllegal move: Nf3\nIllegal move: e8e7\n");
  EXPECT_EQ(Fen(engine), "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3");
  // A pinned piece, a king stepping into check, then a legal king move.
  EXPECT_EQ(Exchange(engine, {"setboard " + std::string(PINNED), "e2d3", "Bd3", "Kd1", "e1d2", "e1f1"}),
            "Illegal move: e2d3\nIllegal move: Bd3\nIllegal move: Kd1\nIllegal move: e1d2\n");
  EXPECT_EQ(Fen(engine), "3rk3/4r3/8/8/8/8/4B3/5K2 b - -");
}

// The console says the same instead of "Unknown command" (or, for a pinned piece, nothing).
TEST_F(Refusals, ConsoleAnswersIllegalMoves) {
  ASSERT_TRUE(engine.Start(true));
  ASSERT_TRUE(engine.WaitFor("White(1): "));
  struct Case {
    std::string line, output, prompt;
  } cases[] = {
      {"e2e5", "Illegal move: e2e5\n", "White(1): "},        {"force", "", "White(1): "},
      {"setboard " + std::string(PINNED), "", "White(1): "}, {"e2d3", "Illegal move: e2d3\n", "White(1): "},
      {"Kd2", "Illegal move: Kd2\n", "White(1): "},          {"Kf1", "", "Black(1): "},
  };
  for (const Case& c : cases) {
    engine.Send(c.line);
    std::string before;
    ASSERT_TRUE(engine.WaitFor(c.prompt, 10000, &before)) << c.line;
    EXPECT_EQ(before, c.output) << c.line;
  }
  engine.Send("q");
  EXPECT_EQ(engine.WaitExit(), 0);
}

TEST_F(Refusals, IllegalPositionsAreRefusedInEveryProtocol) {
  const std::string kept = "4k3/8/8/8/8/8/8/4K3 w - -";
  struct Mode {
    std::vector<std::string> setup;
    std::string command, refusal;
  } modes[] = {
      {{"xboard", "protover 2"}, "setboard ", "tellusererror Illegal position\n"},
      {{"uci"}, "position fen ", "info string Illegal position, the previous one is kept: "},
  };
  for (const Mode& mode : modes) {
    EngineProcess engine;
    ASSERT_TRUE(StartPiped(engine));
    Exchange(engine, mode.setup);
    Exchange(engine, {mode.command + kept});
    for (const char* fen : ILLEGAL_POSITIONS) {
      std::string answer = Exchange(engine, {mode.command + fen + " moves e1e2"});
      EXPECT_EQ(answer.substr(0, mode.refusal.size()), mode.refusal) << mode.command << fen;
      EXPECT_EQ(answer.find('\n'), answer.size() - 1) << answer;
      EXPECT_EQ(Fen(engine), kept) << mode.command << fen;
    }
    // The side to move may stand in check.
    EXPECT_EQ(Exchange(engine, {mode.command + "4k3/8/8/8/8/8/4r3/4K3 w - - 0 1"}), "");
    EXPECT_EQ(Fen(engine), "4k3/8/8/8/8/8/4r3/4K3 w - -");
    EXPECT_EQ(Quit(engine), 0);
  }
}

TEST_F(Refusals, ConsoleRefusesIllegalPositionInOneLine) {
  ASSERT_TRUE(engine.Start(true));
  ASSERT_TRUE(engine.WaitFor("White(1): "));
  engine.Send("setboard hello world");
  std::string before;
  ASSERT_TRUE(engine.WaitFor("White(1): ", 10000, &before));
  EXPECT_EQ(before, "Illegal position, the previous one is kept: hello world\n");
  engine.Send("go");  // the start position is still there, and the engine plays it
  ASSERT_TRUE(engine.WaitFor("move ", 30000));
  engine.Send("q");
  EXPECT_EQ(engine.WaitExit(), 0);
}
