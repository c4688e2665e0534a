// Pondering: the search of the expected position while the opponent thinks, which only the front end ends.
#include <gtest/gtest.h>

#include <regex>

#include "session.h"

using Ponder = EngineTest;

namespace {

const char* const MIDDLEGAME = "position fen r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4";

bool StartUciPondering(EngineProcess& engine) {
  return StartPiped(engine) && Exchange(engine, {"uci", "setoption name Ponder value true"})
                                       .find(
                                           "name Ponder type check "
                                           "default false") != std::string::npos;
}

// Nothing but the front end's word ends a ponder search: isready is answered meanwhile, and no
// bestmove comes before it.
bool StillPondering(EngineProcess& engine, int ms) {
  SleepMillis(ms);
  engine.Send("isready");
  int which;
  engine.WaitForAnyLine({"readyok", "bestmove"}, which, 5000);
  return which == 0;
}

}  // namespace

// ponderhit turns the search into one on the clock given with go ponder, counted from the ponderhit:
// here a small share of a small clock, so the answer comes soon. stop answers at once.
TEST_F(Ponder, UciPonderhitAndStop) {
  struct Case {
    const char* position;
    const char* go;
    const char* end;
    const char* answer;
  } cases[] = {
      {MIDDLEGAME, "go ponder wtime 4000 btime 4000", "ponderhit",
       "bestmove [a-h][1-8][a-h][1-8] ponder [a-h][1-8][a-h][1-8]"},
      {MIDDLEGAME, "go ponder wtime 600000 btime 600000", "stop",
       "bestmove [a-h][1-8][a-h][1-8] ponder [a-h][1-8][a-h][1-8]"},
      // found at once, and held; a mate leaves no reply to expect
      {"position fen 6k1/5ppp/8/8/8/8/5PPP/R5K1 w - - 0 1", "go ponder wtime 600000 btime 600000", "ponderhit",
       "bestmove a1a8"},
  };
  for (const Case& c : cases) {
    EngineProcess engine;
    ASSERT_TRUE(StartUciPondering(engine));
    Exchange(engine, {c.position});
    engine.Send(c.go);
    EXPECT_TRUE(StillPondering(engine, 1500)) << c.go;
    long long sent = NowMillis();
    engine.Send(c.end);
    std::string line = engine.WaitForLine("bestmove ", 5000);
    EXPECT_LT(NowMillis() - sent, 1000) << c.go << " " << c.end;
    EXPECT_TRUE(std::regex_match(line, std::regex(c.answer))) << line;
    EXPECT_EQ(Exchange(engine, {"isready"}), "readyok\n");
  }
}

// The clock given with go ponder starts at ponderhit: with time to spare the search goes on.
TEST_F(Ponder, UciPonderhitWithTimeLeftSearchesOn) {
  ASSERT_TRUE(StartUciPondering(engine));
  Exchange(engine, {MIDDLEGAME});
  engine.Send("go ponder wtime 100000 btime 100000");
  SleepMillis(300);
  engine.Send("ponderhit");
  EXPECT_TRUE(StillPondering(engine, 1500));  // about 5 s of the clock's 100 s are its share
  engine.Send("stop");
  EXPECT_NE(engine.WaitForLine("bestmove ", 5000), "");
}

TEST_F(Ponder, UciQuitWhilePonderingEndsWithoutAMove) {
  ASSERT_TRUE(StartUciPondering(engine));
  Exchange(engine, {MIDDLEGAME});
  engine.Send("go ponder wtime 60000 btime 60000");
  SleepMillis(500);
  EXPECT_EQ(Quit(engine), 0);
  EXPECT_EQ(engine.TakeOutput(0).find("bestmove"), std::string::npos);
}

// With Ponder on the answer names the reply it expects, a legal one; off, the answer is the move alone.
TEST_F(Ponder, BestmoveNamesTheExpectedReplyWithPonderOn) {
  for (bool ponder : {true, false}) {
    EngineProcess engine;
    ASSERT_TRUE(StartPiped(engine));
    Exchange(engine, {"uci", std::string("setoption name Ponder value ") + (ponder ? "true" : "false"), MIDDLEGAME});
    std::string answer = BestMove(SearchOutput(engine, "go depth 6"));
    std::smatch words;
    if (!ponder) {
      EXPECT_TRUE(std::regex_match(answer, std::regex("[a-h][1-8][a-h][1-8]"))) << answer;
      continue;
    }
    ASSERT_TRUE(std::regex_match(answer, words, std::regex("([a-h][1-8][a-h][1-8]) ponder ([a-h][1-8][a-h][1-8])")))
        << answer;
    Exchange(engine, {std::string(MIDDLEGAME) + " moves " + words[1].str()});
    EXPECT_TRUE(PlayChecked(engine, words[2].str())) << answer;
  }
}

namespace {

// xboard with pondering on ("hard"): the engine plays White's first move of a game at 1 minute and
// ponders on the reply it expects, which "hint" tells.
std::string StartXboardPondering(EngineProcess& engine) {
  if (!StartPiped(engine)) return "";
  Exchange(engine, {"xboard", "protover 2", "new", "hard", "level 0 1 0", "time 3000", "otim 3000"});
  engine.Send("go");
  if (engine.WaitForLine("move ", 10000).empty()) return "";
  SleepMillis(200);
  engine.Send("hint");
  std::string hint = engine.WaitForLine("Hint: ", 5000);
  return hint.empty() ? "" : hint.substr(6);
}

int CountMoves(const std::string& text) {
  int moves = 0;
  for (size_t at = text.find("move "); at != std::string::npos; at = text.find("move ", at + 1)) {
    if (at == 0 || text[at - 1] == '\n') moves++;
  }
  return moves;
}

}  // namespace

