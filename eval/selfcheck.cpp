/*
 * Scores a board, then its colour mirror, sharing one pawn table.
 */
#include "eval/selfcheck.h"

#include "eval/evaluate.h"

int FullScore(const Board& b, PawnTable& pawns) { return Evaluate(b, pawns, -FULL_WINDOW, FULL_WINDOW); }

MirrorScores ScoreAndMirror(Board& b, PawnTable& pawns) {
  MirrorScores scores;
  // Must come first: Mirror changes b in place.
  scores.original = FullScore(b, pawns);
  Mirror(b);
  scores.mirrored = FullScore(b, pawns);
  return scores;
}
