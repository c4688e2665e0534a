#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <regex>

#include "session.h"

using Annotate = EngineTest;

namespace {

// Games of ten moves each: long enough that a stop comes in the middle of one.
std::string Games(int count) {
  std::string text;
  for (int i = 1; i <= count; i++) {
    text += "[Event \"Game " + std::to_string(i) + "\"]\n[White \"W" + std::to_string(i) + "\"]\n[Black \"B\"]\n\n";
    text +=
        "1. e4 e5 2. Nf3 Nc6 3. Bb5 a6 4. Ba4 Nf6 5. O-O Be7 6. Re1 b5 7. Bb3 d6 8. c3 O-O 9. h3 Nb8 10. d4 Nbd7 *\n\n";
  }
  return text;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The last move of every game with its evaluation, on one line or wrapped between them.
int LastMovesEvaluated(const std::string& text) {
  std::regex last("10\\. d4\\s\\{\\[%eval ");
  return int(std::distance(std::sregex_iterator(text.begin(), text.end(), last), std::sregex_iterator()));
}

int Count(const std::string& text, const std::string& what) {
  int count = 0;
  for (size_t at = 0; (at = text.find(what, at)) != std::string::npos; at += what.size()) count++;
  return count;
}

}  // namespace

// Through a pipe each game is one info string, and a stop ends the run with the games done written whole.
TEST_F(Annotate, StopLeavesTheFinishedGamesWrittenWhole) {
  for (const char* word : {"stop", "quit"}) {
    EngineProcess engine;
    engine.WriteFile("games.pgn", Games(8));
    ASSERT_TRUE(StartPiped(engine));
    engine.Send("annotate games.pgn out.pgn 0.02");
    ASSERT_NE(engine.WaitForLine("info string game 2 of 8 (W2 - B): 10 moves, about ", 60000), "") << word;
    engine.Send(word);
    std::string said = engine.WaitForLine("info string annotate: ", 30000);
    EXPECT_TRUE(std::regex_match(said, std::regex("info string annotate: [2-7] games written to out.pgn \\(stopped: "
                                                  "the game under way was left out\\)")))
        << said;
    int games = said[said.find(": ") + 2] - '0';
    std::string out = ReadFile(engine.Dir() + "/out.pgn");
    EXPECT_EQ(Count(out, "[Event \""), games) << out;
    EXPECT_EQ(LastMovesEvaluated(out), games) << out;  // each game to its last move
    EXPECT_EQ(Count(out, "*\n\n"), games) << out;      // the result may begin a line of its own
    if (std::string(word) == "quit") {
      EXPECT_EQ(engine.WaitExit(), 0);
    } else {
      EXPECT_EQ(Exchange(engine, {"isready"}), "readyok\n");  // and the engine goes on
    }
  }
}

// An output that cannot be written is named at once, before any game is searched.
TEST_F(Annotate, AnUnwritableOutputIsNamedFirst) {
  engine.WriteFile("games.pgn", Games(1));
  ASSERT_TRUE(StartPiped(engine));
  // The reason is the system's own words.
  std::string said = Exchange(engine, {"annotate games.pgn missing/out.pgn 5"});
  EXPECT_EQ(said.rfind("info string annotate: can't write missing/out.pgn: ", 0), 0u) << said;
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
  EXPECT_EQ(Exchange(engine, {"annotate absent.pgn out.pgn"}),
            "info string annotate: can't open absent.pgn: no such file\n");
  // The input is never the output, whatever its name is written in.
  const std::string NAME =
      "\xC3\x96l\xC3\xA7"
      "er.pgn";
  engine.WriteFile(NAME, Games(1));
  EXPECT_EQ(Exchange(engine, {"annotate " + NAME + " ./" + NAME}),
            "info string annotate: ./" + NAME + " is the input file; the games go to another one\n");
  EXPECT_EQ(Exchange(engine, {"annotate games.pgn"}),
            "info string usage: annotate IN.pgn OUT.pgn [SECONDS | depth N] [white|black|both] [FIRST-LAST]\n");
}

using Console = EngineTest;

// At the console Ctrl+C stops the annotation, not the program: the games done are written whole.
TEST_F(Console, CtrlCStopsAnAnnotation) {
  engine.WriteFile("games.pgn", Games(8));
  ASSERT_TRUE(engine.Start(true));
  ASSERT_TRUE(engine.WaitFor("White(1): "));
  engine.Send("annotate games.pgn out.pgn 0.02");
  ASSERT_TRUE(engine.WaitFor("game 2 of 8 (W2 - B): 10 moves, about ", 60000));
  engine.Send("\x03");  // the terminal's interrupt character
  std::string said;
  ASSERT_TRUE(engine.WaitFor(" games written to out.pgn (stopped: the game under way was left out)\n", 30000, &said));
  int games = said.back() - '0';
  EXPECT_TRUE(games >= 2 && games <= 7) << said;
  std::string out = ReadFile(engine.Dir() + "/out.pgn");
  EXPECT_EQ(LastMovesEvaluated(out), games) << out;
  ASSERT_TRUE(engine.WaitFor("White(1): "));
}
