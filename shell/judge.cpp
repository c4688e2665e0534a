#include "shell/judge.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "search/score.h"

namespace {

int Judged(int score) { return std::clamp(score, -JUDGED_CENTIPAWNS, JUDGED_CENTIPAWNS); }

std::string Pawns(int centipawns) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", centipawns / 100.0);
  return text;
}

const char* ClassName(MoveClass kind) {
  switch (kind) {
    case MOVE_INACCURACY:
      return "Inaccuracy";
    case MOVE_MISTAKE:
      return "Mistake";
    case MOVE_BLUNDER:
      return "Blunder";
    default:
      return "";
  }
}

}  // namespace

bool IsMateScore(int score) { return score >= MATE_BOUND || score <= -MATE_BOUND; }

// From White's side the side to move may be the one mated, or the one mating: the plies to the mate
// count the same either way.
int MateMoves(int score) {
  int moves = (MATE_SCORE - std::abs(score) + 1) / 2;
  return score > 0 ? moves : -moves;
}

double WinningChances(int score) { return 2 / (1 + std::exp(-0.00368208 * Judged(score))) - 1; }

MoveClass JudgeMove(int best, int played) {
  bool bestMates = IsMateScore(best) && best > 0, bestMated = IsMateScore(best) && best < 0;
  bool playedMates = IsMateScore(played) && played > 0, playedMated = IsMateScore(played) && played < 0;
  // A mate allowed that was not forced before, or a mate of one's own given up: judged by what is left.
  if (playedMated && !bestMated) {
    return best < -LOST_ANYWAY ? MOVE_INACCURACY : best < -LOST_NEARLY ? MOVE_MISTAKE : MOVE_BLUNDER;
  }
  if (bestMates && !playedMates) {
    if (playedMated) return MOVE_BLUNDER;
    return played > LOST_ANYWAY ? MOVE_INACCURACY : played > LOST_NEARLY ? MOVE_MISTAKE : MOVE_BLUNDER;
  }
  if (IsMateScore(best) || IsMateScore(played)) return MOVE_GOOD;  // a longer mate, or one that was lost anyway
  double drop = WinningChances(best) - WinningChances(played);
  if (drop >= BLUNDER_DROP) return MOVE_BLUNDER;
  if (drop >= MISTAKE_DROP) return MOVE_MISTAKE;
  if (drop >= INACCURACY_DROP) return MOVE_INACCURACY;
  return MOVE_GOOD;
}

std::string VerdictComment(MoveClass kind, int best, int played, const std::string& bestSan) {
  if (kind == MOVE_GOOD) return "";
  std::string text = ClassName(kind);
  int gain = best - played;
  if (IsMateScore(best) && best > 0 && !(IsMateScore(played) && played > 0)) {
    text += ". Missed mate in " + std::to_string(MateMoves(best)) + ": ";
  } else if (IsMateScore(played) && played < 0) {
    text += ". Allows mate in " + std::to_string(-MateMoves(played)) + ". ";
  } else {
    text += ". ";
  }
  text += bestSan;
  text += gain >= LARGE_GAIN && !IsMateScore(best) && !IsMateScore(played)
              ? " was best, " + Pawns(gain) + " pawns more."
              : " was best.";
  return text;
}

int CentipawnLoss(int best, int played) { return std::max(0, Judged(best) - Judged(played)); }

const char* Nag(MoveClass kind) {
  static const char* const NAGS[] = {"", "$6", "$2", "$4"};
  return NAGS[kind];
}

std::string EvalText(int whiteScore) {
  if (!IsMateScore(whiteScore)) return Pawns(whiteScore);
  char text[16];
  std::snprintf(text, sizeof text, "#%d", MateMoves(whiteScore));
  return text;
}
