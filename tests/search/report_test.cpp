/*
 * Checks the exact text PrintThinking and PrintCurrMove write, first in the console layout and
 * then as UCI lines. A test sets up a position, fills the thread's best line or its root lines
 * with moves, sets the node count and shifts the start clock, then compares the captured output
 * with literal text. The position has to come first, because the move lists are parsed from the
 * board it leaves in the thread. Elapsed time cannot be fixed exactly, so the console test
 * overwrites that column after a range check and the UCI tests copy the printed reading into the
 * expected text.
 */
#include <climits>
#include <cstdlib>
#include <regex>
#include <sstream>
#include <vector>

#include "search_fixture.h"
#include "shell/report.h"

namespace {

class OutputTest : public SearchTest {
 protected:
  void SetLine(std::vector<Move>& line, const char* moves) {
    // Each word is parsed in the position the earlier words lead to, so the moves are played out
    // on a copy; the thread's own board stays at the root, where printing starts.
    Board b = thread.board;
    line.clear();
    std::istringstream words(moves);
    std::string word;
    while (words >> word) {
      Move mv = ParseMove(b, word.c_str());
      line.push_back(mv);
      MakeMove(b, mv);
    }
  }
};

// The marker follows the first move, as in "1. e4! e5", but goes behind the mate note when that
// note comes straight after it. With Black to move the line opens with "12. ..." and the number
// rises before White's next move. An empty line leaves just the columns.
TEST_F(OutputTest, ConsoleLine) {
  struct Case {
    const char* fen;
    const char* line;
    int depth, score;
    const char* marker;
    uint64_t nodes;
    int elapsedMs;
    const char* expected;
  } cases[] = {
      {INITIAL_FEN, "e2e4 e7e5 g1f3", 7, 35, "!", 148213, 1234,
       "  7        35      123        148213  1. e4! e5 2. Nf3 \n"},
      {"rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 12", "e7e5 g1f3 b8c6", 12, -8, "?", 7, 0,
       " 12        -8        0             7  12. ... e5? 13. Nf3 Nc6 \n"},
      {"6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1", "d1d8", 1, 32767, "", 23, 0,
       "  1     32767        0            23  1. Rd8# {+Mate in 1} \n"},
      {"6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1", "d1d8", 1, 32767, "!", 23, 0,
       "  1     32767        0            23  1. Rd8# {+Mate in 1}! \n"},
      {"6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1", "d1d8", 2, 610, "", 50, 0,
       "  2       610        0            50  1. Rd8+ \n"},  // check, but not the mate the score speaks of
      {"6k1/p4ppp/8/8/8/8/5PPP/3R2K1 b - - 0 1", "a7a6 d1d8", 3, -32766, "", 90, 0,
       "  3    -32766        0            90  1. ... a6 2. Rd8# {-Mate in 1} \n"},
      {INITIAL_FEN, "", 0, 0, "", 1, 0, "  0         0        0             1  \n"},
  };
  for (const Case& c : cases) {
    SetPosition(c.fen);
    SetLine(thread.bestLine, c.line);
    thread.nodes = c.nodes;
    // Setting the start back makes the search look elapsedMs old: 1234 ms has to print as 123
    // centiseconds.
    control.startClock = NowMs() - c.elapsedMs;
    char before[128], after[128];
    FEN(thread.board, before);
    std::string printed = Capture([&] { PrintThinking(session, thread, c.depth, c.score, c.marker); });
    // The centiseconds (columns 15 to 21) may run on while a loaded machine stalls the test.
    ASSERT_GE(printed.size(), 22u) << printed;
    int centis = std::atoi(printed.substr(15, 7).c_str());
    EXPECT_GE(centis, c.elapsedMs / 10) << printed;
    // The slack is 50 centiseconds, half a second of stalling.
    EXPECT_LE(centis, c.elapsedMs / 10 + 50) << printed;
    // Once its range is checked, the clock column is replaced by the expected one, so that all
    // other characters can be compared exactly.
    printed.replace(15, 7, std::string(c.expected).substr(15, 7));
    EXPECT_EQ(printed, c.expected);
    EXPECT_STREQ(FEN(thread.board, after), before) << "the line is taken back";
    EXPECT_EQ(thread.board.undo.size(), 0u);
  }
}

// The UCI lines, with the clock reading taken from the output itself.
class UciOutputTest : public OutputTest {
 protected:
  // A score of -FULL_WINDOW marks a root line that has no score yet. All slots start empty and
  // unscored, so a test shows just the ones it fills through Root.
  void SetUp() override {
    OutputTest::SetUp();
    session.protocol = MODE_UCI;
    SetPosition(INITIAL_FEN);
    thread.selDepth = 9;
    for (RootLine& root : thread.rootLines) {
      root.line.clear();
      root.score = -FULL_WINDOW;
    }
  }

