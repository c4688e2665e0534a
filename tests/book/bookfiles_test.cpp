/*
 * Checks how the opening book is filled at start-up and how it is loaded from and saved to binary
 * files, comparing the printed messages word for word. The tests share the global book, which the
 * fixture resets to one node, the initial position with count 1, so expected node counts include
 * that node. Input files are built from Record bytes or plain text in the scratch folder. Results
 * are read from book.nodes, from CountAfter or from the raw bytes of the saved file. Each stdout
 * capture has to be collected before the next one starts.
 */
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <map>

#include "book/bookfiles.h"
#include "booktest.h"
#include "console/console.h"

namespace {

// Builds the 12 bytes of one book record by shifting, lowest byte first, so the result does not
// depend on the byte order of the machine. The count goes through uint32_t so that a negative one
// gives its two's complement bytes: -2 becomes FE FF FF FF.
std::string Record(HashKey key, int32_t count) {
  std::string bytes;
  for (int i = 0; i < 8; i++) bytes += char(key >> (8 * i));
  for (int i = 0; i < 4; i++) bytes += char(uint32_t(count) >> (8 * i));
  return bytes;
}

// Each line is a game of its own, so the scratch position goes back to the initial one before
// every call; otherwise a second line would be read from where the first ended.
void AddLines(const char* const* lines, int n) {
  for (int i = 0; i < n; i++) {
    SetInitial(book.scratch);
    BookAddLine(lines[i]);
  }
}

// The three nodes are the initial position and the positions after e4 and after e5, each reached
// once.
TEST_F(BookFilesTest, StartupReadsBookTxtWhenBookBinIsMissing) {
  WriteFile("book.txt", "e4 e5\n");
  testing::internal::CaptureStdout();
  BookStartup("");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "can't open book.bin\nreading book.txt...\nbook.txt: 3 nodes\n");
  EXPECT_EQ(book.nodes.size(), 3u);
  for (const char* moves : {"", "e4", "e4 e5"}) EXPECT_EQ(CountAfter(moves), 1) << moves;
}

TEST_F(BookFilesTest, StartupPrefersBookBinAndKeepsOneNodeWithoutFiles) {
  testing::internal::CaptureStdout();
  BookStartup("");
  // Behind a pipe the words "not found" would read as a failed start to a front end.
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            std::string("can't open book.bin\n") +
                (InputIsTerminal() ? "book.txt not found\n" : "no book.txt: playing without an opening book\n"));
  EXPECT_EQ(book.nodes.size(), 1u);

  // With both files present only book.bin may be read. The text file holds d4 and the binary one
  // c4, so the counts below show which was used: c4 has its stored 4, d4 is unknown.
  WriteFile("book.txt", "d4 d5\n");
  WriteFile("book.bin", Record(Key(Play("c4")), 4));
  testing::internal::CaptureStdout();
  BookStartup("");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "book.bin: 2 nodes\n");
  EXPECT_EQ(CountAfter("c4"), 4);
  EXPECT_EQ(CountAfter("d4"), -1);
}

TEST_F(BookFilesTest, BookTxtLongLineIsOneGame) {
  // Far beyond any fixed buffer: "d4" is no move of Black's, "d5" answers e4 in the same game.
  std::string line = "e4" + std::string(100000, ' ') + "d4 d5\n";
  // The second line is over the limit by its spaces alone, so it is dropped whole and its c4 books
  // nothing. That leaves four nodes: the initial position, e4, e4 d5, and Nf3 from the third line.
  WriteFile("book.txt", line + std::string(MAX_LINE_LENGTH + 1, ' ') + "c4\nNf3\n");
  testing::internal::CaptureStdout();
  BookStartup("");
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "can't open book.bin\nreading book.txt...\nbook.txt: line 2 is longer than " +
                std::to_string(MAX_LINE_LENGTH) + " characters, skipped\nbook.txt: 4 nodes\n");
  EXPECT_EQ(CountAfter("e4"), 1);
  EXPECT_EQ(CountAfter("e4 d5"), 1);
  EXPECT_EQ(CountAfter("Nf3"), 1);
}

