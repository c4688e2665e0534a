#include <climits>
#include <utility>
#include <vector>

#include "book/pgnimport.h"
#include "booktest.h"

namespace {

// Imports text written to a file; returns what was printed.
std::string Import(const std::string& text, int maxPly = 20, bool white = true, bool black = true) {
  WriteFile("games.pgn", text);
  testing::internal::CaptureStdout();
  EXPECT_TRUE(BookImportPgn("games.pgn", maxPly, white, black));
  return testing::internal::GetCapturedStdout();
}

// The count of the position after moves played from fen, or -1 when the book does not know it.
int64_t CountFrom(const std::string& fen, const std::string& moves) {
  auto node = book.nodes.find(Key(Play(moves, fen.c_str())));
  return node == book.nodes.end() ? -1 : node->second;
}

using Counts = std::vector<std::pair<const char*, int64_t>>;  // moves, count (-1: not in the book)

TEST_F(BookFilesTest, ImportPlaysTheMainLine) {
  struct Case {
    const char* pgn;
    int maxPly;
    Counts counts;
    size_t nodes;
  };
  const Case CASES[] = {
      {"1.e4 e5 2.Nf3\n", 20, {{"e4 e5 Nf3", 1}}, 4},
      {"1. e4 e5 2. Nf3\n", 20, {{"e4 e5 Nf3", 1}}, 4},
      {"1.e4 e5 2.Nf3 12... Nf6\n", 20, {{"e4 e5 Nf3 Nf6", 1}}, 5},
      {"1.e4 e5\r\n2.Nf3 Nc6 1-0\r\n", 20, {{"e4 e5 Nf3 Nc6", 1}}, 5},
      {"[Event \"1.d4\"]\n\n1.c4 e5\n", 20, {{"c4 e5", 1}, {"d4", -1}}, 3},
      {"1.e4 e5 2.Nf3 Nc6\n", 2, {{"e4 e5", 1}, {"e4 e5 Nf3", -1}}, 3},
      {"1.e4 e5 2.Nf3 Nc6\n", 0, {{"e4", -1}}, 1},
      {"1.e4 e5 2.Nf3 Nc6\n", -5, {{"e4", -1}}, 1},
      {"1 e4 e5\n1 d4\n", 20, {{"e4 e5", 1}, {"d4", 1}}, 4},  // without tags or results White's "1" begins a game
      {"e4 e5\n1.d4\n", 20, {{"e4 e5", 1}, {"d4", 1}}, 4},
      {"1.e4 Nf6 2.e5 d5 3.exd6 e.p. exd6 4.d4 ep\n", 20, {{"e4 Nf6 e5 d5 exd6 exd6 d4", 1}}, 8},
  };
  for (const Case& c : CASES) {
    BookClear();
    Import(c.pgn, c.maxPly);
    EXPECT_EQ(book.nodes.size(), c.nodes) << c.pgn << c.maxPly;
    for (const auto& [moves, count] : c.counts) EXPECT_EQ(CountAfter(moves), count) << c.pgn << moves;
  }
}

// Each text once booked a move that was not played in the game, or lost one that was.
TEST_F(BookFilesTest, ImportReadsPgnAsItIsWritten) {
  const std::string LONG_LINE = "1. e4 e5 2. Nf3 " + std::string(4078, ' ') + "Nc6 3. Bb5\n";  // "N" ends 4095 bytes
  struct Case {
    std::string pgn;
    Counts counts;
  };
  const Case CASES[] = {
      {"1. e4 {Black can answer d5 here} e5\n", {{"e4 d5", -1}, {"e4 e5", 1}}},
      {"1. e4 {a comment\nover lines: d5\n[Event \"x\"]\n} e5\n", {{"e4 d5", -1}, {"e4 e5", 1}}},
      {"1. e4 ; d5 was the idea\ne5\n", {{"e4 d5", -1}, {"e4 e5", 1}}},
      {"1. e4 (1. d4 d5 (1... Nf6 2. c4) 2. c4) e5 (1... c5 {(d6)} 2. Nf3) 2. Nf3 *\n",
       {{"d4", -1}, {"e4 c5", -1}, {"e4 e5 Nf3", 1}}},
      {"1. e4 { [%clk 0:03:00] } 1... e5 { [%eval 0.2] } 2. Nf3 2... Nc6 *\n", {{"e4 e5 Nf3 Nc6", 1}, {"Nf3", -1}}},
      {"1.e4 1...e5 2.Nf3 2...Nc6 3.Bb5\n", {{"e4 e5 Nf3 Nc6 Bb5", 1}}},
      {"1. e4! $1 e5?! 2. Qh5?? Nc6 $2 3. Bc4 !? Nf6?? 4. Qxf7# 1-0\n", {{"e4 e5 Qh5 Nc6 Bc4 Nf6 Qxf7", 1}}},
      {"1. e4 e5 1/2-1/2 1. d4 d5 0-1 c4 *\n", {{"e4 e5 d4", -1}, {"d4 d5", 1}, {"c4", 1}}},
      {"1.e4 e5 2.Nf3 Nc6 3.Bc4 Bc5 4.0-0 Nf6\n", {{"e4 e5 Nf3 Nc6 Bc4 Bc5 O-O Nf6", 1}}},
      {"1.d4 d5 2.Nc3 Nc6 3.Bf4 Bf5 4.Qd2 Qd7 5.0-0-0 0-0-0\n", {{"d4 d5 Nc3 Nc6 Bf4 Bf5 Qd2 Qd7 O-O-O O-O-O", 1}}},
      {"1.\te4\te5\t2.\tNf3\n", {{"e4 e5 Nf3", 1}}},
      {LONG_LINE, {{"e4 e5 Nf3 c6", -1}, {"e4 e5 Nf3 Nc6 Bb5", 1}}},
      {"[Event \"a\"]\n\n1. e4 e5\n\n[Event \"b\"]\n\n1. d4\n", {{"e4 e5", 1}, {"d4", 1}}},
      {"\xEF\xBB\xBF[Variant \"Atomic\"]\r\n\r\n1. e4 e5 *\r\n", {{"e4", -1}}},
      {"[Variant \"Chess960\"]\n\n1. e4 e5 *\n[Variant \"Standard\"]\n\n1. d4 *\n", {{"e4", -1}, {"d4", 1}}},
      {"[SetUp \"1\"]\n[FEN \"rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq e6 0 2\"]\n\n2. Nf3 Nc6 *\n",
       {{"Nf3", -1}, {"e4 e5 Nf3 Nc6", 1}}},
      {"[FEN \"no position\"]\n\n1. e4 *\n", {{"e4", -1}}},
      // 2. Ne4 is not legal: the rest of the game is not booked
      {"1. d4 d5 2. Ne4 Nf6 3. c4 *\n", {{"d4 d5", 1}, {"d4 d5 c4", -1}}},
  };
  for (const Case& c : CASES) {
    BookClear();
    Import(c.pgn);
    for (const auto& [moves, count] : c.counts) EXPECT_EQ(CountAfter(moves), count) << c.pgn << moves;
  }

  const std::string PAWN_ON_B2 = "4k3/8/8/8/8/8/1p6/4K3 b - - 0 1";
  BookClear();
  Import("[FEN \"" + PAWN_ON_B2 + "\"]\n\n1... b1Q+ 2. Kd2 *\n[FEN \"" + PAWN_ON_B2 + "\"]\n\n1... b1N *\n");
  EXPECT_EQ(CountFrom(PAWN_ON_B2, "b1=Q Kd2"), 1);
  EXPECT_EQ(CountFrom(PAWN_ON_B2, "b1=N"), 1);
}

// Set-up games whose FEN is no playable position are skipped; the position of a readable one is a node, so
// its first moves are offered; a comment never closed ends at the next tags and costs only its game.
TEST_F(BookFilesTest, ImportSkipsWhatItCannotPlayAndSaysSo) {
  const char* const SET_UP = "4k3/8/8/8/8/8/8/4K1N1 w - - 0 1";
  const std::string pgn =
      std::string("[SetUp \"1\"]\n[FEN \"") + SET_UP + "\"]\n\n1. Nf3 Kd8 *\n" +
      "[FEN \"8/8/8/8/8/8/8/8 w - - 0 1\"]\n\n1. a3 *\n" +        // no kings
      "[FEN \"4k3/8/8/8/8/8/8/K3K3 w - - 0 1\"]\n\n1. Kb1 *\n" +  // two White kings
      "[FEN \"P3k3/8/8/8/8/8/8/4K3 w - - 0 1\"]\n\n1. Kd1 *\n" +  // a pawn on the 8th rank
      "[FEN \"4k3/8/8/8/8/8/8/4K3 x - - 0 1\"]\n\n1. Kd1 *\n" +   // no side to move
      "[Event \"a\"]\n\n1. e4 {a [%clk 0:01:00] comment\n[%clk 0:00:59] d5} e5 2. Nf3 {never closed\n" +
      "2... Nc6\n\n[Event \"b\"]\n\n1. d4 d5 *\n";
  std::string output = Import(pgn);
  EXPECT_NE(output.find("games from a set-up position: 1\n"), std::string::npos) << output;
  EXPECT_NE(output.find("games skipped: 4 (another variant 0, unreadable FEN 4)\n"), std::string::npos) << output;
  EXPECT_NE(output.find("games cut short by a comment or variation never closed: 1\n"), std::string::npos) << output;
  EXPECT_EQ(CountFrom(SET_UP, ""), 0);
  EXPECT_EQ(CountFrom(SET_UP, "Nf3 Kd8"), 1);
  std::string listing;
  EXPECT_NE(BookProbe(Play("", SET_UP), listing), 0u);
  EXPECT_EQ(listing, "Nf3 100%");
  for (const char* moves : {"e4 d5", "e4 e5 Nf3 Nc6"}) EXPECT_EQ(CountAfter(moves), -1) << moves;
  EXPECT_EQ(CountAfter("e4 e5 Nf3"), 1);
  EXPECT_EQ(CountAfter("d4 d5"), 1);
  EXPECT_EQ(book.nodes.size(), 9u);  // the start, three of the set-up game, three and two of the others
}

TEST_F(BookFilesTest, ImportCountsPliesOfASetUpGameFromItsPosition) {
  Import("[FEN \"rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq e6 0 2\"]\n\n2. Nf3 Nc6 3. Bb5 *\n", 2);
  EXPECT_EQ(CountAfter("e4 e5 Nf3 Nc6"), 1);
  EXPECT_EQ(CountAfter("e4 e5 Nf3 Nc6 Bb5"), -1);
}

TEST_F(BookFilesTest, ImportReportsItsProgress) {
  EXPECT_EQ(Import("1.e4 e5 2.Nf3\n\n1.d4 d5\n"),
            "maxPly = 20\nGames: 1, nodes: 1\rGames: 2, nodes: 4\rGames: 2, nodes: 6\n");
  EXPECT_EQ(Import("1.c4\n", 7, true, false),
            "maxPly = 7\nwhite's moves only\nGames: 1, nodes: 6\rGames: 1, nodes: 7\n");
  EXPECT_EQ(Import("1.c4\n", 7, false, true),
            "maxPly = 7\nblack's moves only\nGames: 1, nodes: 7\rGames: 1, nodes: 7\n");
  EXPECT_EQ(Import("[Variant \"Crazyhouse\"]\n\n1. e4 *\n[FEN \"x\"]\n\n1. e4 *\n"
                   "[FEN \"4k3/8/8/8/8/8/8/4K2R w K - 0 1\"]\n\n1. O-O *\n1. e4 e5 2. Kf8 *\n"),
            "maxPly = 20\nGames: 1, nodes: 7\rGames: 2, nodes: 7\rGames: 3, nodes: 7\rGames: 4, nodes: 9\r"
            "Games: 4, nodes: 9\ngames from a set-up position: 1\n"
            "games skipped: 2 (another variant 1, unreadable FEN 1)\n"
            "games cut short at a move that is not legal: 1\n");

  testing::internal::CaptureStdout();
  EXPECT_FALSE(BookImportPgn("missing.pgn", 10, true, true));
  EXPECT_FALSE(BookImportPgn("", 10, true, true));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "can't open missing.pgn\n");
}