// The expected reply or any other: the engine answers it once, on its own clock.
TEST_F(Ponder, XboardAnswersTheExpectedReplyAndAnyOther) {
  for (bool expected : {true, false}) {
    EngineProcess engine;
    std::string hint = StartXboardPondering(engine);
    ASSERT_TRUE(std::regex_match(hint, std::regex("[a-h][1-8][a-h][1-8]"))) << "no ponder move: " << hint;
    std::string reply = expected ? hint : hint == "a7a6" ? "h7h6" : "a7a6";
    Exchange(engine, {"time 2900", "otim 2900"});
    engine.Send(reply);
    std::string before;
    ASSERT_TRUE(engine.WaitFor("\nmove ", 5000, &before)) << reply;
    EXPECT_EQ(CountMoves(before), 0) << before;
    std::string rest = Exchange(engine, {});
    EXPECT_EQ(CountMoves(rest), 0) << rest;
    EXPECT_NE(Fen(engine).find(" b "), std::string::npos) << reply;  // its answer made on the game
    EXPECT_EQ(Quit(engine), 0);
  }
}

// Whatever ends the game or the engine's part in it ends the ponder search without a move, and the
// command takes effect; easy switches pondering off.
TEST_F(Ponder, XboardCommandsEndThePonderWithoutAMove) {
  struct Case {
    const char* command;
    const char* fen;  // the position afterwards
  } cases[] = {
      {"force", "rnbqkbnr/pppppppp/8/8/"},
      {"new", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -"},
      {"result 1-0 {White resigns}", "rnbqkbnr/pppppppp/8/8/"},
      {"undo", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -"},
      {"easy", "rnbqkbnr/pppppppp/8/8/"},
  };
  for (const Case& c : cases) {
    EngineProcess engine;
    std::string hint = StartXboardPondering(engine);
    ASSERT_FALSE(hint.empty()) << c.command;
    std::string output = Exchange(engine, {c.command});
    SleepMillis(300);
    output += Exchange(engine, {"hint"});
    EXPECT_EQ(CountMoves(output), 0) << c.command << "\n" << output;
    EXPECT_EQ(output.find("Hint"), std::string::npos) << c.command << ": still pondering";
    EXPECT_EQ(Fen(engine).rfind(c.fen, 0), 0u) << c.command;
    EXPECT_EQ(Quit(engine), 0);
  }
  EngineProcess engine;
  ASSERT_FALSE(StartXboardPondering(engine).empty());
  EXPECT_EQ(Quit(engine), 0);
  EXPECT_EQ(CountMoves(engine.TakeOutput(0)), 0);
}

// A limit given with go ponder counts from the ponderhit: until then nothing but the front end ends the
// search, and a limit met by then (the nodes, the depth) answers at once, not after the iteration under way.
TEST_F(Ponder, UciLimitsCountFromThePonderhit) {
  struct Case {
    int threads;
    const char* go;
    int answerMs;  // at most this long after the ponderhit
  } cases[] = {
      {1, "go ponder nodes 5000", 100},
      {1, "go ponder depth 1", 100},
      {4, "go ponder nodes 200000", 100},
      {1, "go ponder movetime 300", 1000},
  };
  for (const Case& c : cases) {
    EngineProcess engine;
    ASSERT_TRUE(StartUciPondering(engine));
    Exchange(engine, {"setoption name Threads value " + std::to_string(c.threads), MIDDLEGAME});
    int slow = Slowness(engine);
    engine.Send(c.go);
    EXPECT_TRUE(StillPondering(engine, 1500)) << c.go;
    long long sent = NowMillis();
    engine.Send("ponderhit");
    EXPECT_NE(engine.WaitForLine("bestmove ", 5000), "") << c.go;
    long long took = NowMillis() - sent;
    EXPECT_LE(took, c.answerMs * slow) << c.go;
    if (c.go[10] == 'm') {
      EXPECT_GE(took, 250) << c.go;  // the move time runs from the ponderhit
    }
    engine.Send("quit");
    EXPECT_EQ(engine.WaitExit(), 0);
  }
}

// xboard's easy and nopost sent while the engine thinks on its move take effect at once: the thinking
// lines stop, and no ponder search follows the move.
TEST_F(Ponder, XboardEasyAndNopostWhileThinking) {
  EngineProcess engine;
  ASSERT_TRUE(StartPiped(engine));
  Exchange(engine, {"xboard", "protover 2", "new", "hard", "post", "st 2"});
  engine.Send("go");
  ASSERT_NE(engine.WaitForLine("  3 ", 10000), "");
  engine.Send("easy");
  engine.Send("nopost");
  SleepMillis(300);
  engine.TakeOutput(0);  // what came before the poll read them
  std::string rest;
  ASSERT_TRUE(engine.WaitFor("\nmove ", 10000, &rest));
  static const std::regex thinking("(^|\n) *[0-9]+ +-?[0-9]+ +[0-9]+ +[0-9]+ ");
  EXPECT_FALSE(std::regex_search(rest, thinking)) << rest;
  engine.WaitForLine("", 2000);
  // No ponder search: the engine is idle, and hint has no expected reply to tell.
  std::string after = Exchange(engine, {"post", "hint"});
  SleepMillis(500);
  after += engine.TakeOutput(0);
  EXPECT_EQ(after.find("Hint:"), std::string::npos) << after;
  EXPECT_FALSE(std::regex_search(after, thinking)) << after;
  engine.Send("quit");
  EXPECT_EQ(engine.WaitExit(), 0);
}
