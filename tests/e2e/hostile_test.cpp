// Hostile sessions: whatever arrives, the engine stays up, answers where it should and loses nothing.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <random>
#include <string>

#include "engine_process.h"
#include "session.h"

namespace {

std::string RandomBytes(size_t size, unsigned seed) {
  std::mt19937 random(seed);
  std::string bytes(size, '\0');
  for (char& c : bytes) c = static_cast<char>(random() & 0xFF);
  return bytes;
}

}  // namespace

TEST(Hostile, LongLinesAndGarbageLeaveTheEngineAnswering) {
  EngineProcess engine;
  ASSERT_TRUE(StartPiped(engine));
  std::string garbage = RandomBytes(20000, 7);
  for (char& c : garbage)
    if (c == '\n') c = ' ';  // one long line of binary bytes, zeros included
  // 100 kB lines arrive in pieces of 4095 characters, each taken as a line of its own.
  EXPECT_NE(Exchange(engine, {std::string(100000, 'x'), garbage, std::string(50000, ' ') + "isready"}),
            "<no pong>");
  EXPECT_EQ(Exchange(engine, {"position startpos moves e2e4", "fen"}),
            "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3\n\n");
  engine.Send("quit");
  EXPECT_EQ(engine.WaitExit(), 0);
}

TEST(Hostile, CarriageReturnLineEndsReadAsLineFeeds) {
  EngineProcess engine;
  ASSERT_TRUE(StartPiped(engine));
  EXPECT_EQ(Exchange(engine, {"isready\r", "position startpos moves e2e4 e7e5\r", "fen\r"}),
            "readyok\nrnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq e6\n\n");
  engine.Send("go nodes 3000\r");
  EXPECT_NE(engine.WaitForLine("bestmove "), "");
  engine.Send("quit\r");
  EXPECT_EQ(engine.WaitExit(), 0);
}

TEST(Hostile, RandomBookFileIsReadAsRecords) {
  EngineProcess engine;
  engine.WriteFile("book.bin", RandomBytes(12 * 50 + 7, 11));  // a torn tail of 7 bytes
  ASSERT_TRUE(engine.Start());
  std::string startup = Exchange(engine, {});
  EXPECT_NE(startup.find("book.bin: 51 nodes\n"), std::string::npos) << startup;  // 50 + the start position
  engine.Send("go nodes 3000");
  EXPECT_NE(engine.WaitForLine("bestmove "), "");
  engine.Send("quit");
  EXPECT_EQ(engine.WaitExit(), 0);
}

TEST(Hostile, HugeOrUnreadableSettingsFileGivesDefaults) {
  for (bool unreadable : {false, true}) {
    EngineProcess engine;
    if (unreadable) {
      ASSERT_EQ(mkdir((engine.Dir() + "/Tarvik.ini").c_str(), 0755), 0);  // opens, but reads fail
    } else {
      std::string text;
      for (int i = 0; i < 20000; i++) text += "Key" + std::to_string(i) + " " + std::string(300, 'v') + "\n";
      engine.WriteFile("Tarvik.ini", RandomBytes(100000, 3) + "\n" + text + "HashMB 1\n");
    }
    ASSERT_TRUE(StartPiped(engine)) << unreadable;
    EXPECT_EQ(Exchange(engine, {"isready"}), "readyok\n");
    engine.Send("go nodes 2000");
    EXPECT_NE(engine.WaitForLine("bestmove "), "");
    engine.Send("quit");
    EXPECT_EQ(engine.WaitExit(), 0);
  }
}
