#include <gtest/gtest.h>

#include <regex>

#include "session.h"

using EpdTest = EngineTest;
using Load = EngineTest;

namespace {

const char* MATE_IN_ONE = "6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - -";

// The lines one position of the suite prints: the marks in front of the thinking lines.
std::vector<std::string> Marks(const std::string& block) {
  std::vector<std::string> marks;
  std::regex mark("^( yes |  no )", std::regex::multiline);
  for (std::sregex_iterator it(block.begin(), block.end(), mark), end; it != end; ++it) marks.push_back((*it)[1]);
  return marks;
}

}  // namespace

// A suite with a bm line in SAN, an am line and a bm line in coordinates, ended by an empty line.
TEST_F(EpdTest, MarksScoreAndKeptBoard) {
  std::string suite = std::string(MATE_IN_ONE) + " bm Rd8#; id \"san\";\n" + MATE_IN_ONE + " am Rd8; id \"avoid\";\n" +
                      MATE_IN_ONE + " bm d1d8; id \"coordinates\";\n\n" + START + " bm e4;\n";
  engine.WriteFile("suite.epd", suite);
  ASSERT_TRUE(StartPiped(engine));
  Exchange(engine, {"xboard", "force", "e2e4"});
  // A ping would be dropped by the running test, so wait for its last score first.
  engine.Send("epdtest suite.epd 0.3");
  std::string output;
  ASSERT_TRUE(engine.WaitFor("\nScore: 2 / 3\n", 60000, &output));
  output += "\nScore: 2 / 3\n" + Exchange(engine, {});

  std::regex scores("\nScore: ([0-9]+) / ([0-9]+)\n<Sq\\. time> = ([0-9]+\\.[0-9]{6})\n\n");
  std::vector<std::string> blocks;  // the text of each position up to its score
  std::vector<std::string> totals;
  size_t from = 0;
  for (std::sregex_iterator it(output.begin(), output.end(), scores), end; it != end; ++it) {
    blocks.push_back(output.substr(from, it->position() - from));
    totals.push_back((*it)[1].str() + "/" + (*it)[2].str());
    from = it->position() + it->length();
  }
  ASSERT_EQ(totals, (std::vector<std::string>{"1/1", "1/2", "2/3"})) << output;

  // Each block starts with the line as read and an empty line.
  EXPECT_EQ(blocks[0].rfind(std::string(MATE_IN_ONE) + " bm Rd8#; id \"san\";\n\n", 0), 0u) << blocks[0];
  EXPECT_EQ(Marks(blocks[0]), (std::vector<std::string>{" yes ", " yes ", " yes "})) << blocks[0];
  std::vector<std::string> avoid = Marks(blocks[1]);
  ASSERT_FALSE(avoid.empty()) << blocks[1];
  for (const std::string& mark : avoid) EXPECT_EQ(mark, "  no ") << blocks[1];
  EXPECT_EQ(Marks(blocks[2]), (std::vector<std::string>{" yes ", " yes ", " yes "})) << blocks[2];

  // The empty line is printed and ends the run: the last position is never tested.
  EXPECT_EQ(output.substr(from), "\n\n");
  // The unsolved position counts its full time: the mean of the squares is at least 0.3 * 0.3 / 3.
  std::smatch last;
  std::string tail = output.substr(output.rfind("<Sq. time>"));
  ASSERT_TRUE(std::regex_search(tail, last, std::regex("= ([0-9.]+)")));
  EXPECT_GE(std::stod(last[1]), 0.09 / 3 - 1e-6)
      << "0.3 s must give 300 ms in every build (x87 extended precision truncates it to 299)";
  EXPECT_EQ(Fen(engine), "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3");
}

TEST_F(EpdTest, UsageAndMissingFile) {
  ASSERT_TRUE(StartPiped(engine));
  EXPECT_EQ(Exchange(engine, {"epd"}), "usage: epdtest <file.epd> <seconds>\n");
  EXPECT_EQ(Exchange(engine, {"epdtest missing.epd"}), "Unable to open file: missing.epd\n");
}

TEST_F(Load, LineNumbers) {
  engine.WriteFile("positions.txt",
                   "8/8/8/4k3/8/8/8/4K2R w K - 0 1\n4k3/8/8/8/8/8/8/4K3 b - - 0 1\r\n4k3/8/8/8/8/8/8/8 w - - 0 1\n");
  ASSERT_TRUE(StartPiped(engine));
  struct Case {
    const char* line;
    const char* output;
    const char* fen;
  } cases[] = {
      {"load positions.txt", "8/8/8/4k3/8/8/8/4K2R w K - 0 1\n\n", "8/8/8/4k3/8/8/8/4K2R w K -"},
      {"lo positions.txt 2", "4k3/8/8/8/8/8/8/4K3 b - - 0 1\n\n", "4k3/8/8/8/8/8/8/4K3 b - -"},  // CR LF ends it
      {"load positions.txt 3",
       "line 3: not a playable position, the previous one is kept: 4k3/8/8/8/8/8/8/8 w - - 0 1\n",
       "4k3/8/8/8/8/8/8/4K3 b - -"},
      {"load positions.txt 4", "Incorrect line number\n", "4k3/8/8/8/8/8/8/4K3 b - -"},
      {"load positions.txt 0", "Incorrect line number\n", "4k3/8/8/8/8/8/8/4K3 b - -"},
      {"load missing.txt", "Can't open file: missing.txt\n", "4k3/8/8/8/8/8/8/4K3 b - -"},
      {"load", "Can't open file: \n", "4k3/8/8/8/8/8/8/4K3 b - -"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Exchange(engine, {c.line}), c.output) << c.line;
    EXPECT_EQ(Fen(engine), c.fen) << c.line;
  }
}