TEST_F(BookFilesTest, SaveCleanLoadRestoresCountsAndLoadingTwiceDoubles) {
  const char* const LINES[] = {"e4 e5 Nf3 Nc6", "e4 c5 Nf3", "d4 d5 c4", "e4 e5 Nf3 Nf6"};
  AddLines(LINES, 4);
  // A copy, because BookClear below empties the map it is compared with.
  const std::map<HashKey, int32_t> saved = book.nodes;
  HashKey initial = Key(Play(""));

  testing::internal::CaptureStdout();
  ASSERT_TRUE(BookSaveBin("saved.bin"));
  BookClear();
  ASSERT_TRUE(BookLoadBin("saved.bin"));
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "writing saved.bin...\nsaved.bin: " + std::to_string(saved.size()) + " nodes\n");
  std::map<HashKey, int32_t> expected = saved;
  // Loading adds to what the book holds. BookClear leaves the initial position with count 1, so
  // that key ends one above its saved count while the others match exactly.
  expected[initial] += 1;
  EXPECT_EQ(book.nodes, expected);

  BookClear();
  testing::internal::CaptureStdout();
  BookLoadBin("saved.bin");
  BookLoadBin("saved.bin");
  testing::internal::GetCapturedStdout();
  // Two loads add each saved count twice, and the 1 that BookClear gave the initial position is
  // added just once.
  for (auto& [key, count] : expected) count = 2 * saved.at(key) + (key == initial);
  EXPECT_EQ(book.nodes, expected);
}

TEST_F(BookFilesTest, SaveWritesLittleEndianRecordsInUnsignedKeyOrder) {
  // Read as a signed number this key would be negative and come first; in unsigned order it comes
  // last. The negative count also checks the sign bytes.
  BookCount(0x8000000000000001ull) = -2;
  // Four different bytes make the order visible: they must appear in the file as 04 03 02 01. The
  // expected string needs its explicit length of 36, three records of 12 bytes, because it
  // contains zero bytes.
  BookCount(5) = 0x01020304;
  testing::internal::CaptureStdout();
  ASSERT_TRUE(BookSaveBin("order.bin"));
  testing::internal::GetCapturedStdout();
  // the initial position's key 0x1481CABC1E0B57E7 sorts between the two
  const std::string EXPECTED(
      "\x05\0\0\0\0\0\0\0\x04\x03\x02\x01"
      "\xE7\x57\x0B\x1E\xBC\xCA\x81\x14\x01\0\0\0"
      "\x01\0\0\0\0\0\0\x80\xFE\xFF\xFF\xFF",
      36);
  EXPECT_EQ(ReadFile("order.bin"), EXPECTED);
  EXPECT_FALSE(std::filesystem::exists("order.bin.tmp"));
}

TEST_F(BookFilesTest, LoadReadsWholeRecordsOfAnyFile) {
  std::string random;
  // A fixed seed gives the same bytes on every run. The top byte of each step is taken because the
  // low bits of such a generator repeat after short periods.
  uint32_t x = 12345;
  for (int i = 0; i < 1000; i++) random += char((x = x * 1103515245 + 12345) >> 24);
  struct Case {
    std::string bytes;
    size_t nodes;  // after a clean book
  };
  const Case CASES[] = {
      {"\x01\x02\x03", 1},  // shorter than one record
      {Record(7, 1) + Record(9, 1) + "\x01\x02\x03\x04\x05", 3},
      {random, 1 + 1000 / 12},
  };
  // An incomplete record at the end is ignored and is no error: 1000 bytes hold 83 whole records
  // and 4 spare bytes, which makes 84 nodes with the initial position. Even a file without one
  // whole record loads with success.
  for (const Case& c : CASES) {
    BookClear();
    WriteFile("any.bin", c.bytes);
    testing::internal::CaptureStdout();
    EXPECT_TRUE(BookLoadBin("any.bin"));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "any.bin: " + std::to_string(c.nodes) + " nodes\n");
    EXPECT_EQ(book.nodes.size(), c.nodes);
  }
}

