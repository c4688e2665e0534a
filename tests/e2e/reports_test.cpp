// What the engine tells of its search: xboard's thinking lines as post and nopost ask, mate scores in
// xboard's own scale, UCI's seldepth, hashfull and bounds, and a book move named before its bestmove.
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <sstream>

#include "session.h"

using Reports = EngineTest;

namespace {

const std::regex THINKING("(^|\n) *[0-9]+ +-?[0-9]+ +[0-9]+ +[0-9]+ ");

// The xboard output of one search: everything before the move line, and that line.
std::string XboardSearch(EngineProcess& engine, const std::vector<std::string>& lines) {
  for (const std::string& line : lines) engine.Send(line);
  std::string before;
  if (!engine.WaitFor("\nmove ", 20000, &before)) return "<no move>";
  return before + "\nmove " + engine.WaitForLine("", 5000);
}

}  // namespace

// xboard mode thinks silently until post, as front ends that never send it (and read thinking lines
// as moves) need; nopost silences it again.
TEST_F(Reports, XboardThinkingFollowsPostAndNopost) {
  struct Case {
    std::vector<std::string> lines;
    bool thinking;
  } cases[] = {
      {{"xboard", "new"}, false},
      {{"xboard", "new", "post"}, true},
      {{"xboard", "post", "new", "nopost"}, false},
  };
  for (const Case& c : cases) {
    EngineProcess engine;
    ASSERT_TRUE(StartPiped(engine));
    Exchange(engine, c.lines);
    std::string output = XboardSearch(engine, {"sd 4", "go"});
    ASSERT_NE(output, "<no move>");
    EXPECT_EQ(std::regex_search(output, THINKING), c.thinking) << c.lines.back() << "\n" << output;
  }
}

// A mate in N moves is 100000 + N, being mated in N is -100000 - N; other scores stay centipawns.
TEST_F(Reports, XboardMateScores) {
  struct Case {
    const char* fen;
    const char* score;
  } cases[] = {
      {"6k1/5ppp/8/8/8/8/5PPP/R5K1 w - - 0 1", "100001"},
      {"k7/8/1K6/8/8/8/8/7R b - - 0 1", "-100001"},
      {"6k1/5ppp/8/8/8/8/5PPP/6K1 w - - 0 1", nullptr},
  };
  for (const Case& c : cases) {
    EngineProcess engine;
    ASSERT_TRUE(StartPiped(engine));
    Exchange(engine, {"xboard", "protover 2", "post", std::string("setboard ") + c.fen});
    std::string output = XboardSearch(engine, {"sd 3", "go"});
    std::string score;  // of the last thinking line
    std::regex line("(^|\n) *[0-9]+ +(-?[0-9]+) +[0-9]+ +[0-9]+ ");
    for (std::sregex_iterator it(output.begin(), output.end(), line), end; it != end; ++it) score = (*it)[2].str();
    ASSERT_FALSE(score.empty()) << output;
    if (c.score) {
      EXPECT_EQ(score, c.score) << c.fen << "\n" << output;
    } else {
      EXPECT_LT(std::abs(std::stoi(score)), 1000) << output;
    }
  }
}

// Every info line with a score has seldepth (never below its depth) and hashfull (per mille);
// a failed aspiration window says which bound its score is.
TEST_F(Reports, UciInfoHasSeldepthHashfullAndBounds) {
  ASSERT_TRUE(StartPiped(engine));
  Exchange(engine, {"uci", "position fen r3r1k1/pp3pbp/1qp3p1/2B5/2BP2b1/Q1n2N2/P4PPP/3R1K1R b - - 0 1"});
  std::string output = SearchOutput(engine, "go depth 9");
  std::regex info(
      "info multipv 1 depth ([0-9]+) seldepth ([0-9]+) score (cp|mate) -?[0-9]+( lowerbound| upperbound)?"
      " time [0-9]+ nodes [0-9]+( nps [0-9]+)? hashfull ([0-9]+) pv ");
  int lines = 0, bounds = 0;
  for (std::sregex_iterator it(output.begin(), output.end(), info), end; it != end; ++it) {
    lines++;
    EXPECT_GE(std::stoi((*it)[2].str()), std::stoi((*it)[1].str())) << it->str();
    EXPECT_LE(std::stoi((*it)[6].str()), 1000) << it->str();
    if ((*it)[4].matched) bounds++;
  }
  size_t scored = 0;
  for (size_t at = output.find(" score "); at != std::string::npos; at = output.find(" score ", at + 1)) scored++;
  EXPECT_EQ(size_t(lines), scored) << output;
  EXPECT_GE(lines, 9) << output;
  EXPECT_GE(bounds, 1) << output;
}

