// The search drivers: Think finds a move to play, Analyze analyses until stopped; SearchRoot is one iteration.
#pragma once
#include <functional>

#include "search/thread.h"

enum GameOver { GAME_NOT_OVER, GAME_MATED, GAME_STALEMATE, GAME_DEAD };
// Mate and stalemate are announced instead of searched, and bare material unless searchDead asks
// for a move all the same.
GameOver GameOverIn(const Board& game, bool searchDead);

// What a search found. best 0: nothing to play (the game is over, the front end withdrew the
// move, or no iteration ended with one).
struct SearchResult {
  Move best = 0;
  Move reply = 0;  // the move expected in reply, 0 when the line ends at best
  GameOver gameOver = GAME_NOT_OVER;
};

// Searches game under limits with the threads the options ask for; plays nothing.
SearchResult Think(SearchControl& c, const Board& game, const SearchLimits& limits);
// Analyses game until the input stops it; no limit acts, and limits come back cleared.
void Analyze(SearchControl& c, const Board& game, SearchLimits& limits);
int SearchRoot(SearchThread& t, int alpha, int beta, int depth);

// One finished iteration of the deepening loop.
struct Iteration {
  int depth;  // as searched; iterDepth is one less after a failed window
  int score;
  bool inWindow;
  const char* marker;  // "" inside the window, "?" at or below it, "!" at or above it
};
enum WindowRule { REOPEN_FAILED_SIDE, REOPEN_BOTH_SIDES };

// Iterative deepening of the thread's board with aspiration windows, from depth 1 until a stop
// is requested, report returns true, or MAX_PLY. report runs after every iteration that was not
// stopped, with bestLine and the next window already set. Helpers skip some depths.
void Deepen(SearchThread& t, WindowRule rule, const std::function<bool(const Iteration&)>& report);
// Whether helper index leaves out depth, so that the threads spread over neighbouring depths.
bool SkipsDepth(int index, int depth);

// What each helper thread runs: the deepening under rule, reporting nothing (see StartHelpers).
std::function<void(SearchThread&)> HelperDeepening(WindowRule rule);
// The strength pause, then the reporter's line of the iteration.
void ReportIteration(SearchThread& t, int depth, int score, const char* marker);
