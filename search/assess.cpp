#include "search/assess.h"

Assessment Assess(SearchControl& c, const Board& position, const SearchLimits& limits) {
  Assessment a;
  a.gameOver = GameOverIn(position, false);  // a dead draw is scored, not searched
  if (a.gameOver != GAME_NOT_OVER) {
    if (a.gameOver == GAME_MATED) a.score = -MATE_SCORE;
    return a;
  }
  SearchThread& t = MainThread(c);
  NewSearch(c.table);
  t.bestLine.clear();
  BeginSearch(c, SEARCH_ANNOTATE, position, limits);
  // A search shorter than the input hook's node interval would never see a stop: the input is looked
  // at before each position too.
  if (c.inputHook != nullptr) c.inputHook(t);
  StartHelpers(c, HelperDeepening(REOPEN_FAILED_SIDE));
  Deepen(t, REOPEN_FAILED_SIDE, [&](const Iteration& it) {
    // A fail high has a new best line whose score is a bound; a fail low keeps the line before it.
    if (it.inWindow || it.marker[0] == '!') a.score = it.score;
    if (it.inWindow) a.depth = it.depth;
    if (NoNewIteration(c.budget, it.inWindow, it.depth, LimitElapsedMs(c))) RequestStop(c);
    if (!it.inWindow) PublishLimits(c);
    if (it.inWindow && it.score + t.iterDepth >= MATE_SCORE) RequestStop(c);  // a mate within reach
    return false;
  });
  StopHelpers(c);
  a.line = t.bestLine;
  if (a.line.empty() && !t.pv[0].empty()) a.line = t.pv[0];
  if (!a.line.empty()) a.score = ShownScore(c.rootRanking, a.line[0], a.score);
  return a;
}
