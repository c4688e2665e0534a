#include <climits>
#include <string>

#include "search_fixture.h"
#include "shell/report.h"

namespace {

using LimitsTest = SearchTest;

// A twentieth of the clock, the increment only while it leaves a second; a running clock
// never yields 0 ("no limit"), so a flag about to fall is answered at once. Moves to go share the
// clock; the overhead of up to ten moves is kept back, and inside it the answer is depth 1 at once.
TEST_F(LimitsTest, SetClock) {
  struct Case {
    int timeLeft, increment, movesToGo, overhead, restMs, depthLimit, hardMs, softMs;
  } cases[] = {
      {60000, 0, 0, 0, 60000, 0, 3000, 1500},
      {60000, 2000, 0, 0, 60000, 0, 5000, 2500},
      {1500, 2000, 0, 0, 1500, 0, 75, 37},
      {1000, 0, 0, 0, 1000, 0, 50, 25},
      {3000, 1900, 0, 0, 3000, 0, 150, 75},
      {3000, 850, 0, 0, 3000, 0, 1000, 500},
      {40, 0, 0, 0, 40, 0, 2, 1},
      {20, 0, 0, 0, 20, 0, 1, 1},
      {10, 0, 0, 0, 10, 0, 1, 1},
      {0, 0, 0, 0, 1, 1, 1, 1},
      {-500, 0, 0, 0, 1, 1, 1, 1},
      {0, 5000, 0, 0, 1, 1, 1, 1},
      // moves to go: the next control brings new time, so fewer moves get more of the clock
      {60000, 0, 1, 0, 60000, 0, 30000, 15000},
      {60000, 0, 9, 0, 60000, 0, 6000, 3000},
      {60000, 0, 40, 0, 60000, 0, 3000, 1500},
      {60000, 0, -3, 0, 60000, 0, 3000, 1500},
      // the reserve: the latency of this move and of every move to come less its increment, 40 moves
      // at sudden death, as many as there are to go below that
      {60000, 0, 0, 30, 60000, 0, 2940, 1470},
      {2000, 0, 0, 30, 2000, 0, 40, 20},
      {1200, 0, 0, 30, 1200, 1, 1, 1},
      {1199, 0, 0, 30, 1199, 1, 1, 1},
      {2000, 0, 1, 30, 2000, 0, 985, 492},
      {30, 0, 1, 30, 30, 1, 1, 1},
      {60000, 2000, 0, 30, 60000, 0, 4998, 2499},
      {20000, 0, 0, 5000, 20000, 1, 1, 1},
      // a front end that adds 150 ms to each move at 6 s + 0.05: 100 ms a move to come is kept back
      {6000, 50, 0, 150, 6000, 0, 147, 73},
      {4050, 50, 0, 150, 4050, 1, 1, 1},
      {2000, 50, 5, 150, 2000, 0, 291, 145},
  };
  for (const Case& c : cases) {
    SetDepthLimit(limits, 6);
    limits.nodeLimit = 99;
    limits.incrementMs = c.increment;
    SetClock(limits, c.timeLeft, c.movesToGo);
    TimeBudget budget = BudgetFor(limits, c.overhead);
    std::string name = std::to_string(c.timeLeft) + " + " + std::to_string(c.increment) + " / " +
                       std::to_string(c.movesToGo) + ", overhead " + std::to_string(c.overhead);
    EXPECT_EQ(budget.restMs, c.restMs) << name;
    EXPECT_EQ(budget.hardMs, c.hardMs) << name;
    EXPECT_EQ(budget.softMs, c.softMs) << name;
    EXPECT_EQ(budget.depthLimit, c.depthLimit) << name;
    EXPECT_EQ(limits.nodeLimit, 0u);
    EXPECT_EQ(limits.incrementMs, c.increment);
  }
}

// Each setter replaces every limit but the increment; the budget follows from the kind of time.
TEST_F(LimitsTest, SettersLeaveTheIncrement) {
  struct Case {
    void (*set)(SearchLimits&, int);
    int value, restMs, hardMs, softMs, depthLimit;
    uint64_t nodeLimit;
  } cases[] = {
      {SetMoveTime, 2500, 2500, 2500, 2500, 0, 0},
      {SetSearchTime, 2400, 0, 2400, 2400, 0, 0},
      {SetDepthLimit, 6, 0, 0, 0, 6, 0},
      {SetNodeLimit, 5000, 0, 0, 0, 0, 5000},
  };
  for (const Case& c : cases) {
    limits.incrementMs = 700;
    limits.mateMoves = 3;
    limits.infinite = true;
    c.set(limits, c.value);
    TimeBudget budget = BudgetFor(limits, 30);
    EXPECT_EQ(budget.restMs, c.restMs) << c.value;
    EXPECT_EQ(budget.hardMs, c.hardMs) << c.value;
    EXPECT_EQ(budget.softMs, c.softMs) << c.value;
    EXPECT_EQ(budget.depthLimit, c.depthLimit) << c.value;
    EXPECT_EQ(limits.nodeLimit, c.nodeLimit) << c.value;
    EXPECT_EQ(limits.incrementMs, 700);
    EXPECT_EQ(limits.mateMoves, 0);
    EXPECT_FALSE(limits.infinite);
  }
}

TEST_F(LimitsTest, StrengthSettings) {
  struct Case {
    int elo, npsLimit;
  } cases[] = {{1200, 1124},  {2100, 200000}, {2400, 1124682}, {2500, 2000000},
               {1700, 20000}, {-100, 0},      {INT_MIN, 0},    {6000, INT_MAX}};
  for (const Case& c : cases) {
    SetStrengthElo(control.options, c.elo);
    EXPECT_EQ(control.options.npsLimit, c.npsLimit) << c.elo;
  }
  EXPECT_FALSE(control.options.strengthLimited) << "the Elo alone does not switch the limit on";

  SetKnps(control.options, 9999);
  EXPECT_FALSE(control.options.strengthLimited);
  EXPECT_EQ(control.options.npsLimit, INT_MAX);
  SetKnps(control.options, 500);
  EXPECT_TRUE(control.options.strengthLimited);
  EXPECT_EQ(control.options.npsLimit, 500000);
  SetKnps(control.options, 0);
  EXPECT_EQ(control.options.npsLimit, 0);
  SetKnps(control.options, INT_MAX);
  EXPECT_EQ(control.options.npsLimit, INT_MAX);
}

// A ceiling of 0 nodes per second must not divide by zero, and with a clock running neither the
// node throttle nor the pause before a report may sleep beyond the hard limit.
TEST_F(LimitsTest, ThrottleStaysWithinTheHardLimit) {
  control.options.strengthLimited = true;
  for (int npsLimit : {0, -5, 1}) {
    control.options.npsLimit = npsLimit;
    thread.nodes = 100000;
    control.budget = TimeBudget{60000, 60, 30, 0};
    control.startClock = NowMs();
    ThrottleStrength(thread);
    int64_t elapsed = ElapsedMs(control);
    EXPECT_GE(elapsed, 55) << npsLimit;
    EXPECT_LT(elapsed, 500) << npsLimit;

    control.startClock = NowMs();
    std::string line = Capture([&] { ReportIteration(thread, 1, 0, ""); });
    elapsed = ElapsedMs(control);
    EXPECT_GE(elapsed, 55) << npsLimit;
    EXPECT_LT(elapsed, 500) << npsLimit;
  }
  // ahead of the ceiling nothing sleeps at all
  control.options.npsLimit = 1000000;
  thread.nodes = 10;
  control.budget = TimeBudget{};
  control.startClock = NowMs() - 1000;
  int64_t before = NowMs();
  ThrottleStrength(thread);
  EXPECT_LT(NowMs() - before, 20);
}

// A counter about to overflow halves both tables, keeping the tried/success ratios.
TEST_F(LimitsTest, HistoryCountersNeverOverflow) {
  thread.heuristics = Heuristics{};
  thread.heuristics.histTried[NW][21] = HISTORY_LIMIT - 2;
  thread.heuristics.histSuccess[NW][21] = 600;
  thread.heuristics.histTried[PB][40] = 10;
  AddHistory(thread.heuristics, thread.heuristics.histTried[NW][21], 5);
  EXPECT_EQ(thread.heuristics.histTried[NW][21], (HISTORY_LIMIT + 3) / 2);
  EXPECT_EQ(thread.heuristics.histSuccess[NW][21], 300);
  EXPECT_EQ(thread.heuristics.histTried[PB][40], 5);
  AddHistory(thread.heuristics, thread.heuristics.histTried[PB][40], 4);
  EXPECT_EQ(thread.heuristics.histTried[PB][40], 9);  // below the limit nothing else changes
}

}  // namespace
