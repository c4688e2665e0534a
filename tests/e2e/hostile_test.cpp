// Hostile sessions: whatever arrives, the engine stays up, answers where it should and loses nothing.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "engine_process.h"
#include "session.h"

using Hostile = EngineTest;

namespace {

// Fills the string from a Mersenne Twister, taking the low eight bits of each draw. The C++
// standard fixes that generator's sequence, so a given size and seed yield the same bytes on each
// platform and a failing run can be repeated.
std::string RandomBytes(size_t size, unsigned seed) {
  std::mt19937 random(seed);
  std::string bytes(size, '\0');
  for (char& c : bytes) c = static_cast<char>(random() & 0xFF);
  return bytes;
}

// Binary bytes, zeros included, that hold no line end.
std::string JunkWithoutLineEnd(size_t size, unsigned seed) {
  std::string bytes = RandomBytes(size, seed);
  // The line ends are overwritten rather than removed, so the result keeps the requested size. A
  // '\n' left in would split the junk, and the engine would read its second half as a line of its
  // own.
  for (char& c : bytes)
    if (c == '\n') c = '\0';
  return bytes;
}

// Twelve queens trading in the capture search: its first iteration alone takes hours.
const std::string QUEENS = "6rk/6bn/8/QQQQQQQQ/qqqqqqqq/Q6q/NB6/KR6 w - - 0 1";
// The limit as text, 1048576, for the expected message; the row that uses it sends more than 10
// characters beyond that.
const std::string LONGEST_LINE = std::to_string(1 << 20);

// Two thousand moves that come back to the start, then e4: only a line read whole ends after e4.
std::string LongGameLine() {
  std::string line = "position startpos moves";
  // Each round adds four moves, both knights out and back, in 20 characters. 500 rounds make 2,000
  // moves and a line of about 10,000 characters; cut short anywhere, it would leave a position
  // without the pawn on e4.
  for (int i = 0; i < 500; i++) line += " g1f3 g8f6 f3g1 f6g8";
  return line + " e2e4";
}

// Builds the full refusal line with the value quoted exactly as it was sent. The "stays 32" part
// holds because each row runs on a fresh engine whose hash size nothing has changed yet.
std::string HashRefused(const std::string& value) {
  return "info string Hash: " + value + " is not a whole number from 1 to 1024; Hash stays 32\n";
}

// One row of the table: what to put on disk, what to send, and what must come back. The fields
// from prepare to fen are listed in the order in which the loop uses them; until only changes how
// the output is collected.
struct HostileCase {
  const char* what;
  std::function<void(EngineProcess&)> prepare;  // files in the engine's folder before it starts
  std::string startup;                          // a part of what start-up prints ("": not looked at)
  std::vector<std::string> lines;
  std::string output;  // all that the lines print, or a part of it when whole is false
  // True compares the output for equality, so an extra message fails the row too; false is for
  // output with parts that vary, such as times or system error texts.
  bool whole;
  const char* fen;  // the game position afterwards
  // Read up to this text rather than to the answer of a ping, which a running EPD test drops.
  const char* until = nullptr;
};

// The names are relative to the engine's own folder, which is also how the commands in the rows
// refer to them.
void Files(EngineProcess& engine, const std::vector<std::pair<std::string, std::string>>& files) {
  for (const auto& [name, text] : files) engine.WriteFile(name, text);
}

// Puts a directory where a command or start-up expects a file, which is a different failure from a
// missing file: the engine has to name it as a directory.
void Folder(EngineProcess& engine, const std::string& name) { mkdir((engine.Dir() + "/" + name).c_str(), 0755); }

// A search that must answer with a legal move in time.
struct SearchRow {
  const char* what;
  const char* protocol;             // "uci" or "xboard"
  std::vector<std::string> before;  // the position and what comes before the search
  // Needed because the search may leave another position on the board; a move can only be judged
  // on the one it was searched from.
  std::string position;             // sets the searched position again, to check the move on it
  std::string go;
  int withinMs;  // times Slowness
};

}  // namespace

