#include <fcntl.h>
#include <unistd.h>

#include <vector>

#include "eval/evaluate.h"
#include "search/driver.h"
#include "shell/poll.h"
#include "shell/report.h"
#include "shell_fixture.h"

namespace {

// Standard input replaced by a pipe the test writes to. Each test that uses it runs in its own
// process (as ctest runs them): the input buffer behind fd 0 lives for the whole process.
class PollTest : public ShellTest {
 protected:
  int writeEnd = -1;

  void SetUp() override {
    ShellTest::SetUp();
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    ASSERT_EQ(dup2(fds[0], 0), 0);
    close(fds[0]);
    writeEnd = fds[1];
  }

  void Send(const std::string& line) {
    std::string text = line + "\n";
    ASSERT_EQ(write(writeEnd, text.data(), text.size()), ssize_t(text.size()));
  }

  // One poll of a search that already has a move to play.
  std::string Poll(SearchMode mode) {
    session.control.searchMode = mode;
    MainThread(session.control).bestLine = {1};
    testing::internal::CaptureStdout();
    PollInput(session, MainThread(session.control));
    return testing::internal::GetCapturedStdout();
  }
};

}  // namespace

TEST_F(PollTest, EachSearchModeTakesItsOwnCommands) {
  using Queue = std::vector<std::string>;
  struct Case {
    SearchMode mode;
    const char* line;
    bool stop;
    Queue queued;
    const char* output;  // nullptr: the board diagram
  } cases[] = {
      {SEARCH_ANALYZE, "e2e4", true, {"force", "e2e4", "analyze"}, ""},
      {SEARCH_ANALYZE, "Nf3", true, {"force", "Nf3", "analyze"}, ""},
      {SEARCH_ANALYZE, "b", false, {}, nullptr},
      {SEARCH_ANALYZE, "isready", false, {}, "readyok\n"},
      {SEARCH_ANALYZE, "ex", true, {}, ""},
      {SEARCH_ANALYZE, "st", true, {}, ""},
      {SEARCH_ANALYZE, "new", true, {"new", "force", "analyze"}, ""},
      {SEARCH_ANALYZE,
       "setboard 4k3/8/8/8/8/8/8/4K3 w - -",
       true,
       {"setboard 4k3/8/8/8/8/8/8/4K3 w - -", "analyze"},
       ""},
      {SEARCH_ANALYZE, "ping 3", false, {}, "pong 3\n"},
      {SEARCH_ANALYZE, "hint", false, {}, "Hint: b8a8\n"},  // the search's move 1
      {SEARCH_ANALYZE, "undo", true, {"undo", "analyze"}, ""},
      {SEARCH_ANALYZE, "remove", true, {"undo", "analyze"}, ""},
      {SEARCH_ANALYZE, "un", false, {"un"}, ""},  // kept for after the analysis
      {SEARCH_ANALYZE, "?", false, {}, ""},
      {SEARCH_ANALYZE, "e7e5", false, {"e7e5"}, ""},  // no move of the game position
      {SEARCH_ANALYZE, "go", false, {"go"}, ""},
      {SEARCH_ANALYZE, "nopost", false, {}, ""},
      {SEARCH_THINK, "stop", true, {}, ""},
      {SEARCH_THINK, "st", false, {"st"}, ""},
      {SEARCH_THINK, "?", true, {}, ""},
      {SEARCH_THINK, "new", true, {"new"}, ""},
      {SEARCH_THINK, "force", true, {"force"}, ""},
      {SEARCH_THINK, "result 1-0 {White mates}", true, {}, ""},
      {SEARCH_THINK, "isready", false, {}, "readyok\n"},
      {SEARCH_THINK, "e2e4", false, {"e2e4"}, ""},
      {SEARCH_THINK, "b", false, {"b"}, ""},
      {SEARCH_THINK, "position startpos moves d2d4", false, {"position startpos moves d2d4"}, ""},
      {SEARCH_THINK, "go depth 3", false, {"go depth 3"}, ""},
      {SEARCH_THINK, "easy", false, {}, ""},
      {SEARCH_THINK, "nopost", false, {}, ""},
      {SEARCH_THINK, "exit", false, {}, ""},
      {SEARCH_THINK, "ping 3", false, {"ping 3"}, ""},  // answered after the move
      {SEARCH_EPDTEST, "b", false, {}, nullptr},
      {SEARCH_EPDTEST, "exit", true, {}, ""},
      {SEARCH_EPDTEST, "new", true, {}, ""},
      {SEARCH_EPDTEST, "isready", false, {}, ""},
      {SEARCH_EPDTEST, "stop", false, {}, ""},
      {SEARCH_ANNOTATE, "stop", true, {}, ""},
      {SEARCH_ANNOTATE, "exit", true, {}, ""},
      {SEARCH_ANNOTATE, "isready", false, {}, "readyok\n"},
      {SEARCH_ANNOTATE, "b", false, {}, ""},
      {SEARCH_ANNOTATE, "e2e4", false, {}, ""},
      // A line with a control byte is dropped, whatever it begins with.
      {SEARCH_THINK, "stop\x1a", false, {}, ""},
      {SEARCH_THINK, "isready \x01", false, {}, ""},
      {SEARCH_ANALYZE, "e2e4\x1a", false, {}, ""},
  };
  for (const Case& c : cases) {
    session.control.stop = false;
    session.control.moveWithdrawn = false;
    session.pending.clear();
    Send(c.line);
    std::string output = Poll(c.mode);
    EXPECT_EQ(StopRequested(session.control), c.stop) << c.mode << " " << c.line;
    // An annotation's stop ends it, not just the position: the search's result is withdrawn.
    if (c.mode == SEARCH_ANNOTATE) {
      EXPECT_EQ(session.control.moveWithdrawn, c.stop) << c.line;
    }
    EXPECT_EQ(Queue(session.pending.begin(), session.pending.end()), c.queued) << c.mode << " " << c.line;
    if (c.output)
      EXPECT_EQ(output, c.output) << c.mode << " " << c.line;
    else
      EXPECT_NE(output.find(" r n b q k b n r\n"), std::string::npos) << c.mode << " " << c.line;
  }
}

