// The state of a search: the options, the control block all its threads share, and one state per thread.
#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "board/movegen.h"
#include "eval/pawns.h"
#include "search/delay.h"
#include "search/limits.h"
#include "search/tablebase.h"
#include "search/transtable.h"

constexpr int ROOT_LINES = 128;
constexpr int THROTTLE_STEP_MS = 10;  // the strength throttle looks at the input this often
constexpr int MAX_THREADS = 128;

enum SearchMode : int32_t {
  SEARCH_IDLE = 0,
  SEARCH_ANALYZE = 1,
  SEARCH_THINK = 2,
  SEARCH_EPDTEST = 3,
  SEARCH_ANNOTATE = 4
};

// What the user chose; kept from search to search.
struct SearchOptions {
  int32_t multiPV = 1;
  bool strengthLimited = false;
  int32_t npsLimit = 0;
  int32_t aspirationWidth = 100;
  int32_t moveOverheadMs = MOVE_OVERHEAD_MS;
  int32_t threads = 1;
  bool searchDeadPositions = false;  // a position without mating material is searched all the same
  bool useBook = true;               // Think plays a book move where it has one
  TablebaseOptions tablebases;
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
};

struct SearchControl;

// Everything one thread changes while it searches; no other thread reads it but the counters.
struct SearchThread {
  SearchControl& control;
  int index;  // 0 is the main thread: it alone reads input, reports and decides the move
  Board board;
  Heuristics heuristics;
  PawnTable pawns;
  uint64_t nodes = 0;
  int32_t clockCountdown = 0;  // the main thread's nodes until it reads the clock again
  // What the other threads read, on a cache line of its own: the count of every node beside it
  // would draw the line away from its thread at each read.
  alignas(64) std::atomic<uint64_t> sharedNodes{0};  // nodes, published every so often for the total
  std::atomic<uint64_t> tbHits{0};                   // written by this thread only, read for the reports
  alignas(64) int32_t iterDepth = 0;
  int32_t selDepth = 0;  // the furthest ply from the root the iteration reached
  Move rootMove = 0;     // the root move being searched, and its number among the legal ones
  int32_t rootMoveNumber = 0;
  std::vector<Move> bestLine;  // its first move is the move to play
  MoveList moveLists[MAX_PLY];
  std::vector<Move> pv[MAX_PLY + 1];
  RootLine rootLines[ROOT_LINES];

  SearchThread(SearchControl& c, int i) : control(c), index(i) {}
};

// How the search tells what it is doing; the shell installs one. The main thread alone calls it.
class SearchReporter {
 public:
  virtual ~SearchReporter() = default;
  virtual void Started(const SearchThread&) {}  // the position is about to be searched
  virtual void BookMove(const SearchThread&, const std::string&) {}
  // depth and score as the driver shows them; marker "" inside the window, "!" fail high, "?" fail low
  virtual void Iteration(SearchThread&, int, int, const char*) {}
  virtual void CurrentMove(const SearchThread&, Move, int) {}
};

// Shared by all threads of a search, and kept from one search to the next.
struct SearchControl {
  TransTable table;
  SearchOptions options;
  SearchReporter* reporter = nullptr;                  // nullptr: nothing is reported
  std::function<void(SearchThread&)> inputHook;        // looks at the input every 8192 nodes of the main thread
  std::vector<std::unique_ptr<SearchThread>> threads;  // [0] the main thread, the rest its helpers
  std::vector<std::thread> workers;                    // the running helpers
  Board root;                                          // the position the helpers copy, as the search began

  // Set by BeginSearch for each search, and then fixed until it ends: the helpers read the limits'
  // search moves. The ponder word is the flag below.
  SearchMode searchMode = SEARCH_IDLE;
  SearchLimits limits;
  TimeBudget budget;
  Tablebases tablebases;    // the tables in force, kept from one search to the next
  FrontEndDelay delay;      // learnt from the clocks the front end reports; kept back like the move overhead
  int64_t startClock = 0;   // NowMs() when the driver started
  RootRanking rootRanking;  // the root moves' tablebase ranks and what the search probes
  alignas(64) std::atomic<bool> stop{false};  // read at every node of every thread
  // The hard time and the node limit as the helpers stop on them (0: none, and none in a search
  // that the limits do not stop): on a machine with fewer processors than threads the main thread
  // may wait long for its turn to see the clock. The main thread publishes them from its budget at
  // the start, after a failed window and at the ponderhit.
  std::atomic<int64_t> hardMs{0};
  std::atomic<uint64_t> nodeLimit{0};
  // The main thread has a line to play. Until then a helper that reaches a limit waits instead of
  // stopping the search, so that the answer comes with a finished iteration and its report.
  std::atomic<bool> mainHasLine{false};
  std::atomic<int64_t> limitClock{0};  // NowMs() when the limits began to count: the start or the ponderhit
  int finishedDepth = 0;               // the deepest iteration the main thread finished inside its window
  // go ponder until the ponderhit: only the front end ends the search, and no clock runs.
  std::atomic<bool> pondering{false};
  bool moveWithdrawn = false;  // the front end no longer wants the move: the search ends without one
  bool holding = false;        // nothing is left to search and the answer waits: input is read meanwhile

