// Whole command scripts through the command table. Standard input is /dev/null: a search without a
// limit stops at its first look at the input, the others run to their capped limits; commands that
// touch files, end the process or take long are left out.
#include <cstring>
#include <string>

#include "board/board.h"
#include "console/console.h"
#include "fuzz/fuzz_common.h"
#include "search/thread.h"
#include "shell/commands.h"
#include "shell/protocol.h"
#include "shell/words.h"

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

// Searches are what makes a script slow: "go" gets a node limit after its own words (which are
// still read), and the limits the other commands leave are capped before the next line.
constexpr const char GO_LIMIT[] = " nodes 1000";

std::string KeptShort(std::string line) {
  if (IsCommand(line.c_str(), "go", 2)) line = line.substr(0, MAX_LINE_LENGTH - sizeof GO_LIMIT) + GO_LIMIT;
  return line;
}

void CapLimits() {
  if (searchLimits.depthLimit > 4 || searchLimits.depthLimit == 0) SetDepthLimit(searchLimits, 2);
  if (searchLimits.nodeLimit == 0 || searchLimits.nodeLimit > 1000) searchLimits.nodeLimit = 1000;
}

// An analysis runs 8192 nodes before it looks at the input and stops: one per script is enough.
bool analysed = false;

void Run(const std::string& line) {
  if (LeftOut(line.c_str())) return;
  if (IsCommand(line.c_str(), "analyze", 2)) {
    if (analysed) return;
    analysed = true;
  }
  HandleCommandLine(KeptShort(line).c_str());
  CapLimits();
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
  quitRequested = false;
  searchControl.options.multiPV = 1;
  searchControl.options.strengthLimited = false;
  searchControl.options.threads = 1;
  CapLimits();
  analysed = false;
  std::string script(reinterpret_cast<const char*>(data), size);
  size_t start = 0;
  int lines = 0;
  while (start <= script.size() && lines++ < 64) {
    size_t end = script.find('\n', start);
    if (end == std::string::npos) end = script.size();
    std::string line = script.substr(start, std::min<size_t>(end - start, MAX_LINE_LENGTH));
    line = line.substr(0, line.find('\0'));
    start = end + 1;
    Run(line);
    while (!pendingCommands.empty()) {
      std::string queued = pendingCommands.front();
      pendingCommands.pop_front();
      Run(queued);
    }
  }
  return 0;
}