TEST_F(BookFilesTest, ImportCountsOnlyTheChosenColour) {
  const char* const GAME = "1.e4 e5 2.Nf3 Nc6 3.Bb5 a6 4.Ba4 Nf6 5.O-O Be7 6.Re1 b5\n";
  Import(GAME, 10, true, false);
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
  Import(GAME, 10, false, true);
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
      std::string(10000, 'x'),                       // one long line without spaces or line feed
      "1." + std::string(5000, ' ') + "e4 e5\n",     // a move beyond the line buffer
      "1.e4 {" + std::string(9000, '{') + "} e5\n",  // endless comment
      "1.e4 (((((" + std::string(9000, '(') + "\n",  // unclosed variations
      std::string("1.e4\0e5\n1.d4 d5\n", 16),        // a NUL inside a line
      "1.e4\re5\r2.Nf3\r",                           // CR alone
      "1.e4 $1 e5 $14 2.Nf3!? Nc6?? 3...a6 *",       // NAGs and marks, no final line feed
      "[Event \"x\"\n[\n[]\n\n\n1.",                 // broken tags, a lone move number
      random,
      manyGames,
      longGame,
  };
  for (const std::string& text : CASES) {
    BookClear();
    Import(text, 100000);
  }
  EXPECT_EQ(CountAfter("Nf3 Nf6"), 750);  // the long game came last
}

