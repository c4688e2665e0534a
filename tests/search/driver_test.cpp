#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "book/book.h"
#include "search/driver.h"
#include "search_fixture.h"

namespace {

class DriverTest : public SearchTest {
 protected:
  std::string ThinkOutput(Board& game) {
    return Capture([&] {
      control.options.searchDeadPositions = session.protocol == MODE_UCI;  // as the shell asks
      Answer(session, Think(control, game, limits), game, false);
    });
  }
  static std::string Fen(const Board& b) {
    char text[128];
    return FEN(b, text);
  }
  // depth and score of every thinking line printed, and how many carried a fail marker
  struct Iterations {
    std::vector<int> depths, scores;
    int fails = 0;
  };
  static Iterations Parse(const std::string& output) {
    Iterations it;
    std::istringstream lines(output);
    std::string line;
    while (std::getline(lines, line)) {
      int depth, score, centis;
      unsigned long long nodes;
      if (line.size() < 38 || std::sscanf(line.c_str(), "%d %d %d %llu", &depth, &score, &centis, &nodes) != 4)
        continue;
      it.depths.push_back(depth);
      it.scores.push_back(score);
      if (line.find_first_of("!?", 38) != std::string::npos) it.fails++;  // SAN has neither
    }
    return it;
  }
};

TEST_F(DriverTest, FinishedGamesAreAnnouncedNotSearched) {
  struct Case {
    const char* fen;
    const char* result;
    bool movesLeft;
  } cases[] = {
      {"6k1/5ppp/8/8/8/8/5PPP/3r2K1 w - - 0 1", "0-1 {Black mates}\n", false},
      {"3R2k1/5ppp/8/8/8/8/5PPP/6K1 b - - 0 1", "1-0 {White mates}\n", false},
      {"7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", "1/2-1/2 {Draw: stalemate}\n", false},
      {"4k3/8/8/8/8/8/8/2B1K3 w - - 0 1", "1/2-1/2 {Draw: material}\n", true},
  };
  for (const Case& c : cases) {
    for (ProtocolMode mode : {MODE_CONSOLE, MODE_XBOARD, MODE_UCI}) {
      session.protocol = mode;
      Board game;
      SetFEN(game, c.fen);
      std::string before = Fen(game);
      if (mode == MODE_UCI && c.movesLeft) {
        // a dead position with legal moves still gets a legal move: "0000" would forfeit the game
        SetDepthLimit(limits, 2);
        std::string output = ThinkOutput(game);
        EXPECT_EQ(output.find("Draw"), std::string::npos) << output;
        EXPECT_EQ(output.find("bestmove 0000"), std::string::npos) << output;
        EXPECT_EQ(game.undo.size(), 1u);
        continue;
      }
      std::string expected = c.result;
      if (mode == MODE_UCI) expected += "bestmove 0000\n";  // a UCI front end waits for an answer
      EXPECT_EQ(ThinkOutput(game), expected) << c.fen;
      EXPECT_EQ(Fen(game), before);
      EXPECT_TRUE(game.undo.empty());
    }
  }
}

TEST_F(DriverTest, ThinkAnnouncesAndPlays) {
  for (ProtocolMode mode : {MODE_CONSOLE, MODE_UCI}) {
    session.protocol = mode;
    Board game;
    SetInitial(game);
    SetDepthLimit(limits, 3);
    std::string output = ThinkOutput(game);
    ASSERT_EQ(game.undo.size(), 1u);
    char text[8];
    std::string played = MoveToText(game.undo.back().mv, text);
    EXPECT_EQ(played, MoveToText(thread.bestLine[0], text));
    if (mode == MODE_UCI) {
      EXPECT_EQ(output.rfind("info multipv 1 depth 1 seldepth ", 0), 0u) << output;
      EXPECT_TRUE(output.ends_with("\nbestmove " + played + "\n")) << output;
    } else {
      std::string start = "\nrnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -\n\n  1 ";
      EXPECT_EQ(output.rfind(start, 0), 0u) << output;
      EXPECT_TRUE(output.ends_with("\nmove " + played + "\n\n")) << output;
      EXPECT_EQ(Parse(output).depths, (std::vector<int>{1, 2, 3}));
    }
  }
}

TEST_F(DriverTest, BookMoveWithoutSearch) {
  Board game;
  SetInitial(game);
  BookAdd(Key(game), 1);
  Board after = game;
  Play(after, "e2e4");
  BookAdd(Key(after), 7);
  std::string output = ThinkOutput(game);
  book.nodes.clear();
  EXPECT_EQ(output,
            "\nrnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -\n\n 0 0 0 0      (e4 100%)\n\nmove e2e4\n\n");
  EXPECT_EQ(thread.nodes, 0u);
  EXPECT_EQ(Fen(game), Fen(after));
}

// Under a clock with time to spare each failed window buys half the hard time again, until the
// clock holds no more than ten times the hard limit.
TEST_F(DriverTest, FailedWindowsExtendTheTime) {
  SetClock(limits, 60000);
  TimeBudget budget = BudgetFor(limits, 0);
  struct Step {
    int hardMs, softMs;
  } steps[] = {{4500, 3000}, {6750, 5250}, {6750, 5250}};
  for (const Step& step : steps) {
    NoNewIteration(budget, false, 0, 0);
    EXPECT_EQ(budget.hardMs, step.hardMs);
    EXPECT_EQ(budget.softMs, step.softMs);
  }
  SetMoveTime(limits, 2500);  // "st 2.5": a fixed time per move is never extended
  budget = BudgetFor(limits, 0);
  NoNewIteration(budget, false, 0, 0);
  EXPECT_EQ(budget.hardMs, 2500);
  EXPECT_EQ(budget.softMs, 2500);

  // In a real search: WAC.011 fails high at depths 1 and 2 and low at depth 4.
  Board game;
  SetFEN(game, "r1b1kb1r/3q1ppp/pBp1pn2/8/Np3P2/5B2/PPP3PP/R2Q1RK1 w kq - 0 1");
  SetClock(limits, 60000);
  limits.depthLimit = 5;
  Iterations it = Parse(ThinkOutput(game));
  EXPECT_EQ(it.fails, 3);
  EXPECT_EQ(it.depths, (std::vector<int>{1, 1, 2, 2, 3, 4, 4, 5})) << "a failed window shows the depth before it";
  EXPECT_EQ(control.budget.hardMs, 6750);
  EXPECT_EQ(control.budget.softMs, 5250);
  EXPECT_EQ(BudgetFor(limits, 0).hardMs, 3000) << "the next search starts from the clock again";
}

// 32765 at iteration 3 is a mate within reach: no fourth iteration, even without any limit.
TEST_F(DriverTest, MateWithinReachStops) {
  Board game;
  SetFEN(game, "r1bq2rk/pp3pbp/2p1p1pQ/7P/3P4/2PB1N2/PP3PPR/2KR4 w - - 0 1");
  std::string output = ThinkOutput(game);
  Iterations it = Parse(output);
  EXPECT_EQ(it.depths, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(it.scores.back(), 32765);
  EXPECT_NE(output.find("1. Qxh7+ Kxh7 2. hxg6# {+Mate in 2} \n"), std::string::npos) << output;
  EXPECT_NE(output.find("\nmove h6h7\n"), std::string::npos);
}

TEST_F(DriverTest, MultiPvReportsSeveralRootMoves) {
  session.protocol = MODE_UCI;
  Board game;
  SetInitial(game);
  SetDepthLimit(limits, 2);
  control.options.multiPV = 3;
  std::string output = ThinkOutput(game);
  for (const char* line : {"info multipv 1 depth 2 ", "info multipv 2 depth 2 ", "info multipv 3 depth 2 "})
    EXPECT_NE(output.find(line), std::string::npos) << line;
  EXPECT_EQ(output.find("info multipv 4"), std::string::npos);
  SetFEN(game, "k7/8/8/8/7p/8/r6P/7K w - - 0 1");  // two root moves for three lines
  control.options.multiPV = 3;
  Clear(control.table);
  output = ThinkOutput(game);
  EXPECT_NE(output.find("info multipv 2 depth 2 "), std::string::npos) << output;
  EXPECT_EQ(output.find("info multipv 3 depth 2 "), std::string::npos);
}

TEST_F(DriverTest, AnalyzeSearchesEvenAMatedPosition) {
  Board game;
  SetFEN(game, "6k1/5ppp/8/8/8/8/5PPP/3r2K1 w - - 0 1");
  SetClock(limits, 60000);
  limits.depthLimit = 4;
  limits.nodeLimit = 100;
  Iterations it = Parse(Capture([&] { Analyze(control, game, limits); }));
  ASSERT_EQ(it.depths.size(), 63u) << "no limit acts in analysis";
  EXPECT_EQ(it.depths.back(), 63);
  EXPECT_EQ(it.scores.back(), -MATE_SCORE);
  EXPECT_FALSE(HasLimit(limits)) << "analysis clears the limits";
  EXPECT_TRUE(game.undo.empty());
}

// The window rule decides what a failed iteration searches next: at WAC.011 both rules fail at the
// same depths but not with the same trees; a report that returns true ends the loop at once.
TEST_F(DriverTest, DeepenReopensTheWindowByItsRule) {
  struct Case {
    WindowRule rule;
    const char* iterations;  // depth and marker of each report
    uint64_t nodes;
  } cases[] = {
      {REOPEN_FAILED_SIDE, "1 2! 2 3! 3 4 5? 5", 3914},
      {REOPEN_BOTH_SIDES, "1 2! 2 3! 3 4 5? 5", 3910},
  };
  for (const Case& c : cases) {
    Board game;
    SetFEN(game, "r1b1kb1r/3q1ppp/pBp1pn2/8/Np3P2/5B2/PPP3PP/R2Q1RK1 w kq - 0 1");
    Clear(control.table);
    BeginSearch(control, SEARCH_ANALYZE, game, limits);
    std::string seen;
    Deepen(thread, c.rule, [&](const Iteration& it) {
      if (!seen.empty()) seen += ' ';
      seen += std::to_string(it.depth) + it.marker;
      return it.depth == 5 && it.inWindow;
    });
    EXPECT_EQ(seen, c.iterations) << c.rule;
    EXPECT_EQ(thread.nodes, c.nodes) << c.rule;
    EXPECT_EQ(thread.iterDepth, 5) << "no sixth iteration begins";
  }
}

// Fixed-depth searches from fresh state: any change to these numbers changed the search.
// The 32-bit build must give the same.
TEST_F(DriverTest, Signature) {
  struct Case {
    const char* fen;
    int depth;
    uint64_t nodes;
    int score;
    const char* move;
  } cases[] = {
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 8, 161960, 6, "d2d3"},
      {"r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3", 7, 58550, 23, "b1c3"},
      {"2rr3k/pp3pp1/1nnqbN1p/3pN3/2pP4/2P3Q1/PPB4P/R4RK1 w - - 0 1", 6, 2631, 32765, "g3g6"},
      {"r1b1kb1r/3q1ppp/pBp1pn2/8/Np3P2/5B2/PPP3PP/R2Q1RK1 w kq - 0 1", 7, 15489, 481, "f3c6"},
      {"r4rk1/1b2qppp/p1n1p3/1p6/3P4/P1NQ1N2/1P3PPP/R4RK1 b - - 0 16", 7, 80085, 8, "c6a5"},
      {"8/8/4k3/8/2p5/8/B2P2K1/8 w - - 0 1", 12, 105253, 635, "a2c4"},
      {"8/5pk1/6p1/8/3R4/6P1/5PK1/3r4 b - - 0 40", 10, 79713, 693, "d1d4"},
      {"4k3/1P6/8/8/8/8/6p1/4K3 w - - 0 1", 9, 122075, 1289, "b7b8q"},
  };
  for (int round = 0; round < 2; round++) {  // the second round catches state leaking between searches
    for (const Case& c : cases) {
      Clear(control.table);
      Board game;
      SetFEN(game, c.fen);
      SetDepthLimit(limits, c.depth);
      Iterations it = Parse(ThinkOutput(game));
      char text[8];
      std::string move = game.undo.empty() ? "" : MoveToText(game.undo.back().mv, text);
      int score = it.scores.empty() ? 0 : it.scores.back();
      EXPECT_TRUE(thread.nodes == c.nodes && score == c.score && move == c.move)
          << "{\"" << c.fen << "\", " << c.depth << ", " << thread.nodes << ", " << score << ", \"" << move << "\"},";
    }
  }
}

// The hook is all a running search knows of its input: it runs every 8192 nodes, and a stop it
// asks for ends the search with the move found so far.
TEST_F(DriverTest, InputHookRunsEvery8192NodesAndMayStop) {
  static std::vector<uint64_t> calls;
  calls.clear();
  control.inputHook = [](SearchThread& t) {
    calls.push_back(t.nodes);
    if (calls.size() == 20) RequestStop(t.control);
  };
  Board game;
  SetInitial(game);
  ClearLimits(limits);
  ThinkOutput(game);
  ASSERT_EQ(calls.size(), 20u);
  for (uint64_t nodes : calls) EXPECT_EQ(nodes % 8192, 0u) << nodes;
  EXPECT_EQ(game.undo.size(), 1u) << "the move found so far is played";
  EXPECT_LT(thread.nodes, 21 * 8192u);

  calls.clear();
  SetInitial(game);
  Capture([&] { Analyze(control, game, limits); });
  EXPECT_EQ(calls.size(), 20u);
  EXPECT_LT(thread.iterDepth, MAX_PLY);
  control.inputHook = nullptr;
}

// Twelve queens trading in the capture search: the first iteration takes hours, so each limit (and
// the input) must cut it and still leave a legal move to play.
TEST_F(DriverTest, ExplodingFirstIterationEndsByItsLimitWithALegalMove) {
  static int polls;
  struct Case {
    const char* what;
    int hardMs;
    uint64_t nodeLimit;
    bool stopAtFirstPoll;
  } cases[] = {
      {"time", 100, 0, false},
      {"nodes", 0, 1000, false},
      {"input", 0, 0, true},
  };
  for (const Case& c : cases) {
    for (ProtocolMode mode : {MODE_CONSOLE, MODE_UCI}) {
      session.protocol = mode;
      polls = 0;
      control.inputHook = c.stopAtFirstPoll ? +[](SearchThread& t) {
        if (++polls == 1) RequestStop(t.control);
      }
                                            : nullptr;
      Board game;
      SetFEN(game, "6rk/6bn/8/QQQQQQQQ/qqqqqqqq/Q6q/NB6/KR6 w - - 0 1");
      if (c.hardMs != 0) {
        SetMoveTime(limits, c.hardMs);
      } else if (c.nodeLimit != 0) {
        SetNodeLimit(limits, int(c.nodeLimit));
      } else {
        ClearLimits(limits);
      }
      int64_t start = NowMs();
      std::string output = ThinkOutput(game);
      EXPECT_LT(NowMs() - start, 5000) << c.what;
      ASSERT_EQ(game.undo.size(), 1u) << c.what << ": a legal move is played\n" << output;
      char text[8];
      std::string played = MoveToText(game.undo.back().mv, text);
      EXPECT_TRUE(output.ends_with((mode == MODE_UCI ? "\nbestmove " + played + "\n" : "\nmove " + played + "\n\n")))
          << c.what << "\n"
          << output;
    }
  }
  control.inputHook = nullptr;
}

}  // namespace