TEST_F(PollTest, OnlyMultiPvChangesDuringSearch) {
  struct Case {
    SearchMode mode;
    const char* line;
    int multiPV;
  } cases[] = {
      {SEARCH_ANALYZE, "setoption name MultiPV value 4", 4},
      {SEARCH_THINK, "setoptio x MultiPV value 2", 2},
      {SEARCH_ANALYZE, "setoption name Hash value 64", 1},
      {SEARCH_EPDTEST, "setoption name MultiPV value 4", 1},
  };
  for (const Case& c : cases) {
    session.control.options.multiPV = 1;
    session.control.stop = false;
    Send(c.line);
    EXPECT_EQ(Poll(c.mode), "") << c.line;
    EXPECT_EQ(session.control.options.multiPV, c.multiPV) << c.line;
    EXPECT_FALSE(StopRequested(session.control)) << c.line;
  }
}

// A new game, force mode or the game's end during a search: the front end no longer takes the
// move, except under UCI, where every search ends with its bestmove.
TEST_F(PollTest, FrontEndCommandsWithdrawTheMove) {
  struct Case {
    ProtocolMode mode;
    const char* line;
    bool withdrawn;
  } cases[] = {
      {MODE_XBOARD, "new", true},     {MODE_XBOARD, "force", true}, {MODE_XBOARD, "result 0-1 {Black mates}", true},
      {MODE_CONSOLE, "new", true},    {MODE_XBOARD, "?", false},    {MODE_UCI, "new", false},
      {MODE_XBOARD, "ping 2", false},
  };
  for (const Case& c : cases) {
    session.protocol = c.mode;
    session.control.moveWithdrawn = false;
    session.control.stop = false;
    Send(c.line);
    Poll(SEARCH_THINK);
    EXPECT_EQ(session.control.moveWithdrawn, c.withdrawn) << c.mode << " " << c.line;
  }
}

// Input is read before the search has a move too (it may never finish its first iteration); once
// the search has been told to stop, input stays unread for the command loop: a front end's "stop"
// is often followed at once by its next commands.
TEST_F(PollTest, InputIsReadBeforeAMoveAndWaitsAfterAStop) {
  Send("exit");
  session.control.searchMode = SEARCH_ANALYZE;
  MainThread(session.control).bestLine.clear();
  PollInput(session, MainThread(session.control));
  EXPECT_TRUE(StopRequested(session.control));
  Send("e2e4");
  PollInput(session, MainThread(session.control));
  EXPECT_TRUE(session.pending.empty());
  EXPECT_TRUE(InputAvailable());
}

// "quit" stops the search in every mode and leaves the ending to the command loop, which then
// reads no more.
TEST_F(PollTest, QuitStopsTheSearchInEveryMode) {
  for (SearchMode mode : {SEARCH_THINK, SEARCH_ANALYZE, SEARCH_EPDTEST}) {
    session.quit = false;
    session.control.stop = false;
    Send("q");
    EXPECT_EQ(Poll(mode), "") << mode;
    EXPECT_TRUE(session.quit) << mode;
    EXPECT_TRUE(StopRequested(session.control)) << mode;
    EXPECT_TRUE(session.pending.empty()) << mode;
  }
}

// When the front end closes the pipe the search ends with its move, in every mode, and polling
// again does not block.
TEST_F(PollTest, EndOfInputStopsTheSearch) {
  close(writeEnd);
  struct Case {
    SearchMode mode;
    int depthLimit;
    bool infinite;
    bool stops;  // only a search that nothing but a command could end
  } cases[] = {
      {SEARCH_THINK, 0, false, true},   {SEARCH_THINK, 0, true, true},   {SEARCH_ANALYZE, 0, false, true},
      {SEARCH_EPDTEST, 0, false, true}, {SEARCH_THINK, 5, false, false}, {SEARCH_EPDTEST, 5, false, false},
  };
  for (const Case& c : cases) {
    ClearLimits(session.control.limits);
    session.control.limits.depthLimit = c.depthLimit;
    session.control.limits.infinite = c.infinite;
    session.control.stop = false;
    Poll(c.mode);
    EXPECT_EQ(StopRequested(session.control), c.stops) << c.mode << " depth " << c.depthLimit;
    EXPECT_TRUE(session.pending.empty());
  }
}

// Inside a running search the same: the move found so far is announced and played, an analysis ends.
TEST_F(PollTest, EndOfInputEndsARunningSearch) {
  close(writeEnd);
  auto search = [this](bool analyse) {
    dup2(open("/dev/null", O_WRONLY), 1);
    InitEvaluation();
    Resize(session.control.table, 1);
    ClearLimits(session.limits);
    Board game;
    SetInitial(game);
    if (analyse) {
      Analyze(session.control, game, session.limits);
      std::exit(MainThread(session.control).iterDepth < MAX_PLY ? 0 : 1);
    }
    session.protocol = MODE_UCI;
    Answer(session, Think(session.control, game, session.limits), game, false);
    std::exit(game.undo.size() == 1 ? 0 : 1);
  };
  EXPECT_EXIT(search(false), testing::ExitedWithCode(0), "");
  EXPECT_EXIT(search(true), testing::ExitedWithCode(0), "");
}
