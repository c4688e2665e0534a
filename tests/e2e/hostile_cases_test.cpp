// Hostile cases, one row each: what a careless or hostile front end sends, the one line (or nothing)
// the engine answers, and the state it keeps.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "session.h"

namespace {

// Twelve queens trading in the capture search: its first iteration alone takes hours.
const std::string QUEENS = "6rk/6bn/8/QQQQQQQQ/qqqqqqqq/Q6q/NB6/KR6 w - - 0 1";

const std::string REFUSED = "info string Illegal move, the position before it is kept: ";

// A command line that is sent, answered and leaves a position (UCI mode).
struct CommandRow {
  const char* what;
  std::vector<std::string> lines;
  std::string answer;  // everything printed before the next pong
  std::string fen;     // the game position afterwards (FEN's four fields)
};

// A search that must answer with a legal move in time.
struct SearchRow {
  const char* what;
  const char* protocol;             // "uci" or "xboard"
  std::vector<std::string> before;  // the position and what comes before the search
  std::string position;             // sets the searched position again, to check the move on it
  std::string go;
  int withinMs;  // on the Linux programs; under wine starting and relaying take longer
};

const char* AFTER_E4 = "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3";
const char* AFTER_E4_E5 = "rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq e6";
const std::string START_FEN = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -";

std::string Binary(unsigned seed) {
  std::string bytes(300, '\0');
  for (char& c : bytes) {
    seed = seed * 1103515245 + 12345;
    c = static_cast<char>((seed >> 16) & 0xFF);
    if (c == '\n') c = '\0';
  }
  return "position startpos moves e2e4 " + bytes;
}

}  // namespace

TEST(HostileCases, CommandsAnswerInOneLineAndKeepThePosition) {
  const CommandRow rows[] = {
      {"an illegal move in a move list", {"position startpos moves e2e4 e7e4 g1f3"}, REFUSED + "e7e4\n", AFTER_E4},
      {"an unreadable move", {"position startpos moves e2e4 e7e5 Zz9 g1f3"}, REFUSED + "Zz9\n", AFTER_E4_E5},
      {"a move with trailing junk", {"position startpos moves e2e4x"}, REFUSED + "e2e4x\n", START_FEN},
      {"a move the pinned piece cannot make",
       {"position fen 4k3/4r3/8/8/8/8/4B3/4K3 w - - 0 1 moves e2d3 e1d1"},
       REFUSED + "e2d3\n",
       "4k3/4r3/8/8/8/8/4B3/4K3 w - -"},
      {"a NUL inside a position line", {std::string("position startpos moves e2e4\0 e7e5", 34)}, "", START_FEN},
      {"a NUL after go", {std::string("go\0 movetime 10", 15)}, "", START_FEN},
      {"binary junk in a position line", {Binary(5)}, "", START_FEN},
  };
  for (const CommandRow& row : rows) {
    EngineProcess engine;
    ASSERT_TRUE(StartPiped(engine));
    Exchange(engine, {"uci"});
    EXPECT_EQ(Exchange(engine, row.lines), row.answer) << row.what;
    EXPECT_EQ(Fen(engine), row.fen) << row.what;
    engine.Send("quit");
    EXPECT_EQ(engine.WaitExit(), 0) << row.what;
  }
}

TEST(HostileCases, SearchesAnswerInTimeWithALegalMove) {
  const SearchRow rows[] = {
      {"a first iteration that explodes",
       "uci",
       {"position fen " + QUEENS},
       "position fen " + QUEENS,
       "go movetime 100",
       500},
      {"a negative clock after a long movetime",
       "uci",
       {"go movetime 3000", "stop", "position startpos"},
       "position startpos",
       "go wtime -10 btime 5000",
       500},
      {"a clock of zero", "uci", {"position startpos"}, "position startpos", "go wtime 0 btime 0", 500},
      {"an exploding position on a spent clock",
       "uci",
       {"position fen " + QUEENS},
       "position fen " + QUEENS,
       "go wtime 0 btime 0",
       500},
      {"xboard: a negative clock",
       "xboard",
       {"new", "st 3", "time -10", "otim 500"},
       "setboard " + START_FEN,
       "go",
       500},
      {"xboard: the exploding position under st",
       "xboard",
       {"setboard " + QUEENS, "st 0.1"},
       "setboard " + QUEENS,
       "go",
       500},
  };
  for (const SearchRow& row : rows) {
    EngineProcess engine;
    ASSERT_TRUE(StartPiped(engine));
    bool uci = std::string(row.protocol) == "uci";
    Exchange(engine, {row.protocol});
    Exchange(engine, row.before);
    long long start = NowMillis();
    engine.Send(row.go);
    std::string move = engine.WaitForLine(uci ? "bestmove " : "move ", 30000);
    long long took = NowMillis() - start;
    ASSERT_NE(move, "") << row.what;
    EXPECT_LT(took, engine.WindowsText() ? 10 * row.withinMs : row.withinMs) << row.what;
    move = move.substr(move.find(' ') + 1);
    Exchange(engine, {row.position});
    EXPECT_TRUE(PlayChecked(engine, move)) << row.what << ": " << move;
    engine.Send("quit");
    EXPECT_EQ(engine.WaitExit(), 0) << row.what;
  }
}

// Input is read from the first node on: the exploding search answers isready at once and ends
// with the program on quit.
TEST(HostileCases, ExplodingSearchAnswersInputAtOnce) {
  EngineProcess engine;
  ASSERT_TRUE(StartPiped(engine));
  Exchange(engine, {"uci", "position fen " + QUEENS});
  int slow = engine.WindowsText() ? 10 : 1;
  engine.Send("go movetime 100000");
  SleepMillis(50);
  long long start = NowMillis();
  engine.Send("isready");
  EXPECT_NE(engine.WaitForLine("readyok"), "");
  EXPECT_LT(NowMillis() - start, 50 * slow);
  engine.Send("quit");
  start = NowMillis();
  EXPECT_EQ(engine.WaitExit(), 0);
  EXPECT_LT(NowMillis() - start, 100 * slow);
}
