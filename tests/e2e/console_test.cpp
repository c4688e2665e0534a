#include <gtest/gtest.h>

#include "engine_process.h"

// At a terminal the engine is in console mode: a prompt with the side and move number, and a
// message for a line that is neither a move nor a command.
TEST(Console, PromptAndUnknownCommand) {
  EngineProcess engine;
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

TEST(Console, EndOfInputEndsProgram) {
  EngineProcess engine;
  ASSERT_TRUE(engine.Start(true));
  ASSERT_TRUE(engine.WaitFor("White(1): "));
  engine.CloseInput();
  EXPECT_EQ(engine.WaitExit(), 0);
}
