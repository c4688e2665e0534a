// FEN text into SetFEN, then every generated move made and unmade with the invariants checked.
#include <cstdlib>
#include <cstring>

#include "board/board_helpers.h"
#include "board/notation.h"
#include "eval/evaluate.h"
#include "fuzz/fuzz_common.h"
#include "search/ordering.h"

namespace {

PawnTable pawns;  // the fuzzer's one evaluating thread

void Require(const testing::AssertionResult& result) {
  if (!result) {
    std::fprintf(stderr, "%s\n", result.message());
    std::abort();
  }
}

// With two kings of one colour (FEN text allows it) king[] names only one of them.
bool kingsDefined = true;

void TryEveryMove(Board& b, const MoveList& list) {
  for (int i = 0; i < list.size; i++) {
    Move mv = list.moves[i].mv;
    Board before = b;
    char text[16];
    MoveToSAN(mv, b, text);
    MoveToText(mv, text);
    SeeMove(b, mv);
    if (MakeMove(b, mv)) {
      Require(Consistent(b, kingsDefined));
      Evaluate(b, pawns, -50000, 50000);
      UnmakeMove(b);
    }
    Require(SamePosition(before, b, true, kingsDefined));
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  InitEngineTables();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text = FuzzText(data, size);
  Board b;
  if (!SetFEN(b, text.c_str())) return 0;
  kingsDefined = b.count[KW] <= 1 && b.count[KB] <= 1;
  Require(Consistent(b, kingsDefined));
  char fen[128];
  FEN(b, fen);
  Evaluate(b, pawns, -50000, 50000);
  Evaluate(b, pawns, 100, 101);
  IsDrawByMaterial(b);
  InCheck(b);

  MoveList list;
  GenAllMoves(list, b);
  TryEveryMove(b, list);
  GenCaptures(list, b);
  GenChecks(list, b);
  TryEveryMove(b, list);
  GenCheckEvasions(list, b);
  TryEveryMove(b, list);
  MoveFromText(text.c_str(), b);

  MakeNullMove(b);
  UnmakeNullMove(b);
  Mirror(b);
  Require(Consistent(b, kingsDefined));
  return 0;
}
