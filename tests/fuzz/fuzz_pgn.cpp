// PGN text into the book import, with and without a depth and a colour left out; and read whole, as the
// annotation reads it, written back and read again: the moves must come back the same.
#include <cstdio>
#include <cstdlib>

#include "book/book.h"
#include "book/pgngame.h"
#include "book/pgnimport.h"
#include "book/pgnwriter.h"
#include "fuzz/fuzz_common.h"

namespace {

PgnGameReader games, again;

// Every game of the file written back, annotated when it can be replayed, else as it was read.
void RoundTrip(const char* path) {
  FILE* file = std::fopen(path, "rb");
  if (!file) return;
  PgnGamesOpen(games, file);
  PgnGame game, read;
  while (PgnNextGame(games, game)) {
    bool played = game.problem.empty();
    std::string text = played ? WriteAnnotatedGame(game, GameNotes{}) : WriteGameAsRead(game, "not analysed");
    if (!played) continue;
    FILE* copy = std::tmpfile();
    std::fwrite(text.data(), 1, text.size(), copy);
    std::rewind(copy);
    PgnGamesOpen(again, copy);
    if (!PgnNextGame(again, read) || read.moves != game.moves || !read.problem.empty()) std::abort();
    std::fclose(copy);
  }
  std::fclose(file);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  InitEngineTables();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  BookClear();
  bool odd = size % 2;
  const char* path = FuzzFile(data, size);
  BookImportPgn(path, odd ? 40 : 20, true, !odd);
  RoundTrip(path);
  return 0;
}
