// Evaluations per second; not a test, so disabled: run it on a Release build with
//   eval_tests --gtest_also_run_disabled_tests --gtest_filter='*EvalBench*'
// Positions come from the file named by TARVIK_EVALBENCH_EPD (one FEN or EPD line each), or else from
// the mirror fixture, each followed by a few random plies. Repeated passes mostly hit the pawn
// table, as a search does.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "board/movegen.h"
#include "eval/evaluate.h"
#include "eval_tables.h"

namespace {

std::vector<Board> BenchPositions() {
  const char* named = std::getenv("TARVIK_EVALBENCH_EPD");
  std::string path =
      named ? named : std::string(__FILE__).substr(0, std::string(__FILE__).rfind('/')) + "/data/mirror.fen";
  std::ifstream file(path);
  std::vector<Board> positions;
  std::mt19937 rng(1);
  std::string line;
  while (std::getline(file, line)) {
    Board b;
    if (!SetFEN(b, line.c_str())) continue;
    positions.push_back(b);
    if (named) continue;
    for (int ply = 0; ply < 12; ply++) {
      MoveList list;
      GenAllMoves(list, b);
      int legal = 0;
      for (int i = 0; i < list.size && !legal; i++) legal = MakeMove(b, list.moves[(i + rng()) % list.size].mv);
      if (!legal) break;
      positions.push_back(b);
    }
  }
  return positions;
}

TEST(EvalBench, DISABLED_EvaluationsPerSecond) {
  const std::vector<Board> positions = BenchPositions();
  ASSERT_FALSE(positions.empty());
  constexpr int PASSES = 2000;
  long long sum = 0;
  auto start = std::chrono::steady_clock::now();
  for (int pass = 0; pass < PASSES; pass++)
    for (const Board& b : positions) sum += Evaluate(b, TestPawns(), -50000, 50000);
  auto stop = std::chrono::steady_clock::now();
  double seconds = std::chrono::duration<double>(stop - start).count();
  double evaluations = double(PASSES) * double(positions.size());
  std::printf("%zu positions, %.0f evaluations in %.3f s: %.1f ns each, %.2f million per second (checksum %lld)\n",
              positions.size(), evaluations, seconds, seconds * 1e9 / evaluations, evaluations / seconds / 1e6, sum);
}

}  // namespace
