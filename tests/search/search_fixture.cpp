#include "search_fixture.h"

#include <unistd.h>

#include <cstring>
#include <sstream>

#include "board/bitboard.h"
#include "eval/evaluate.h"
#include "shell/report.h"

namespace {

// Tables once per process; standard input becomes a pipe that stays open and empty, so the
// input poll of a running search finds nothing (a closed or absent input would stop it).
class SearchEnvironment : public testing::Environment {
 public:
  void SetUp() override {
    InitBitboards();
    InitHashKeys();
    InitEvaluation();
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    ASSERT_EQ(dup2(fds[0], 0), 0);
    close(fds[0]);  // the write end stays open for the life of the process
    ASSERT_TRUE(Resize(SearchTest::TestSession().control.table, 1));
  }
};

[[maybe_unused]] testing::Environment* const ENVIRONMENT = testing::AddGlobalTestEnvironment(new SearchEnvironment);

}  // namespace

Session& SearchTest::TestSession() {
  static Session session;
  return session;
}

void SearchTest::SetUp() {
  static ProtocolReporter reporter(session);
  session.protocol = MODE_CONSOLE;
  Clear(control.table);
  control.options = SearchOptions{};
  control.options.moveOverheadMs = 0;  // the clock rule alone; the tests of the reserve set their own
  control.inputHook = nullptr;
  control.reporter = &reporter;
  thread.bestLine.clear();
  limits = SearchLimits{};
  ClearLimits(limits);
  BeginSearch(control, SEARCH_IDLE, Board{}, limits);
}

void SearchTest::SetPosition(const char* fen) {
  ASSERT_TRUE(SetFEN(thread.board, fen));
  ReserveSearchLines(thread);
  thread.nodes = 0;
}

Move SearchTest::ParseMove(Board& b, const char* text) {
  Move mv = MoveFromText(text, b);
  EXPECT_NE(mv, 0u) << text;
  return mv;
}

void SearchTest::Play(Board& b, const char* moves) {
  std::istringstream words(moves);
  std::string word;
  while (words >> word) {
    if (word == "null") {
      MakeNullMove(b);
    } else {
      ASSERT_TRUE(MakeMove(b, ParseMove(b, word.c_str()))) << word;
    }
  }
}
