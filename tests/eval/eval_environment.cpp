// Every eval test needs the attack tables, the Zobrist keys and the evaluation weights.
#include <gtest/gtest.h>

#include "board/bitboard.h"
#include "eval/evaluate.h"
#include "eval_tables.h"

PawnTable& TestPawns() {
  static PawnTable pawns;
  return pawns;
}

namespace {

class EvalEnvironment : public testing::Environment {
 public:
  void SetUp() override {
    InitBitboards();
    InitHashKeys();
    InitEvaluation();
  }
};

[[maybe_unused]] testing::Environment* const ENVIRONMENT = testing::AddGlobalTestEnvironment(new EvalEnvironment);

}  // namespace
