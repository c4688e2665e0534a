#include "search/delay.h"

#include <algorithm>

namespace {

// One sample counts at most this much above what is known: a front end that stalls once does not
// make every later move a hurried one, while a delay that stays is learnt within a few moves.
constexpr int OUTLIER_BASE_MS = 100;
constexpr int MAX_DELAY_MS = 5000;

}  // namespace

void NoteClock(FrontEndDelay& d, int clockMs, int incrementMs) {
  if (d.lastClockMs >= 0 && d.spentMs >= 0) {
    int64_t expected = int64_t(d.lastClockMs) - d.spentMs + d.lastIncrementMs;
    int64_t sample = std::clamp<int64_t>(expected - clockMs, 0, MAX_DELAY_MS);
    sample = std::min<int64_t>(sample, 2 * int64_t(d.estimateMs) + OUTLIER_BASE_MS);
    // Quick to rise, slow to fall: the clock must never learn too little.
    int64_t step = sample > d.estimateMs ? (sample - d.estimateMs + 1) / 2 : (sample - d.estimateMs) / 8;
    d.estimateMs = int32_t(std::clamp<int64_t>(d.estimateMs + step, 0, MAX_DELAY_MS));
  }
  d.lastClockMs = std::max(clockMs, 0);
  d.lastIncrementMs = std::max(incrementMs, 0);
  d.spentMs = -1;
}

void NoteAnswer(FrontEndDelay& d, int spentMs) {
  if (d.lastClockMs >= 0) d.spentMs = std::max(spentMs, 0);
}

void ForgetClock(FrontEndDelay& d) {
  d.lastClockMs = -1;
  d.spentMs = -1;
}

int ReserveMs(const FrontEndDelay& d, int moveOverheadMs) { return std::max(moveOverheadMs, d.estimateMs); }
