#include <sstream>
#include <vector>

#include "board/makemove.h"
#include "board/notation.h"
#include "shell/options.h"
#include "shell/settings.h"
#include "shell/uci.h"
#include "shell_fixture.h"

using UciTest = ShellTest;

namespace {

// The four FEN fields after playing the coordinate moves from fen.
std::string FenAfter(const char* fen, std::vector<const char*> moves) {
  Board b;
  SetFEN(b, fen);
  // Each text is read on the board as the moves before it left it, so e7e5 is looked up with Black
  // to move. The texts have to be legal, as nothing here checks them.
  for (const char* text : moves) MakeMove(b, MoveFromText(text, b));
  char buffer[128];
  return FEN(b, buffer);
}

}  // namespace

// The listing itself is pinned once, end to end (Uci.HandshakeAndReady); here every row of the table
// has its line, in the table's order, between the names and uciok.
TEST_F(UciTest, IdentificationListsTheOptionsAndSwitchesMode) {
  ApplySettings(session, LoadSettings("no/such/Tarvik.ini"));  // what start-up puts in force without a settings file
  std::istringstream lines(Run({"uci"}));
  std::string line;
  std::getline(lines, line);
  EXPECT_EQ(line, "id name Tarvik 9.0 XT");
  std::getline(lines, line);
  EXPECT_EQ(line, "id author Orvanel");
  for (const OptionRow& row : OptionTable()) {
    std::getline(lines, line);
    EXPECT_EQ(line.rfind(std::string("option name ") + row.name + " type ", 0), 0u) << line;
  }
  std::getline(lines, line);
  EXPECT_EQ(line, "uciok");
  EXPECT_FALSE(std::getline(lines, line)) << line;
  EXPECT_EQ(session.protocol, MODE_UCI);
  EXPECT_EQ(Run({"isready"}), "readyok\n");
}

// Names in any case, several words long; values of the option's type and range, else one line and
// the old value stays.
TEST_F(UciTest, SetOptionWordRules) {
  struct Case {
    const char* line;
    int multiPV;
    bool strengthLimited;
    int npsLimit;
    const char* output = "";
  } cases[] = {
      {"setoption name MultiPV value 3", 3, false, 7},
      {"setoptio x MultiPV value 5", 5, false, 7},           // the word name is not checked
      {"setoption name\tMultiPV\tvalue  \t5", 5, false, 7},  // tabs separate its words too
      // Without the word value nothing is set, and the line says so.
      {"setoption name MultiPV foo 5", 1, false, 7, "info string MultiPV: no value given; MultiPV stays 1\n"},
      {"setoption name MultiPV value", 1, false, 7, "info string MultiPV: no value given; MultiPV stays 1\n"},
      {"setoption name MultiPV", 1, false, 7, "info string MultiPV: no value given; MultiPV stays 1\n"},
      {"setoption", 1, false, 7},
      {"setoption name multipv value 3", 3, false, 7},
      {"setoption name MULTIPV value 64", 64, false, 7},
      {"setoption name MultiPV value 100", 1, false, 7,
       "info string MultiPV: 100 is not a whole number from 1 to 64; MultiPV stays 1\n"},
      {"setoption name MultiPV value 2x", 1, false, 7,
       "info string MultiPV: 2x is not a whole number from 1 to 64; MultiPV stays 1\n"},
      {"setoption name MultiPV value 99999999999999999999", 1, false, 7,
       "info string MultiPV: 99999999999999999999 is not a whole number from 1 to 64; MultiPV stays 1\n"},
      {"setoption name MultiPVs value 3", 1, false, 7, "info string No such option: MultiPVs\n"},
      {"setoption name UCI_LimitStrength value true", 1, true, 7},
      {"setoption name uci_limitstrength value TRUE", 1, true, 7},
      {"setoption name UCI_LimitStrength value 1", 1, true, 7},
      {"setoption name UCI_LimitStrength value yes", 1, false, 7,
       "info string UCI_LimitStrength: yes is not true or false; UCI_LimitStrength stays false\n"},
      {"setoption name UCI_Elo value 2100", 1, false, 200000},
      {"setoption name UCI_Elo value -99999", 1, false, 7,
       "info string UCI_Elo: -99999 is not a whole number from 1200 to 2500; UCI_Elo stays 2500\n"},
      {"setoption name LimitKNPS value 9999", 1, false, 7},
      {"setoption name LimitKNPS value 0", 1, false, 7,
       "info string LimitKNPS: 0 is not a whole number from 1 to 9999; LimitKNPS stays 9999\n"},
      {"setoption name LimitKNPS value 50", 1, true, 50000},
  };
  for (const Case& c : cases) {
    SetUp();
    session.protocol = MODE_UCI;
    session.control.options.strengthLimited = false;
    session.control.options.npsLimit = 7;
    EXPECT_EQ(Run({c.line}), c.output) << c.line;
    EXPECT_EQ(session.control.options.multiPV, c.multiPV) << c.line;
    EXPECT_EQ(session.control.options.strengthLimited, c.strengthLimited) << c.line;
    EXPECT_EQ(session.control.options.npsLimit, c.npsLimit) << c.line;
    Run({"setoption name UCI_Elo value 2500"});
  }
  for (const char* off : {"false", "0", "False"}) {
    session.control.options.strengthLimited = true;
    Run({(std::string("setoption name UCI_LimitStrength value ") + off).c_str()});
    EXPECT_FALSE(session.control.options.strengthLimited) << off;
  }
}

