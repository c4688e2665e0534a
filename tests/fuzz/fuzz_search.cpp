// Sequences of "position", "go" and "setoption" lines built from the fuzz bytes, in UCI mode: every
// go must answer with a legal move (or 0000 when there is none) and, under a clock, keep to its
// time. Positions come from a list of hostile ones or from the bytes; moves are legal ones picked by
// the bytes, with junk now and then; go takes every word with ordinary, zero, negative and extreme
// values. The clock is the fuzz platform's: one millisecond per reading.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "board/makemove.h"
#include "board/movegen.h"
#include "board/notation.h"
#include "console/console.h"
#include "fuzz/fuzz_common.h"
#include "search/thread.h"
#include "shell/commands.h"
#include "shell/words.h"

namespace {

const char* const POSITIONS[] = {
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "6rk/6bn/8/QQQQQQQQ/qqqqqqqq/Q6q/NB6/KR6 w - - 0 1",  // a capture search that explodes
    "k7/8/8/QQQQQQQQ/qqqqqqqq/8/8/7K b - - 0 1",
    "1n2k3/PPPPPPPP/8/8/8/8/pppppppp/1N2K3 w - - 0 1",  // promotions everywhere
    "7k/5Q2/6K1/8/8/8/8/8 b - - 0 1",                   // stalemate
    "6k1/5ppp/8/8/8/8/5PPP/3r2K1 w - - 0 1",            // mated
    "4k3/8/8/8/8/8/8/2B1K3 w - - 0 1",                  // dead
    "8/8/8/8/8/8/8/K6k w - - 99 300",
    "r3k2r/8/8/3pP3/8/8/8/R3K2R w KQkq d6 0 1",
    "4k3/8/8/8/8/8/4r3/4K3 w - - 0 1",  // in check
};

const char* const GO_WORDS[] = {"wtime", "btime", "winc", "binc",     "movestogo",   "movetime",
                                "nodes", "depth", "mate", "infinite", "searchmoves", "ponder"};

const char* const OPTIONS[] = {"MultiPV", "Move Overhead", "UCI_LimitStrength", "UCI_Elo", "LimitKNPS"};

void Fail(const char* what, const std::string& line) {
  std::fprintf(stderr, "%s after: %s\n", what, line.c_str());
  std::abort();
}

std::string Number(FuzzedDataProvider& data) {
  switch (data.ConsumeIntegralInRange(0, 7)) {
    case 0:
      return std::to_string(data.ConsumeIntegral<int64_t>());
    case 1:
      return std::to_string(-data.ConsumeIntegralInRange(0, 100));
    case 2:
      return "0";
    case 3:
      return data.ConsumeRandomLengthString(6);
    default:
      return std::to_string(data.ConsumeIntegralInRange(1, 3000));
  }
}

// A legal move of b picked by the bytes, played on b; "" when b has none.
std::string PickMove(FuzzedDataProvider& data, Board& b) {
  MoveList list;
  GenAllMoves(list, b);
  int legal = CountLegalMoves(b);
  if (legal == 0) return "";
  int wanted = data.ConsumeIntegralInRange(0, legal - 1);
  for (int i = 0; i < list.size; i++) {
    if (!MakeMove(b, list.moves[i].mv)) continue;
    if (wanted-- == 0) {
      char text[8];
      return MoveToText(list.moves[i].mv, text);
    }
    UnmakeMove(b);
  }
  return "";
}

std::string PositionLine(FuzzedDataProvider& data) {
  std::string fen;
  std::string line = "position ";
  if (data.ConsumeBool()) {
    fen = INITIAL_FEN;
    line += "startpos";
  } else {
    fen = data.ConsumeBool() ? data.PickValueInArray(POSITIONS) : data.ConsumeRandomLengthString(100);
    line += "fen " + fen;
  }
  if (!data.ConsumeBool()) return line;
  line += " moves";
  Board b;
  if (!SetFEN(b, fen.c_str())) return line;
  for (int n = data.ConsumeIntegralInRange(0, 12); n > 0; n--) {
    std::string move = data.ConsumeIntegralInRange(0, 9) == 0 ? data.ConsumeRandomLengthString(6) : PickMove(data, b);
    line += " " + move;
  }
  return line;
}

std::string GoLine(FuzzedDataProvider& data) {
  std::string line = "go";
  for (int n = data.ConsumeIntegralInRange(0, 4); n > 0; n--) {
    std::string word = data.PickValueInArray(GO_WORDS);
    line += " " + word;
    if (word == "searchmoves") {
      Board b = FuzzSession().game;
      for (int m = data.ConsumeIntegralInRange(1, 3); m > 0; m--) {
        std::string move = PickMove(data, b);
        if (move.empty()) break;
        line += " " + move;
        UnmakeMove(b);
      }
    } else if (word != "infinite" && word != "ponder") {
      line += " " + Number(data);
    }
  }
  return line;
}

std::string OptionLine(FuzzedDataProvider& data) {
  return std::string("setoption name ") + data.PickValueInArray(OPTIONS) + " value " + Number(data);
}

// A position with legal moves gets one, played on the game board; one without keeps the board. Under
// a clock the search ends by its hard time (the first iteration too), stretched only by what failed
// windows buy (the search's budget keeps it) and by the nodes that unwind a stopped search.
void CheckAnswer(Board& before, const std::string& line) {
  constexpr int64_t UNWINDING_MS = 2000;
  if (CountLegalMoves(before) == 0 || !IsCommandText(line.c_str())) {
    if (FuzzSession().game.undo.size() != before.undo.size()) Fail("a move played in a finished game", line);
    return;
  }
  if (FuzzSession().game.undo.size() != before.undo.size() + 1) Fail("no legal move played", line);
  const TimeBudget& budget = FuzzSession().control.budget;
  if (budget.restMs == 0 || FuzzSession().limits.infinite || budget.hardMs == 0) return;
  if (ElapsedMs(FuzzSession().control) > std::max<int64_t>(budget.hardMs, 10) + UNWINDING_MS)
    Fail("the hard time was overrun", line);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  InitEngineTables();
  CapSearches();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  FuzzedDataProvider data(bytes, size);
  ResetGameState();
  FuzzSession().protocol = MODE_UCI;
  for (int step = 0; step < 12 && data.remaining_bytes() > 0; step++) {
    int kind = data.ConsumeIntegralInRange(0, 3);
    std::string line = kind == 0 ? PositionLine(data) : kind == 1 ? OptionLine(data) : GoLine(data);
    Board before = FuzzSession().game;
    HandleCommandLine(FuzzSession(), line.c_str());
    if (kind >= 2) CheckAnswer(before, line);
  }
  return 0;
}
