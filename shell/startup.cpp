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
#include "console/files.h"
#include "eval/evaluate.h"
#include "search/thread.h"
#include "shell/bench.h"
#include "shell/commands.h"
#include "shell/poll.h"
#include "shell/report.h"
#include "shell/session.h"
#include "shell/settings.h"
#include "shell/version.h"

int RunEngine(int argc, char** argv) {
  UnbufferOutput();
  StartConsole();
  if (argc > 1 && std::strcmp(argv[1], "bench") == 0) {
    // bench [DEPTH] [threads N]
    int depth = BENCH_DEPTH, threads = 1;
    for (int i = 2; i < argc; i++) {
      if (std::strcmp(argv[i], "threads") == 0 && i + 1 < argc) {
        threads = std::atoi(argv[++i]);
      } else {
        depth = std::atoi(argv[i]);
      }
    }
    if (depth < 1 || depth > BENCH_DEPTH) {
      std::printf("bench: the depth must be 1 to %d\n", BENCH_DEPTH);
      return 1;
    }
    if (threads < 1 || threads > MAX_THREADS) {
      std::printf("bench: the threads must be 1 to %d\n", MAX_THREADS);
      return 1;
    }
    return RunBench(depth, threads);
  }
  Settings settings = LoadSettings("Tarvik.ini");
  if (GetSettingInt(settings, "WriteLog", 0) != 0) OpenLog("tarvik.log");

  // A front end's pipe: UCI until it says "xboard", and no empty line, which a UCI front end warns of.
  bool piped = DetectInput();
  Highlight(true);
  OutF(piped ? "%s (%s)\n" : "\n%s (%s)\n\n", VERSION_STRING, RELEASE_DATE);
  Highlight(false);

  Session session;
  if (piped) session.protocol = MODE_UCI;
  InitBitboards();
  InitHashKeys();
  ApplySettings(session, settings);  // sizes the table
  BookStartup(ProgramFolder());
  RandSeed(static_cast<uint32_t>(std::time(nullptr)));
  SetInitial(session.game);
  InitEvaluation();
  ProtocolReporter reporter(session);
  session.control.reporter = &reporter;
  session.control.inputHook = [&session](SearchThread& main) { PollInput(session, main); };
  CommandLoop(session);  // every search and its threads have ended
  return 0;
}
