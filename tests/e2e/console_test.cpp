#include <gtest/gtest.h>

#include <algorithm>
#include <regex>

#include "engine_process.h"
#include "session.h"

using AnyConsole = EngineTest;
using Console = EngineTest;

// At a terminal the engine is in console mode: a prompt with the side and move number, and a
// message for a line that is neither a move nor a command.
TEST_F(Console, PromptAndUnknownCommand) {
  ASSERT_TRUE(engine.Start(true));
  ASSERT_TRUE(engine.WaitFor("White(1): "));
  engine.Send("pin");
  std::string before;
  ASSERT_TRUE(engine.WaitFor("White(1): ", 10000, &before));
  EXPECT_EQ(before, "Unknown command: pin\n");
  engine.Send("");
  ASSERT_TRUE(engine.WaitFor("White(1): ", 10000, &before));
  EXPECT_EQ(before, "Unknown command: \n");
  engine.Send("force");
  engine.Send("e2e4");
  ASSERT_TRUE(engine.WaitFor("White(1): Black(1): ", 10000, &before));
  EXPECT_EQ(before, "");
  engine.Send("e7e5");
  ASSERT_TRUE(engine.WaitFor("White(2): "));
  engine.Send("q");
  EXPECT_EQ(engine.WaitExit(), 0);
}

TEST_F(Console, EndOfInputEndsProgram) {
  ASSERT_TRUE(engine.Start(true));
  ASSERT_TRUE(engine.WaitFor("White(1): "));
  engine.CloseInput();
  EXPECT_EQ(engine.WaitExit(), 0);
}

// xboard takes "not found" in an engine's first words for a failed start; a person at the
// terminal still reads the plain message.
TEST_F(Console, StartupWithoutBookFiles) {
  for (bool terminal : {true, false}) {
    EngineProcess engine;
    ASSERT_TRUE(engine.Start(terminal));
    std::string startup;
    if (terminal) {
      ASSERT_TRUE(engine.WaitFor("White(1): ", 10000, &startup));
    } else {
      startup = Exchange(engine, {});
    }
    std::string book = terminal ? "book.txt not found\n" : "no book.txt: playing without an opening book\n";
    EXPECT_NE(startup.find("can't open book.bin\n" + book), std::string::npos) << startup;
    if (!terminal) {
      EXPECT_EQ(startup.find("not found"), std::string::npos) << startup;
    }
    EXPECT_EQ(Quit(engine), 0);
  }
}

// One screen that names every command, reached by its first letter too.
TEST_F(Console, HelpFitsOneScreen) {
  ASSERT_TRUE(engine.Start(true));
  ASSERT_TRUE(engine.WaitFor("White(1): "));
  std::string help;
  engine.Send("help");
  ASSERT_TRUE(engine.WaitFor("White(1): ", 10000, &help));
  EXPECT_LE(std::count(help.begin(), help.end(), '\n'), 23) << help;
  for (const char* name :
       {"analyze",  "bk",       "board", "book",   "epdtest", "eval",     "fen",       "force", "go",
        "isready",  "limit",    "list",  "load",   "mirror",  "mt",       "new",       "perft", "ping",
        "position", "protover", "quit",  "remove", "sd",      "setboard", "setoption", "sn",    "st",
        "time",     "xboard",   "uci",   "undo",   "level",   "help"}) {
    EXPECT_TRUE(std::regex_search(help, std::regex(std::string("(^|[ ,])") + name + "[ ,\n]"))) << name;
  }
  std::string again;
  engine.Send("h");
  ASSERT_TRUE(engine.WaitFor("White(1): ", 10000, &again));
  EXPECT_EQ(again, help);
  engine.Send("q");
  EXPECT_EQ(engine.WaitExit(), 0);
}

// The banner and the move are bright at a terminal; switching back undoes only bold and the
// text colour, not every attribute the terminal had.
TEST_F(Console, HighlightUndoesOnlyWhatItSet) {
  ASSERT_TRUE(engine.Start(true));
  std::string screen;
  ASSERT_TRUE(engine.WaitFor("White(1): ", 10000, &screen));
  engine.Send("sd 1");
  engine.Send("go");
  std::string game;
  ASSERT_TRUE(engine.WaitFor("Black(1): ", 10000, &game));
  screen += game;
  EXPECT_NE(screen.find("\x1b[1;37m\nTarvik 9.0 XT (31-Dec-2011)\n\n\x1b[22;39m"), std::string::npos) << screen;
  EXPECT_TRUE(std::regex_search(screen, std::regex("\x1b\\[1;37m\nmove [a-h][1-8][a-h][1-8]\n\n\x1b\\[22;39m")))
      << screen;
  EXPECT_EQ(screen.find("\x1b[0m"), std::string::npos) << screen;
  engine.Send("q");
  EXPECT_EQ(engine.WaitExit(), 0);
}

// The console's own input test: it never blocks while nobody types, and a line typed during a
// search is seen and read. Holds at any console: loose about the screen, which wine's console
// redraws with escape sequences of its own.
TEST_F(AnyConsole, LineTypedDuringSearchIsRead) {
  ASSERT_TRUE(engine.Start(true));
  ASSERT_TRUE(engine.WaitFor("White(1):"));
  engine.Send("st 1");
  engine.Send("go");
  ASSERT_TRUE(engine.WaitFor("move ", 5000));
  ASSERT_TRUE(engine.WaitFor("Black(1):"));
  engine.Send("st 60");
  engine.Send("go");
  ASSERT_TRUE(engine.WaitFor("KQkq"));  // the position, printed as the search starts
  long long start = NowMillis();
  engine.Send("?");
  ASSERT_TRUE(engine.WaitFor("move ", 5000));
  EXPECT_LT(NowMillis() - start, 5000);
  ASSERT_TRUE(engine.WaitFor("White(2):"));
}
