// The capture search beyond the horizon.
#pragma once

#include "search/thread.h"

// qdepth is 0 when entered from AlphaBeta; quiet checks are tried on the first two plies only.
TARVIK_REGISTER_ARGS int Quiescence(SearchThread& t, int alpha, int beta, int ply, int qdepth, bool inCheck);
inline int Quiescence(SearchThread& t, int alpha, int beta, int ply, int qdepth) {
  return Quiescence(t, alpha, beta, ply, qdepth, InCheck(t.board));
}
