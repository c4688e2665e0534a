/*
 * Feeds "book" lines to BookCommand as typed and compares the printed text, the counts in the
 * global book and the files left in the working folder. The book outlives a single command, so the
 * loops empty it before each case. The listing is called directly, with a board in place of a
 * line.
 */
#include <string>

#include "../book/booktest.h"
#include "book/bookfiles.h"
#include "shell/bookcmds.h"

namespace {

std::string RunBook(const char* line) {
  testing::internal::CaptureStdout();
  BookCommand(line);
  return testing::internal::GetCapturedStdout();
}

// The listing has to leave the caller's board as it was, which the key before and after shows. A
// position without book moves still prints its blank lines.
TEST_F(BookFilesTest, ListCommandPrintsTheListingWithoutPlaying) {
  BookAddLine("e4");
  Board initial = Play("");
  HashKey before = Key(initial);
  testing::internal::CaptureStdout();
  BookListCommand(initial);
  BookListCommand(Play("e4"));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), " e4 100%\n\n \n\n");
  EXPECT_EQ(Key(initial), before);
}

TEST_F(BookFilesTest, CommandsTakeTheArgumentAfterOneSeparator) {
  // One record of the file: eight bytes of key, lowest first, then four of count, here key 77 with
  // count 3. The braces keep the zero bytes, at which a string literal would end.
  std::string record = {77, 0, 0, 0, 0, 0, 0, 0, 3, 0, 0, 0};
  WriteFile("my book.bin", record);
  struct Case {
    const char* line;
    const char* output;
    int64_t count77;  // of the node the file holds, loaded once before the command; -1 when gone
  };
  // Loading adds to what the book holds, so a successful second load turns 3 into 6, and a count
  // still at 3 shows that the command did nothing.
  const Case CASES[] = {
      {"book load", "can't open \n", 3},  // the line ends before the argument
      {"book load ", "can't open \n", 3},
      {"book load my book.bin", "my book.bin: 2 nodes\n", 6},  // the whole rest, spaces included
      {"book save", "book save: no file name\n", 3},
      {"book import", "", 3},
      {"book import ", "", 3},
      {"book import    ", "", 3},
      {"book import missing.pgn 10", "can't open missing.pgn\n", 3},
      {"book clean ", "", 3},  // must equal "book clean"
      {"book cleanx", "", 3},
      {"book clean now", "", 3},
      {"book", "", 3},
      {"book clean", "", -1},
  };
  for (const Case& c : CASES) {
    BookClear();
    // This capture keeps the load message out of the compared text and must end before RunBook
    // starts its own, as captures do not nest.
    testing::internal::CaptureStdout();
    BookLoadBin("my book.bin");
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(RunBook(c.line), c.output) << c.line;
    auto node = book.nodes.find(77);
    EXPECT_EQ(node == book.nodes.end() ? -1 : node->second, c.count77) << c.line;
  }
  // nothing was written for the empty name
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."), std::filesystem::directory_iterator()), 1);

  // The last case removed node 77, so the 12 bytes saved are a single record of another node.
  EXPECT_EQ(RunBook("book save saved.bin"), "writing saved.bin...\n");
  EXPECT_EQ(ReadFile("saved.bin").size(), 12u);
}

TEST_F(BookFilesTest, ImportReadsPliesAndColourWords) {
  WriteFile("games.pgn", "1.e4 e5 2.Nf3 Nc6\n");
  struct Case {
    const char* line;
    const char* header;  // what is printed before the progress
    int64_t afterNf3;    // the count of the position after 1.e4 e5 2.Nf3
  };
  // Nf3 is the third ply, so a limit of 2 leaves its position out (-1) and 3 lets it in. With
  // black's moves only the position is present but has count 0, since White made the move. Text
  // that is no number reads as 0, trailing letters are dropped, and a number too large stops at
  // the 32-bit maximum.
  const Case CASES[] = {
      {"book import games.pgn", "maxPly = 20\n", 1},
      {"book import  games.pgn   3", "maxPly = 3\n", 1},
      {"book import games.pgn 2", "maxPly = 2\n", -1},
      {"book import games.pgn 0", "maxPly = 0\n", -1},
      {"book import games.pgn -5", "maxPly = -5\n", -1},
      {"book import games.pgn many", "maxPly = 0\n", -1},
      {"book import games.pgn 3plies", "maxPly = 3\n", 1},
      {"book import games.pgn 99999999999999999999", "maxPly = 2147483647\n", 1},
      {"book import games.pgn 7 white", "maxPly = 7\nwhite's moves only\n", 1},
      {"book import games.pgn 7 b", "maxPly = 7\nblack's moves only\n", 0},
      {"book import games.pgn 7 x", "maxPly = 7\n", 1},
  };
  for (const Case& c : CASES) {
    BookClear();
    std::string output = RunBook(c.line);
    // Everything from "Games" on is progress output and is cut off before comparing.
    EXPECT_EQ(output.substr(0, output.find("Games")), c.header) << c.line;
    EXPECT_EQ(CountAfter("e4 e5 Nf3"), c.afterNf3) << c.line;
  }
}

}  // namespace
