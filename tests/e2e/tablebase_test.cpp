#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>

#include "session.h"

using Tablebase = EngineTest;

namespace {

namespace fs = std::filesystem;

// Tables beside the engine, in folders of its working directory: tb holds a few good ones, cut a
// table cut short, none no table at all.
void MakeTableFolders(EngineProcess& engine) {
  fs::path dir = engine.Dir();
  fs::create_directories(dir / "tb");
  fs::create_directories(dir / "cut");
  fs::create_directories(dir / "none");
  for (const char* name : {"KRPvK.rtbw", "KRPvK.rtbz", "KRvK.rtbw", "KRvK.rtbz", "KPvK.rtbw", "KPvK.rtbz"})
    fs::copy_file(fs::path("../syzygy") / name, dir / "tb" / name);
  fs::copy_file("../syzygy/KQvK.rtbw", dir / "cut" / "KQvK.rtbw");
  fs::resize_file(dir / "cut" / "KQvK.rtbw", 200);
  // the two faults that took the engine down at its first probe: a cut that the library's size test
  // lets pass, and a header byte changed
  fs::create_directories(dir / "spoilt");
  for (const char* name : {"KPvK.rtbw", "KPvK.rtbz"})
    fs::copy_file(fs::path("../syzygy") / name, dir / "spoilt" / name);
  fs::resize_file(dir / "spoilt" / "KPvK.rtbw", 80);
  std::fstream header(dir / "spoilt" / "KPvK.rtbz", std::ios::in | std::ios::out | std::ios::binary);
  header.seekp(4);
  header.put(0);
  engine.WriteFile("none/KQvK.txt", "no table\n");
}

// King, rook and pawn against king and rook: taking the rook leaves a table's ending.
const char* CAPTURE_INTO_TABLES = "position fen 8/8/8/8/3k4/8/2P5/K1R4r w - - 0 1";

}  // namespace

// Every bad path is one line, and the search goes on with what it has.
TEST_F(Tablebase, PathsGoodAndBadThroughUci) {
  ASSERT_TRUE(StartPiped(engine));
  MakeTableFolders(engine);
  Exchange(engine, {"uci"});
  std::string longPath(5000, 'p');
  struct Case {
    std::string path;
    std::string line;  // a regular expression
  } cases[] = {
      {"tb", "info string Syzygy tablebases: 3 tables found \\(3 with DTZ\\), up to 4 pieces\n"},
      {"<empty>", "info string Syzygy tablebases: none \\(no path set\\)\n"},
      {"cut",
       "info string Syzygy tablebases: cut[/\\\\]KQvK.rtbw: 200 bytes where the official file has 272 bytes, left out\n"
       "info string Syzygy tablebases: no tables found in cut, searching without them\n"},
      {"spoilt",
       "info string Syzygy tablebases: spoilt[/\\\\]KPvK.rtbw: 80 bytes where the official file has 7824 bytes, left "
       "out\n"
       "info string Syzygy tablebases: spoilt[/\\\\]KPvK.rtbz: spoilt: its bytes differ from the official file's, left "
       "out\ninfo string Syzygy tablebases: no tables found in spoilt, searching without them\n"},
      {"none", "info string Syzygy tablebases: no tables found in none, searching without them\n"},
      {"none/KQvK.txt",
       "info string Syzygy tablebases: none/KQvK.txt: not a folder\n"
       "info string Syzygy tablebases: no tables found in none/KQvK.txt, searching without them\n"},
      {longPath, "info string Syzygy tablebases: p{5000}: no such folder, searching without tables\n"},
      {"none;tb:cut", "(info string Syzygy tablebases: [^\n]+\n)+"},
  };
  for (const Case& c : cases) {
    std::string output = Exchange(engine, {"setoption name SyzygyPath value " + c.path});
    EXPECT_TRUE(std::regex_match(output, std::regex(c.line))) << output;
    Exchange(engine, {CAPTURE_INTO_TABLES});
    EXPECT_EQ(BestMove(SearchOutput(engine, "go depth 3")), "c1h1") << c.path.size();
    Exchange(engine, {"position fen 4k3/8/4K3/4P3/8/8/8/8 w - - 0 1"});
    EXPECT_NE(BestMove(SearchOutput(engine, "go depth 5")), "") << c.path.size();
  }
  // a value left out is no change, and is said
  EXPECT_EQ(Exchange(engine, {"setoption name SyzygyPath value"}),
            "info string SyzygyPath: no value given; SyzygyPath stays none;tb:cut\n");
  // the full check of the folders, one line for each file left out
  std::string folder = engine.WindowsText() ? "spoilt\\" : "spoilt/";
  EXPECT_EQ(Exchange(engine, {engine.WindowsText() ? "tbcheck spoilt ; tb" : "tbcheck spoilt : tb"}),
            folder + "KPvK.rtbw: 80 bytes where the official file has 7824 bytes, left out\n" + folder +
                "KPvK.rtbz: spoilt: its bytes differ from the official file's, left out\n"
                "8 table files checked, 2 left out\n");
}

// With tables the capture into them is seen at once, scored below the mates, and counted.
TEST_F(Tablebase, SearchReportsTablebaseHits) {
  ASSERT_TRUE(StartPiped(engine));
  MakeTableFolders(engine);
  Exchange(engine, {"uci", "setoption name SyzygyPath value tb", CAPTURE_INTO_TABLES});
  std::string output = SearchOutput(engine, "go depth 6");
  EXPECT_EQ(BestMove(output), "c1h1");
  std::smatch m;
  ASSERT_TRUE(
      std::regex_search(output, m, std::regex("depth 6 seldepth [0-9]+ score cp (\\d+) [^\n]* tbhits (\\d+) pv c1h1")))
      << output;
  EXPECT_GE(std::stoi(m[1]), 31936);
  EXPECT_GT(std::stoi(m[2]), 0);
  EXPECT_EQ(output.find(" mate "), std::string::npos) << output;
}

