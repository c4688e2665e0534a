#include <climits>
#include <string>

#include "search/output.h"
#include "search_fixture.h"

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
      // the reserve: 10 moves of overhead at sudden death, as many as there are to go below that
      {60000, 0, 0, 30, 60000, 0, 2985, 1492},
      {2000, 0, 0, 30, 2000, 0, 85, 42},
      {300, 0, 0, 30, 300, 1, 1, 1},
      {299, 0, 0, 30, 299, 1, 1, 1},
      {2000, 0, 1, 30, 2000, 0, 985, 492},
      {30, 0, 1, 30, 30, 1, 1, 1},
      {60000, 2000, 0, 30, 60000, 0, 4985, 2492},
      {20000, 0, 0, 5000, 20000, 1, 1, 1},
  };
  for (const Case& c : cases) {
    SetLimits(limits, 1, 6, 99, 1, 1);
    limits.incrementMs = c.increment;
    searcher.moveOverheadMs = c.overhead;
    SetClock(limits, c.timeLeft, c.movesToGo);
    std::string name = std::to_string(c.timeLeft) + " + " + std::to_string(c.increment) + " / " +
                       std::to_string(c.movesToGo) + ", overhead " + std::to_string(c.overhead);
    EXPECT_EQ(limits.restMs, c.restMs) << name;
    EXPECT_EQ(limits.hardMs, c.hardMs) << name;
    EXPECT_EQ(limits.softMs, c.softMs) << name;
    EXPECT_EQ(limits.depthLimit, c.depthLimit) << name;
    EXPECT_EQ(limits.nodeLimit, 0u);
    EXPECT_EQ(limits.incrementMs, c.increment);
  }
}

TEST_F(LimitsTest, SetLimitsLeavesTheIncrement) {
  limits.incrementMs = 700;
  SetLimits(limits, 2500, 6, 5000, 2400, 1200);
  EXPECT_EQ(limits.restMs, 2500);
  EXPECT_EQ(limits.depthLimit, 6);
  EXPECT_EQ(limits.nodeLimit, 5000u);
  EXPECT_EQ(limits.hardMs, 2400);
  EXPECT_EQ(limits.softMs, 1200);
  EXPECT_EQ(limits.incrementMs, 700);
}

TEST_F(LimitsTest, StrengthSettings) {
  struct Case {
    int elo, npsLimit;
  } cases[] = {{1200, 1124},  {2100, 200000}, {2400, 1124682}, {2500, 2000000},
               {1700, 20000}, {-100, 0},      {INT_MIN, 0},    {6000, INT_MAX}};
  for (const Case& c : cases) {
    SetStrengthElo(c.elo);
    EXPECT_EQ(searcher.npsLimit, c.npsLimit) << c.elo;
  }
  EXPECT_FALSE(searcher.strengthLimited) << "the Elo alone does not switch the limit on";

  SetKnps(9999);
  EXPECT_FALSE(searcher.strengthLimited);
  EXPECT_EQ(searcher.npsLimit, INT_MAX);
  SetKnps(500);
  EXPECT_TRUE(searcher.strengthLimited);
  EXPECT_EQ(searcher.npsLimit, 500000);
  SetKnps(0);
  EXPECT_EQ(searcher.npsLimit, 0);
  SetKnps(INT_MAX);
  EXPECT_EQ(searcher.npsLimit, INT_MAX);
}

// A ceiling of 0 nodes per second must not divide by zero, and with a clock running neither the
// node throttle nor the pause before a report may sleep beyond the hard limit.
TEST_F(LimitsTest, ThrottleStaysWithinTheHardLimit) {
  searcher.strengthLimited = true;
  for (int npsLimit : {0, -5, 1}) {
    searcher.npsLimit = npsLimit;
    searcher.nodes = 100000;
    SetLimits(searcher.limits, 60000, 0, 0, 60, 30);
    searcher.startClock = NowMs();
    ThrottleStrength();
    int64_t elapsed = ElapsedMs();
    EXPECT_GE(elapsed, 55) << npsLimit;
    EXPECT_LT(elapsed, 500) << npsLimit;

    searcher.startClock = NowMs();
    std::string line = Capture([] { PrintThinking(1, 0, ""); });
    elapsed = ElapsedMs();
    EXPECT_GE(elapsed, 55) << npsLimit;
    EXPECT_LT(elapsed, 500) << npsLimit;
  }
  // ahead of the ceiling nothing sleeps at all
  searcher.npsLimit = 1000000;
  searcher.nodes = 10;
  SetLimits(searcher.limits, 0, 0, 0, 0, 0);
  searcher.startClock = NowMs() - 1000;
  int64_t before = NowMs();
  ThrottleStrength();
  EXPECT_LT(NowMs() - before, 20);
}

// A counter about to overflow halves both tables, keeping the tried/success ratios.
TEST_F(LimitsTest, HistoryCountersNeverOverflow) {
  searcher.heuristics = Heuristics{};
  searcher.heuristics.histTried[NW][21] = HISTORY_LIMIT - 2;
  searcher.heuristics.histSuccess[NW][21] = 600;
  searcher.heuristics.histTried[PB][40] = 10;
  AddHistory(searcher.heuristics.histTried[NW][21], 5);
  EXPECT_EQ(searcher.heuristics.histTried[NW][21], (HISTORY_LIMIT + 3) / 2);
  EXPECT_EQ(searcher.heuristics.histSuccess[NW][21], 300);
  EXPECT_EQ(searcher.heuristics.histTried[PB][40], 5);
  AddHistory(searcher.heuristics.histTried[PB][40], 4);
  EXPECT_EQ(searcher.heuristics.histTried[PB][40], 9);  // below the limit nothing else changes
}

}  // namespace