// A book move is named in an info string before the bestmove; an endless search or analysis is
// never answered from the book.
TEST_F(Reports, UciBookMoveIsNamedAndInfiniteSearchesInstead) {
  engine.WriteFile("book.txt", "e2e4 e7e5\n");
  ASSERT_TRUE(StartPiped(engine));
  Exchange(engine, {"uci", "position startpos"});
  std::string output = SearchOutput(engine, "go wtime 60000 btime 60000");
  EXPECT_TRUE(std::regex_search(output, std::regex("(^|\n)info string book e4 100%\nbestmove e2e4$"))) << output;
  engine.Send("go infinite");
  SleepMillis(500);
  output = SearchOutput(engine, "stop");
  EXPECT_NE(output.find("info multipv 1 depth "), std::string::npos) << output;
  EXPECT_EQ(output.find("info string book"), std::string::npos) << output;
}

// No line a front end misreads: under UCI no empty line (python-chess warns of each one), from the start
// on; under xboard every line is one the protocol names, thinking when posted, or a comment; the position
// before a search (with its en-passant square, which knights read as a move even in a comment) only as a
// comment of posted thinking.
TEST_F(Reports, NoLineAFrontEndMisreads) {
  engine.WriteFile("book.bin", ShippedBook());
  ASSERT_TRUE(engine.Start());
  std::string uci = Exchange(engine, {"uci", "isready", "position startpos", "go depth 3",
                                      "setoption name OwnBook value false", "position startpos moves e2e4",
                                      "go depth 3", "position fen 7k/6Q1/6K1/8/8/8/8/8 b - - 0 1", "go depth 3"});
  EXPECT_EQ(uci.find("\n\n"), std::string::npos) << uci;
  EXPECT_NE(uci.find("info string book "), std::string::npos) << uci;
  EXPECT_NE(uci.rfind("bestmove 0000\n"), std::string::npos) << uci;
  EXPECT_NE(uci[0], '\n') << uci;

  static const std::regex known(
      "(move [a-h][1-8][a-h][1-8][qrbn]?|# .*|feature .*|pong [0-9]+|telluser .*|tellusererror .*|Error \\(.*|"
      "Illegal move: .*|(1-0|0-1|1/2-1/2) \\{.*\\}| *[0-9]+ +-?[0-9]+ +[0-9]+ +[0-9]+ .*)");
  const std::string passed = "rnbqkbnr/ppp1pppp/8/8/3pP3/8/PPPP1PPP/RNBQKBNR b KQkq e3";
  std::string xboard = Exchange(engine, {"xboard", "protover 2", "new", "memory 2", "egtpath syzygy /EGT/Syzygy",
                                         "setboard " + passed + " 0 3", "sd 3", "go", "undo", "post", "go"});
  std::string line;
  int comments = 0;
  for (std::istringstream lines(xboard); std::getline(lines, line);) {
    if (line.empty()) continue;
    EXPECT_TRUE(std::regex_match(line, known)) << line << "\n" << xboard;
    comments += line == "# " + passed;
  }
  EXPECT_EQ(comments, 1) << xboard;  // the posted search's
}

// xboard's MultiPV: analysis shows the best lines, one a line with its own score, as many as asked.
TEST_F(Reports, XboardMultiPvShowsTheBestLines) {
  ASSERT_TRUE(StartPiped(engine));
  Exchange(engine, {"xboard", "protover 2", "option MultiPV=3", "post",
                    "setboard r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3"});
  engine.Send("analyze");
  std::string output;
  ASSERT_TRUE(engine.WaitFor("\n  5 ", 20000, &output));
  output += "\n  5 " + engine.WaitForLine("");
  output += "\n" + engine.WaitForLine("") + "\n" + engine.WaitForLine("") + "\n";
  Exchange(engine, {"exit"});
  static const std::regex line("\n  4 +-?[0-9]+ +[0-9]+ +[0-9]+  3\\. (\\S+) ");
  std::set<std::string> firstMoves;
  for (std::sregex_iterator it(output.begin(), output.end(), line), end; it != end; ++it)
    firstMoves.insert((*it)[1].str());
  EXPECT_EQ(firstMoves.size(), 3u) << output;
}