// Only regular files with something in them are read; what else a name leads to is said.
TEST_F(BookFilesTest, LoadRefusesWhatIsNoRegularFileWithContent) {
  WriteFile("empty.bin", "");
  std::filesystem::create_directory("folder.bin");
  ASSERT_EQ(mkfifo("fifo.bin", 0600), 0);  // opening it to read would wait for a writer
  testing::internal::CaptureStdout();
  for (const char* name : {"empty.bin", "folder.bin", "fifo.bin"}) EXPECT_FALSE(BookLoadBin(name)) << name;
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "can't open empty.bin: empty\ncan't open folder.bin: a directory\n"
            "can't open fifo.bin: not a regular file\n");
  // A refused file leaves the book as it was, with just the initial position.
  EXPECT_EQ(book.nodes.size(), 1u);
}

TEST_F(BookFilesTest, RepeatedKeysAddUp) {
  // Key 7 appears twice and sums to 1 + 5 = 6. The initial position's record adds to the 1 already
  // in the book, so it reaches 2 without becoming a new node.
  WriteFile("repeated.bin", Record(7, 1) + Record(Key(Play("")), 1) + Record(7, 5));
  testing::internal::CaptureStdout();
  BookLoadBin("repeated.bin");
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(book.nodes.size(), 2u);
  EXPECT_EQ(book.nodes.at(7), 6);
  EXPECT_EQ(CountAfter(""), 2);
}

TEST_F(BookFilesTest, LoadedCountsStayWithinTheirRange) {
  WriteFile("extreme.bin", Record(1, INT32_MAX) + Record(2, INT32_MIN) + Record(3, INT32_MAX - 1));
  testing::internal::CaptureStdout();
  BookLoadBin("extreme.bin");
  // The second load would take all three sums out of the int32_t range. They must stop at the
  // nearest limit instead of wrapping round: INT32_MAX - 1 added to itself gives INT32_MAX.
  BookLoadBin("extreme.bin");
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(book.nodes.at(1), INT32_MAX);
  EXPECT_EQ(book.nodes.at(2), INT32_MIN);
  EXPECT_EQ(book.nodes.at(3), INT32_MAX);
}

// Temporary files left beside the book files.
int Leftovers() {
  int count = 0;
  // Subfolders are searched too, since a save may go into one. The name mine.tmp is left out
  // because a test puts that file there itself.
  for (const auto& entry : std::filesystem::recursive_directory_iterator("."))
    count += entry.path().extension() == ".tmp" && entry.path().filename() != "mine.tmp";
  return count;
}

TEST_F(BookFilesTest, FailedSaveSaysWhyAndKeepsTheOldFile) {
  namespace fs = std::filesystem;
  const std::string OLD = Record(1, 1);
  // Adds enough 12-byte records to go well past the 100-byte file limit set further down.
  for (int i = 0; i < 40; i++) BookAdd(HashKey(1000 + i), i);
  WriteFile("read-only.bin", OLD);
  fs::permissions("read-only.bin", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  fs::create_symlink("missing/book.bin", "lost.bin");
  fs::create_directory("locked");
  // Without write permission no file can be created inside, but read and execute still let
  // Leftovers walk through the folder.
  fs::permissions("locked", fs::perms::owner_read | fs::perms::owner_exec);
  const std::string LONG_NAME(5000, 'n');
  struct Case {
    std::string path, message;
  };
  std::vector<Case> cases = {
      {"", "book save: no file name\n"},
      {"no/such/folder/book.bin", "can't save no/such/folder/book.bin: No such file or directory\n"},
      {"lost.bin", "can't save lost.bin: No such file or directory\n"},  // a link into a missing folder
      {LONG_NAME, "can't save " + LONG_NAME + ": File name too long\n"},
      {"/proc/version", "can't save /proc/version: read-only\n"},
      {"read-only.bin", "can't save read-only.bin: read-only\n"},
  };
  // Root may write despite the folder's permissions, so this save would succeed there and the case
  // is left out.
  if (geteuid() != 0) cases.push_back({"locked/book.bin", "can't save locked/book.bin: Permission denied\n"});
  for (const Case& c : cases) {
    testing::internal::CaptureStdout();
    EXPECT_FALSE(BookSaveBin(c.path.c_str()));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.message);
  }
  // The failures must change nothing on disk: the old bytes remain and the missing folder is not
  // created.
  EXPECT_EQ(ReadFile("read-only.bin"), OLD);
  EXPECT_FALSE(fs::exists("missing"));

  // the disk fills up halfway through the records
  WriteFile("full.bin", OLD);
  rlimit previous;
  getrlimit(RLIMIT_FSIZE, &previous);
  rlimit small = previous;
  // Only the soft limit is lowered; an unprivileged process could not raise the hard limit again
  // afterwards.
  small.rlim_cur = 100;
  // Going over the limit raises SIGXFSZ, which ends the process by default. Once ignored, the
  // write fails with an error that the save can report.
  auto handler = signal(SIGXFSZ, SIG_IGN);
  testing::internal::CaptureStdout();
  setrlimit(RLIMIT_FSIZE, &small);
  bool saved = BookSaveBin("full.bin");
  // The limit holds for the whole process, so it is lifted before the expectations, whose own
  // output could otherwise be cut off.
  setrlimit(RLIMIT_FSIZE, &previous);
  signal(SIGXFSZ, handler);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "can't save full.bin: File too large\n");
  EXPECT_FALSE(saved);
  EXPECT_EQ(ReadFile("full.bin"), OLD);
  EXPECT_EQ(Leftovers(), 0);
  fs::permissions("locked", fs::perms::owner_all);
}

