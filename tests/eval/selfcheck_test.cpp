// The "eval" and "mt" commands: exact output, and the game position left as it was.
#include "eval/selfcheck.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "board/notation.h"
#include "eval/evaluate.h"

namespace {

const std::string DATA_DIR = std::string(__FILE__).substr(0, std::string(__FILE__).rfind('/')) + "/data/";

std::string WriteTempFile(const char* name, const std::string& content) {
  // the 32-bit and 64-bit runs share the temporary folder
  std::string path = testing::TempDir() + std::to_string(getpid()) + "_" + name;
  std::ofstream(path, std::ios::binary) << content;
  return path;
}

std::string RunMirrorTest(const std::string& line, Board& game) {
  testing::internal::CaptureStdout();
  MirrorTestCommand(line.c_str(), game);
  return testing::internal::GetCapturedStdout();
}

std::string PositionText(const Board& b) {
  char fen[128];
  return std::string(FEN(b, fen)) + " undo " + std::to_string(b.undo.size()) + " hash " + std::to_string(b.hash);
}

// A game position with a move on its undo stack, so that restoring it is visible.
Board GameAfterE4() {
  Board game;
  SetInitial(game);
  EXPECT_TRUE(MakeMove(game, MoveFromText("e2e4", game)));
  return game;
}

TEST(EvalCommand, PrintsTheScoreForTheSideToMove) {
  Board b;
  SetInitial(b);
  testing::internal::CaptureStdout();
  EvalCommand(b);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "eval = 0\n");
  ASSERT_TRUE(SetFEN(b, "4k3/8/8/8/8/8/8/R3K3 b - - 0 1"));
  testing::internal::CaptureStdout();
  EvalCommand(b);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "eval = -647\n");
}

TEST(MirrorTest, SymmetricFilePassesSilentlyAndRestoresTheGame) {
  std::ifstream file(DATA_DIR + "mirror.fen");
  ASSERT_TRUE(file);
  std::string expected, line;
  while (std::getline(file, line)) expected += line + "\n";
  expected += "\n";

  Board game = GameAfterE4();
  const std::string before = PositionText(game);
  EXPECT_EQ(RunMirrorTest("mt " + DATA_DIR + "mirror.fen", game), expected);
  EXPECT_EQ(PositionText(game), before);
  // the move history came back with it
  UnmakeMove(game);
  Board initial;
  SetInitial(initial);
  EXPECT_EQ(PositionText(game), PositionText(initial));
}

// Without a white king, king[WHITE] reads a8; after mirroring the missing black king reads a8 too,
// which is not the mirror of a8. White to move: M -600; Rd7 14 squares -40, open file -10; white
// "king" on a8 with PWb 5: 27 * -40 / 32 = -33, 5 * -40 / 32 = -6, shelter 9: 5 * -100 / 32 = -15.
// e1 = -704. Mirrored (Black to move): M 600, Rd2 +50, white Ke1 0, black "king" a8 read as a1:
// 5 * -10 / 32 = -1, 27 * -40 / 32 = -33, -15: +49. S = 699, so e2 = -699.
TEST(MirrorTest, FirstAsymmetricPositionEndsTheTest) {
  const std::string path = WriteTempFile("eval_mt_asymmetric.fen",
                                         "4k3/8/8/8/8/8/8/R3K3 w - - 0 1\n"
                                         "4k3/3r4/8/8/8/8/8/8 w - - 0 1\n"
                                         "4k3/8/8/8/8/8/8/4K3 w - - 0 1\n");
  Board game = GameAfterE4();
  const std::string before = PositionText(game);
  EXPECT_EQ(RunMirrorTest("mt " + path, game),
            "4k3/8/8/8/8/8/8/R3K3 w - - 0 1\n"
            "4k3/3r4/8/8/8/8/8/8 w - - 0 1\n"
            "Incorrect evaluation:\n"
            "e1 = -704\n"
            "e2 = -699\n"
            "\n");
  EXPECT_EQ(PositionText(game), before);
  std::remove(path.c_str());
}

// Only the last character of a line goes: of CR LF the CR stays and is printed; a lone "\r" line
// is too short for SetFEN and leaves the board as it was; a lone CR at the end of the file goes.
TEST(MirrorTest, LineEndings) {
  const std::string path = WriteTempFile("eval_mt_crlf.fen",
                                         "4k3/8/8/8/8/8/8/R3K3 w - - 0 1\r\n"
                                         "\r\n"
                                         "8/P7/8/8/8/4K3/8/7k b - -\n"
                                         "4k3/8/8/4N3/8/8/P7/4K3 w - - 0 1\r");
  Board game = GameAfterE4();
  EXPECT_EQ(RunMirrorTest("mt " + path, game),
            "4k3/8/8/8/8/8/8/R3K3 w - - 0 1\r\n"
            "\r\n"
            "8/P7/8/8/8/4K3/8/7k b - -\n"
            "4k3/8/8/4N3/8/8/P7/4K3 w - - 0 1\n"
            "\n");
  std::remove(path.c_str());
}

// A line longer than the 4095 characters the buffer holds arrives as two lines.
TEST(MirrorTest, OverlongLineArrivesInPieces) {
  const std::string path = WriteTempFile("eval_mt_long.fen", std::string(5000, 'x') + "\n");
  Board game = GameAfterE4();
  EXPECT_EQ(RunMirrorTest("mt " + path, game), std::string(4095, 'x') + "\n" + std::string(905, 'x') + "\n\n");
  std::remove(path.c_str());
}

TEST(MirrorTest, MissingOrUnreadableFile) {
  Board game = GameAfterE4();
  const std::string before = PositionText(game);
  EXPECT_EQ(RunMirrorTest("mt", game), "");
  EXPECT_EQ(RunMirrorTest("mt   ", game), "");
  EXPECT_EQ(RunMirrorTest("mt /nonexistent/positions.fen", game), "Can't open file: /nonexistent/positions.fen\n");
  // runs of spaces separate words; the third word is ignored
  EXPECT_EQ(RunMirrorTest("mt   /nonexistent/a.fen  more", game), "Can't open file: /nonexistent/a.fen\n");
  EXPECT_EQ(PositionText(game), before);
}

}  // namespace