// The option's name is two words; a value outside the announced range is refused.
TEST_F(UciTest, MoveOverheadOption) {
  struct Case {
    const char* line;
    int overheadMs;
    const char* output = "";
  } cases[] = {
      {"setoption name Move Overhead value 80", 80},
      {"setoption name move overhead value 80", 80},
      {"setoption name Move Overhead value -5", 7,
       "info string Move Overhead: -5 is not a whole number from 0 to 5000; Move Overhead stays 7\n"},
      {"setoption name Move Overhead value 99999", 7,
       "info string Move Overhead: 99999 is not a whole number from 0 to 5000; Move Overhead stays 7\n"},
      {"setoption name Move Overhead value", 7, "info string Move Overhead: no value given; Move Overhead stays 7\n"},
      {"setoption name Move Overhead", 7, "info string Move Overhead: no value given; Move Overhead stays 7\n"},
      {"setoption name Move Overheads value 80", 7, "info string No such option: Move Overheads\n"},
  };
  for (const Case& c : cases) {
    session.protocol = MODE_UCI;
    session.control.options.moveOverheadMs = 7;
    EXPECT_EQ(Run({c.line}), c.output) << c.line;
    EXPECT_EQ(session.control.options.moveOverheadMs, c.overheadMs) << c.line;
  }
  session.control.options.moveOverheadMs = MOVE_OVERHEAD_MS;
}

TEST_F(UciTest, HashResizesSilentlyInUciMode) {
  session.protocol = MODE_UCI;
  EXPECT_EQ(Run({"setoption name Hash value 1"}), "");
  EXPECT_EQ(session.control.table.count, 43690);
  for (const char* bad : {"0", "-5", "1e308", "nan", "99999999", "1025", "junk"}) {
    EXPECT_EQ(Run({(std::string("setoption name Hash value ") + bad).c_str()}),
              std::string("info string Hash: ") + bad + " is not a whole number from 1 to 1024; Hash stays 1\n");
    EXPECT_EQ(session.control.table.count, 43690) << bad;
  }
}

// The first word that is no legal move ends the list, named in one line; the moves before it stay.
TEST_F(UciTest, PositionWordRules) {
  const char* kings = "8/8/8/8/8/8/8/K6k w - - 0 1";
  const char* pinned = "4k3/4r3/8/8/8/8/4B3/4K3 w - - 0 1";
  const std::string refused = "info string Illegal move, the position before it is kept: ";
  struct Case {
    const char* line;
    std::string fen, output;
  } cases[] = {
      {"position startpos", START, ""},
      {"position startpos moves e2e4 e7e5", FenAfter(INITIAL_FEN, {"e2e4", "e7e5"}), ""},
      {"position startpos e2e4 e7e5", START, refused + "e7e5\n"},  // e2e4 is taken for the word "moves"
      {"position startpos moves e2e4 xyz e7e5", FenAfter(INITIAL_FEN, {"e2e4"}), refused + "xyz\n"},
      {"position startpos moves e2e4 e7e5x g1f3", FenAfter(INITIAL_FEN, {"e2e4"}), refused + "e7e5x\n"},
      {"position startpos moves e2e4 e2e4", FenAfter(INITIAL_FEN, {"e2e4"}), refused + "e2e4\n"},
      {"position   startpos   moves  e2e4", FenAfter(INITIAL_FEN, {"e2e4"}), ""},
      {"position fen 8/8/8/8/8/8/8/K6k w - - 0 1", FenAfter(kings, {}), ""},
      {"position fen 8/8/8/8/8/8/8/K6k w - - 0 1 moves a1b1 h1g1", FenAfter(kings, {"a1b1", "h1g1"}), ""},
      // The bishop is pinned: the king move after it is not played either.
      {"position fen 4k3/4r3/8/8/8/8/4B3/4K3 w - - 0 1 moves e2d3 e1d1", FenAfter(pinned, {}), refused + "e2d3\n"},
  };
  for (const Case& c : cases) {
    SetUp();
    session.protocol = MODE_UCI;
    EXPECT_EQ(Run({c.line}), c.output) << c.line;
    EXPECT_EQ(GameFen(), c.fen) << c.line;
  }
  SetUp();
  EXPECT_EQ(Run({"position startpos moves e2e4 e7e5 e1e3"}), "Illegal move, the position before it is kept: e1e3\n");
  EXPECT_EQ(session.game.ply, 2);
}