// The temporary file is a fresh one: a file or a link that waits under a name it might take is left alone.
TEST_F(BookFilesTest, SaveNeverWritesThroughAPlantedName) {
  namespace fs = std::filesystem;
  WriteFile("mine.tmp", "MINE");
  WriteFile("victim", "VICTIM");
  fs::create_symlink("victim", "other.tmp");
  testing::internal::CaptureStdout();
  EXPECT_TRUE(BookSaveBin("mine"));
  EXPECT_TRUE(BookSaveBin("other"));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "writing mine...\nwriting other...\n");
  // The book holds just the initial position, so a correct save is this single record.
  const std::string NEW = Record(Key(Play("")), 1);
  EXPECT_EQ(ReadFile("mine"), NEW);
  EXPECT_EQ(ReadFile("other"), NEW);
  EXPECT_EQ(ReadFile("mine.tmp"), "MINE");
  EXPECT_EQ(ReadFile("victim"), "VICTIM");
  EXPECT_TRUE(fs::is_symlink("other.tmp"));
  EXPECT_EQ(Leftovers(), 1);  // other.tmp, the planted link
}

TEST_F(BookFilesTest, SaveWritesThroughLinksAndReplacesOnlyRegularFiles) {
  namespace fs = std::filesystem;
  const std::string OLD = Record(1, 1);
  const std::string NEW = Record(Key(Play("")), 1);
  fs::create_directory("books");
  WriteFile("books/real.bin", OLD);
  fs::create_symlink("books/real.bin", "link.bin");
  // A link to a link: the save has to follow both to books/real.bin and replace that file, leaving
  // the links in place.
  fs::create_symlink("link.bin", "chain.bin");
  // The target does not exist but its folder does, so saving creates it, unlike a link into a
  // missing folder, which fails.
  fs::create_symlink("books/new.bin", "dangling.bin");
  ASSERT_EQ(mkfifo("pipe.bin", 0600), 0);

  testing::internal::CaptureStdout();
  EXPECT_TRUE(BookSaveBin("chain.bin"));
  EXPECT_TRUE(BookSaveBin("dangling.bin"));
  EXPECT_FALSE(BookSaveBin("pipe.bin"));
  EXPECT_FALSE(BookSaveBin("books"));
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "writing chain.bin...\nwriting dangling.bin...\n"
            "can't save pipe.bin: not a regular file\ncan't save books: a directory\n");
  EXPECT_TRUE(fs::is_symlink("link.bin"));
  EXPECT_TRUE(fs::is_symlink("chain.bin"));
  EXPECT_TRUE(fs::is_symlink("dangling.bin"));
  EXPECT_EQ(ReadFile("books/real.bin"), NEW);
  EXPECT_EQ(ReadFile("books/new.bin"), NEW);
  EXPECT_TRUE(fs::is_fifo("pipe.bin"));
  EXPECT_EQ(Leftovers(), 0);
  // Exactly real.bin and new.bin: this also catches a temporary file under a name that Leftovers
  // does not look for.
  EXPECT_EQ(std::distance(fs::directory_iterator("books"), fs::directory_iterator()), 2);
}

}  // namespace
