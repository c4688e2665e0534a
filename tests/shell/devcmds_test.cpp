// The developer commands through the command table: exact output, and the game position left as it was.
#include "shell/devcmds.h"

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "board/notation.h"
#include "board/perft.h"
#include "eval/evaluate.h"
#include "shell_fixture.h"

namespace {

const std::string HERE = std::string(__FILE__).substr(0, std::string(__FILE__).rfind('/'));
const std::string MIRROR_FILE = HERE + "/../eval/data/mirror.fen";
const char* INITIAL = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

std::string WriteTempFile(const char* name, const std::string& content) {
  // the 32-bit and 64-bit runs share the temporary folder
  std::string path = testing::TempDir() + std::to_string(getpid()) + "_" + name;
  std::ofstream(path, std::ios::binary) << content;
  return path;
}

std::string PositionText(const Board& b) {
  char fen[128];
  return std::string(FEN(b, fen)) + " undo " + std::to_string(b.undo.size()) + " hash " + std::to_string(b.hash);
}

class DevCommandsTest : public ShellTest {
 protected:
  static void SetUpTestSuite() {
    ShellTest::SetUpTestSuite();
    InitEvaluation();
  }

  // A game position with a move on its undo stack, so that restoring it is visible.
  void SetUp() override {
    ShellTest::SetUp();
    ASSERT_TRUE(MakeMove(session.game, MoveFromText("e2e4", session.game)));
  }

