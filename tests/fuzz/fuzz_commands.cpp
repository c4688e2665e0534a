// Whole command scripts through the command loop itself, in process: the script is standard input,
// byte for byte (NULs, control bytes, long lines and all), read by the loop and by the poll of every
// search; "quit" ends the script, as one closes every script. Searches end by the fuzz platform's
// clock and node budget. Lines of the commands that touch files, count perft or fill a table are left
// out before the script starts, and so are the threads.
#include <cctype>
#include <string>

#include "console/console.h"
#include "fuzz/fuzz_common.h"
#include "fuzz/fuzz_platform.h"
#include "shell/commands.h"
#include "shell/words.h"

namespace {

bool LeftOut(const std::string& line) {
  static const struct {
    const char* name;
    int minLength;
  } SKIPPED[] = {{"book", 4},   {"mt", 2},    {"load", 2}, {"epdtest", 3}, {"perft", 3},
                 {"memory", 6}, {"cores", 5}, {"eval", 1}};  // eval fills a pawn table of its own each time
  for (const auto& s : SKIPPED)
    if (IsCommand(line.c_str(), s.name, s.minLength)) return true;
  std::string lower = line;
  for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
  // Option names are read in any case; a large table, or threads, are not what this target looks at.
  return lower.find("hash") != std::string::npos || lower.find("threads") != std::string::npos;
}

std::string Script(const uint8_t* data, size_t size) {
  std::string bytes(reinterpret_cast<const char*>(data), size), script;
  for (size_t start = 0; start <= bytes.size();) {
    size_t end = bytes.find('\n', start);
    if (end == std::string::npos) end = bytes.size();
    std::string line = bytes.substr(start, end - start);
    if (!LeftOut(line)) script += line + "\n";
    start = end + 1;
  }
  return script;
}

// What a "quit" inside the script left unread, so the next script starts on its own first line.
void DrainInput() {
  std::string line;
  while (InputAvailable() && ReadInputLine(line) != LINE_END) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  InitEngineTables();
  CapSearches();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ResetGameState();
  SetFuzzInput(Script(data, size));
  CommandLoop(FuzzSession());
  DrainInput();
  return 0;
}