// Input that once hung the engine, lost data or was taken for something else: one row each, with
// what the engine must answer and the position it must keep.
TEST_F(Hostile, TableOfCases) {
  // The expected positions hold only the first four FEN fields, without the move counters, because
  // they are compared with what Fen returns.
  const char* E4 = "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3";
  const char* E4_E5 = "rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq e6";
  // The rows append the offending move. The moves before it stay played and those after it are
  // dropped: "e2e4 e7e4 g1f3" reports e7e4 and leaves the position after e2e4.
  const std::string REFUSED = "info string Illegal move, the position before it is kept: ";
  // Three lines for the file readers: plain text, a board without a white king, and one playable
  // position. Only the third may be tested, and the first two must be reported with their line
  // numbers.
  const std::string SUITE = "hello world\n4k3/8/8/8/8/8/8/8 w - - bm Kd2;\n4k3/8/8/8/8/8/8/R3K3 w - - bm Ra8+;\n";
  // Strings with a zero byte inside need an explicit length, or the constructor would stop at that
  // byte: 28 characters, the NUL and " e7e5" make 34. The padded row shows how an unknown command
  // is quoted: "xyzzy" and 55 spaces, 60 characters in all, then dots.
  const HostileCase CASES[] = {
      {"a position line of 2,000 moves", nullptr, "", {LongGameLine()}, "", true, E4},
      {"a padded line ending in a move",
       nullptr,
       "",
       {"xyzzy" + std::string(5000, ' ') + "e2e4"},
       "info string Unknown command: xyzzy" + std::string(55, ' ') + "...\n",
       true,
       START},
      {"a line over the longest",
       nullptr,
       "",
       {std::string((1 << 20) + 10, 'x') + " e2e4"},
       "info string input line longer than " + LONGEST_LINE + " characters, ignored\n",
       true,
       START},
      {"perft, then a ping while it counts", nullptr, "", {"perft 5", "ping 9"}, "\n\npong 9\n", false, START},
      {"epdtest: lines that are no position",
       [&](EngineProcess& e) {
         Files(e, {{"suite.epd", SUITE}});
       },
       "",
       {"epdtest suite.epd 0.05"},
       "line 1: not a playable position, skipped: hello world\n"
       "line 2: not a playable position, skipped: 4k3/8/8/8/8/8/8/8 w - - bm Kd2;\n"
       "4k3/8/8/8/8/8/8/R3K3 w - - bm Ra8+;\n\n",
       false,
       START,
       "<Sq. time>"},
      {"epdtest: only the position is tested",
       [&](EngineProcess& e) {
         // The expected text ends the score with " / 1": of the three lines in the suite only the
         // playable one counts towards the total.
         Files(e, {{"suite.epd", SUITE}});
       },
       "",
       {"epdtest suite.epd 0.05"},
       " / 1\n<Sq. time>",
       false,
       START,
       "<Sq. time>"},
      {"mt: lines that are no position",
       [&](EngineProcess& e) {
         Files(e, {{"m.fen", SUITE}});
       },
       "",
       {"mt m.fen"},
       "line 1: not a playable position, skipped: hello world\n"
       "line 2: not a playable position, skipped: 4k3/8/8/8/8/8/8/8 w - - bm Kd2;\n"
       "4k3/8/8/8/8/8/8/R3K3 w - - bm Ra8+;\n\n",
       true,
       START},
      {"load: a line that is no position keeps the game",
       [&](EngineProcess& e) {
         // The game is moved on to e2e4 before the load, so that a reset to the start position
         // would show up as a wrong FEN.
         Files(e, {{"p.txt", SUITE}});
       },
       "",
       {"position startpos moves e2e4", "load p.txt 1"},
       "line 1: not a playable position, the previous one is kept: hello world\n",
       true,
       E4},
      {"folders and empty files named as files",
       [&](EngineProcess& e) {
         // One directory and one empty file serve seven commands. The expected lines follow the
         // order of the commands: five times "a directory", then twice "empty".
         Folder(e, "dir");
         Files(e, {{"empty.epd", ""}});
       },
       "",
       {"epdtest dir", "mt dir", "load dir", "book import dir", "book load dir", "epdtest empty.epd", "mt empty.epd"},
       "Unable to open file: dir: a directory\nCan't open file: dir: a directory\nCan't open file: dir: a directory\n"
       "can't open dir: a directory\ncan't open dir: a directory\n"
       "Unable to open file: empty.epd: empty\nCan't open file: empty.epd: empty\n",
       true,
       START},
      {"book.bin a folder: book.txt is read",
       [&](EngineProcess& e) {
         // The directory blocks the binary book, so the text book beside it must be read instead.
         // Its line "e4 e5" gives 3 nodes: the start position and the position after each move.
         Folder(e, "book.bin");
         Files(e, {{"book.txt", "e4 e5\n"}});
       },
       "can't open book.bin: a directory\nreading book.txt...\nbook.txt: 3 nodes\n",
       {"bk"},
       " e4 100%\n\n",
       true,
       START},
      {"an illegal move in a move list",
       nullptr,
       "",
       {"position startpos moves e2e4 e7e4 g1f3"},
       REFUSED + "e7e4\n",
       true,
       E4},
      {"an unreadable move",
       nullptr,
       "",
       {"position startpos moves e2e4 e7e5 Zz9 g1f3"},
       REFUSED + "Zz9\n",
       true,
       E4_E5},
      {"a move with trailing junk", nullptr, "", {"position startpos moves e2e4x"}, REFUSED + "e2e4x\n", true, START},
      {"a move the pinned piece cannot make",
       nullptr,
       "",
       {"position fen 4k3/4r3/8/8/8/8/4B3/4K3 w - - 0 1 moves e2d3 e1d1"},
       REFUSED + "e2d3\n",
       true,
       "4k3/4r3/8/8/8/8/4B3/4K3 w - -"},
      {"a NUL inside a position line",
       nullptr,
       "",
       {std::string("position startpos moves e2e4\0 e7e5", 34)},
       "",
       true,
       START},
      {"a NUL after go", nullptr, "", {std::string("go\0 movetime 10", 15)}, "", true, START},
      {"binary junk in a position line",
       nullptr,
       "",
       {"position startpos moves e2e4 " + JunkWithoutLineEnd(300, 5)},
       "",
       true,
       START},
      {"book.bin a FIFO: start-up goes on",
       [&](EngineProcess& e) { mkfifo((e.Dir() + "/book.bin").c_str(), 0600); },
       "can't open book.bin: ",
       {},
       "",
       true,
       START},
      {"a FEN whose side is neither w nor b",
       nullptr,
       "",
       {"position fen 4k3/8/8/8/8/8/8/4K3 x KQkq e3 5 9"},
       "info string Illegal position, the previous one is kept: 4k3/8/8/8/8/8/8/4K3 x KQkq e3 5 9\n",
       true,
       START},
      {"a FEN with a 9 in a rank",
       nullptr,
       "",
       {"position fen 9k/8/8/8/8/8/8/7K w - - 0 1"},
       "info string Illegal position, the previous one is kept: 9k/8/8/8/8/8/8/7K w - - 0 1\n",
       true,
       START},
      {"a PGN game from a FEN: its first move is a book move",
       [&](EngineProcess& e) {
         // The second game's FEN has two white kings and no black one, so it is the one counted as
         // unreadable. The first game must still be stored under its own starting position, which
         // is why the row sets that FEN before asking for book moves.
         Files(e, {{"g.pgn",
                    "[SetUp \"1\"]\n[FEN \"4k3/8/8/8/8/8/8/4K1N1 w - - 0 1\"]\n\n1. Nf3 Kd8 *\n"
                    "[FEN \"4k3/8/8/8/8/8/8/K3K3 w - - 0 1\"]\n\n1. Kb1 *\n"}});
       },
       "",
       {"book import g.pgn", "position fen 4k3/8/8/8/8/8/8/4K1N1 w - - 0 1", "bk"},
       "games skipped: 1 (another variant 0, unreadable FEN 1)\n Nf3 100%\n\n",
       false,
       "4k3/8/8/8/8/8/8/4K1N1 w - -"},
      {"a PGN comment never closed",
       [&](EngineProcess& e) {
         // The open comment in the first game must not swallow the second: d5 is found after d2d4
         // only if the game tagged "b" was read.
         Files(e, {{"g.pgn", "[Event \"a\"]\n\n1. e4 {never closed\n\n[Event \"b\"]\n\n1. d4 d5 *\n"}});
       },
       "",
       {"book import g.pgn", "position startpos moves d2d4", "bk"},
       "games cut short by a comment or variation never closed: 1\n d5 100%\n\n",
       false,
       "rnbqkbnr/pppppppp/8/8/3P4/8/PPP1PPPP/RNBQKBNR b KQkq d3"},
      {"book save over a read-only file",
       [&](EngineProcess& e) {
         // Two records of 12 bytes each. Loading the file after the refused save must still give 3
         // nodes, these two and the start position, which shows that the save left the contents
         // alone.
         Files(e, {{"ro.bin", std::string(12, '\x01') + std::string(12, '\x02')}});
         // The mode is changed after the file is written, since a read-only file could not be
         // filled.
         chmod((e.Dir() + "/ro.bin").c_str(), 0444);
       },
       "",
       {"book save ro.bin", "book load ro.bin"},
       "can't save ro.bin: read-only\nro.bin: 3 nodes\n",
       true,
       START},
      {"book save without a name, or into a missing folder",
       nullptr,
       "",
       {"book save", "book save no/such/b.bin"},
       "book save: no file name\ncan't save no/such/b.bin: ",
       false,
       START},
      {"a hash size of 1e308", nullptr, "", {"setoption name Hash value 1e308"}, HashRefused("1e308"), true, START},
      {"a hash size of 0", nullptr, "", {"setoption name Hash value 0"}, HashRefused("0"), true, START},
      {"a negative hash size", nullptr, "", {"setoption name Hash value -5"}, HashRefused("-5"), true, START},
      {"HashMB nan in Tarvik.ini",
       [&](EngineProcess& e) {
         Files(e, {{"Tarvik.ini", "HashMB nan\n"}});
       },
       "info string Tarvik.ini line 1: HashMB nan is not a whole number from 1 to 1024; 32 is used\n",
       {"uci"},
       "option name Hash type spin default 32 min 1 max 1024\n",
       false,
       START},
      {"HashMB 99999999 in Tarvik.ini",
       [&](EngineProcess& e) {
         Files(e, {{"Tarvik.ini", "HashMB 99999999\n"}});
       },
       "info string Tarvik.ini line 1: HashMB 99999999 is not a whole number from 1 to 1024; 32 is used\n",
       {"uci"},
       "option name Hash type spin default 32 min 1 max 1024\n",
       false,
       START},
      {"no nodes a second",
       nullptr,
       "",
       {"setoption name LimitKNPS value 0"},
       "info string LimitKNPS: 0 is not a whole number from 1 to 9999; LimitKNPS stays 9999\n",
       true,
       START},
      {"an Elo far below the range with the limit on",
       nullptr,
       "",
       {"setoption name UCI_LimitStrength value true", "setoption name UCI_Elo value -99999"},
       "info string UCI_Elo: -99999 is not a whole number from 1200 to 2500; UCI_Elo stays 2500\n",
       true,
       START},
      {"Tarvik.ini with a byte-order mark: its first line counts",
       [&](EngineProcess& e) {
         // The three leading bytes are the UTF-8 mark. If they were taken as part of the key,
         // HashMB would not be recognised and the default shown would be 32 instead of 8.
         Files(e, {{"Tarvik.ini", "\xEF\xBB\xBFHashMB 8\n"}});
       },
       "",
       {"uci"},
       "option name Hash type spin default 8 min 1 max 1024\n",
       false,
       START},
      {"Tarvik.ini saved as UTF-16",
       [&](EngineProcess& e) {
         // The length is given because every second byte of this text is zero: two bytes of mark
         // and ten characters of two bytes each, line end included, make 22.
         Files(e, {{"Tarvik.ini", std::string("\xFF\xFEH\0a\0s\0h\0M\0B\0 \0"
                                              "8\0\r\0\n\0",
                                              22)}});
       },
       "",
       {"uci"},
       "option name Hash type spin default 8 min 1 max 1024\n",
       false,
       START},
      {"an unknown key in Tarvik.ini",
       [&](EngineProcess& e) {
         // Keys are case-sensitive: the lower-case one is reported with its line number and does
         // not replace the 8 set on the line before.
         Files(e, {{"Tarvik.ini", "HashMB 8\nhashmb 16\n"}});
       },
       "info string Tarvik.ini line 2: unknown key hashmb\n",
       {"uci"},
       "option name Hash type spin default 8 min 1 max 1024\n",
       false,
       START},
  };
  // Each row gets its own process and folder, so that files, options and positions of one row
  // cannot affect the next.
  for (const HostileCase& c : CASES) {
    SCOPED_TRACE(c.what);
    EngineProcess engine;
    // Must run before Start, because the settings and book files are read during start-up.
    if (c.prepare) c.prepare(engine);
    ASSERT_TRUE(engine.Start());
    // With no lines to send, this collects what start-up printed and so keeps it out of the output
    // compared below.
    std::string startup = Exchange(engine, {});
    ASSERT_NE(startup, "<no pong>");
    // An empty expectation is found at position 0 of any string, so rows without a start-up text
    // pass here.
    EXPECT_NE(startup.find(c.startup), std::string::npos) << startup;
    std::string output;
    if (c.until) {
      for (const std::string& line : c.lines) engine.Send(line);
      EXPECT_TRUE(engine.WaitFor(c.until, 30000, &output));
      // WaitFor hands back the text before the marker; adding the marker again lets a row expect
      // text that runs up to and includes it.
      output += c.until;
    } else {
      output = Exchange(engine, c.lines, 30000);
    }
    if (c.whole)
      EXPECT_EQ(output, c.output);
    else
      EXPECT_NE(output.find(c.output), std::string::npos) << output;
    // Asked after the output is checked, this also shows that the engine still answers commands
    // after the hostile input.
    EXPECT_EQ(Fen(engine), c.fen);
    EXPECT_EQ(Quit(engine), 0);
  }
}

