#include <climits>
#include <utility>
#include <vector>

#include "book/bookfiles.h"
#include "booktest.h"

namespace {

// Imports text written to a file with the given arguments after its name; returns what was printed.
std::string Import(const std::string& text, const std::string& after = "") {
  WriteFile("games.pgn", text);
  testing::internal::CaptureStdout();
  EXPECT_TRUE(BookImportPgn(("games.pgn" + after).c_str()));
  return testing::internal::GetCapturedStdout();
}

TEST_F(BookFilesTest, ImportPlaysTheTokensThatReadAsMoves) {
  struct Case {
    const char* pgn;
    const char* after;
    std::vector<std::pair<const char*, int64_t>> counts;  // -1: not in the book
    size_t nodes;
  };
  const Case CASES[] = {
      {"1.e4 e5 2.Nf3\n", "", {{"e4 e5 Nf3", 1}}, 4},
      {"1. e4 e5 2. Nf3\n", "", {{"e4 e5 Nf3", 1}}, 4},
      {"1.e4 e5 2.Nf3 12...Nf6\n", "", {{"e4 e5 Nf3 Nf6", -1}}, 4},
      {"1.e4 e5 2.Nf3 12... Nf6\n", "", {{"e4 e5 Nf3 Nf6", 1}}, 5},
      {"1.e4 e5\r\n2.Nf3 Nc6 1-0\r\n", "", {{"e4 e5 Nf3 Nc6", 1}}, 5},
      {"[Event \"1.d4\"]\n\n1.c4 e5\n", "", {{"c4 e5", 1}, {"d4", -1}}, 3},
      {"1.e4 e5 2.Nf3 Nc6\n", " 2", {{"e4 e5", 1}, {"e4 e5 Nf3", -1}}, 3},
      {"1.e4 e5 2.Nf3 Nc6\n", " 0", {{"e4", -1}}, 1},
      {"1.e4 e5 2.Nf3 Nc6\n", " -5", {{"e4", -1}}, 1},
      {"1.e4 e5 2.Nf3 Nc6\n", " many", {{"e4", -1}}, 1},
      {"1.e4 e5 2.Nf3 Nc6\n", " 99999999999999999999", {{"e4 e5 Nf3 Nc6", 1}}, 5},
      {"1 e4 e5\n1 d4\n", "", {{"e4 e5", 1}, {"d4", 1}}, 4},  // a bare "1" starts a game too
      {"e4 e5\n1.d4\n", "", {{"e4 e5", 1}, {"d4", 1}}, 4},    // before any game: the scratch position
  };
  for (const Case& c : CASES) {
    BookClear();
    Import(c.pgn, c.after);
    EXPECT_EQ(book.nodes.size(), c.nodes) << c.pgn << c.after;
    for (const auto& [moves, count] : c.counts) EXPECT_EQ(CountAfter(moves), count) << c.pgn << moves;
  }
}

TEST_F(BookFilesTest, ImportReportsItsProgress) {
  EXPECT_EQ(Import("1.e4 e5 2.Nf3\n\n1.d4 d5\n"),
            "maxPly = 20\nGames: 1, nodes: 1\rGames: 2, nodes: 4\rGames: 2, nodes: 6\n");
  EXPECT_EQ(Import("1.c4\n", " 7 white"), "maxPly = 7\nwhite's moves only\nGames: 1, nodes: 6\rGames: 1, nodes: 7\n");
  EXPECT_EQ(Import("1.c4\n", " 7 b"), "maxPly = 7\nblack's moves only\nGames: 1, nodes: 7\rGames: 1, nodes: 7\n");

  testing::internal::CaptureStdout();
  EXPECT_FALSE(BookImportPgn("missing.pgn 10"));
  EXPECT_FALSE(BookImportPgn(""));
  EXPECT_FALSE(BookImportPgn("   "));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "can't open missing.pgn\n");
}

TEST_F(BookFilesTest, ImportCountsOnlyTheChosenColour) {
  const char* const GAME = "1.e4 e5 2.Nf3 Nc6 3.Bb5 a6 4.Ba4 Nf6 5.O-O Be7 6.Re1 b5\n";
  Import(GAME, " 10 w");
  const std::pair<const char*, int64_t> WHITE_ONLY[] = {
      {"", 1},
      {"e4", 1},
      {"e4 e5", 0},
      {"e4 e5 Nf3 Nc6 Bb5 a6 Ba4 Nf6 O-O", 1},
      {"e4 e5 Nf3 Nc6 Bb5 a6 Ba4 Nf6 O-O Be7", 0},
      {"e4 e5 Nf3 Nc6 Bb5 a6 Ba4 Nf6 O-O Be7 Re1", -1},
  };
  for (const auto& [moves, count] : WHITE_ONLY) EXPECT_EQ(CountAfter(moves), count) << moves;
  std::string listing;
  EXPECT_NE(BookProbe(Play("e4 e5"), listing), 0u);
  EXPECT_EQ(listing, "Nf3 100%");
  EXPECT_EQ(BookProbe(Play("e4"), listing), 0u);  // Black's destinations all count 0
  EXPECT_EQ(listing, "");

  BookClear();
  Import(GAME, " 10 b");
  EXPECT_EQ(CountAfter("e4"), 0);
  EXPECT_EQ(CountAfter("e4 e5"), 1);
  EXPECT_EQ(BookProbe(Play(""), listing), 0u);
}

