/*
 * Runs the engine over a fixed list of positions and prints the node count of each, the total and
 * the speed; with one thread it adds perft counts and the signature. RunBench does its own set-up,
 * then clears the hash table before each search, so the total rests on the positions, the depth
 * and the options, not on what ran before. Time is measured around the searches and perft counts
 * alone and affects just the printed rates.
 */
#include "shell/bench.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <vector>

#include "board/bitboard.h"
#include "board/perft.h"
#include "book/book.h"
#include "console/console.h"
#include "eval/evaluate.h"
#include "search/driver.h"
#include "search/transtable.h"

namespace {

// The size of the table can change which entries survive and so the node counts, which makes it
// part of the signature like the positions.
constexpr double BENCH_HASH_MB = 16;

// Openings, middlegames, tactics and endgames; the list and its order are part of the signature.
const char* const BENCH_POSITIONS[] = {
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    "rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq - 0 2",
    "r1bqkbnr/pppp1ppp/2n5/1B2p3/4P3/5N2/PPPP1PPP/RNBQK2R b KQkq - 3 3",
    "rnbqkb1r/pp2pppp/3p1n2/8/3NP3/8/PPP2PPP/RNBQKB1R w KQkq - 1 5",
    "rnbqk2r/ppp1bppp/4pn2/3p4/2PP4/2N2N2/PP2PPPP/R1BQKB1R w KQkq - 4 5",
    "r1bq1rk1/pp2ppbp/2np1np1/8/3NP3/2N1BP2/PPPQ2PP/R3KB1R w KQ - 3 9",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "r1bqkb1r/pppp1ppp/2n2n2/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq - 4 4",
    "2rr3k/pp3pp1/1nnqbN1p/3pN3/2pP4/2P3Q1/PPB4P/R4RK1 w - - 0 1",
    "5rk1/1ppb3p/p1pb4/6q1/3P1p1r/2P1R2P/PP1BQ1P1/5RKN w - - 0 1",
    "r1bq2rk/pp3pbp/2p1p1pQ/7P/3P4/2PB1N2/PP3PPR/2KR4 w - - 0 1",
    "r4rk1/1b2qppp/p1n1p3/1p6/1b1PN3/3BRN2/PP3PPP/R2Q2K1 b - - 0 1",
    "3r1rk1/p5pp/bpp1pp2/8/q1PP1P2/b3P3/P2NQRPP/1R2B1K1 b - - 0 1",
    "r2q1rk1/ppp2ppp/2n1bn2/2b1p3/3pP3/3P1NPP/PPP1NPB1/R1BQ1RK1 b - - 0 9",
    "2kr3r/pp1q1ppp/5n2/1Nb5/2Pp1B2/7Q/P4PPP/1R3RK1 w - - 0 1",
    "r1b2rk1/2q1b1pp/p2ppn2/1p6/3QP3/1BN1B3/PPP3PP/R4RK1 w - - 0 1",
    "2r3k1/pppR1pp1/4p3/4P1P1/5P2/1P4K1/P1P5/8 w - - 0 1",
    "1rbqk1nr/p3ppbp/2np2p1/2p5/1p2PP2/3PB1P1/PPPQ2BP/R2NK1NR w KQk - 0 1",
    "r3qbrk/6p1/2b2pPp/p3pP1Q/PpPpP2P/3P1B2/2PB3K/R5R1 w - - 0 1",
    "6k1/5p2/6p1/8/7p/8/6PP/6K1 b - - 0 1",
    "8/8/8/8/5R2/2pk4/5K2/8 b - - 0 1",
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
    "8/8/1p1r1k2/p1pPN1p1/P3KnP1/1P6/8/3R4 b - - 0 1",
    "6k1/6p1/7p/8/1p6/p1qp4/8/3K4 w - - 0 1",
    "8/k7/3p4/p2P1p2/P2P1P2/8/8/K7 w - - 0 1",
    "4k3/8/8/8/8/8/4P3/4K3 w - - 0 1",
    "8/8/8/4k3/8/8/8/4KQ2 w - - 0 1",
    "2r5/8/3k4/8/8/2R1K3/8/8 w - - 0 1",
    "8/5pk1/6p1/8/3B4/1K6/8/8 w - - 0 1",
    "rnb1kbnr/pp1pp1pp/1qp2p2/8/Q1P5/N7/PP1PPPPP/1RB1KBNR b Kkq - 2 4",
    "r2qk2r/pb4pp/1n2Pb2/2B2Q2/p1p5/2P5/2B2PPP/RN2R1K1 w - - 1 0",
    "8/8/p1p5/1p5p/1P5p/8/PPP2K1p/4R1rk w - - 0 1",
    "1r2r1k1/5ppp/3p4/1pq1nP2/3Q3P/1B4P1/1PP3K1/R3R3 b - - 0 1",
    "4r1k1/r1q2ppp/ppp2n2/4P3/5Rb1/1N1BQ3/PPP3PP/R5K1 w - - 1 17",
};

// A position and its perft depth for a bench at BENCH_DEPTH; RunBench lowers the depth for a
// shallower bench.
struct PerftCase {
  const char* fen;
  int depth;
};
const PerftCase BENCH_PERFT[] = {
    {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 6},
    {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 5},
};

// A run shorter than the clock's millisecond counts as one, which avoids a division by zero: 5000
// nodes in 0 ms show as 5000000 a second.
double Rate(uint64_t count, int64_t ms) { return double(count) / double(ms > 0 ? ms : 1) * 1000.0; }

}  // namespace

