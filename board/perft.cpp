#include "board/perft.h"

#include <cinttypes>
#include <cstdlib>
#include <cstring>

#include "board/notation.h"
#include "console/console.h"

void PerftCommand(const char* line, const Board& game, Board& work, MoveList* lists) {
  const char* word = line;
  while (*word == ' ') word++;
  while (*word && *word != ' ') word++;
  while (*word == ' ') word++;
  // Saturating, so that a huge number is refused alike whatever the width of long.
  long depth = strtol(word, nullptr, 10);
  if (depth > PERFT_MAX_DEPTH + 1) depth = PERFT_MAX_DEPTH + 1;
  Perft(game, depth < 1 ? 1 : int(depth), work, lists);
}

void Perft(const Board& game, int depth, Board& work, MoveList* lists) {
  if (depth > PERFT_MAX_DEPTH) {
    OutF("perft: depth must be at most %d\n", PERFT_MAX_DEPTH);
    return;
  }
  if (depth < 1) depth = 1;
  work = game;
  int64_t start = NowMs();
  MoveList& list = lists[depth];
  GenAllMoves(list, work);
  Out("\n");
  uint64_t total = 0;
  char text[8];
  for (int i = 0; i < list.size; i++) {
    Move mv = list.moves[i].mv;
    if (!MakeMove(work, mv)) continue;
    uint64_t n = PerftCount(work, lists, depth - 1);
    UnmakeMove(work);
    total += n;
    OutF(" %s - %" PRIu64 "\n", MoveToText(mv, text), n);
    if (InputAvailable()) {
      char input[INPUT_LINE_SIZE];
      if (ReadInputLine(input) && IsCommand(input, "exit", 2)) return;
    }
  }
  int64_t elapsed = NowMs() - start;
  OutF("\n Nodes: %" PRIu64 "\n", total);
  OutF(" Time:  %lf\n", double(elapsed) / 1000.0);
  // Under a millisecond the rate is taken over one, so it stays a finite number.
  OutF(" Knps:  %lf\n\n", double(total) / double(elapsed < 1 ? 1 : elapsed));
}

uint64_t PerftCount(Board& work, MoveList* lists, int depth) {
  if (depth <= 0) return 1;
  if (depth == 1) return uint64_t(CountLegalMoves(work));  // the last ply is only counted
  MoveList& list = lists[depth];
  GenAllMoves(list, work);
  uint64_t total = 0;
  for (int i = 0; i < list.size; i++) {
    if (!MakeMove(work, list.moves[i].mv)) continue;
    total += PerftCount(work, lists, depth - 1);
    UnmakeMove(work);
  }
  return total;
}

void ListMoves(const Board& b) {
  MoveList list;
  GenAllMoves(list, b);
  char text[8];
  for (int i = 0; i < list.size; i++) OutF("%s ", MoveToText(list.moves[i].mv, text));
  OutF(" -- total %d moves\n", list.size);
}
