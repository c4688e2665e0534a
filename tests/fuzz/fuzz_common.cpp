#include "fuzz/fuzz_common.h"

#include <unistd.h>

#include <cstdio>

#include "board/bitboard.h"
#include "eval/evaluate.h"
#include "search/searcher.h"
#include "search/transtable.h"
#include "shell/console.h"

void InitEngineTables() {
  protocolMode = MODE_UCI;  // keeps the table-size report quiet
  InitBitboards();
  InitHashKeys();
  InitEvaluation();
  Resize(searcher.table, 1);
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