// Lines too short for their fixed-position argument, and other second words, leave the position alone.
TEST_F(UciTest, PositionWithoutUsableTextChangesNothing) {
  struct Case {
    const char* line;
    const char* output;
  } cases[] = {
      {"position", ""},
      {"position fen", "info string Illegal position, the previous one is kept: \n"},
      {"position fen ", "info string Illegal position, the previous one is kept: \n"},
      {"position xyz startpos", ""},
  };
  for (auto [line, output] : cases) {
    SetUp();
    session.protocol = MODE_UCI;
    SetFEN(session.game, "8/8/8/8/8/8/8/K6k w - - 0 1");
    EXPECT_EQ(Run({line}), output) << line;
    EXPECT_EQ(GameFen(), "8/8/8/8/8/8/8/K6k w - -") << line;
  }
}

TEST_F(UciTest, GoParametersSetLimits) {
  struct Case {
    const char* fen;
    const char* line;
    int incrementBefore;
    int restMs, depthLimit;
    uint64_t nodeLimit;
    int hardMs, softMs, incrementMs;
  } cases[] = {
      {INITIAL_FEN, "go", 0, 0, 0, 0, 2000, 2000, 0},
      {INITIAL_FEN, "go infinite", 0, 0, 0, 0, 0, 0, 0},
      {INITIAL_FEN, "go infinite nodes 100", 0, 0, 0, 0, 0, 0, 0},
      {INITIAL_FEN, "go nodes 100 infinite", 0, 0, 0, 0, 0, 0, 0},
      {INITIAL_FEN, "go nodes 100", 0, 0, 0, 100, 0, 0, 0},
      {INITIAL_FEN, "go movetime 2000", 0, 2000, 0, 0, 2000, 2000, 0},
      {INITIAL_FEN, "go depth 5 movestogo 3 movetime 300", 0, 300, 5, 0, 300, 300, 0},
      {INITIAL_FEN, "go ponder depth 5 movestogo 3 movetime 300", 0, 0, 0, 0, 0, 0, 0},  // none until the ponderhit
      {INITIAL_FEN, "go movetime", 0, 0, 0, 0, 2000, 2000, 0},
      {INITIAL_FEN, "go wtime 1000 btime 9000", 0, 1000, 0, 0, 50, 25, 0},
      {"8/8/8/8/8/8/8/K6k b - - 0 1", "go wtime 1000 btime 9000", 0, 9000, 0, 0, 450, 225, 0},
      {INITIAL_FEN, "go btime 5000 binc 100", 0, 0, 0, 0, 2000, 2000, 0},
      // The increment of the line counts for this move, wherever it stands.
      {INITIAL_FEN, "go wtime 60000 btime 60000 winc 1000 binc 1000", 0, 60000, 0, 0, 4000, 2000, 1000},
      {INITIAL_FEN, "go wtime 60000 winc 1000", 2000, 60000, 0, 0, 4000, 2000, 1000},
      {INITIAL_FEN, "go winc 2000 wtime 60000", 0, 60000, 0, 0, 5000, 2500, 2000},
      {INITIAL_FEN, "go wtime 1500 winc 2000", 2000, 1500, 0, 0, 75, 37, 2000},
      {INITIAL_FEN, "go wtime 60000 movestogo 1", 0, 60000, 0, 0, 30000, 15000, 0},
      {INITIAL_FEN, "go movetime 300 wtime 60000", 0, 60000, 0, 0, 3000, 1500, 0},  // the last one wins
      {INITIAL_FEN, "go wtime 60000 movetime 300", 0, 300, 0, 0, 300, 300, 0},
      // A depth or a mate alone replaces the old limits, beside a clock it bounds it.
      {INITIAL_FEN, "go depth 5", 0, 0, 5, 0, 0, 0, 0},
      {INITIAL_FEN, "go wtime 60000 depth 5", 0, 60000, 5, 0, 3000, 1500, 0},
      {INITIAL_FEN, "go mate 2", 0, 0, 7, 0, 0, 0, 0},
      {INITIAL_FEN, "go mate 40", 0, 0, 63, 0, 0, 0, 0},
      {INITIAL_FEN, "go mate 99999999999", 0, 0, 63, 0, 0, 0, 0},
      {INITIAL_FEN, "go depth 4 mate 3", 0, 0, 4, 0, 0, 0, 0},
      {INITIAL_FEN, "go nodes 5000 mate 1", 0, 0, 5, 5000, 0, 0, 0},
      // A zero or negative limit is the least search, one iteration of depth 1.
      {INITIAL_FEN, "go depth 0", 0, 0, 1, 0, 0, 0, 0},
      {INITIAL_FEN, "go nodes 0", 0, 0, 1, 0, 0, 0, 0},
      {INITIAL_FEN, "go nodes -5", 0, 0, 1, 0, 0, 0, 0},
      {INITIAL_FEN, "go movetime 0", 0, 0, 1, 0, 0, 0, 0},
      {INITIAL_FEN, "go mate 0", 0, 0, 1, 0, 0, 0, 0},
      // A spent clock answers at once; the limits of the go before are gone.
      {INITIAL_FEN, "go wtime -10 btime 5000", 0, 1, 1, 0, 1, 1, 0},
      {INITIAL_FEN, "go wtime 0 btime 5000", 0, 1, 1, 0, 1, 1, 0},
      {"8/8/8/8/8/8/8/K6k b - - 0 1", "go wtime -10 btime 5000", 0, 5000, 0, 0, 250, 125, 0},
  };
  for (const Case& c : cases) {
    SetUp();
    SetFEN(session.game, c.fen);
    session.limits.incrementMs = c.incrementBefore;
    Go(c.line);
    EXPECT_EQ(Budget().restMs, c.restMs) << c.line;
    EXPECT_EQ(Budget().depthLimit, c.depthLimit) << c.line;
    EXPECT_EQ(session.limits.nodeLimit, c.nodeLimit) << c.line;
    EXPECT_EQ(Budget().hardMs, c.hardMs) << c.line;
    EXPECT_EQ(Budget().softMs, c.softMs) << c.line;
    EXPECT_EQ(session.limits.incrementMs, c.incrementMs) << c.line;
  }
}

