// The input buffer over standard input, the same on every platform: lines that arrived together
// are seen as waiting even though the pipe itself has nothing more to read.
#include <cstring>

#include "console/console.h"
#include "console/platform.h"

namespace {

bool inputEnded = false;
bool inputIgnored = false;

char inputBuffer[1 << 16];
size_t inputStart = 0;
size_t inputEnd = 0;

bool FillInput() {
  if (inputEnded) return false;
  if (inputStart == inputEnd) inputStart = inputEnd = 0;
  if (inputEnd == sizeof inputBuffer) {
    std::memmove(inputBuffer, inputBuffer + inputStart, inputEnd - inputStart);
    inputEnd -= inputStart;
    inputStart = 0;
  }
  size_t n = ReadStandardInput(inputBuffer + inputEnd, sizeof inputBuffer - inputEnd);
  if (n == 0) {
    inputEnded = true;  // no more input ever
    return false;
  }
  inputEnd += n;
  return true;
}

}  // namespace

void IgnoreInput() { inputIgnored = true; }

bool InputAvailable() {
  if (inputIgnored) return false;
  if (inputStart < inputEnd || inputEnded) return true;
  return StandardInputWaiting();
}

bool InputClosed() { return inputEnded && inputStart == inputEnd; }

bool ReadInputLine(char* buffer) {
  size_t length = 0;
  bool complete = false;
  while (!complete && length < INPUT_LINE_SIZE - 1) {
    if (inputStart == inputEnd && !FillInput()) break;
    char c = inputBuffer[inputStart++];
    // A NUL would end the text early and pass the rest off as the whole line; SUB keeps the byte
    // a control character, which no command has.
    buffer[length++] = c == '\0' ? '\x1a' : c;
    complete = c == '\n';
  }
  buffer[length] = 0;
  if (length == 0) return false;
  LogText(buffer, length);
  // A line too long for the buffer arrives in pieces; only a real line end is dropped.
  if (complete) {
    buffer[--length] = 0;
    if (length > 0 && buffer[length - 1] == '\r') buffer[--length] = 0;
  }
  return true;
}
