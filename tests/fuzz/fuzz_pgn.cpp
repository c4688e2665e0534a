// PGN text into the book import, with and without a depth and a colour left out.
#include "book/book.h"
#include "book/pgnimport.h"
#include "fuzz/fuzz_common.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  InitEngineTables();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  BookClear();
  bool odd = size % 2;
  BookImportPgn(FuzzFile(data, size), odd ? 40 : 20, true, !odd);
  return 0;
}
