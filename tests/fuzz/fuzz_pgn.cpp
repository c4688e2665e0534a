// PGN text into the book import, with and without the colour and depth words.
#include "book/book.h"
#include "book/bookfiles.h"
#include "fuzz/fuzz_common.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  InitEngineTables();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  BookClear();
  std::string args = std::string(FuzzFile(data, size)) + (size % 2 ? " 40 w" : "");
  BookImportPgn(args.c_str());
  return 0;
}
