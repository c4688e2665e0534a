#include "eval/selfcheck.h"

#include <cstdio>
#include <cstring>

#include "eval/evaluate.h"
#include "console/console.h"

namespace {

constexpr int FULL_WINDOW = 50000;

// The second word of a line split at runs of spaces, copied into name; false when there is none.
bool SecondWord(const char* line, char* name, size_t size) {
  const char* p = line;
  while (*p == ' ') p++;
  while (*p && *p != ' ') p++;
  while (*p == ' ') p++;
  if (!*p) return false;
  size_t length = std::strcspn(p, " ");
  if (length >= size) length = size - 1;
  std::memcpy(name, p, length);
  name[length] = '\0';
  return true;
}

}  // namespace

void EvalCommand(const Board& b) { OutF("eval = %d\n", Evaluate(b, -FULL_WINDOW, FULL_WINDOW)); }

void MirrorTestCommand(const char* line, Board& game) {
  char name[INPUT_LINE_SIZE];
  if (!SecondWord(line, name, sizeof name)) return;
  std::FILE* file = std::fopen(name, "r");
  if (!file) {
    OutF("Can't open file: %s\n", name);
    return;
  }
  const Board kept = game;
  char text[INPUT_LINE_SIZE];
  while (std::fgets(text, sizeof text, file)) {
    // Only the last character goes: a CR LF line keeps its CR, which SetFEN reads past.
    size_t length = std::strlen(text);
    if (length > 0 && (text[length - 1] == '\n' || text[length - 1] == '\r')) text[length - 1] = '\0';
    OutF("%s\n", text);
    // A line too short for SetFEN leaves the board as the previous line left it, mirrored.
    SetFEN(game, text);
    int e1 = Evaluate(game, -FULL_WINDOW, FULL_WINDOW);
    Mirror(game);
    int e2 = Evaluate(game, -FULL_WINDOW, FULL_WINDOW);
    if (e1 != e2) {
      OutF("Incorrect evaluation:\n");
      OutF("e1 = %d\n", e1);
      OutF("e2 = %d\n", e2);
      break;
    }
  }
  std::fclose(file);
  game = kept;
  OutF("\n");
}
