// What the evaluation's console checks compute: the full score and the colour-symmetry check.
#pragma once
#include "board/board.h"
#include "eval/pawns.h"

// Evaluate over a window no score reaches, so the lazy exit never cuts it short.
int FullScore(const Board& b, PawnTable& pawns);

struct MirrorScores {
  int original;  // for the side to move
  int mirrored;  // of the colour-mirrored copy, for its side to move: equal when the evaluation is symmetric
};
// Leaves b mirrored, as the mirror test wants it for a following line that sets no position.
MirrorScores ScoreAndMirror(Board& b, PawnTable& pawns);
