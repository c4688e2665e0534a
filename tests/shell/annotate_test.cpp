/*
 * Checks the annotate command from its words to its output files, then the scoring and drawing
 * helpers on their own. A fixture test writes PGN text to in.pgn, turns a command line into a job,
 * runs it and looks at the progress lines, out.pgn and the SVG pictures, all in a temporary folder
 * that is removed afterwards. The output is examined twice over: as text, cut into games and
 * evaluations, and as moves, by reading it back with the PGN reader. The tests at the end call the
 * judging, text and graph functions directly with fixed scores, so they need neither files nor a
 * search.
 */
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "book/pgngame.h"
#include "book/pgnwriter.h"
#include "search/tablebase.h"
#include "shell/annotate.h"
#include "shell/evalgraph.h"
#include "shell/judge.h"
#include "shell/words.h"
#include "shell_fixture.h"

namespace {

namespace fs = std::filesystem;

// In the first game both sides go wrong: 2... Qh4 puts the queen where the f3 knight can take it,
// and 3. d3 leaves it there. In the second only the queen move 2. Qg4 is a gift, since Bxg4 takes
// at once.
const char* QUEEN_GAMES = R"([Event "Queen left"]
[White "W"]
[Black "B"]
[Result "*"]

1. e4 e5 2. Nf3 Qh4 3. d3 Nc6 *

[Event "White's queen"]
[White "W2"]
[Black "B2"]
[Result "0-1"]

1. e4 d5 2. Qg4 Bxg4 0-1
)";

// The first two are the same back-rank mate with colours swapped, to test the sign of mate scores.
// The third has the mate Rd8# on the board but plays h3.
const char* MATES = R"([Event "Mate for White"]
[FEN "6k1/5ppp/8/8/8/8/5PPP/3R2K1 b - - 0 30"]
[SetUp "1"]
[Result "1-0"]

30... Kh8 31. Rd8# 1-0

[Event "Mate for Black"]
[FEN "3r2k1/5ppp/8/8/8/8/5PPP/6K1 w - - 0 30"]
[SetUp "1"]
[Result "0-1"]

30. Kh1 Rd1# 0-1

[Event "Missed"]
[FEN "6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 30"]
[SetUp "1"]

30. h3 *
)";

// Black's king already stands on g8, so 4... O-O moves only the rook, from h8 to f8, which 3...
// Nd7 has cleared. A reader that assumes the usual king and rook squares fails here.
const char* CHESS960 = R"([Event "960"]
[Variant "Chess960"]
[FEN "qbbnrnkr/pppppppp/8/8/8/8/PPPPPPPP/QBBNRNKR w KQkq - 0 1"]
[SetUp "1"]

1. a4 d6 2. e3 c5 3. f4 Nd7 4. c3 O-O *
)";

class AnnotateTest : public ShellTest {
 protected:
  fs::path dir;

  void SetUp() override {
    ShellTest::SetUp();
    // The process id keeps test processes that run at the same time out of each other's files.
    dir = fs::temp_directory_path() / ("tarvik_annotate_" + std::to_string(getpid()));
    fs::create_directories(dir);
    LoadTablebases(session.control.tablebases, "");
    if (session.control.table.count == 0) Resize(session.control.table, 16);
  }
  void TearDown() override {
    LoadTablebases(session.control.tablebases, "");
    fs::remove_all(dir);
  }

  std::string Path(const char* name) const { return (dir / name).string(); }

  // The stream is a temporary, so the file is flushed and closed before the function returns and
  // can be read at once. Binary mode keeps line ends as given.
  void Write(const char* name, const std::string& text) const { std::ofstream(dir / name, std::ios::binary) << text; }

