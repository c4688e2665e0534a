// Syzygy endgame tablebases through the shared probing library: loading, probes in the search and
// the ranking of root moves by distance to zeroing.
#pragma once
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "board/makemove.h"
#include "search/score.h"

constexpr int TABLEBASE_MAX_PIECES = 7;

// What the front end sets; kept from search to search.
struct TablebaseOptions {
  int probeDepth = 1;  // the least remaining depth at which the search probes
  bool rule50 = true;  // a win or loss beyond the fifty-move rule counts as a draw
  int probeLimit = TABLEBASE_MAX_PIECES;
};

// Outcome of a WDL probe from the side to move's view.
enum Wdl { WDL_FAILED = -1, WDL_LOSS = 0, WDL_BLESSED_LOSS, WDL_DRAW, WDL_CURSED_WIN, WDL_WIN };

// The tables in force, which the search control block holds. The library behind them keeps one set
// for the whole program, so one of these loads at a time.
struct Tablebases {
  // The library's own piece count after loading. It keeps its count after an unloading, and a probe
  // then would reach freed folders, so this one is the guard: 0 when no tables are loaded.
  int largest = 0;
  // The library is built without locks of its own and sets a table up on its first probe; this lock
  // lets the search threads share it.
  mutable std::atomic_flag probing = ATOMIC_FLAG_INIT;
  std::string path;  // as the front end set it
  // Where the library looks: on Linux a folder of links to the files that passed their checks.
  std::string linkFolder;
  // The folder opened and locked while in use: the lock goes with the process, however it ends, so
  // that the next engine can remove the folders of engines that were killed.
  int linkFolderLock = -1;

  Tablebases() = default;
  ~Tablebases();
  Tablebases(const Tablebases&) = delete;
  Tablebases& operator=(const Tablebases&) = delete;
};

// What loading found, in lines: each folder that is not there, each file left out and why, and how
// many tables were found and their largest piece count, or that none were. noFolder: none of the
// path's folders exists, as with a front end's default path that nobody filled.
struct TablebaseLoad {
  std::vector<std::string> lines;
  bool noFolder = false;
};
// Loads the tables of path (folders separated by ':', ';' on Windows, spaces around them no part of
// a name; empty unloads them).
TablebaseLoad LoadTablebases(Tablebases& tables, const std::string& path);
// Checks every table file in the folders of path in full: one line for each file left out, and one
// that counts the files checked.
std::vector<std::string> CheckTablebaseFiles(const std::string& path);

// Whether the tables may hold b: few enough pieces and no castling right.
bool TablebaseFits(const Tablebases& tables, const Board& b, int limit);
// The position's win, draw or loss as the tables give it, the fifty-move count left aside. Safe
// from several threads at once.
Wdl ProbeWdl(const Tablebases& tables, const Board& b);
// Win, draw or loss and distance to zeroing of the position with its fifty-move count, as a
// front end shows them (dtz in plies, 0 for a draw); false when the tables do not hold it.
bool ProbeDtz(const Tablebases& tables, const Board& b, Wdl& wdl, int& dtz);

// A tablebase verdict turned into a search score at ply.
int TablebaseScore(Wdl result, bool rule50, int ply);

// Every legal root move with its rank: higher keeps a better result, equal ranks are equally good.
struct RankedMove {
  Move mv;
  int rank;
  int score;  // the result shown for it: a tablebase score, or centipawns near a fifty-move draw
};
struct RootRanking {
  bool ranked = false;
  bool byDtz = false;  // ranked by distance to zeroing, else by win, draw or loss only
  std::vector<RankedMove> moves;
  int topRank = 0;     // the best rank among the moves to search
  int probeLimit = 0;  // the search probes positions of at most this many pieces; 0: never
};
// Ranks the root moves of b when the tables hold it; ranked stays false otherwise.
RootRanking RankRootMoves(const Tablebases& tables, const Board& b, const TablebaseOptions& options);
// The ranking of a search's root, the best rank among searchMoves (empty: all) and what the search
// probes: with the root ranked by distance to zeroing the search only chooses among the best moves
// and need not probe; ranked by win, draw or loss only, it probes on to find the way.
RootRanking RankRoot(const Tablebases& tables, const Board& b, const TablebaseOptions& options,
                     const std::vector<Move>& searchMoves);
// A root move's rank; every move ranks the same when the tables do not hold the root.
int RootRank(const RootRanking& ranking, Move mv);
// At a root the tables hold, a move's result is what they say, unless the search sees a mate.
int ShownScore(const RootRanking& ranking, Move mv, int score);
