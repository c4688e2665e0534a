// Start-up: the order matters (keys before the book, the book before the random reseed).
#include "shell/startup.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "board/bitboard.h"
#include "board/board.h"
#include "book/bookfiles.h"
#include "console/console.h"
#include "eval/evaluate.h"
#include "search/searcher.h"
#include "shell/bench.h"
#include "shell/commands.h"
#include "shell/options.h"
#include "shell/poll.h"
#include "shell/settings.h"
#include "shell/version.h"

int RunEngine(int argc, char** argv) {
  UnbufferOutput();
  StartConsole();
  if (argc > 1 && std::strcmp(argv[1], "bench") == 0) {
    int depth = argc > 2 ? std::atoi(argv[2]) : BENCH_DEPTH;
    if (depth < 1 || depth > BENCH_DEPTH) {
      std::printf("bench: the depth must be 1 to %d\n", BENCH_DEPTH);
      return 1;
    }
    return RunBench(depth);
  }
  LoadSettings("Tarvik.ini");
  if (GetSettingInt("WriteLog", 0) != 0) OpenLog("tarvik.log");

  Highlight(true);
  OutF("\n%s (%s)\n\n", VERSION_STRING, RELEASE_DATE);
  Highlight(false);

  DetectInput();
  InitBitboards();
  InitHashKeys();
  ApplySettings();  // the options from Tarvik.ini: sizes the table
  BookStartup();
  RandSeed(static_cast<uint32_t>(std::time(nullptr)));
  SetInitial(gameBoard);
  InitEvaluation();
  searcher.inputHook = PollInput;
  CommandLoop();
}
