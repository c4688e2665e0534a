#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "session.h"

using Options = EngineTest;

namespace {

// The "option" lines of a "uci" answer.
std::vector<std::string> AnnouncedOptions(EngineProcess& engine) {
  std::string text = Exchange(engine, {"uci"});
  std::vector<std::string> options;
  // With multiline, ^ also matches after a newline; [^\n]* stops before the next one, so the
  // stored lines have no line end.
  static const std::regex option("^option [^\n]*", std::regex::multiline);
  for (std::sregex_iterator it(text.begin(), text.end(), option), end; it != end; ++it) options.push_back(it->str());
  return options;
}

// Asks the engine anew at each call, so it sees the value in force now. The whole line must be
// equal: "max 64" is not satisfied by "max 640".
bool Announces(EngineProcess& engine, const std::string& line) {
  std::vector<std::string> options = AnnouncedOptions(engine);
  return std::find(options.begin(), options.end(), line) != options.end();
}

// The nodes of the last "info ... nodes N" line of a search's output.
long long LastNodes(const std::string& output) {
  static const std::regex nodes(" nodes ([0-9]+)");
  // Stays -1 when no line reports nodes, so a search without output cannot pass for one that
  // counted 0.
  long long last = -1;
  for (std::sregex_iterator it(output.begin(), output.end(), nodes), end; it != end; ++it)
    last = std::stoll((*it)[1].str());
  return last;
}

}  // namespace

// A front end may write a name in any case; a value outside the announced range, or no number, is
// refused in one line and the value in force stays announced.
TEST_F(Options, SetOptionNamesAndValues) {
  ASSERT_TRUE(StartPiped(engine));
  struct Case {
    const char* line;
    const char* output;
    const char* announced;
  } cases[] = {
      {"setoption name multipv value 3", "", "option name MultiPV type spin default 3 min 1 max 64"},
      {"setoption name MULTIPV value 0", "info string MultiPV: 0 is not a whole number from 1 to 64; MultiPV stays 3\n",
       "option name MultiPV type spin default 3 min 1 max 64"},
      {"setoption name hash value 8", "", "option name Hash type spin default 8 min 1 max 1024"},
      {"setoption name Hash value 1e308",
       "info string Hash: 1e308 is not a whole number from 1 to 1024; Hash stays 8\n",
       "option name Hash type spin default 8 min 1 max 1024"},
      {"setoption name Hash value junk", "info string Hash: junk is not a whole number from 1 to 1024; Hash stays 8\n",
       "option name Hash type spin default 8 min 1 max 1024"},
      {"setoption name move overhead value 120", "", "option name Move Overhead type spin default 120 min 0 max 5000"},
      {"setoption name ownbook value FALSE", "", "option name OwnBook type check default false"},
      {"setoption name Nonsense value 1", "info string No such option: Nonsense\n",
       "option name OwnBook type check default false"},
      {"setoption name syzygyprobedepth value 12", "",
       "option name SyzygyProbeDepth type spin default 12 min 1 max 64"},
      {"setoption name SyzygyProbeLimit value 8",
       "info string SyzygyProbeLimit: 8 is not a whole number from 0 to 7; SyzygyProbeLimit stays 7\n",
       "option name SyzygyProbeLimit type spin default 7 min 0 max 7"},
      {"setoption name Syzygy50MoveRule value false", "", "option name Syzygy50MoveRule type check default false"},
      {"setoption name threads value 6", "", "option name Threads type spin default 6 min 1 max 128"},
      {"setoption name Threads value 0",
       "info string Threads: 0 is not a whole number from 1 to 128; Threads stays 6\n",
       "option name Threads type spin default 6 min 1 max 128"},
      {"setoption name Threads value -1",
       "info string Threads: -1 is not a whole number from 1 to 128; Threads stays 6\n",
       "option name Threads type spin default 6 min 1 max 128"},
      {"setoption name Threads value 100000",
       "info string Threads: 100000 is not a whole number from 1 to 128; Threads stays 6\n",
       "option name Threads type spin default 6 min 1 max 128"},
      {"setoption name Threads value four",
       "info string Threads: four is not a whole number from 1 to 128; Threads stays 6\n",
       "option name Threads type spin default 6 min 1 max 128"},
      // Tabs separate the words; a line without the word value sets nothing and says so; a command in
      // capitals is no command, and is said to be none.
      {"setoption name Hash\tvalue\t16", "", "option name Hash type spin default 16 min 1 max 1024"},
      {"setoption name Hash foo 64", "info string Hash: no value given; Hash stays 16\n",
       "option name Hash type spin default 16 min 1 max 1024"},
      {"SETOPTION name Hash value 8", "info string Unknown command: SETOPTION name Hash value 8\n",
       "option name Hash type spin default 16 min 1 max 1024"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Exchange(engine, {c.line}), c.output) << c.line;
    EXPECT_TRUE(Announces(engine, c.announced)) << c.line;
  }
  // The lowered name is the one the front end's MultiPV spinner sends: three lines an iteration.
  Exchange(engine, {"position startpos"});
  std::string output = SearchOutput(engine, "go depth 3");
  EXPECT_NE(output.find("info multipv 3 depth 3 "), std::string::npos) << output;
}

