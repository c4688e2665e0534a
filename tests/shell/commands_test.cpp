#include <unistd.h>

#include <cstdint>
#include <cstdio>

#include "board/makemove.h"
#include "shell_fixture.h"

using CommandsTest = ShellTest;

// What a front end or a person sees for each line: the command table, its abbreviations and
// the "Unknown command" rule of each mode.
TEST_F(CommandsTest, OutputOfLines) {
  struct Case {
    ProtocolMode mode;
    std::initializer_list<const char*> lines;
    const char* expected;
  } cases[] = {
      {MODE_CONSOLE, {"ping 42"}, "pong 42\n"},
      {MODE_XBOARD, {"ping"}, "pong\n"},
      {MODE_CONSOLE, {"isready"}, "readyok\n"},
      {MODE_CONSOLE, {"pin"}, "Unknown command: pin\n"},
      {MODE_CONSOLE, {"se"}, "Unknown command: se\n"},
      {MODE_CONSOLE, {""}, "Unknown command: \n"},
      {MODE_CONSOLE, {"go\tnow"}, "Unknown command: go\tnow\n"},
      {MODE_CONSOLE, {"uc", "st"}, "Unknown command: uc\n"},  // "st" without a value is a silent no-op
      {MODE_CONSOLE, {"xboard", "pin", "level 40 5 0"}, ""},
      {MODE_XBOARD, {"level 40 5 0", "otim 100", "post", "exit", "?", "result 1-0", "stop"}, ""},
      {MODE_UCI, {"ucinewgame", "stop", "ponderhit", "debug on", "", " \t "}, ""},
      {MODE_UCI, {"SETOPTION name Hash value 8"}, "info string Unknown command: SETOPTION name Hash value 8\n"},
      {MODE_CONSOLE, {"fen"}, "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -\n\n"},
      {MODE_CONSOLE, {"tbcheck b"}, "b: no such folder\n0 table files checked, all sound\n"},  // b, not bcheck b
  };
  for (const Case& c : cases) {
    session.protocol = c.mode;
    EXPECT_EQ(Run(c.lines), c.expected) << *c.lines.begin();
  }
  // The feature reply: the engine's features, a line per option, done=1 last.
  session.protocol = MODE_XBOARD;
  std::string features = Run({"protover 2"});
  EXPECT_EQ(
      features.rfind("\nfeature myname=\"Tarvik 9.0 XT\" setboard=1 analyze=1 colors=0 san=0 ping=1 name=1 "
                     "memory=1 smp=1 variants=\"normal,fischerandom\" egt=\"syzygy\"\nfeature option=\"Hash -spin ",
                     0),
      0u)
      << features;
  EXPECT_NE(features.find("\nfeature option=\"SyzygyProbeLimit -spin 7 0 7\"\nfeature done=1\n\n"), std::string::npos)
      << features;
}

TEST_F(CommandsTest, ListNeedsThreeLetters) {
  EXPECT_NE(Run({"lis"}).find(" -- total 20 moves\n"), std::string::npos);
  EXPECT_EQ(Run({"li"}), "");  // "li" is "limit", which needs a fourth word
}

