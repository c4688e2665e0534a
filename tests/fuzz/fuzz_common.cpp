#include "fuzz/fuzz_common.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include "board/bitboard.h"
#include "board/board.h"
#include "eval/evaluate.h"
#include "search/searcher.h"
#include "search/transtable.h"
#include "console/console.h"
#include "shell/poll.h"

void InitEngineTables() {
  protocolMode = MODE_UCI;  // keeps the table-size report quiet
  InitBitboards();
  InitHashKeys();
  InitEvaluation();
  Resize(searcher.table, 1);
  searcher.inputHook = PollInput;  // as at start-up
}

std::string FuzzText(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  return text.substr(0, text.find('\0'));
}

const char* FuzzFile(const uint8_t* data, size_t size) {
  static char name[64];
  std::snprintf(name, sizeof name, "fuzz-input-%d.tmp", static_cast<int>(getpid()));
  FILE* file = std::fopen(name, "wb");
  if (file) {
    std::fwrite(data, 1, size, file);
    std::fclose(file);
  }
  return name;
}

bool SlowToSearch(const Board& b) {
  for (int c = WHITE; c <= BLACK; c++) {
    auto extra = [&](int kind, int usual) { return std::max(0, b.count[kind | c] - usual); };
    int promoted = extra(QUEEN, 1) + extra(ROOK, 2) + extra(BISHOP, 2) + extra(KNIGHT, 2);
    if (b.count[PAWN | c] + promoted > 8 || promoted > 2 || CountBits(b.occ[c]) > 16) return true;
    if (b.count[KING | c] != 1) return true;
  }
  int promoting = 0;
  for (Square file = 0; file < 8; file++)
    promoting += (b.board[8 + file] == (PAWN | WHITE)) + (b.board[48 + file] == (PAWN | BLACK));
  return promoting > 3;
}