TEST_F(BookFilesTest, CommonMovesOfTwoGamesCountTwice) {
  Import("[White \"A\"]\n\n1.e4 e5 2.Nf3 Nc6 1-0\n\n[White \"B\"]\n\n1.e4 e5 2.Bc4 Bc5 0-1\n");
  const std::pair<const char*, int64_t> COUNTS[] = {
      {"", 1}, {"e4", 2}, {"e4 e5", 2}, {"e4 e5 Nf3", 1}, {"e4 e5 Bc4 Bc5", 1}};
  for (const auto& [moves, count] : COUNTS) EXPECT_EQ(CountAfter(moves), count) << moves;
  std::string listing;
  BookProbe(Play("e4 e5"), listing);
  EXPECT_TRUE(listing == "Nf3 50%, Bc4 50%" || listing == "Bc4 50%, Nf3 50%") << listing;
}

TEST_F(BookFilesTest, ImportAddsTheInitialPositionOnlyWhenMissing) {
  book.nodes.clear();
  Import("1.d4\n");
  EXPECT_EQ(CountAfter(""), 1);
  Import("1.d4\n");
  EXPECT_EQ(CountAfter(""), 1);
  EXPECT_EQ(CountAfter("d4"), 2);
}

TEST_F(BookFilesTest, ImportSurvivesHostileText) {
  std::string random;
  uint32_t x = 99;
  for (int i = 0; i < 20000; i++) random += char((x = x * 1103515245 + 12345) >> 24);
  std::string manyGames;
  for (int i = 0; i < 3000; i++) manyGames += "1.\n";
  std::string longGame = "1.Nf3\n";
  for (int i = 0; i < 750; i++) longGame += "Nf6 Ng1 Ng8 Nf3\n";
  const std::string CASES[] = {
      std::string(10000, 'x'),                                 // one long line without spaces or line feed
      "1." + std::string(5000, ' ') + "e4 e5\n",               // a move beyond the line buffer
      "1.e4 {" + std::string(9000, '{') + "} e5\n",            // endless comment
      "1.e4 (((((" + std::string(9000, '(') + "\n",            // unclosed variations
      std::string("1.e4\0e5\n1.d4 d5\n", 16),                  // a NUL inside a line
      "1.e4\re5\r2.Nf3\r",                                     // CR alone
      "1.e4 $1 e5 $14 2.Nf3!? Nc6?? 3...a6 *",                 // NAGs and marks, no final line feed
      "[Event \"x\"\n[\n[]\n\n\n1.",                           // broken tags, a lone move number
      random,
      manyGames,
      longGame,
  };
  for (const std::string& text : CASES) {
    BookClear();
    Import(text, " 100000");
  }
  EXPECT_EQ(CountAfter("Nf3 Nf6"), 750);  // the long game came last
}

// A hand-made fixture in the shape of downloaded PGN: games of random legal play with tags (some
// missing), comments over several lines, nested variations, NAGs, marks, CR LF endings, a line
// longer than the 4096-character buffer, and no line feed at the end.
TEST_F(BookFilesTest, ImportsRealWorldPgn) {
  std::string path = (std::filesystem::path(__FILE__).parent_path() / "realworld.pgn").string();
  testing::internal::CaptureStdout();
  ASSERT_TRUE(BookImportPgn((path + " 20").c_str()));
  std::string output = testing::internal::GetCapturedStdout();
  EXPECT_EQ(output.substr(output.rfind('\r') + 1), "Games: 41, nodes: 658\n");
  // The first moves of its 36 games. Five games resume with "1..." after a comment on the first
  // move; that token starts a game as "1." does, so their second White move (e4, e4, d4, b4, Nf3)
  // is counted from the initial position as well.
  const std::pair<const char*, int64_t> FIRST_MOVES[] = {
      {"g3", 5}, {"a4", 4}, {"Nc3", 3}, {"e3", 3}, {"h4", 2}, {"e4", 2 + 2}, {"d4", 2 + 1}, {"h3", 2},
      {"c4", 2}, {"f3", 2}, {"f4", 2}, {"b3", 2}, {"c3", 1}, {"b4", 1 + 1}, {"Nh3", 1}, {"Nf3", 1 + 1},
      {"g4", 1}};
  for (const auto& [move, count] : FIRST_MOVES) EXPECT_EQ(CountAfter(move), count) << move;
  EXPECT_GE(CountAfter("g3 g6 h4 b5 f3 e5"), 1);  // the first game, further in
}

}  // namespace
