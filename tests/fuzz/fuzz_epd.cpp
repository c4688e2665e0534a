// EPD lines: the position, then a short solve with the bm/am matching over the whole line.
#include "board/board.h"
#include "board/makemove.h"
#include "fuzz/fuzz_common.h"
#include "search/limits.h"
#include "shell/commands.h"
#include "shell/testcmds.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  InitEngineTables();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string line = FuzzText(data, size).substr(0, 255);
  if (!SetFEN(FuzzSession().game, line.c_str()) || !IsPlayablePosition(FuzzSession().game))
    return 0;  // as epdtest takes them
  SetNodeLimit(FuzzSession().limits, 1000);
  int positions = 0, solved = 0;
  double time = 0;
  EpdSolve(FuzzSession(), line.c_str(), FuzzSession().limits, 2, positions, solved, time);
  return 0;
}
