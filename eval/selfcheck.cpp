#include "eval/selfcheck.h"

#include "eval/evaluate.h"

namespace {

constexpr int FULL_WINDOW = 50000;

}  // namespace

int FullScore(const Board& b) { return Evaluate(b, -FULL_WINDOW, FULL_WINDOW); }

MirrorScores ScoreAndMirror(Board& b) {
  MirrorScores scores;
  scores.original = FullScore(b);
  Mirror(b);
  scores.mirrored = FullScore(b);
  return scores;
}