int RunBench(int depth, int threads) {
  IgnoreInput();
  // The bench does this set-up itself, ahead of the first SetFEN and the first search.
  InitBitboards();
  InitHashKeys();
  InitEvaluation();
  SearchControl control;  // no reporter: the bench prints only its counts
  // Options that steer the search have to be fixed before the first Think, since a different
  // setting may give a different total.
  control.options.searchDeadPositions = true;
  SetThreads(control.options, threads);
  PrepareThreads(control);
  Resize(control.table, BENCH_HASH_MB);
  BookClear();  // a bench never plays from the book
  std::printf("code path: %s\n\n", CODE_PATH);

  uint64_t total = 0;
  int64_t searchMs = 0;
  int index = 0;
  for (const char* fen : BENCH_POSITIONS) {
    Board game;
    SetFEN(game, fen);
    // Fresh state per position, so each count depends on the position alone.
    Clear(control.table);
    SearchLimits limits;
    SetDepthLimit(limits, depth);
    // The clock starts after the table is cleared and the position is set up, so the rate covers
    // the search alone.
    int64_t start = NowMs();
    Think(control, game, limits);
    searchMs += NowMs() - start;
    uint64_t nodes = TotalNodes(MainThread(control));
    total += nodes;
    std::printf("%3d %12" PRIu64 "  %s\n", ++index, nodes, fen);
  }
  std::printf("\nsearch: %" PRIu64 " nodes  %" PRId64 " ms  %.0f nodes/second  %d thread%s\n", total, searchMs,
              Rate(total, searchMs), control.options.threads, control.options.threads == 1 ? "" : "s");
  // Leaves before the signature line, so a total from several threads is never printed as one.
  if (control.options.threads > 1) return 0;

  for (const PerftCase& c : BENCH_PERFT) {
    Board work;
    SetFEN(work, c.fen);
    // One list for each ply of the recursion, held in a vector to keep them off the stack.
    std::vector<MoveList> lists(PERFT_MAX_DEPTH + 1);
    int64_t start = NowMs();
    // Each ply below BENCH_DEPTH takes a ply off: a bench at 7 runs the depths 6 and 5 as 4 and 3.
    // At 3 the first would be 0, and the lower bound of 1 keeps it a real count.
    int perftDepth = std::max(1, c.depth - (BENCH_DEPTH - depth));
    uint64_t count = PerftCount(work, lists.data(), perftDepth);
    int64_t ms = NowMs() - start;
    std::printf("perft %d: %" PRIu64 " leaves  %" PRId64 " ms  %.0f leaves/second  %s\n", perftDepth, count, ms,
                Rate(count, ms), c.fen);
  }
  std::printf("\nsignature: %" PRIu64 "\n", total);
  return 0;
}