TEST_F(Hostile, SearchesAnswerInTimeWithALegalMove) {
  // In the second row the earlier "go movetime 3000" is the trap: if its time were carried over to
  // the search with the negative clock, the answer would take about 3,000 ms and miss the limit of
  // 500.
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
       "setboard " + std::string(START),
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
    // Timing starts only after the setup lines have been answered, so the limit covers the search
    // and its reply alone.
    long long start = NowMillis();
    engine.Send(row.go);
    // The prefix ends in a space so that it matches the answer with its move. No such line within
    // 30 seconds gives an empty string, which the assertion below treats as no answer.
    std::string move = engine.WaitForLine(uci ? "bestmove " : "move ", 30000);
    long long took = NowMillis() - start;
    ASSERT_NE(move, "") << row.what;
    EXPECT_LT(took, Slowness(engine) * row.withinMs) << row.what;
    // Keeps what follows the first space, so both "bestmove e2e4" and "move e2e4" become "e2e4".
    move = move.substr(move.find(' ') + 1);
    // Under xboard the engine has made its own move on the board by now, so the searched position
    // is set again before the move is tried on it.
    Exchange(engine, {row.position});
    EXPECT_TRUE(PlayChecked(engine, move)) << row.what << ": " << move;
    EXPECT_EQ(Quit(engine), 0) << row.what;
  }
}

