// What the front end and the machine add to each move, learnt from the clock the front end reports:
// the clock it gave at the last request, less what we spent on that move, plus the increment, is what
// it should report now; the shortfall is its delay.
#pragma once
#include <cstdint>

struct FrontEndDelay {
  int32_t estimateMs = 0;    // smoothed
  int32_t lastClockMs = -1;  // the clock reported with the last request; -1: no sample pending
  int32_t lastIncrementMs = 0;
  int32_t spentMs = -1;  // what the last answer took; -1: it has not been given
};

// A request for a move with our clock at clockMs and this increment.
void NoteClock(FrontEndDelay& d, int clockMs, int incrementMs);
// The answer to it went out spentMs after the clock started.
void NoteAnswer(FrontEndDelay& d, int spentMs);
// A new game, a position set up, a move taken back or withdrawn: the next clock compares with nothing.
void ForgetClock(FrontEndDelay& d);
// The time to keep back per move: the larger of the move overhead and the measured delay.
int ReserveMs(const FrontEndDelay& d, int moveOverheadMs);
