// The one search state, its limits and the setters that fill them.
#pragma once
#include <cstdint>
#include <vector>

#include "board/movegen.h"
#include "search/tablebase.h"
#include "search/transtable.h"

constexpr int ROOT_LINES = 128;
// Time a running clock keeps back for the front end's and the machine's latency, per move.
constexpr int MOVE_OVERHEAD_MS = 30;
constexpr int MAX_MOVE_OVERHEAD_MS = 5000;
constexpr int RESERVE_MOVES = 10;     // moves whose overhead a clock keeps back
constexpr int THROTTLE_STEP_MS = 10;  // the strength throttle looks at the input this often

enum SearchMode : int32_t { SEARCH_IDLE = 0, SEARCH_ANALYZE = 1, SEARCH_THINK = 2, SEARCH_EPDTEST = 3 };

// What a front end asks of the next search; 0 means no limit. The shell keeps one and hands it to
// the driver, which gives it back as the search left it.
struct SearchLimits {
  int32_t restMs = 0;  // time left on the clock, or the fixed move time
  int32_t depthLimit = 0;
  uint64_t nodeLimit = 0;
  int32_t hardMs = 2000;  // a running iteration stops here
  int32_t softMs = 2000;  // no new iteration after this
  int32_t incrementMs = 0;
  bool infinite = false;          // the answer waits for the front end's stop
  int32_t mateMoves = 0;          // stop once a mate in at most this many moves is found
  std::vector<Move> searchMoves;  // the root moves to search; empty for all
};

// What the search learns about quiet moves; every search starts with them empty.
struct Heuristics {
  int32_t histTried[14][64] = {};
  int32_t histSuccess[14][64] = {};
  Move killers[MAX_PLY] = {};
  Move mateKillers[MAX_PLY] = {};
};

struct RootLine {
  std::vector<Move> line;
  int32_t score = 0;
  int32_t rank = 0;  // the move's tablebase rank: lines of a better rank are shown first
  bool printed = false;
};

struct Searcher {
  // Kept from search to search: the table, the options, the input hook, the last line found.
  TransTable table;
  int32_t multiPV = 1;
  bool strengthLimited = false;
  int32_t npsLimit = 0;
  int32_t aspirationWidth = 100;
  int32_t moveOverheadMs = MOVE_OVERHEAD_MS;
  bool useBook = true;  // Think plays a book move where it has one
  TablebaseOptions tablebases;
  // Looks at the input every 8192 nodes; the shell installs its poll at start-up.
  void (*inputHook)() = nullptr;
  std::vector<Move> bestLine;  // its first move is the move to play

  // Set by BeginSearch for each search.
  SearchMode searchMode = SEARCH_IDLE;
  SearchLimits limits;
  Heuristics heuristics;
  Board board;
  bool stopRequested = false;
  bool moveWithdrawn = false;  // the front end no longer wants the move: the search ends without one
  uint64_t nodes = 0;
  uint64_t tbHits = 0;
  int tbLimit = 0;  // the search probes positions of at most this many pieces; 0: never
  // A root in the tables: every root move's rank, and the best rank among the moves to search.
  RootRanking rootRanking;
  int topRank = 0;
  int64_t startClock = 0;  // NowMs() when the driver started
  int32_t iterDepth = 0;
  Move rootMove = 0;  // the root move being searched, and its number among the legal ones
  int32_t rootMoveNumber = 0;
  MoveList moveLists[MAX_PLY];
  std::vector<Move> pv[MAX_PLY + 1];
  RootLine rootLines[ROOT_LINES];
};

extern Searcher searcher;

// Every time command writes all five, so it resets the limits it does not name (and what only a
// UCI go line sets: infinite, mateMoves, searchMoves); the increment stays.
void SetLimits(SearchLimits& limits, int restMs, int depthLimit, uint64_t nodeLimit, int hardMs, int softMs);
// One limit alone, as a time command gives it. Zero or less asks for the least search there is,
// one iteration of depth 1, never for an endless one.
void SetMoveTime(SearchLimits& limits, int ms);
void SetDepthLimit(SearchLimits& limits, int depth);
void SetNodeLimit(SearchLimits& limits, int nodes);
// movesToGo 0: sudden death.
void SetClock(SearchLimits& limits, int timeLeftMs, int movesToGo = 0);
// Whether anything but the front end ends the search (a time, node, depth or mate limit).
bool HasLimit(const SearchLimits& limits);
void SetStrengthElo(int elo);
void SetKnps(int knps);
void SetMoveOverhead(int ms);             // held within 0..MAX_MOVE_OVERHEAD_MS
void SetTablebaseProbeDepth(int depth);   // held within 1..MAX_PLY
void SetTablebaseProbeLimit(int pieces);  // held within 0..TABLEBASE_MAX_PIECES
int64_t ElapsedMs();

// Sleeps until the elapsed time catches up with nodes at npsLimit, never past hardMs while a clock
// runs; calls the input hook while it sleeps.
void ThrottleStrength();
// A fresh search of board under limits: empty heuristics, no nodes, the clock started. The table
// and bestLine are the driver's to keep or clear.
void BeginSearch(SearchMode mode, const Board& board, const SearchLimits& limits);
// Gives the lines and the search board room for a whole tree, so the search itself never allocates.
void ReserveSearchLines();
// line = mv followed by tail; the capacity reserved above keeps it from allocating.
inline void SetLine(std::vector<Move>& line, Move mv, const std::vector<Move>& tail) {
  line.assign(1, mv);
  line.insert(line.end(), tail.begin(), tail.end());
}
// Hours of analysis would overflow the history counters; halving both tables then keeps their ratios.
constexpr int32_t HISTORY_LIMIT = 1 << 30;
void HalveHistory();
inline void AddHistory(int32_t& counter, int amount) {
  counter += amount;
  if (counter > HISTORY_LIMIT || counter < -HISTORY_LIMIT) HalveHistory();
}
