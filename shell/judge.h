// How an annotation judges a move: by how much it lowers the mover's expected score, from the search's
// scores before and after it, with a mate found or allowed judged by what is left.
#pragma once
#include <string>

enum MoveClass { MOVE_GOOD, MOVE_INACCURACY, MOVE_MISTAKE, MOVE_BLUNDER };

// Scores are the search's, from the mover's side: best before the move, played after it. Centipawns
// beyond these count as these, mates included.
constexpr int JUDGED_CENTIPAWNS = 1000;
// The expected-score drops that make an inaccuracy, a mistake and a blunder.
constexpr double INACCURACY_DROP = 0.1, MISTAKE_DROP = 0.2, BLUNDER_DROP = 0.3;
// A mate allowed or missed is judged by the centipawns left: beyond these an inaccuracy or a mistake.
constexpr int LOST_ANYWAY = 999, LOST_NEARLY = 700;
// A better move that gains at least this much is named with its gain.
constexpr int LARGE_GAIN = 300;

// From -1 (lost) to 1 (won): twice the expected score less one.
double WinningChances(int score);
MoveClass JudgeMove(int best, int played);
// What a move of that class missed, in a short comment; bestSan is the search's move.
std::string VerdictComment(MoveClass kind, int best, int played, const std::string& bestSan);
// The centipawns a move gave away against the best one, never below zero: the per-move loss averaged.
int CentipawnLoss(int best, int played);
const char* Nag(MoveClass kind);  // "$6", "$2", "$4"; "" for a good move
// A score from White's side as a [%eval] command writes it: "0.35", "-1.20", "#3", "#-3".
std::string EvalText(int whiteScore);
bool IsMateScore(int score);
// Moves to the mate, positive when the side whose score it is mates.
int MateMoves(int score);