// Input is read from the first node on: the exploding search answers isready at once and ends
// with the program on quit.
TEST_F(Hostile, ExplodingSearchAnswersInputAtOnce) {
  ASSERT_TRUE(StartPiped(engine));
  Exchange(engine, {"uci", "position fen " + QUEENS});
  // Taken while the engine is idle, before the search that has to be measured begins.
  int slow = Slowness(engine);
  engine.Send("go movetime 100000");
  // Gives the search time to get under way, so that isready arrives in the middle of it and not
  // before it.
  SleepMillis(50);
  long long start = NowMillis();
  engine.Send("isready");
  EXPECT_NE(engine.WaitForLine("readyok"), "");
  EXPECT_LT(NowMillis() - start, 50 * slow);
  engine.Send("quit");
  // The clock is restarted for the second measurement: quit comes without a stop, and the program
  // has to end within 100 ms times the slowness although the search was given 100 seconds.
  start = NowMillis();
  EXPECT_EQ(engine.WaitExit(), 0);
  EXPECT_LT(NowMillis() - start, 100 * slow);
}

TEST_F(Hostile, LongLinesAndGarbageLeaveTheEngineAnswering) {
  ASSERT_TRUE(StartPiped(engine));
  std::string garbage = RandomBytes(20000, 7);
  for (char& c : garbage)
    if (c == '\n') c = ' ';  // one long line of binary bytes, zeros included
  // Lines of 100 kB are read whole, and are no commands.
  EXPECT_NE(Exchange(engine, {std::string(100000, 'x'), garbage, std::string(50000, ' ') + "isready"}), "<no pong>");
  // Comparing the whole output shows that nothing from the long lines is still waiting in the
  // input or printed late.
  EXPECT_EQ(Exchange(engine, {"position startpos moves e2e4", "fen"}),
            "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3\n\n");
}

