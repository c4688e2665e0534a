// Whole command scripts through the command table. Standard input is /dev/null, so a search ends
// after its first iteration; commands that touch files, end the process or take long are left out.
#include <cstring>
#include <string>

#include "board/board.h"
#include "fuzz/fuzz_common.h"
#include "search/searcher.h"
#include "shell/commands.h"
#include "shell/console.h"

namespace {

bool LeftOut(const char* line) {
  static const struct {
    const char* name;
    int minLength;
  } SKIPPED[] = {{"quit", 1}, {"book", 4}, {"mt", 2}, {"load", 2}, {"epdtest", 3}, {"perft", 3}};
  for (const auto& s : SKIPPED)
    if (IsCommand(line, s.name, s.minLength)) return true;
  return std::strstr(line, "Hash") != nullptr;  // a huge table is not what we are fuzzing here
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  InitEngineTables();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  SetInitial(gameBoard);
  forceMode = false;
  pendingCommands.clear();
  protocolMode = MODE_CONSOLE;
  searcher.multiPV = 1;
  searcher.strengthLimited = false;
  SetLimits(0, 2, 0, 0, 0);
  std::string script(reinterpret_cast<const char*>(data), size);
  size_t start = 0;
  int lines = 0;
  while (start <= script.size() && lines++ < 64) {
    size_t end = script.find('\n', start);
    if (end == std::string::npos) end = script.size();
    std::string line = script.substr(start, std::min<size_t>(end - start, INPUT_LINE_SIZE - 1));
    line = line.substr(0, line.find('\0'));
    start = end + 1;
    if (LeftOut(line.c_str())) continue;
    if (Overcrowded(gameBoard)) SetInitial(gameBoard);
    HandleCommandLine(line.c_str());
    if (searcher.depthLimit > 4 || searcher.depthLimit == 0) SetLimits(0, 2, 0, 0, 0);
    while (!pendingCommands.empty()) {
      std::string queued = pendingCommands.front();
      pendingCommands.pop_front();
      if (Overcrowded(gameBoard)) SetInitial(gameBoard);
      if (!LeftOut(queued.c_str())) HandleCommandLine(queued.c_str());
    }
  }
  return 0;
}