// Every time command writes all five limits; "limit" writes only the increment.
TEST_F(CommandsTest, TimeCommandsSetLimits) {
  struct Case {
    std::initializer_list<const char*> lines;
    int restMs, depthLimit;
    uint64_t nodeLimit;
    int hardMs, softMs, incrementMs;
  } cases[] = {
      {{"st 2.5"}, 2500, 0, 0, 2500, 2500, 0},
      {{"sd 6"}, 0, 6, 0, 0, 0, 0},
      {{"sd 6", "time 6000"}, 60000, 0, 0, 3000, 1500, 0},
      {{"li 1 2 2", "ti 6000"}, 60000, 0, 0, 5000, 2500, 2000},
      {{"time 100"}, 1000, 0, 0, 50, 25, 0},
      {{"sn 5000"}, 0, 0, 5000, 0, 0, 0},
      // A zero or negative limit is the least search, one iteration of depth 1.
      {{"sn -1"}, 0, 1, 0, 0, 0, 0},
      {{"sn 0"}, 0, 1, 0, 0, 0, 0},
      {{"sd 0"}, 0, 1, 0, 0, 0, 0},
      {{"st 0"}, 0, 1, 0, 0, 0, 0},
      {{"st 0.0004"}, 0, 1, 0, 0, 0, 0},
      {{"li 1 2 3"}, 0, 0, 0, 2000, 2000, 3000},
      {{"limit 40 5"}, 0, 0, 0, 2000, 2000, 0},
      {{"sd", "sn", "st", "time"}, 0, 0, 0, 2000, 2000, 0},
      {{"st abc"}, 0, 1, 0, 0, 0, 0},
      {{"st 3", "new"}, 3000, 0, 0, 3000, 3000, 0},
      // Numbers beyond 32 bits saturate instead of overflowing.
      {{"st 1e30"}, INT32_MAX, 0, 0, INT32_MAX, INT32_MAX, 0},
      {{"sd 99999999999"}, 0, INT32_MAX, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SetUp();
    Run(c.lines);
    const char* first = *c.lines.begin();
    EXPECT_EQ(Budget().restMs, c.restMs) << first;
    EXPECT_EQ(Budget().depthLimit, c.depthLimit) << first;
    EXPECT_EQ(session.limits.nodeLimit, c.nodeLimit) << first;
    EXPECT_EQ(Budget().hardMs, c.hardMs) << first;
    EXPECT_EQ(Budget().softMs, c.softMs) << first;
    EXPECT_EQ(session.limits.incrementMs, c.incrementMs) << first;
  }
  Run({"time 999999999"});  // ten times the value would overflow 32 bits
  EXPECT_EQ(Budget().restMs, INT32_MAX);
}

// Positions set, played and taken back by the xboard commands; none of these lines prints anything.
TEST_F(CommandsTest, PositionCommands) {
  const char* afterE4E5 = "rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq e6";
  const char* afterE4 = "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3";
  const char* kings = "8/8/8/8/8/8/8/K6k w - -";
  struct Case {
    std::initializer_list<const char*> lines;
    const char* fen;
    bool force;
    const char* output = "";
  } cases[] = {
      {{"force", "e2e4", "e7e5"}, afterE4E5, true},
      {{"force", "e4", "e5"}, afterE4E5, true},
      {{"force", "e2e4", "e7e5", "undo"}, afterE4, true},
      {{"force", "e2e4", "e7e5", "u", "u"}, START, true},
      {{"force", "e2e4", "e7e5", "remove"}, START, true},
      {{"undo", "remove"}, START, false},
      {{"setboard 8/8/8/8/8/8/8/K6k w - - 0 1"}, kings, false},
      {{"setboard 8/8/8/8/8/8/8/K6k w - - 0 1", "setboard"}, kings, false, "tellusererror Illegal position\n"},
      {{"setboard 8/8/8/8/8/8/8/K6k w - - 0 1", "setboard "}, kings, false, "tellusererror Illegal position\n"},
      {{"setboard 8/8/8/8/8/8/8/K6k w - - 0 1", "new"}, START, false},
      {{"force", "e2e4", "new"}, START, false},
      {{"force", "go\tx"}, START, true},
      {{"mirror", "mi"}, START, false},
  };
  for (const Case& c : cases) {
    SetUp();
    session.protocol = MODE_XBOARD;
    const char* first = *c.lines.begin();
    EXPECT_EQ(Run(c.lines), c.output) << first;
    EXPECT_EQ(GameFen(), c.fen) << first;
    EXPECT_EQ(session.forceMode, c.force) << first;
  }
}

// A move that leaves the own king in check is refused: no reply, nothing changes, and the front end
// hears that the move was not made.
TEST_F(CommandsTest, RefusedMoveStartsNoSearch) {
  SetFEN(session.game, "4k3/4r3/8/8/8/8/4B3/4K3 w - - 0 1");
  session.protocol = MODE_XBOARD;
  EXPECT_EQ(Run({"e2d3", "Bd3"}), "Illegal move: e2d3\nIllegal move: Bd3\n");
  EXPECT_EQ(GameFen(), "4k3/4r3/8/8/8/8/4B3/4K3 w - -");
}

// A line with a control byte (a NUL arrives as SUB) is no command in any mode, nor part of one:
// nothing runs, the position stays, and only the console says so.
TEST_F(CommandsTest, LinesWithControlBytesAreUnknownCommands) {
  struct Case {
    const char* line;
    const char* console;
  } cases[] = {
      {"go\x1anow", "Unknown command: go?now\n"},
      {"e2e4\x1a", "Unknown command: e2e4?\n"},
      {"position startpos moves e2e4 \x01\x02", "Unknown command: position startpos moves e2e4 ??\n"},
      {"setboard 8/8/8/8/8/8/8/K6k w - - 0 1\x1b[A", "Unknown command: setboard 8/8/8/8/8/8/8/K6k w - - 0 1?[A\n"},
      {"quit\x7f", "Unknown command: quit?\n"},
      {"\x1a", "Unknown command: ?\n"},
  };
  for (const Case& c : cases) {
    for (ProtocolMode mode : {MODE_CONSOLE, MODE_XBOARD, MODE_UCI}) {
      session.protocol = mode;
      EXPECT_EQ(Run({c.line}), mode == MODE_CONSOLE ? c.console : "") << c.line;
      EXPECT_EQ(GameFen(), START) << c.line;
    }
  }
}

// "quit" ends the loop at once: nothing after it runs, and main returns with status 0.
TEST_F(CommandsTest, QuitEndsTheLoop) {
  for (const char* quit : {"q", "quit now"}) {
    SetUp();
    session.pending = {quit, "ping 7"};
    testing::internal::CaptureStdout();
    CommandLoop(session);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "\n") << quit;
    EXPECT_TRUE(session.quit) << quit;
    EXPECT_EQ(session.pending.size(), 1u) << quit;
  }
}

// The front end closing standard input ends the program normally, after the queued lines have run;
// an overlong queued line is cut to the command buffer.
TEST_F(CommandsTest, EndOfInputEndsLoopWithStatusZero) {
  EXPECT_EXIT(
      {
        FILE* empty = std::fopen("/dev/null", "r");
        dup2(fileno(empty), 0);
        session.pending.push_back(std::string(10000, 'x'));
        session.pending.push_back("ping " + std::string(5000, '1'));
        CommandLoop(session);
        std::exit(0);  // as main returns once the loop has
      },
      testing::ExitedWithCode(0), "");
}