TEST_F(Hostile, CarriageReturnLineEndsReadAsLineFeeds) {
  ASSERT_TRUE(StartPiped(engine));
  // A CR kept on the line would become part of the last word: "e7e5\r" would be refused as a move
  // with trailing junk, and the FEN would then lack Black's reply.
  EXPECT_EQ(Exchange(engine, {"isready\r", "position startpos moves e2e4 e7e5\r", "fen\r"}),
            "readyok\nrnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq e6\n\n");
  // Here the CR follows a number, which must still be read as the node limit for the search to
  // end.
  engine.Send("go nodes 3000\r");
  EXPECT_NE(engine.WaitForLine("bestmove "), "");
  engine.Send("quit\r");
  EXPECT_EQ(engine.WaitExit(), 0);
}

TEST_F(Hostile, RandomBookFileIsReadAsRecords) {
  // The file is 607 bytes long: 50 whole records of 12 bytes, and 7 bytes that are too few for
  // another one and must not be counted.
  engine.WriteFile("book.bin", RandomBytes(12 * 50 + 7, 11));  // a torn tail of 7 bytes
  ASSERT_TRUE(engine.Start());
  std::string startup = Exchange(engine, {});
  EXPECT_NE(startup.find("book.bin: 51 nodes\n"), std::string::npos) << startup;  // 50 + the start position
  // The records are random, so a search from the start position has to come up with a move
  // whatever the book now holds.
  engine.Send("go nodes 3000");
  EXPECT_NE(engine.WaitForLine("bestmove "), "");
}

