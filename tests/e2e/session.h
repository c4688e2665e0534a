// Conversations with an engine that the end-to-end tests share.
#pragma once
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine_process.h"

// The tail of most conversations: "quit" (unless the program has ended already) and its exit
// status, 0 for a clean end.
int Quit(EngineProcess& engine);

// One engine for the test, which the test starts as it needs; a started one ends as most
// conversations do, with Quit and status 0.
class EngineTest : public testing::Test {
 protected:
  void TearDown() override {
    if (engine.Started()) {
      EXPECT_EQ(Quit(engine), 0) << "the engine's exit";
    }
  }
  EngineProcess engine;
};

// Starts the engine on pipes (UCI mode) and consumes its start-up output.
bool StartPiped(EngineProcess& engine);

// Sends the lines and then a ping; returns everything printed before the pong, or "<no pong>"
// when the engine did not answer in time.
std::string Exchange(EngineProcess& engine, const std::vector<std::string>& lines, int timeoutMs = 10000);

// The answer to "protover 2": feature lines only, the first naming the engine, done=1 last.
bool IsFeatureReply(const std::string& text);

// The engine's FEN of its game position (the four fields).
std::string Fen(EngineProcess& engine);
// The start position as Fen gives it.
inline constexpr const char* START = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -";

// Whether move is legal in the engine's game position: the position changes when it is played
// in force mode. Leaves the move played when it is.
bool PlayChecked(EngineProcess& engine, const std::string& move);

// Everything from the go line to the bestmove line, inclusive; "<no bestmove>" at the deadline.
std::string SearchOutput(EngineProcess& engine, const std::string& go, int timeoutMs = 30000);
// The move of the last bestmove line of output ("" when there is none).
std::string BestMove(const std::string& output);
// The deepest iteration the output reports ("info ... depth N" or an xboard thinking line); 0 for none.
int DeepestDepth(const std::string& output);
// How much a time bound stretches: it holds for the Linux programs as shipped; wine's start-up and
// relay and the sanitizers' checks stretch it.
int Slowness(const EngineProcess& engine);
// The book the build leaves beside the programs.
std::string ShippedBook();
// Lets the engine run on unattended for a while.
void SleepMillis(int ms);
