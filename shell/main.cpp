// Start-up: the order matters (keys before the book, the book before the random reseed).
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

int main(int argc, char** argv) {
  UnbufferOutput();
  StartConsole();
  if (argc > 1 && std::strcmp(argv[1], "bench") == 0) return RunBench();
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