  // The index is the slot in rootLines, not the rank printed: slot 1 can come out as "multipv 1".
  void Root(int index, const char* moves, int score) {
    SetLine(thread.rootLines[index].line, moves);
    thread.rootLines[index].score = score;
  }

  // %T stands for the elapsed time printed, %N for the nps that goes with it.
  static std::string Expect(std::string pattern, const std::string& printed, uint64_t nodes) {
    std::smatch m;
    // The sign is optional because a start clock set in the future gives a negative reading.
    // Output without a time returns a text that cannot match, so the comparison fails and shows
    // what was printed.
    if (!std::regex_search(printed, m, std::regex("time (-?[0-9]+)"))) return "no time in: " + printed;
    long long elapsed = std::atoll(m[1].str().c_str());
    // The division comes before the multiplication, so the rate is a whole multiple of 1000:
    // 180024 nodes in 310 ms give 580 * 1000 = 580000. At zero or negative time there is no rate,
    // and such a pattern must not contain %N.
    std::string nps = elapsed > 0 ? std::to_string(nodes / elapsed * 1000) : "";
    pattern = std::regex_replace(pattern, std::regex("%T"), m[1].str());
    return std::regex_replace(pattern, std::regex("%N"), nps);
  }
};

// Slots 0 and 2 tie at 27 and keep their slot order behind the 40 of slot 1. The score passed in,
// 99, is printed nowhere; the scores come from the root lines, and the bound word goes on the
// first line alone.
TEST_F(UciOutputTest, BestLinesFirst) {
  Root(0, "e2e4 e7e5 g1f3", 27);
  Root(1, "d2d4 d7d5", 40);
  Root(2, "g1f3", 27);
  thread.nodes = 180024;
  control.startClock = NowMs() - 310;
  struct Case {
    int multiPV;
    const char* expected;
  } cases[] = {
      {1,
       "info multipv 1 depth 6 seldepth 9 score cp 40 lowerbound time %T nodes 180024 nps %N hashfull 0 pv d2d4 d7d5 \n"
       "info time %T nodes 180024 nps %N\n"},
      {3,
       "info multipv 1 depth 6 seldepth 9 score cp 40 lowerbound time %T nodes 180024 nps %N hashfull 0 pv d2d4 d7d5 \n"
       "info multipv 2 depth 6 seldepth 9 score cp 27 time %T nodes 180024 nps %N hashfull 0 pv e2e4 e7e5 g1f3 \n"
       "info multipv 3 depth 6 seldepth 9 score cp 27 time %T nodes 180024 nps %N hashfull 0 pv g1f3 \n"
       "info time %T nodes 180024 nps %N\n"},
      {5,  // only three lines to show
       "info multipv 1 depth 6 seldepth 9 score cp 40 lowerbound time %T nodes 180024 nps %N hashfull 0 pv d2d4 d7d5 \n"
       "info multipv 2 depth 6 seldepth 9 score cp 27 time %T nodes 180024 nps %N hashfull 0 pv e2e4 e7e5 g1f3 \n"
       "info multipv 3 depth 6 seldepth 9 score cp 27 time %T nodes 180024 nps %N hashfull 0 pv g1f3 \n"
       "info time %T nodes 180024 nps %N\n"},
  };
  for (const Case& c : cases) {
    control.options.multiPV = c.multiPV;
    std::string printed = Capture([&] { PrintThinking(session, thread, 6, 99, "!"); });
    EXPECT_EQ(printed, Expect(c.expected, printed, 180024)) << c.multiPV;
  }
}

// The first empty line ends the scan, lines that never got a score do not count, and a huge
// MultiPV ends when the lines run out. A fail low bounds the best line's score from above.
TEST_F(UciOutputTest, WhichLinesCount) {
  // Slot 0 has a move but no score and is passed over. Slot 2 is empty and ends the scan, so the
  // 900 in slot 3 is never seen and d2d4 is the one line left.
  Root(0, "e2e4", -FULL_WINDOW);
  Root(1, "d2d4", 5);
  Root(3, "g1f3", 900);
  thread.nodes = 10;
  control.startClock = NowMs() - 100;
  control.options.multiPV = INT_MAX;
  std::string printed = Capture([&] { PrintThinking(session, thread, 2, 0, "?"); });
  EXPECT_EQ(
      printed,
      Expect("info multipv 1 depth 2 seldepth 9 score cp 5 upperbound time %T nodes 10 nps %N hashfull 0 pv d2d4 \n"
             "info time %T nodes 10 nps %N\n",
             printed, 10));
}

// After a failed window the move to play leads, whole (its reply is the ponder move), even where
// another root move's bound lies above its own: a front end takes the move's line from the last one shown.
TEST_F(UciOutputTest, FailedWindowLeadsWithTheMoveToPlay) {
  Root(0, "d2d4", 35);
  Root(1, "e2e4 e7e5", 20);
  Root(2, "g1f3", 12);
  // The best line matches slot 1 by its first move but is one move longer. The longer version is
  // printed, ahead of d2d4 with its 35, and with two lines asked for e2e4 is not repeated as the
  // second.
  SetLine(thread.bestLine, "e2e4 e7e5 g1f3");
  thread.nodes = 10;
  control.startClock = NowMs() - 100;
  struct Case {
    int multiPV;
    const char* marker;
    const char* expected;
  } cases[] = {
      {1, "?",
       "info multipv 1 depth 7 seldepth 9 score cp 20 upperbound time %T nodes 10 nps %N hashfull 0 pv e2e4 "
       "e7e5 g1f3 \n"},
      {1, "!",
       "info multipv 1 depth 7 seldepth 9 score cp 20 lowerbound time %T nodes 10 nps %N hashfull 0 pv e2e4 "
       "e7e5 g1f3 \n"},
      {2, "?",
       "info multipv 1 depth 7 seldepth 9 score cp 20 upperbound time %T nodes 10 nps %N hashfull 0 pv e2e4 e7e5 g1f3 "
       "\n"
       "info multipv 2 depth 7 seldepth 9 score cp 35 time %T nodes 10 nps %N hashfull 0 pv d2d4 \n"},
  };
  for (const Case& c : cases) {
    control.options.multiPV = c.multiPV;
    std::string printed = Capture([&] { PrintThinking(session, thread, 7, 20, c.marker); });
    EXPECT_EQ(printed, Expect(std::string(c.expected) + "info time %T nodes 10 nps %N\n", printed, 10))
        << c.multiPV << c.marker;
  }
}

// The cases fit a distance of 32768 less the absolute score, in plies. 32719 is 49 plies away and
// rounds up to mate 25, while -32719 rounds down to mate -24. At 50 plies, 32718 and -32718, the
// score is printed as centipawns.
TEST_F(UciOutputTest, ScoresAndClock) {
  struct Case {
    int score;
    const char* text;
  } cases[] = {{32767, " mate 1"},   {32765, " mate 2"},     {32719, " mate 25"},   {32718, " cp 32718"},
               {-32766, " mate -1"}, {-32718, " cp -32718"}, {-32719, " mate -24"}, {0, " cp 0"}};
  for (const Case& c : cases) {
    Root(0, "e2e4", c.score);
    thread.nodes = 5;
    control.startClock = NowMs() + 100000;  // no time has passed yet: no rate, no summary line
    std::string printed = Capture([&] { PrintThinking(session, thread, 1, 0, ""); });
    EXPECT_EQ(printed, Expect(std::string("info multipv 1 depth 1 seldepth 9 score") + c.text +
                                  " time %T nodes 5 hashfull 0 pv e2e4 \n",
                              printed, 5));
  }
}

TEST_F(UciOutputTest, CurrentMove) {
  Move mv = ParseMove(thread.board, "e2e4");
  EXPECT_EQ(Capture([&] { PrintCurrMove(mv, 1); }), "info currmove e2e4 currmovenumber 1\n");
}

}  // namespace