  // A file that can't be opened reads as an empty string.
  std::string Read(const char* name) const {
    std::ifstream in(dir / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  // Runs the command's words on in.pgn, out.pgn and the rest; returns the progress lines.
  std::string Annotate(const std::string& input, const std::string& rest) {
    Write("in.pgn", input);
    std::string line = "annotate " + Path("in.pgn") + " " + Path("out.pgn") + " " + rest;
    AnnotateJob job;
    std::string why;
    // EXPECT rather than ASSERT, because ASSERT returns without a value and can't be used in a
    // function that returns a string.
    EXPECT_TRUE(ReadAnnotateWords(SplitWords(line.c_str()), job, why)) << why;
    // The call below needs its :: since the fixture's own Annotate hides the global function.
    // Texts that are not final are dropped, so the result doesn't depend on interim progress.
    std::string said;
    ::Annotate(session.control, job, [&](const std::string& text, bool final) {
      if (final) said += text + "\n";
    });
    return said;
  }

  // The one reader is static and is opened anew on each file, so calls must not overlap. A file
  // that can't be opened gives no games.
  static std::vector<PgnGame> Games(const std::string& path) {
    FILE* file = std::fopen(path.c_str(), "rb");
    static PgnGameReader reader;
    std::vector<PgnGame> games;
    if (!file) return games;
    PgnGamesOpen(reader, file);
    for (PgnGame game; PgnNextGame(reader, game);) games.push_back(game);
    std::fclose(file);
    return games;
  }
};

// The [%eval] of every main-line move, in order.
std::vector<std::string> Evals(const std::string& pgn) {
  std::vector<std::string> evals;
  std::regex eval("\\[%eval ([^\\]]+)\\]");
  for (std::sregex_iterator it(pgn.begin(), pgn.end(), eval), end; it != end; ++it) evals.push_back((*it)[1]);
  return evals;
}

// The text of one game of the output, from its tags to its result, its line ends made spaces.
std::string GameText(const std::string& pgn, int index) {
  // A game begins where a blank line is followed by a tag; the blank line between tags and moves
  // doesn't match, as no bracket follows it. Adding 2 steps over both line ends onto the bracket.
  // The index must be that of a game in the text.
  size_t start = 0;
  for (int i = 0; i < index; i++) start = pgn.find("\n\n[", start) + 2;
  size_t end = pgn.find("\n\n[", start);
  std::string text = pgn.substr(start, end == std::string::npos ? std::string::npos : end - start);
  // With spaces for line ends, a phrase is found even where the output wraps in the middle of it.
  std::replace(text.begin(), text.end(), '\n', ' ');
  return text;
}

}  // namespace

TEST_F(AnnotateTest, AQueenLeftEnPriseIsABlunderAndTheCaptureTheBetterLine) {
  std::string said = Annotate(QUEEN_GAMES, "depth 6");
  EXPECT_NE(said.find("2 games written"), std::string::npos) << said;
  std::string out = Read("out.pgn");
  std::string first = GameText(out, 0), second = GameText(out, 1);
  // The brace before Qh4 closes the comment on White's move, so this also fixes the order: move,
  // mark, then evaluation.
  EXPECT_NE(first.find("} Qh4 $4 {[%eval"), std::string::npos) << first;
  // White missed the capture: the capture is the better line.
  EXPECT_NE(first.find("3. d3 $4 {[%eval"), std::string::npos) << first;
  EXPECT_NE(first.find("Blunder. Nxh4 was best"), std::string::npos) << first;
  EXPECT_NE(first.find("(3. Nxh4"), std::string::npos) << first;
  // From White's side: up after Black's blunder, down after White's.
  std::vector<std::string> evals = Evals(first);
  // One evaluation per half-move, and none inside the better line. Index 3 is thus the position
  // after 2... Qh4 (e4, e5, Nf3, Qh4), and in the second game index 2 is the one after 2. Qg4.
  ASSERT_EQ(evals.size(), 6u) << first;
  EXPECT_GT(std::stod(evals[3]), 5) << first;
  std::vector<std::string> theirs = Evals(second);
  ASSERT_EQ(theirs.size(), 4u) << second;
  EXPECT_LT(std::stod(theirs[2]), -5) << second;
  EXPECT_NE(second.find("2. Qg4 $4"), std::string::npos) << second;
  EXPECT_NE(first.find("White: average loss"), std::string::npos) << first;
  EXPECT_NE(first.find("1 blunder."), std::string::npos) << first;
  EXPECT_NE(first.find("[Annotator \"Tarvik"), std::string::npos) << first;
  // The moves read back are the moves read.
  std::vector<PgnGame> in = Games(Path("in.pgn")), again = Games(Path("out.pgn"));
  // The loop below indexes both lists by the input's size, so unequal sizes must end the test
  // here.
  ASSERT_EQ(again.size(), in.size());
  for (size_t i = 0; i < in.size(); i++) {
    EXPECT_EQ(again[i].moves, in[i].moves);
    EXPECT_EQ(again[i].problem, "");
  }
  // A picture per game, its title the players and the result.
  std::string svg = Read("out-2.svg");
  EXPECT_NE(svg.find("<title>W2 - B2, 0-1</title>"), std::string::npos);
  EXPECT_NE(svg.find("<polyline"), std::string::npos);
}

TEST_F(AnnotateTest, OnlyTheChosenSideAndGamesAreJudged) {
  // Qh4 is as bad as in the test above, but it is Black's move and only White is judged. The range
  // 1-1 drops the second game from the output and leaves it without a picture.
  Annotate(QUEEN_GAMES, "depth 6 white 1-1");
  std::string out = Read("out.pgn");
  EXPECT_EQ(Games(Path("out.pgn")).size(), 1u) << out;
  EXPECT_EQ(out.find("Qh4 $4"), std::string::npos) << out;
  EXPECT_NE(out.find("3. d3 $4"), std::string::npos) << out;
  EXPECT_EQ(out.find("Black: average"), std::string::npos) << out;
  EXPECT_FALSE(fs::exists(dir / "out-2.svg"));
}

TEST_F(AnnotateTest, QuietMovesGetNoMarks) {
  Annotate("1. e4 e5 2. Nf3 Nc6 3. Bb5 a6 4. Ba4 Nf6 5. O-O Be7 *\n", "depth 10");
  std::string out = Read("out.pgn");
  // The search covers the whole file, so neither marks and variations nor the summary may bring in
  // a dollar sign or a parenthesis.
  EXPECT_EQ(out.find('$'), std::string::npos) << out;
  EXPECT_EQ(out.find('('), std::string::npos) << out;
  EXPECT_EQ(Evals(out).size(), 10u) << out;
}

TEST_F(AnnotateTest, MatesAreCountedInMovesFromWhitesSide) {
  Annotate(MATES, "depth 6");
  std::string out = Read("out.pgn");
  // Two half-moves are played but only one evaluation is expected: after 30... Kh8 White mates in
  // 1.
  EXPECT_EQ(Evals(GameText(out, 0)), std::vector<std::string>{"#1"}) << out;  // none after the mate itself
  EXPECT_EQ(Evals(GameText(out, 1)), std::vector<std::string>{"#-1"}) << out;
  std::string missed = GameText(out, 2);
  EXPECT_NE(missed.find("30. h3 $4"), std::string::npos) << missed;
  EXPECT_NE(missed.find("Missed mate in 1: Rd8# was best."), std::string::npos) << missed;
  // The closing parenthesis right after Rd8# shows that the better line ends with the mate.
  EXPECT_NE(missed.find("(30. Rd8#)"), std::string::npos) << missed;
}

TEST_F(AnnotateTest, GamesFromSetUpPositionsStartThere) {
  Annotate(std::string(CHESS960) + "\n" + MATES, "depth 5");
  std::vector<PgnGame> out = Games(Path("out.pgn"));
  ASSERT_EQ(out.size(), 4u);
  EXPECT_TRUE(out[0].start.chess960);
  EXPECT_EQ(out[0].moves.size(), 8u);
  EXPECT_EQ(out[0].problem, "");
  // Black to move at move 30 is ply (30 - 1) * 2 + 1 = 59, counted from 0 at the start of a game.
  EXPECT_EQ(out[1].start.ply, 59);
  std::string text = Read("out.pgn");
  EXPECT_NE(text.find("4. c3 {[%eval"), std::string::npos) << text;
  EXPECT_NE(text.find("O-O {[%eval"), std::string::npos) << text;
  EXPECT_EQ(Evals(GameText(text, 0)).size(), 8u) << text;
}

TEST_F(AnnotateTest, TablebasesGiveTheirResult) {
  const char* ENDING = "[FEN \"8/8/8/8/4k3/8/4P3/4K3 w - - 0 1\"]\n[SetUp \"1\"]\n\n1. Kd2 Kd4 *\n";
  Annotate(ENDING, "depth 10");
  // The control run: before ../syzygy is loaded, a depth 10 search must not score both positions
  // 0.00. Otherwise the equality below would prove nothing about the tables.
  EXPECT_NE(Evals(Read("out.pgn")), (std::vector<std::string>{"0.00", "0.00"})) << "drawn only by the tables";
  // Capturing keeps whatever the loading prints out of the test's own output. The folder is
  // relative to the directory the test is run from.
  testing::internal::CaptureStdout();
  LoadTablebases(session.control.tablebases, "../syzygy");
  testing::internal::GetCapturedStdout();
  Annotate(ENDING, "depth 10");
  EXPECT_EQ(Evals(Read("out.pgn")), (std::vector<std::string>{"0.00", "0.00"})) << Read("out.pgn");
  EXPECT_NE(Read("out.pgn").find("tablebases of up to 4 pieces"), std::string::npos);
}

TEST_F(AnnotateTest, BadGamesAreNamedAndCopiedAsTheyWere) {
  std::string said =
      Annotate("[Event \"one\"]\n\n1. e4 e5 2. Ke3 {odd} Nc6 *\n\n[Event \"two\"]\n\n1. d4 *\n", "depth 2");
  // The comparison is exact: the bad game gets a message in place of a progress line, yet it still
  // counts in "2 of 2" and in the games written. The question marks stand for the players, whose
  // tags are absent.
  EXPECT_EQ(said,
            "annotate: game 1, move 2. Ke3: not a legal move: copied as it was, not analysed\n"
            "game 2 of 2 (? - ?): 1 move, about 0 s left\n"
            "annotate: 2 games written to " +
                Path("out.pgn") + "\n");
  // The two spaces after the tag are the blank line, turned into spaces by GameText. The game's
  // own comment {odd} survives beside the added one.
  EXPECT_EQ(GameText(Read("out.pgn"), 0),
            "[Event \"one\"]  {Not analysed: move 2. Ke3: not a legal move.} 1. e4 e5 2. Ke3 {odd} Nc6 *");
}

TEST_F(AnnotateTest, AnOutputThatCannotBeWrittenIsNamedBeforeAnyAnalysis) {
  Write("in.pgn", QUEEN_GAMES);
  struct Case {
    std::string output;
    const char* why;
  } cases[] = {
      {Path("missing/out.pgn"), ": No such file or directory"},
      {dir.string(), ": a directory"},
      {Path("in.pgn"), " is the input file; the games go to another one"},
  };
  for (const Case& c : cases) {
    AnnotateJob job;
    std::string why, said;
    // The words are accepted in every case here; the output path is refused only when the job
    // runs.
    ASSERT_TRUE(ReadAnnotateWords(SplitWords(("annotate " + Path("in.pgn") + " " + c.output).c_str()), job, why));
    ::Annotate(session.control, job, [&](const std::string& text, bool) { said += text + "\n"; });
    std::string expected = c.output == Path("in.pgn") ? "annotate: " + c.output + c.why + "\n"
                                                      : "annotate: can't write " + c.output + c.why + "\n";
    // The callback above keeps interim texts too, so equality with the single message shows that
    // no progress was reported before the refusal.
    EXPECT_EQ(said, expected);
  }
  // Naming the input as output must leave it byte for byte as it was.
  EXPECT_EQ(Read("in.pgn"), QUEEN_GAMES);
}

// A last game of 0 means the range is open: "5-" gives 5 and 0, and no range at all gives 1 and 0.
// For refused lines only the result and a non-empty reason are checked, so their other columns are
// fillers.
TEST_F(AnnotateTest, TheCommandWordsAreReadOrRefused) {
  struct Case {
    const char* line;
    bool read;
    const char* limit;
    bool white, black;
    int first, last;
  } cases[] = {
      {"annotate a.pgn b.pgn", true, "1 s a move", true, true, 1, 0},
      {"annotate a.pgn b.pgn 0.1 black 3-7", true, "0.1 s a move", false, true, 3, 7},
      {"annotate a.pgn b.pgn depth 12 white 5-", true, "depth 12", true, false, 5, 0},
      {"annotate a.pgn", false, "", true, true, 1, 0},
      {"annotate a.pgn b.pgn 7-3", false, "", true, true, 1, 0},
      {"annotate a.pgn b.pgn soon", false, "", true, true, 1, 0},
      {"annotate a.pgn b.pgn depth", false, "", true, true, 1, 0},
  };
  for (const Case& c : cases) {
    AnnotateJob job;
    std::string why;
    EXPECT_EQ(ReadAnnotateWords(SplitWords(c.line), job, why), c.read) << c.line;
    if (!c.read) {
      EXPECT_FALSE(why.empty()) << c.line;
      continue;
    }
    EXPECT_EQ(job.limitText, c.limit) << c.line;
    EXPECT_EQ(job.judged[WHITE], c.white) << c.line;
    EXPECT_EQ(job.judged[BLACK], c.black) << c.line;
    EXPECT_EQ(job.first, c.first) << c.line;
    EXPECT_EQ(job.last, c.last) << c.line;
  }
  EXPECT_EQ(GraphPath("games/out.pgn", 3), "games/out-3.svg");
  // The dot in the folder name must not be taken for the start of an extension.
  EXPECT_EQ(GraphPath("my.games/out", 1), "my.games/out-1.svg");
}

// pgn-extract, a PGN tool of its own, reads the same moves from the output as from the input.
TEST_F(AnnotateTest, AnotherReaderSeesTheSameMoves) {
  const char* TOOL = "/usr/games/pgn-extract";
  if (!fs::exists(TOOL)) GTEST_SKIP() << "pgn-extract is not installed";
  Annotate(std::string(QUEEN_GAMES) + "\n" + MATES + "\n" + CHESS960, "depth 4");
  // Tags, comments, variations and marks are stripped, and moves are written in long algebraic
  // form, so only the moves can differ. Both runs use the same moves.txt, which is why its text is
  // returned before the next run replaces it.
  auto moves = [&](const char* name) {
    std::string command = std::string(TOOL) + " -s -Wlalg --notags --nocomments --novars --nonags -o" +
                          Path("moves.txt") + " " + Path(name);
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return Read("moves.txt");
  };
  std::string before = moves("in.pgn");
  // Also guards the comparison below, which two empty results would pass.
  EXPECT_NE(before.find("a2a4 d7d6"), std::string::npos) << before;  // the Chess960 game too
  EXPECT_EQ(moves("out.pgn"), before);
}

// Scores are in hundredths of a pawn from the mover's side: first with the best move, then with
// the move played. The same loss of 200 is a blunder from 0 to -200 but a mistake from 500 to 300.
TEST(Judge, DropsInExpectedScoreMakeTheMarks) {
  struct Case {
    int best, played;
    MoveClass kind;
  } cases[] = {
      {20, -30, MOVE_GOOD},
      {0, -60, MOVE_INACCURACY},
      {0, -120, MOVE_MISTAKE},
      {0, -200, MOVE_BLUNDER},
      {500, 300, MOVE_MISTAKE},                 // the drop of a blunder from equal counts less when ahead
      {1500, 1100, MOVE_GOOD},                  // beyond 10 pawns both count as 10
      {MATE_SCORE - 5, 1200, MOVE_INACCURACY},  // a mate given up for a won position
      {MATE_SCORE - 5, 800, MOVE_MISTAKE},
      {MATE_SCORE - 5, 300, MOVE_BLUNDER},
      {MATE_SCORE - 5, -MATE_SCORE + 8, MOVE_BLUNDER},
      {MATE_SCORE - 5, MATE_SCORE - 9, MOVE_GOOD},  // a longer mate
      {-1200, -MATE_SCORE + 6, MOVE_INACCURACY},    // a mate allowed in a lost position
      {-800, -MATE_SCORE + 6, MOVE_MISTAKE},
      {50, -MATE_SCORE + 6, MOVE_BLUNDER},
      {-MATE_SCORE + 10, -MATE_SCORE + 6, MOVE_GOOD},  // mated sooner, but mated anyway
  };
  for (const Case& c : cases) EXPECT_EQ(JudgeMove(c.best, c.played), c.kind) << c.best << " " << c.played;
  EXPECT_EQ(EvalText(35), "0.35");
  EXPECT_EQ(EvalText(-120), "-1.20");
  // The distance from MATE_SCORE is in half-moves and the text counts moves, rounded up: 5 gives
  // 3, and 4 gives 2 for the side being mated.
  EXPECT_EQ(EvalText(MATE_SCORE - 5), "#3");
  EXPECT_EQ(EvalText(-MATE_SCORE + 4), "#-2");
}

// Four scores spread over x 40 to 790 are 250 apart. A score of 250 lies halfway to White's edge,
// 154 - 60 = 94, while -900 already sits on Black's edge, just as the mate sits on White's.
TEST(EvalGraph, TheCurveFollowsTheScoresWithMatesAtTheEdges) {
  std::string svg = EvaluationGraph(
      {{0, MOVE_GOOD}, {250, MOVE_MISTAKE}, {MATE_SCORE - 3, MOVE_GOOD}, {-900, MOVE_BLUNDER}}, 0, "A & B <x>, 1-0");
  // The plot runs from y 34 (White's edge) to 274, the middle at 154; x from 40 to 790.
  EXPECT_NE(svg.find("<polyline points=\"40.0,154.0 290.0,94.0 540.0,34.0 790.0,274.0\""), std::string::npos) << svg;
  // A mark's centre must equal its point on the curve, and mistake and blunder differ in colour.
  EXPECT_NE(svg.find("<circle cx=\"290.0\" cy=\"94.0\" r=\"5\" fill=\"#e07b00\""), std::string::npos) << svg;
  EXPECT_NE(svg.find("<circle cx=\"790.0\" cy=\"274.0\" r=\"5\" fill=\"#d0021b\""), std::string::npos) << svg;
  // SVG is XML, so &, < and > in a player's name have to be escaped or the picture would not
  // parse.
  EXPECT_NE(svg.find("<title>A &amp; B &lt;x&gt;, 1-0</title>"), std::string::npos) << svg;
}
