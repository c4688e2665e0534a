// A picture of a game: its evaluations against the move number, drawn as an SVG file.
#pragma once
#include <string>
#include <vector>

#include "shell/judge.h"

struct GraphPoint {
  int whiteScore;  // after the move, from White's side
  MoveClass mark;  // of the move, for the judged side; MOVE_GOOD draws no mark
};

// Evaluations are clamped at GRAPH_PAWNS, and mates drawn at the edges; White's side is up.
constexpr int GRAPH_PAWNS = 5;
// firstPly: the game's ply before its first move (0 from the start, odd when Black moves first).
std::string EvaluationGraph(const std::vector<GraphPoint>& points, int firstPly, const std::string& title);
