// The capture search beyond the horizon, and the bookkeeping every node does.
#pragma once

#include "search/thread.h"

// Strength throttle, hard time and node limits, and the input hook every 8192 nodes.
void NodeChecks(SearchThread& t);
// qdepth is 0 when entered from AlphaBeta; quiet checks are tried on the first two plies only.
int Quiescence(SearchThread& t, int alpha, int beta, int ply, int qdepth, bool inCheck);
inline int Quiescence(SearchThread& t, int alpha, int beta, int ply, int qdepth) {
  return Quiescence(t, alpha, beta, ply, qdepth, InCheck(t.board));
}