  // The handler itself, so that lines the table would not give it show how it reads the depth.
  std::string PerftFrom(const char* fen, const char* line) {
    SetFEN(session.game, fen);
    testing::internal::CaptureStdout();
    PerftCommand(session, line);
    return testing::internal::GetCapturedStdout();
  }
};

TEST_F(DevCommandsTest, PerftPrintsEachRootMoveAndTheTotal) {
  std::string out = PerftFrom(INITIAL, "perft 3");
  const char* EXPECTED =
      "\n h2h3 - 380\n h2h4 - 420\n g2g3 - 420\n g2g4 - 421\n f2f3 - 380\n f2f4 - 401\n e2e3 - 599\n"
      " e2e4 - 600\n d2d3 - 539\n d2d4 - 560\n c2c3 - 420\n c2c4 - 441\n b2b3 - 420\n b2b4 - 421\n"
      " a2a3 - 380\n a2a4 - 420\n g1h3 - 400\n g1f3 - 440\n b1c3 - 440\n b1a3 - 400\n\n Nodes: 8902\n Time:  ";
  ASSERT_EQ(out.substr(0, strlen(EXPECTED)), EXPECTED);
  double seconds = 0, knps = 0;
  ASSERT_EQ(sscanf(out.c_str() + strlen(EXPECTED), "%lf\n Knps:  %lf\n\n", &seconds, &knps), 2) << out;
  EXPECT_TRUE(std::isfinite(knps));
  EXPECT_EQ(out.substr(out.size() - 2), "\n\n");
}

TEST_F(DevCommandsTest, PerftDepthWordDefaultsAndLimit) {
  for (const char* line : {"perft", "perft 0", "perft -5", "perft x", "  perft   1", "perft\t2"}) {
    std::string out = PerftFrom(INITIAL, line);
    EXPECT_EQ(out.substr(0, 14), "\n h2h3 - 1\n h2") << line;
    EXPECT_NE(out.find("\n Nodes: 20\n"), std::string::npos) << line;
    // at depth 1 the elapsed time is usually 0 ms; the rate must still be a number
    double knps = 0;
    ASSERT_EQ(sscanf(out.c_str() + out.find(" Knps:"), " Knps:  %lf", &knps), 1);
    EXPECT_TRUE(std::isfinite(knps)) << out;
  }
  EXPECT_NE(PerftFrom(INITIAL, "perft 2").find("\n h2h3 - 20\n"), std::string::npos);
  for (const char* line : {"perft 64", "perft 1000", "perft 99999999999999999999"})
    EXPECT_EQ(PerftFrom(INITIAL, line), "perft: depth must be at most 63\n") << line;
}

TEST_F(DevCommandsTest, PerftWithoutMovesGivesAZeroTotal) {
  for (const char* fen : {"7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", "7k/6Q1/6K1/8/8/8/8/8 b - - 0 1"})
    EXPECT_EQ(PerftFrom(fen, "perft 3").substr(0, 13), "\n\n Nodes: 0\n ") << fen;
}

TEST_F(DevCommandsTest, PerftThroughTheTableLeavesTheGameAlone) {
  const std::string before = PositionText(session.game);
  EXPECT_NE(Run({"per 2"}).find("\n Nodes: 600\n"), std::string::npos);
  EXPECT_EQ(PositionText(session.game), before);
}

// Runs perft 2 from the start with input waiting on standard input; the log copy goes to stderr,
// which is what the death test can read.
[[noreturn]] void PerftWithInput(const char* input) {
  int fds[2];
  if (pipe(fds) != 0 || write(fds[1], input, strlen(input)) < 0) std::exit(2);
  close(fds[1]);
  dup2(fds[0], 0);
  logFile = stderr;
  Board game;
  SetInitial(game);
  Perft(TestSession(), game, 2);
  std::exit(0);
}

// An "exit" line waiting after a root move stops the count at once; other lines are read and dropped.
TEST(PerftDeathTest, ExitLineStopsTheCount) {
  InitBitboards();
  InitHashKeys();
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(PerftWithInput("hello\nex\n"), testing::ExitedWithCode(0), "^\n h2h3 - 20\nhello\n h2h4 - 20\nex\n$");
}

TEST_F(DevCommandsTest, ListPrintsTheRawGeneratorOutput) {
  SetInitial(session.game);
  EXPECT_EQ(Run({"lis"}),
            "h2h3 h2h4 g2g3 g2g4 f2f3 f2f4 e2e3 e2e4 d2d3 d2d4 c2c3 c2c4 b2b3 b2b4 a2a3 a2a4 "
            "g1h3 g1f3 b1c3 b1a3  -- total 20 moves\n");
  SetFEN(session.game, "4k3/8/8/8/8/8/4r3/R3K3 w - - 0 1");  // in check: moves that ignore it are listed too
  EXPECT_EQ(Run({"list"}),
            "a1d1 a1c1 a1b1 a1a2 a1a3 a1a4 a1a5 a1a6 a1a7 a1a8 e1f1 e1d1 e1f2 e1e2 e1d2  -- total 15 moves\n");
}

TEST_F(DevCommandsTest, BoardPrintsTheDiagramAndTheMovesPlayed) {
  ASSERT_TRUE(MakeMove(session.game, MoveFromText("e7e5", session.game)));
  EXPECT_EQ(Run({"board"}),
            "\n r n b q k b n r\n p p p p - p p p\n - - - - - - - -\n - - - - p - - -\n"
            " - - - - P - - -\n - - - - - - - -\n P P P P - P P P\n R N B Q K B N R\n"
            "\n e2e4 e7e5 \n \n");
  // Positions no game reaches print as any other: eight lines of eight squares.
  for (const char* fen : {"8/8/8/8/8/8/8/8 w KQkq - 0 1", "QQQQQQQQ/Q6Q/Q6Q/Q6Q/Q6Q/Q6Q/Q6Q/QQQQQQQQ w - - 0 1",
                          "PPPPPPPP/8/8/8/8/8/8/pppppppp b - - 0 1"}) {
    SetFEN(session.game, fen);
    EXPECT_EQ(Run({"b"}).size(), 1u + 8 * 17 + 1) << fen;
  }
}

TEST_F(DevCommandsTest, EvalPrintsTheScoreForTheSideToMove) {
  SetInitial(session.game);
  EXPECT_EQ(Run({"eval"}), "eval = 0\n");
  SetFEN(session.game, "4k3/8/8/8/8/8/8/R3K3 b - - 0 1");
  EXPECT_EQ(Run({"e"}), "eval = -647\n");
}

TEST_F(DevCommandsTest, MirrorTestOfASymmetricFilePassesSilentlyAndRestoresTheGame) {
  std::ifstream file(MIRROR_FILE);
  ASSERT_TRUE(file);
  // From line 28 on the file holds boards no game reaches (no king, two, pawns on the last ranks).
  std::string expected, line;
  for (int number = 1; std::getline(file, line); number++)
    expected += number < 28 ? line + "\n"
                            : "line " + std::to_string(number) + ": not a playable position, skipped: " + line + "\n";
  expected += "\n";

  const std::string before = PositionText(session.game);
  EXPECT_EQ(Run({("mt " + MIRROR_FILE).c_str()}), expected);
  EXPECT_EQ(PositionText(session.game), before);
  // the move history came back with it
  UnmakeMove(session.game);
  Board initial;
  SetInitial(initial);
  EXPECT_EQ(PositionText(session.game), PositionText(initial));
}

// A board no game reaches (here without a White king, which the evaluation does not score
// symmetrically) is named by its line and skipped; the test goes on.
TEST_F(DevCommandsTest, MirrorTestSkipsWhatIsNoPlayablePosition) {
  const std::string path = WriteTempFile("mt_asymmetric.fen",
                                         "4k3/8/8/8/8/8/8/R3K3 w - - 0 1\n"
                                         "4k3/3r4/8/8/8/8/8/8 w - - 0 1\n"
                                         "hello world\n"
                                         "4k3/8/8/8/8/8/8/4K3 w - - 0 1\n");
  const std::string before = PositionText(session.game);
  EXPECT_EQ(Run({("mt " + path).c_str()}),
            "4k3/8/8/8/8/8/8/R3K3 w - - 0 1\n"
            "line 2: not a playable position, skipped: 4k3/3r4/8/8/8/8/8/8 w - - 0 1\n"
            "line 3: not a playable position, skipped: hello world\n"
            "4k3/8/8/8/8/8/8/4K3 w - - 0 1\n"
            "\n");
  EXPECT_EQ(PositionText(session.game), before);
  std::remove(path.c_str());
}

// CR LF and LF end lines alike; an empty line is no position.
TEST_F(DevCommandsTest, MirrorTestLineEndings) {
  const std::string path = WriteTempFile("mt_crlf.fen",
                                         "4k3/8/8/8/8/8/8/R3K3 w - - 0 1\r\n"
                                         "\r\n"
                                         "8/P7/8/8/8/4K3/8/7k b - -\n"
                                         "4k3/8/8/4N3/8/8/P7/4K3 w - - 0 1\r");
  EXPECT_EQ(Run({("mt " + path).c_str()}),
            "4k3/8/8/8/8/8/8/R3K3 w - - 0 1\n"
            "line 2: not a playable position, skipped: \n"
            "8/P7/8/8/8/4K3/8/7k b - -\n"
            "4k3/8/8/4N3/8/8/P7/4K3 w - - 0 1\n"
            "\n");
  std::remove(path.c_str());
}

// A line far longer than any buffer is one line, not several; one too long to read is named.
TEST_F(DevCommandsTest, MirrorTestLongLines) {
  const std::string fen = "4k3/8/8/8/8/8/8/R3K3 w - - 0 1 ";
  const std::string path = WriteTempFile(
      "mt_long.fen", fen + std::string(5000, 'x') + "\n" + std::string(MAX_LINE_LENGTH + 1, 'x') + "\n" + fen + "\n");
  EXPECT_EQ(Run({("mt " + path).c_str()}), fen + std::string(5000, 'x') + "\nline 2: longer than " +
                                               std::to_string(MAX_LINE_LENGTH) + " characters, skipped\n" + fen +
                                               "\n\n");
  std::remove(path.c_str());
}

TEST_F(DevCommandsTest, MirrorTestWithoutAReadableFile) {
  const std::string before = PositionText(session.game);
  EXPECT_EQ(Run({"mt"}), "");
  EXPECT_EQ(Run({"mt   "}), "");
  EXPECT_EQ(Run({"mt /nonexistent/positions.fen"}), "Can't open file: /nonexistent/positions.fen\n");
  // runs of spaces separate words; the third word is ignored
  EXPECT_EQ(Run({"mt   /nonexistent/a.fen  more"}), "Can't open file: /nonexistent/a.fen\n");
  EXPECT_EQ(PositionText(session.game), before);
}

}  // namespace
