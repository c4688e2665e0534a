// Book record files of any length and content, loaded and probed.
#include <cstdio>
#include <string>

#include "book/book.h"
#include "book/bookfiles.h"
#include "fuzz/fuzz_common.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  InitEngineTables();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  BookClear();
  BookLoadBin(FuzzFile(data, size));
  Board b;
  SetInitial(b);
  std::string listing;
  BookProbe(b, listing);
  return 0;
}
