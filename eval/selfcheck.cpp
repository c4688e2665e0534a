#include "eval/selfcheck.h"

#include "eval/evaluate.h"

int FullScore(const Board& b) { return Evaluate(b, -FULL_WINDOW, FULL_WINDOW); }

MirrorScores ScoreAndMirror(Board& b) {
  MirrorScores scores;
  scores.original = FullScore(b);
  Mirror(b);
  scores.mirrored = FullScore(b);
  return scores;
}