// A hand-made fixture in the shape of downloaded PGN: games of random legal play with tags (some
// missing), comments over several lines, nested variations, NAGs, marks, CR LF endings, a line
// longer than the 4096-character buffer, and no line feed at the end.
TEST_F(BookFilesTest, ImportsRealWorldPgn) {
  std::string path = (std::filesystem::path(__FILE__).parent_path() / "realworld.pgn").string();
  testing::internal::CaptureStdout();
  ASSERT_TRUE(BookImportPgn(path.c_str(), 20, true, true));
  std::string output = testing::internal::GetCapturedStdout();
  EXPECT_EQ(output.substr(output.rfind('\r') + 1), "Games: 36, nodes: 681\n");
  // The first moves of its 36 games; the five that go on with "1..." after a comment on the first
  // move are one game each.
  const std::pair<const char*, int64_t> FIRST_MOVES[] = {
      {"g3", 5}, {"a4", 4}, {"Nc3", 3}, {"e3", 3}, {"h4", 2}, {"e4", 2},  {"d4", 2},  {"h3", 2}, {"c4", 2},
      {"f3", 2}, {"f4", 2}, {"b3", 2},  {"c3", 1}, {"b4", 1}, {"Nh3", 1}, {"Nf3", 1}, {"g4", 1}};
  for (const auto& [move, count] : FIRST_MOVES) EXPECT_EQ(CountAfter(move), count) << move;
  // The first game to its 20th half-move, past comments, marks, a NAG and a variation.
  EXPECT_EQ(CountAfter("g3 g6 h4 b5 f3 e5 b4 Bc5 f4 Nh6 a4 Na6 Nc3 Qf6 Na2 Qe6 Rh3 c6 Bg2 Nb8"), 1);
  EXPECT_EQ(CountAfter("g3 g6 h4 b5 f3 e5 b4 Bc5 f4 Nh6 a4 Na6 Nc3 Qf6 Na2 Qe6 Rh3 c6 Bg2 Ke7"), -1);
}

}  // namespace