// A root the tables hold is ranked by probing each of its moves: every line counts those probes, so that
// a user sees the tables at work even where the search itself needs no more of them.
TEST_F(Tablebase, RootInTheTablesCountsItsProbes) {
  ASSERT_TRUE(StartPiped(engine));
  MakeTableFolders(engine);
  Exchange(engine, {"uci", "setoption name SyzygyPath value tb", "position fen 8/8/8/8/3k4/8/2P5/K1R5 w - - 0 1"});
  std::string output = SearchOutput(engine, "go depth 4");
  static const std::regex lines("^info multipv 1 [^\n]* tbhits ([0-9]+) pv ", std::regex::multiline);
  int seen = 0;
  for (std::sregex_iterator it(output.begin(), output.end(), lines), end; it != end; ++it, ++seen)
    EXPECT_GE(std::stoi((*it)[1].str()), 11) << output;  // the 11 legal moves of the root
  EXPECT_EQ(seen, 4) << output;
}

// xboard names the tables with egtpath; the thinking line keeps its form.
TEST_F(Tablebase, XboardEgtPath) {
  ASSERT_TRUE(StartPiped(engine));
  MakeTableFolders(engine);
  Exchange(engine, {"xboard"});
  EXPECT_NE(Exchange(engine, {"protover 2"}).find(" egt=\"syzygy\""), std::string::npos);
  EXPECT_EQ(Exchange(engine, {"egtpath syzygy tb"}),
            "telluser Syzygy tablebases: 3 tables found (3 with DTZ), up to 4 pieces\n");
  Exchange(engine, {"post", "force", "setboard 8/8/8/8/3k4/8/2P5/K1R4r w - - 0 1", "sd 5"});
  engine.Send("go");
  std::string before;
  ASSERT_TRUE(engine.WaitFor("move c1h1\n", 30000, &before)) << before;
  EXPECT_TRUE(std::regex_search(before, std::regex("\n  5 +3[0-9]{4} +[0-9]+ +[0-9]+  1\\. Rxh1 "))) << before;
}

namespace {

// The folders of links that engines on the temporary folder dir show the library.
std::vector<fs::path> LinkFolders(const fs::path& dir) {
  std::vector<fs::path> folders;
  for (const fs::directory_entry& entry : fs::directory_iterator(dir))
    if (entry.path().filename().string().starts_with("tarvik-tablebases-")) folders.push_back(entry.path());
  return folders;
}

// Starts engine with temp as its temporary folder.
bool StartWithTemp(EngineProcess& engine, const fs::path& temp) {
  const char* before = std::getenv("TMPDIR");
  std::string kept = before ? before : "";
  setenv("TMPDIR", temp.c_str(), 1);
  bool started = StartPiped(engine);
  if (kept.empty())
    unsetenv("TMPDIR");
  else
    setenv("TMPDIR", kept.c_str(), 1);
  return started;
}

void Age(const fs::path& folder) {
  fs::last_write_time(folder, fs::file_time_type::clock::now() - std::chrono::hours(1));
}

}  // namespace

// A killed engine cannot remove its folder of links: the next engine to load tables removes it, and
// neither a running engine's folder nor one that holds more than links.
TEST_F(Tablebase, FoldersOfKilledEnginesAreRemoved) {
  ASSERT_TRUE(StartPiped(engine));
  MakeTableFolders(engine);
  fs::path temp = fs::path(engine.Dir()) / "temp";
  fs::create_directories(temp);
  EngineProcess running, next;
  ASSERT_TRUE(StartWithTemp(running, temp));
  std::string tables = (fs::path(engine.Dir()) / "tb").string();
  Exchange(running, {"uci", "setoption name SyzygyPath value " + tables});
  ASSERT_EQ(LinkFolders(temp).size(), 1u);
  fs::path live = LinkFolders(temp)[0];
  Age(live);

  fs::path killed = temp / "tarvik-tablebases-k1LLed", other = temp / "tarvik-tablebases-n0tOurs";
  fs::create_directories(killed);
  fs::create_directories(other);
  fs::create_symlink(fs::path(tables) / "KRvK.rtbw", killed / "KRvK.rtbw");
  std::ofstream(other / "notes.txt") << "not a link\n";
  Age(killed);
  Age(other);

  ASSERT_TRUE(StartWithTemp(next, temp));
  Exchange(next, {"uci", "setoption name SyzygyPath value " + tables});
  EXPECT_FALSE(fs::exists(killed));
  EXPECT_TRUE(fs::exists(other / "notes.txt"));
  EXPECT_TRUE(fs::exists(live / "KRvK.rtbw"));
  EXPECT_EQ(LinkFolders(temp).size(), 3u);  // the running engine's, the other and the next engine's

  // the running engine still probes through its folder
  Exchange(running, {"position fen 8/8/8/8/3k4/8/2P5/K1R4r w - - 0 1"});
  EXPECT_NE(SearchOutput(running, "go depth 4").find(" tbhits "), std::string::npos);
  EXPECT_EQ(Quit(running), 0);
  EXPECT_EQ(Quit(next), 0);
  EXPECT_EQ(LinkFolders(temp).size(), 1u);  // each removes its own at the end
}
