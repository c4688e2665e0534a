#include <gtest/gtest.h>

#include "search/delay.h"

namespace {

// A front end that charges each move delayMs beyond what the engine spent on it.
struct FakeFrontEnd {
  int clockMs, incrementMs, delayMs;
  void Move(FrontEndDelay& d, int spentMs) {
    NoteClock(d, clockMs, incrementMs);
    NoteAnswer(d, spentMs);
    clockMs += incrementMs - spentMs - delayMs;
  }
};

TEST(FrontEndDelay, LearnsASteadyDelayWithinAFewMoves) {
  struct Case {
    int incrementMs, delayMs, spentMs;
  } cases[] = {{0, 150, 100}, {50, 150, 0}, {1000, 150, 400}, {100, 40, 30}};
  for (const Case& c : cases) {
    FrontEndDelay d;
    FakeFrontEnd front{60000, c.incrementMs, c.delayMs};
    for (int move = 0; move < 8; move++) front.Move(d, c.spentMs);
    EXPECT_GE(ReserveMs(d, 30), c.delayMs * 9 / 10) << c.delayMs;
    EXPECT_LE(ReserveMs(d, 30), c.delayMs + 30) << c.delayMs;
  }
}

TEST(FrontEndDelay, NoDelayKeepsTheMoveOverhead) {
  FrontEndDelay d;
  FakeFrontEnd front{60000, 100, 0};
  for (int move = 0; move < 20; move++) front.Move(d, 250);
  EXPECT_EQ(ReserveMs(d, 30), 30);
}

// One stall of the front end raises the reserve only part of the way, and it falls back slowly.
TEST(FrontEndDelay, OneOutlierIsNotTrustedFully) {
  FrontEndDelay d;
  FakeFrontEnd front{60000, 0, 100};
  for (int move = 0; move < 10; move++) front.Move(d, 100);
  int steady = ReserveMs(d, 0);
  front.delayMs = 4000;
  front.Move(d, 100);
  front.delayMs = 100;
  front.Move(d, 100);  // the clock of this request shows the stall
  int afterStall = ReserveMs(d, 0);
  EXPECT_GT(afterStall, steady);
  EXPECT_LE(afterStall, 2 * steady + 100);
  front.Move(d, 100);
  EXPECT_LT(ReserveMs(d, 0), afterStall);
  EXPECT_GT(ReserveMs(d, 0), steady);
}

// A clock that compares with nothing gives no sample: the first request, a new game (the clock
// jumps up), a search that gave no answer, a position set up in between.
TEST(FrontEndDelay, OnlyConsecutiveMovesAreCompared) {
  FrontEndDelay d;
  NoteClock(d, 1000, 0);  // the first: nothing to compare
  EXPECT_EQ(d.estimateMs, 0);
  NoteAnswer(d, 100);
  NoteClock(d, 60000, 0);  // a new game's clock, far above the last
  EXPECT_EQ(d.estimateMs, 0);
  NoteClock(d, 59000, 0);  // no answer to the last request
  EXPECT_EQ(d.estimateMs, 0);
  NoteAnswer(d, 100);
  ForgetClock(d);
  NoteClock(d, 10000, 0);  // after a position was set up
  EXPECT_EQ(d.estimateMs, 0);
  NoteAnswer(d, 100);
  NoteClock(d, 9700, 0);
  EXPECT_EQ(d.estimateMs, 50);  // 200 ms short: counted as 100 above nothing, and half of that learnt
}

}  // namespace
