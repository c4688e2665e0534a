#include "search/tablebase.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <regex>

#include <unistd.h>

#include "search/driver.h"
#include "search/tablefile.h"
#include "search_fixture.h"

namespace {

// A few of the 3- and 4-piece tables, beside the tests.
const char* TABLES = "../syzygy";
const char* CLI = "/usr/games/fathom";

using TablebaseTest = SearchTest;

std::string LoadOutput(const std::string& path) {
  testing::internal::CaptureStdout();
  SayTablebases(SearchTest::TestSession(), LoadTablebases(SearchTest::TestSession().control.tablebases, path));
  return testing::internal::GetCapturedStdout();
}

// A folder of its own for tables made for one test, removed afterwards.
struct ScratchFolder {
  std::filesystem::path path = std::filesystem::temp_directory_path() / ("tarvik-tb-" + std::to_string(getpid()));
  ScratchFolder() { std::filesystem::create_directories(path); }
  ~ScratchFolder() { std::filesystem::remove_all(path); }
  void Copy(const std::string& name) const {
    std::filesystem::copy_file(std::string(TABLES) + "/" + name, path / name);
  }
  // Keeps the first bytes of the file only, or overwrites bytes from offset on.
  void Cut(const std::string& name, uintmax_t length) const { std::filesystem::resize_file(path / name, length); }
  void Spoil(const std::string& name, long offset, int count) const {
    std::fstream file(path / name, std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(offset);
    for (int i = 0; i < count; i++) file.put(char(0x5A));
  }
};

Board FromFen(const char* fen) {
  Board b;
  EXPECT_TRUE(SetFEN(b, fen)) << fen;
  return b;
}

const char* WDL_NAMES[] = {"Loss", "BlessedLoss", "Draw", "CursedWin", "Win"};

TEST_F(TablebaseTest, LoadingReportsWhatWasFound) {
  std::string longPath(5000, 'x');
  struct Case {
    std::string path;
    std::string line;
    int largest;
  } cases[] = {
      {TABLES, "Syzygy tablebases: 12 tables found (12 with DTZ), up to 4 pieces\n", 4},
      // every folder that is not there is named; spaces around a separator belong to no name
      {std::string("no-such-folder : ") + TABLES + " ",
       "Syzygy tablebases: no-such-folder: no such folder\n"
       "Syzygy tablebases: 12 tables found (12 with DTZ), up to 4 pieces\n",
       4},
      {"", "Syzygy tablebases: none (no path set)\n", 0},
      {"no-such-folder", "Syzygy tablebases: no-such-folder: no such folder, searching without tables\n", 0},
      {"tablebase_test.cpp",
       "Syzygy tablebases: tablebase_test.cpp: not a folder\n"
       "Syzygy tablebases: no tables found in tablebase_test.cpp, searching without them\n",
       0},
      {".", "Syzygy tablebases: no tables found in ., searching without them\n", 0},
      {longPath, "Syzygy tablebases: " + longPath + ": no such folder, searching without tables\n", 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LoadOutput(c.path), c.line) << c.path.size();
    EXPECT_EQ(control.tablebases.largest, c.largest);
  }
  session.protocol = MODE_UCI;
  EXPECT_EQ(LoadOutput(""), "info string Syzygy tablebases: none (no path set)\n");
}

// A cut or spoilt file is left out at loading, one line each; the others still answer.
TEST_F(TablebaseTest, DamagedTablesAreLeftOut) {
  ScratchFolder folder;
  for (const char* name : {"KQvK.rtbw", "KQvK.rtbz", "KRvK.rtbw", "KRvK.rtbz", "KPvK.rtbw", "KPvK.rtbz"})
    folder.Copy(name);
  folder.Cut("KQvK.rtbw", 80);  // 16 mod 64, as the library wants
  folder.Spoil("KRvK.rtbw", 4, 1);
  folder.Spoil("KRvK.rtbz", 100, 1);
  std::string dir = folder.path.string();
  EXPECT_EQ(LoadOutput(dir), "Syzygy tablebases: " + dir + "/KQvK.rtbw: 80 bytes where the official file has " +
                                 "272 bytes, left out\nSyzygy tablebases: " + dir +
                                 "/KRvK.rtbw: spoilt: its bytes differ from the official file's, left out\n" +
                                 "Syzygy tablebases: " + dir +
                                 "/KRvK.rtbz: spoilt: its bytes differ from the official file's, left out\n" +
                                 "Syzygy tablebases: 1 tables found (1 with DTZ), up to 3 pieces\n");
  EXPECT_EQ(ProbeWdl(control.tablebases, FromFen("8/8/8/2k5/8/8/8/1K1Q4 w - - 0 1")), WDL_FAILED);
  EXPECT_EQ(ProbeWdl(control.tablebases, FromFen("8/8/8/2k5/8/8/8/1K1R4 w - - 0 1")), WDL_FAILED);
  EXPECT_EQ(ProbeWdl(control.tablebases, FromFen("4k3/8/4K3/4P3/8/8/8/8 w - - 0 1")), WDL_WIN);
  EXPECT_EQ(RankRootMoves(control.tablebases, FromFen("8/8/8/2k5/8/8/8/1K1R4 w - - 0 1"), TablebaseOptions{}).ranked,
            false);

  // and a search with the spoilt table beside it goes on without it
  SetPosition("8/8/8/2k5/8/8/8/1K1R4 w - - 0 1");
  SetDepthLimit(limits, 4);
  Board game = thread.board;
  std::string thinking = Capture([&] { Answer(session, Think(control, game, limits), game, false); });
  EXPECT_NE(thinking.find("move "), std::string::npos);

  // the full check names the same files
  std::vector<std::string> lines = CheckTablebaseFiles(dir);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines.back(), "6 table files checked, 3 left out");
  LoadOutput("");
}

// Every cut that the library's own size test lets pass, and every byte of the header changed, is refused
// at loading; the checks a table of no official set gets refuse every cut too, and each of these tables
// passes the full check.
TEST_F(TablebaseTest, CutAndSpoiltTablesAreRefused) {
  const char* materials[] = {"KPvK", "KRPvK", "KQvKQ"};
  ScratchFolder folder;
  for (const char* material : materials) {
    for (const char* type : {".rtbw", ".rtbz"}) {
      std::string name = std::string(material) + type, file = (folder.path / name).string();
      std::ifstream in(std::string(TABLES) + "/" + name, std::ios::binary);
      std::string real((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      bool dtz = type[4] == 'z';
      auto write = [&](const std::string& bytes) { std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes; };
      for (size_t length = 16; length < real.size(); length += 64) {
        write(real.substr(0, length));
        EXPECT_NE(TableFileFault(file, material, dtz, CHECK_AT_LOAD), "") << name << " cut to " << length;
        EXPECT_NE(TableFileFault(file, material, dtz, CHECK_LAYOUT), "") << name << " cut to " << length;
      }
      for (size_t at = 0; at < std::min<size_t>(real.size() - 16, 600); at++) {
        std::string spoilt = real;
        spoilt[at] = char(~spoilt[at]);
        write(spoilt);
        EXPECT_NE(TableFileFault(file, material, dtz, CHECK_AT_LOAD), "") << name << " byte " << at;
      }
      write(real);
      EXPECT_EQ(TableFileFault(file, material, dtz, CHECK_FULL), "") << name;
      EXPECT_EQ(TableFileFault(file, material, dtz, CHECK_LAYOUT), "") << name;
    }
  }
}

// Results the library's own command-line tool gives for these positions.
TEST_F(TablebaseTest, ProbesGiveTheKnownResults) {
  LoadOutput(TABLES);
  struct Case {
    const char* fen;
    Wdl wdl;
    int dtz;
  } cases[] = {
      {"8/8/8/2k5/8/8/8/1K1Q4 w - - 0 1", WDL_WIN, 11},
      {"8/8/8/2k5/8/8/8/1K1Q4 b - - 0 1", WDL_LOSS, 14},
      {"8/8/8/2k5/8/8/8/1K1Q4 b - - 90 1", WDL_BLESSED_LOSS, 14},
      {"8/8/8/8/8/2k5/2P5/2K4R b - - 0 1", WDL_LOSS, 2},
      {"4k3/8/4K3/4P3/8/8/8/8 b - - 0 1", WDL_LOSS, 4},
      {"4k3/8/4K3/4P3/8/8/8/8 w - - 0 1", WDL_WIN, 3},
      {"8/8/8/8/8/8/1r6/k1K4R w - - 0 1", WDL_DRAW, 0},
      // only the capture en passant wins
      {"6k1/8/8/3pP3/6K1/8/8/8 w - d6 0 1", WDL_WIN, 1},
      {"6k1/8/8/3pP3/6K1/8/8/8 w - - 0 1", WDL_DRAW, 0},
      {"8/8/8/6k1/3Pp3/8/8/6K1 b - d3 0 1", WDL_WIN, 1},
      {"8/8/8/6k1/3Pp3/8/8/6K1 b - - 0 1", WDL_DRAW, 0},
  };
  for (const Case& c : cases) {
    Wdl wdl = WDL_FAILED;
    int dtz = -1;
    EXPECT_TRUE(ProbeDtz(control.tablebases, FromFen(c.fen), wdl, dtz)) << c.fen;
    EXPECT_EQ(wdl, c.wdl) << c.fen;
    EXPECT_EQ(dtz, c.dtz) << c.fen;
  }
  EXPECT_EQ(ProbeWdl(control.tablebases, FromFen("8/8/8/2k5/8/8/8/1K1Q4 b - - 90 1")),
            WDL_LOSS);  // the count is left aside
  EXPECT_EQ(ProbeWdl(control.tablebases, FromFen("k7/8/8/8/8/8/8/1KQQ4 w - - 0 1")), WDL_FAILED);  // no such table here
  EXPECT_EQ(ProbeWdl(control.tablebases, FromFen("4k3/8/8/8/8/8/8/R3K3 w Q - 0 1")), WDL_FAILED);  // castling rights
  LoadOutput("");
}

// Random legal placements of every table loaded, both sides to move, with and without a fifty-move
// count, against the library's command-line tool. TARVIK_TB_PATH and TARVIK_TB_POSITIONS choose
// other tables and more positions.
TEST_F(TablebaseTest, AgreesWithTheCommandLineTool) {
  if (!std::filesystem::exists(CLI)) GTEST_SKIP() << "the fathom package is not installed";
  const char* path = std::getenv("TARVIK_TB_PATH") ? std::getenv("TARVIK_TB_PATH") : TABLES;
  int count = std::getenv("TARVIK_TB_POSITIONS") ? std::atoi(std::getenv("TARVIK_TB_POSITIONS")) : 120;
  LoadOutput(path);
  std::vector<std::string> tables;
  for (const auto& entry : std::filesystem::directory_iterator(path))
    if (entry.path().extension() == ".rtbw") tables.push_back(entry.path().stem().string());
  std::sort(tables.begin(), tables.end());
  ASSERT_FALSE(tables.empty());

  std::mt19937 random(22);
  int compared = 0, mismatches = 0;
  for (int i = 0; compared < count; i++) {
    const std::string& table = tables[i % tables.size()];
    // White's pieces come first in the name; a coin decides which colour gets which side.
    bool swap = random() & 1;
    char board[64];
    std::fill(board, board + 64, '1');
    bool white = !swap;
    for (char piece : table) {
      if (piece == 'v') {
        white = swap;
        continue;
      }
      int sq;
      do sq = random() % 64;
      while (board[sq] != '1' || (piece == 'P' && (sq < 8 || sq >= 56)));
      board[sq] = white ? piece : char(std::tolower(piece));
    }
    std::string fen;
    for (int row = 0; row < 8; row++) {
      fen.append(board + row * 8, 8);
      if (row < 7) fen += '/';
    }
    fen = std::regex_replace(fen, std::regex("11111111"), "8");
    for (int n = 7; n >= 2; n--) fen = std::regex_replace(fen, std::regex(std::string(n, '1')), std::to_string(n));
    int fifty = random() % 2 ? 0 : int(random() % 100);
    bool whiteToMove = random() & 1;
    fen += std::string(whiteToMove ? " w" : " b") + " - - " + std::to_string(fifty) + " 1";
    Board b;
    if (!SetFEN(b, fen.c_str()) || !IsPlayablePosition(b)) continue;

    Wdl wdl = WDL_FAILED;
    int dtz = 0;
    bool probed =
        ProbeDtz(control.tablebases, b, wdl, dtz);  // fails where a promotion or capture leads out of the tables
    std::string command = std::string(CLI) + " --path=" + path + " '" + fen + "' 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string text;
    char buffer[4096];
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) text.append(buffer, n);
    pclose(pipe);
    std::smatch m;
    bool answered = std::regex_search(text, m, std::regex("\\[WDL \"(\\w+)\"\\]\n\\[DTZ \"(\\d+)\"\\]"));
    ASSERT_EQ(probed, answered) << fen << text;
    if (!probed) continue;
    compared++;
    if (m[1] != WDL_NAMES[wdl] || std::stoi(m[2]) != dtz) {
      mismatches++;
      ADD_FAILURE() << fen << ": " << WDL_NAMES[wdl] << " " << dtz << ", the tool says " << m[1] << " " << m[2];
    }
  }
  std::printf("%d positions over %zu tables compared, %d differ\n", compared, tables.size(), mismatches);
  LoadOutput("");
}

TEST_F(TablebaseTest, ScoresKeepTheirBandThroughTheTable) {
  struct Case {
    Wdl wdl;
    bool rule50;
    int score;  // at ply 5
  } cases[] = {
      {WDL_WIN, true, TABLEBASE_WIN - 5},
      {WDL_LOSS, true, 5 - TABLEBASE_WIN},
      {WDL_CURSED_WIN, true, 0},
      {WDL_CURSED_WIN, false, TABLEBASE_WIN - 5},
      {WDL_BLESSED_LOSS, true, 0},
      {WDL_BLESSED_LOSS, false, 5 - TABLEBASE_WIN},
      {WDL_DRAW, false, 0},
  };
  for (const Case& c : cases) {
    int score = TablebaseScore(c.wdl, c.rule50, 5);
    EXPECT_EQ(score, c.score);
    EXPECT_LT(score, MATE_BOUND);
    // stored at ply 5, read at ply 2: three plies nearer the root
    int back = ScoreFromTable(ScoreToTable(score, 5), 2);
    EXPECT_EQ(back, score > 0 ? score + 3 : score < 0 ? score - 3 : 0);
  }
}

// The root keeps the win: the queen moves that let the king reach it rank below the rest.
TEST_F(TablebaseTest, RootMovesRankedByTheirResult) {
  LoadOutput(TABLES);
  const char* fen = "8/8/8/2k5/8/8/8/1K1Q4 w - - 0 1";
  RootRanking ranking = RankRootMoves(control.tablebases, FromFen(fen), TablebaseOptions{});
  ASSERT_TRUE(ranking.ranked);
  EXPECT_TRUE(ranking.byDtz);
  EXPECT_EQ(ranking.moves.size(), 24u);
  Board b = FromFen(fen);
  for (const RankedMove& ranked : ranking.moves) {
    char text[8];
    std::string move = MoveToText(ranked.mv, text);
    bool draws = move == "d1d4" || move == "d1d5" || move == "d1d6";
    EXPECT_EQ(ranked.rank, draws ? 0 : 1000) << move;
    EXPECT_EQ(ranked.score, draws ? 0 : TABLEBASE_WIN - 1) << move;
  }

  // Close to the fifty-move count only the quickest conversion keeps the win.
  ranking = RankRootMoves(control.tablebases, FromFen("8/8/8/2k5/8/8/8/1K1Q4 w - - 89 1"), TablebaseOptions{});
  int best = -10000, slower = 0;
  for (const RankedMove& ranked : ranking.moves) {
    best = std::max(best, ranked.rank);
    slower += ranked.rank > 0 && ranked.rank < 900;
  }
  EXPECT_EQ(best, 1000 - (11 + 89));
  EXPECT_GT(slower, 0);
  LoadOutput("");
}

// The search chooses among the moves that keep the win, also when they are few; searchmoves and
// several lines still work.
TEST_F(TablebaseTest, SearchChoosesAmongTheBestMoves) {
  LoadOutput(TABLES);
  // Only Kd3 wins: the king must keep the black king from the pawn; pushing it first draws.
  const char* fen = "8/8/8/8/1P3k2/8/4K3/8 w - - 0 1";
  struct Case {
    int multiPV;
    std::vector<const char*> searchMoves;
    const char* move;
  } cases[] = {
      {1, {}, "e2d3"}, {3, {}, "e2d3"}, {1, {"b4b5", "e2d2"}, nullptr},  // both draw; either may be chosen
  };
  for (const Case& c : cases) {
    SetPosition(fen);
    control.options.multiPV = c.multiPV;
    session.protocol = MODE_UCI;
    SetDepthLimit(limits, 6);
    limits.searchMoves.clear();
    for (const char* move : c.searchMoves) limits.searchMoves.push_back(ParseMove(thread.board, move));
    Board game = thread.board;
    std::string output = Capture([&] { Answer(session, Think(control, game, limits), game, false); });
    std::smatch m;
    ASSERT_TRUE(std::regex_search(output, m, std::regex("bestmove (\\S+)"))) << output;
    if (c.move) {
      EXPECT_EQ(m[1], c.move) << output;
    } else {
      EXPECT_TRUE(m[1] == "b4b5" || m[1] == "e2d2") << output;
    }
    EXPECT_NE(output.find(" tbhits "), std::string::npos);
    if (c.multiPV == 3) {  // the winning line first, the drawn ones after it with their result
      EXPECT_TRUE(std::regex_search(output, std::regex("info multipv 1 depth 6 seldepth [0-9]+ score cp 31999 ")))
          << output;
      EXPECT_TRUE(std::regex_search(output, std::regex("info multipv 2 depth 6 seldepth [0-9]+ score cp 0 ")))
          << output;
    }
  }
  control.options.multiPV = 1;
  limits.searchMoves.clear();
  LoadOutput("");
}

// A capture into the tables is probed and scored in the band, never as a mate.
TEST_F(TablebaseTest, SearchProbesAfterCaptures) {
  LoadOutput(TABLES);
  SetPosition("8/8/8/8/3k4/8/2P5/K1R4r w - - 0 1");  // Rxh1 leaves king, rook and pawn against king
  session.protocol = MODE_UCI;
  SetDepthLimit(limits, 5);
  Board game = thread.board;
  std::string output = Capture([&] { Answer(session, Think(control, game, limits), game, false); });
  EXPECT_NE(output.find("bestmove c1h1"), std::string::npos) << output;
  std::smatch m;
  ASSERT_TRUE(std::regex_search(output, m, std::regex("depth 5 seldepth [0-9]+ score cp (\\d+) .* tbhits (\\d+)")))
      << output;
  EXPECT_GE(std::stoi(m[1]), TABLEBASE_WIN_MIN);
  EXPECT_GT(std::stoi(m[2]), 0);
  EXPECT_EQ(output.find("mate"), std::string::npos);
  LoadOutput("");
}

}  // namespace
