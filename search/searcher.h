// The one search state, its limits and the setters that fill them.
#pragma once
#include <cstdint>
#include <vector>

#include "board/movegen.h"
#include "search/transtable.h"

constexpr int MAX_PLY = 64;
constexpr int ROOT_LINES = 128;
constexpr int FULL_WINDOW = 50000;

enum SearchMode { SEARCH_IDLE = 0, SEARCH_ANALYZE = 1, SEARCH_THINK = 2, SEARCH_EPDTEST = 3 };

struct RootLine {
  std::vector<Move> line;
  int32_t score = 0;
  bool printed = false;
};

struct Searcher {
  int32_t searchMode = SEARCH_IDLE;
  bool stopRequested = false;
  TransTable table;
  int32_t histTried[14][64] = {};
  int32_t histSuccess[14][64] = {};
  int32_t incrementMs = 0;
  int32_t iterDepth = 0;
  Move killers[MAX_PLY] = {};
  bool strengthLimited = false;
  MoveList moveLists[MAX_PLY];
  Move mateKillers[MAX_PLY] = {};
  int32_t multiPV = 1;
  RootLine rootLines[ROOT_LINES];
  uint64_t nodes = 0;
  int32_t npsLimit = 0;
  Board board;
  std::vector<Move> pv[MAX_PLY + 1];
  int32_t restMs = 0;
  std::vector<Move> bestLine;
  int32_t aspirationWidth = 100;
  int64_t startClock = 0;  // NowMs() when the driver started
  int32_t depthLimit = 0;
  uint64_t nodeLimit = 0;
  int32_t hardMs = 2000;
  int32_t softMs = 2000;
  // Looks at the input every 8192 nodes; the shell installs its poll at start-up.
  void (*inputHook)() = nullptr;
};

extern Searcher searcher;

void SetLimits(int restMs, int depthLimit, uint64_t nodeLimit, int hardMs, int softMs);
void SetClock(int timeLeftMs);
void SetStrengthElo(int elo);
void SetKnps(int knps);
int64_t ElapsedMs();

// Sleeps until the elapsed time catches up with nodes at npsLimit, never past hardMs while a clock runs.
void ThrottleStrength();
// Gives the lines and the search board room for a whole tree, so the search itself never allocates.
void ReserveSearchLines();
// line = mv followed by tail; the capacity reserved above keeps it from allocating.
inline void SetLine(std::vector<Move>& line, Move mv, const std::vector<Move>& tail) {
  line.assign(1, mv);
  line.insert(line.end(), tail.begin(), tail.end());
}
// Zeroes the histories and both killer tables; every driver starts with them empty.
void ClearHistory();
// Hours of analysis would overflow the history counters; halving both tables then keeps their ratios.
constexpr int32_t HISTORY_LIMIT = 1 << 30;
void HalveHistory();
inline void AddHistory(int32_t& counter, int amount) {
  counter += amount;
  if (counter > HISTORY_LIMIT || counter < -HISTORY_LIMIT) HalveHistory();
}
