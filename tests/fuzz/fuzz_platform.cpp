// Stand-ins the linker puts in place of the real functions (--wrap) for the in-process targets:
// standard input comes from the fuzz bytes; the clock moves one millisecond at every reading and by
// every sleep, so a time limit ends a search after a few hundred nodes, the same way on every run,
// and a sleep costs nothing; and no search runs past a node budget, as if a front end stopped it.
#include "fuzz/fuzz_platform.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "fuzz/fuzz_common.h"
#include "search/thread.h"
#include "shell/commands.h"

namespace {

std::string pending;
size_t served = 0;
int64_t now = 0;

// What a front end sends once the script is over; it also keeps the input from ever ending, so
// the input buffer behind fd 0 serves the next script too.
constexpr const char CLOSING[] = "\nquit\n";

}  // namespace

void SetFuzzInput(const std::string& bytes) {
  pending = bytes + CLOSING;
  served = 0;
}

extern "C" {

size_t __wrap__Z17ReadStandardInputPcm(char* buffer, size_t size) {
  if (served == pending.size()) {
    pending = CLOSING + 1;
    served = 0;
  }
  size_t n = std::min(size, pending.size() - served);
  std::memcpy(buffer, pending.data() + served, n);
  served += n;
  return n;
}

bool __wrap__Z20StandardInputWaitingv() { return served < pending.size(); }

int64_t __wrap__Z5NowMsv() { return ++now; }

void __wrap__Z7SleepMsi(int ms) {
  if (ms > 0) now += ms;
}
}

namespace {

// The budget ends a search as a front end would: after one look at the input, so that every
// search also reads a line of the script while it runs.
void SpendBudget(SearchThread& t) {
  SearchControl& c = t.control;
  if (t.index != 0 || StopRequested(c) || TotalNodes(t) < SEARCH_NODE_BUDGET) return;
  if (c.inputHook != nullptr) c.inputHook(t);
  RequestStop(c);
}

}  // namespace

extern "C" {

// Every node of both searches passes here.
void __real__Z10NodeChecksR12SearchThread(SearchThread& t);
void __wrap__Z10NodeChecksR12SearchThread(SearchThread& t) {
  __real__Z10NodeChecksR12SearchThread(t);
  SpendBudget(t);
}

// A capture search that explodes (a dozen queens) evaluates at almost every node. Outside a search
// the stop set here is cleared by the next one.
int __real__Z8EvaluateRK5BoardR9PawnTableii(const Board& b, PawnTable& pawns, int alpha, int beta);
int __wrap__Z8EvaluateRK5BoardR9PawnTableii(const Board& b, PawnTable& pawns, int alpha, int beta) {
  SpendBudget(MainThread(FuzzSession().control));
  return __real__Z8EvaluateRK5BoardR9PawnTableii(b, pawns, alpha, beta);
}
}