  SearchControl();
  ~SearchControl();
  SearchControl(const SearchControl&) = delete;
  SearchControl& operator=(const SearchControl&) = delete;
};

inline SearchThread& MainThread(SearchControl& c) { return *c.threads[0]; }
// Only a search that plays a move (or a test's or an annotation's) stops at its hard time and node limit.
// While pondering nothing but the front end ends it, whatever limits came with go ponder.
inline bool Pondering(const SearchControl& c) { return c.pondering.load(std::memory_order_relaxed); }
inline bool LimitsApply(const SearchControl& c) {
  return (c.searchMode == SEARCH_THINK || c.searchMode == SEARCH_EPDTEST || c.searchMode == SEARCH_ANNOTATE) &&
         !Pondering(c);
}
inline bool StopRequested(const SearchControl& c) { return c.stop.load(std::memory_order_relaxed); }
inline void RequestStop(SearchControl& c) { c.stop.store(true, std::memory_order_relaxed); }
int64_t ElapsedMs(const SearchControl& c);
// The time the limits count: from the start of the search, or from the ponderhit.
int64_t LimitElapsedMs(const SearchControl& c);
// The nodes of all threads: exact for the caller, as last published for the others.
uint64_t TotalNodes(const SearchThread& self);
constexpr uint64_t PUBLISH_NODES = 1023;  // a thread publishes its count when its low bits are 0
// The main thread reads the clock this often: far within a millisecond even at a sanitizer's speed,
// and seldom enough to cost nothing, where wine makes each read a call into the system.
constexpr int32_t CLOCK_NODES = 256;

void SetStrengthElo(SearchOptions& options, int elo);
void SetKnps(SearchOptions& options, int knps);
void SetMoveOverhead(SearchOptions& options, int ms);  // held within 0..MAX_MOVE_OVERHEAD_MS
void SetThreads(SearchOptions& options, int threads);  // held within 1..MAX_THREADS; the next search uses it
// One SearchThread for each thread the options ask for. Called when the count is set, so that the
// first search does not spend its clock on their memory (seconds for 128 threads on a small machine).
void PrepareThreads(SearchControl& c);
// The time budget derived from limits at the start of the search (none while pondering), and
// published for the node checks.
void DeriveBudget(SearchControl& c, const SearchLimits& limits);
// The reply came while pondering: the search goes on under limits (the game's, which a clock may
// have changed meanwhile), its clock running from the start of the search. The helpers read none
// of what changes.
void PonderHit(SearchControl& c, const SearchLimits& limits);
// Hands the hard time and the node limit to the helpers; after every change of the budget.
void PublishLimits(SearchControl& c);
// At every node: the strength throttle, the count published for the total, the stop rule, and on the
// main thread the input hook every 8192 nodes.
TARVIK_REGISTER_ARGS void NodeChecks(SearchThread& t);
void SetTablebaseProbeDepth(SearchOptions& options, int depth);   // held within 1..MAX_PLY
void SetTablebaseProbeLimit(SearchOptions& options, int pieces);  // held within 0..TABLEBASE_MAX_PIECES
uint64_t TotalTbHits(const SearchControl& c);

// Sleeps until the elapsed time catches up with the nodes of all threads at npsLimit, never past
// hardMs while a clock runs; the main thread calls the input hook while it sleeps.
void ThrottleStrength(SearchThread& t);
// A fresh search of board under limits: empty heuristics, no nodes, the clock started, the time
// budget derived. The table and the main thread's bestLine are the driver's to keep or clear.
void BeginSearch(SearchControl& c, SearchMode mode, const Board& board, const SearchLimits& limits);
// The helper threads the options ask for search the main thread's root position beside it with
// search, each from fresh state on its own thread, until the stop; StopHelpers stops and joins them.
void StartHelpers(SearchControl& c, const std::function<void(SearchThread&)>& search);
void StopHelpers(SearchControl& c);
// A thread's state as BeginSearch leaves it: its own copy of the root position and fresh counters.
void ResetThread(SearchThread& t, const Board& board);
// Gives the lines and the search board room for a whole tree, so the search itself never allocates.
void ReserveSearchLines(SearchThread& t);
// line = mv followed by tail; the capacity reserved above keeps it from allocating.
inline void SetLine(std::vector<Move>& line, Move mv, const std::vector<Move>& tail) {
  line.assign(1, mv);
  line.insert(line.end(), tail.begin(), tail.end());
}
// Hours of analysis would overflow the history counters; halving both tables then keeps their ratios.
constexpr int32_t HISTORY_LIMIT = 1 << 30;
void HalveHistory(Heuristics& h);
inline void AddHistory(Heuristics& h, int32_t& counter, int amount) {
  counter += amount;
  if (counter > HISTORY_LIMIT || counter < -HISTORY_LIMIT) HalveHistory(h);
}
