// The evaluation's self-checks: the full score and the mirror check of one position.
#include "eval/selfcheck.h"

#include <gtest/gtest.h>

#include "eval/evaluate.h"
#include "eval_tables.h"

namespace {

Board FromFEN(const char* fen) {
  Board b;
  EXPECT_TRUE(SetFEN(b, fen));
  return b;
}

// The full score is what no window cuts short: a lost position for the side to move is not lifted.
TEST(FullScore, IsTheEvaluationWithoutLazyExit) {
  const Board b = FromFEN("4k3/8/8/8/8/8/8/R3K3 b - - 0 1");
  EXPECT_EQ(FullScore(b, TestPawns()), -647);
  EXPECT_EQ(Evaluate(b, TestPawns(), -100, 100), -100);
}

// Without a white king, king[WHITE] reads a8; after mirroring the missing black king reads a8 too,
// which is not the mirror of a8. White to move: M -600; Rd7 14 squares -40, open file -10; white
// "king" on a8 with PWb 5: 27 * -40 / 32 = -33, 5 * -40 / 32 = -6, shelter 9: 5 * -100 / 32 = -15.
// e1 = -704. Mirrored (Black to move): M 600, Rd2 +50, white Ke1 0, black "king" a8 read as a1:
// 5 * -10 / 32 = -1, 27 * -40 / 32 = -33, -15: +49. S = 699, so e2 = -699.
TEST(ScoreAndMirror, ScoresBothColoursAndLeavesTheBoardMirrored) {
  struct Case {
    const char* fen;
    const char* mirroredFen;
    int original, mirrored;
  } cases[] = {
      {"4k3/8/8/8/8/8/8/R3K3 w - - 0 1", "r3k3/8/8/8/8/8/8/4K3 b - -", 647, 647},
      {"4k3/3r4/8/8/8/8/8/8 w - - 0 1", "8/8/8/8/8/8/3R4/4K3 b - -", -704, -699},
  };
  for (const Case& c : cases) {
    Board b = FromFEN(c.fen);
    MirrorScores scores = ScoreAndMirror(b, TestPawns());
    EXPECT_EQ(scores.original, c.original) << c.fen;
    EXPECT_EQ(scores.mirrored, c.mirrored) << c.fen;
    char fen[128];
    EXPECT_STREQ(FEN(b, fen), c.mirroredFen);
  }
}

}  // namespace