TEST_F(Hostile, HugeOrUnreadableSettingsFileGivesDefaults) {
  // The two kinds of bad file get separate engines and folders, as a file and a directory cannot
  // share the name.
  for (bool unreadable : {false, true}) {
    EngineProcess engine;
    if (unreadable) {
      ASSERT_EQ(mkdir((engine.Dir() + "/Tarvik.ini").c_str(), 0755), 0);  // opens, but reads fail
    } else {
      std::string text;
      // Each line has a different key and a value of 300 characters, which makes about 6 MB of
      // text in 20,000 lines.
      for (int i = 0; i < 20000; i++) text += "Key" + std::to_string(i) + " " + std::string(300, 'v') + "\n";
      // The line end after the random bytes keeps them from running into the first key line.
      engine.WriteFile("Tarvik.ini", RandomBytes(100000, 3) + "\n" + text + "HashMB 1\n");
    }
    ASSERT_TRUE(StartPiped(engine)) << unreadable;
    // The exact match shows that no late complaint about the settings gets mixed into the answers
    // once start-up is over.
    EXPECT_EQ(Exchange(engine, {"isready"}), "readyok\n");
    engine.Send("go nodes 2000");
    EXPECT_NE(engine.WaitForLine("bestmove "), "");
    EXPECT_EQ(Quit(engine), 0);
  }
}