// What a go line asks of the search beside its limits: to wait for "stop", a mate, the root moves.
TEST_F(UciTest, GoWordsForTheSearchItself) {
  struct Case {
    const char* line;
    bool infinite;
    int mateMoves;
    std::vector<const char*> searchMoves;
  } cases[] = {
      {"go infinite", true, 0, {}},
      {"go depth 4 infinite", true, 0, {}},
      {"go mate 3", false, 3, {}},
      {"go infinite searchmoves e2e4 d2d4", true, 0, {"e2e4", "d2d4"}},
      {"go searchmoves g1f3 e2e5 d2d4 depth 2", false, 0, {"g1f3"}},  // e2e5 is no move: the list ends
      {"go searchmoves", false, 0, {}},
  };
  for (const Case& c : cases) {
    SetUp();
    Go(c.line);
    EXPECT_EQ(session.limits.infinite, c.infinite) << c.line;
    EXPECT_EQ(session.limits.mateMoves, c.mateMoves) << c.line;
    std::vector<Move> expected;
    for (const char* text : c.searchMoves) expected.push_back(MoveFromText(text, session.game));
    EXPECT_EQ(session.limits.searchMoves, expected) << c.line;
  }
  // A time word replaces all of it.
  Go("go infinite mate 9 searchmoves a2a3");
  Go("go wtime 1000");
  EXPECT_FALSE(session.limits.infinite);
  EXPECT_EQ(session.limits.mateMoves, 0);
  EXPECT_TRUE(session.limits.searchMoves.empty());
}