// xboard: memory sizes the table, option sets any row, the feature reply shows what is in force.
TEST_F(Options, XboardMemoryAndOption) {
  ASSERT_TRUE(StartPiped(engine));
  Exchange(engine, {"xboard"});
  struct Case {
    const char* line;
    const char* output;
    const char* feature;
  } cases[] = {
      // Only a comment: a GUI could read the size line as a move or a command.
      {"memory 2", "# main hash:    87381 nodes = 1.999992 MB\n", "feature option=\"Hash -spin 2 1 1024\"\n"},
      {"memory 5000", "telluser Hash: 5000 is not a whole number from 1 to 1024; Hash stays 2\n",
       "feature option=\"Hash -spin 2 1 1024\"\n"},
      {"option Move Overhead=250", "", "feature option=\"Move Overhead -spin 250 0 5000\"\n"},
      {"option OwnBook=0", "", "feature option=\"OwnBook -check 0\"\n"},
      {"option MultiPV=x", "telluser MultiPV: x is not a whole number from 1 to 64; MultiPV stays 1\n",
       "feature option=\"MultiPV -spin 1 1 64\"\n"},
      {"option Clear Hash", "", "feature option=\"Clear Hash -button\"\n"},
      {"cores 2", "", "feature done=1\n"},
      {"cores 0", "telluser Threads: 0 is not a whole number from 1 to 128; Threads stays 2\n", "feature done=1\n"},
      // A front end's default path that names no folder is a comment; a folder without tables a pop-up.
      {"egtpath syzygy /nowhere", "# Syzygy tablebases: /nowhere: no such folder, searching without tables\n",
       "feature done=1\n"},
      {"egtpath syzygy .", "telluser Syzygy tablebases: no tables found in ., searching without them\n",
       "feature done=1\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Exchange(engine, {c.line}), c.output) << c.line;
    std::string features = Exchange(engine, {"protover 2"});
    EXPECT_TRUE(IsFeatureReply(features)) << features;
    EXPECT_NE(features.find(c.feature), std::string::npos) << c.line << "\n" << features;
  }
}

// Tarvik.ini as Windows tools save it, and what it holds that is no setting, each named in one line.
TEST_F(Options, SettingsFileEncodingsAndMistakes) {
  auto utf16 = [](const std::string& text, bool bigEndian) {
    std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (char c : text) bytes += bigEndian ? std::string{'\0', c} : std::string{c, '\0'};
    return bytes;
  };
  struct Case {
    std::string ini;
    const char* said;  // "" for nothing
  } cases[] = {
      {"\xEF\xBB\xBFHashMB 4\r\nMoveOverhead 99\r\n", ""},
      {utf16("HashMB 4\r\nMoveOverhead 99\r\n", false), ""},
      {utf16("HashMB 4\nMoveOverhead 99\n", true), ""},
      {"HashMB 4\nMoveOverhead 99\nHashSize 64\n", "info string Tarvik.ini line 3: unknown key HashSize\n"},
      {"HashMB 4\nMoveOverhead 99\nUCI_Elo strong\n",
       "info string Tarvik.ini line 3: UCI_Elo strong is not a whole number from 1200 to 2500; 2500 is used\n"},
      {"HashMB 4\nMoveOverhead 99\nOwnBook\n", "info string Tarvik.ini line 3: OwnBook has no value\n"},
  };
  for (const Case& c : cases) {
    EngineProcess engine;
    engine.WriteFile("Tarvik.ini", c.ini);
    ASSERT_TRUE(engine.Start());
    std::string startup = Exchange(engine, {});
    std::string said;
    static const std::regex told("^info string [^\n]*\n", std::regex::multiline);
    for (std::sregex_iterator it(startup.begin(), startup.end(), told), end; it != end; ++it) said += it->str();
    EXPECT_EQ(said, c.said) << c.ini;
    EXPECT_TRUE(Announces(engine, "option name Hash type spin default 4 min 1 max 1024")) << c.ini;
    EXPECT_TRUE(Announces(engine, "option name Move Overhead type spin default 99 min 0 max 5000")) << c.ini;
    EXPECT_EQ(Quit(engine), 0);
  }
}

// With OwnBook off (in the settings or by the front end) or while the front end analyses, a book
// position is searched: the answer comes with its iterations.
TEST_F(Options, BookOffIsSearched) {
  struct Case {
    const char* ini;
    std::vector<std::string> lines;
    bool fromBook;
  } cases[] = {
      {"", {}, true},
      {"OwnBook 0\n", {}, false},
      {"", {"setoption name OwnBook value false"}, false},
      {"", {"setoption name UCI_AnalyseMode value true"}, false},
      {"", {"setoption name UCI_AnalyseMode value true", "setoption name UCI_AnalyseMode value false"}, true},
  };
  std::string book = ShippedBook();
  ASSERT_FALSE(book.empty());
  for (const Case& c : cases) {
    EngineProcess engine;
    engine.WriteFile("book.bin", book);
    if (*c.ini) engine.WriteFile("Tarvik.ini", c.ini);
    ASSERT_TRUE(StartPiped(engine));
    Exchange(engine, c.lines);
    Exchange(engine, {"uci", "position startpos"});
    std::string output = SearchOutput(engine, "go depth 2");
    EXPECT_EQ(output.find(" depth 2 ") == std::string::npos, c.fromBook) << c.ini << "\n" << output;
    EXPECT_FALSE(BestMove(output).empty());
    EXPECT_EQ(Quit(engine), 0);
  }
}

// Clear Hash: the next search counts the nodes of a first one, as if the engine had just started.
TEST_F(Options, ClearHashForgetsEarlierSearches) {
  ASSERT_TRUE(StartPiped(engine));
  const std::string position = "position fen r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3";
  Exchange(engine, {"uci", position});
  long long first = LastNodes(SearchOutput(engine, "go depth 7"));
  Exchange(engine, {position});
  long long again = LastNodes(SearchOutput(engine, "go depth 7"));
  Exchange(engine, {"setoption name Clear Hash", position});
  long long cleared = LastNodes(SearchOutput(engine, "go depth 7"));
  EXPECT_GT(first, 0);
  EXPECT_NE(again, first);  // the table remembered the first search
  EXPECT_EQ(cleared, first);
}

// At the floor of the strength limit (1000 nodes a second) the throttle still reads the input.
TEST_F(Options, SlowestStrengthLimitAnswersAtOnce) {
  ASSERT_TRUE(StartPiped(engine));
  Exchange(engine, {"uci", "setoption name LimitKNPS value 1", "position startpos moves e2e4"});
  engine.Send("go wtime 60000 btime 60000");
  SleepMillis(100);
  for (int i = 0; i < 3; ++i) {
    long long start = NowMillis();
    engine.Send("isready");
    ASSERT_FALSE(engine.WaitForLine("readyok", 5000).empty());
    EXPECT_LT(NowMillis() - start, 300);
  }
  long long start = NowMillis();
  engine.Send("stop");
  EXPECT_FALSE(engine.WaitForLine("bestmove ", 5000).empty());
  EXPECT_LT(NowMillis() - start, 300);
}
