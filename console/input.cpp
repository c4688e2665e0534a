// The input buffer over standard input, the same on every platform: lines that arrived together
// are seen as waiting even though the pipe itself has nothing more to read.
#include <algorithm>
#include <cstring>

#include "console/console.h"
#include "console/files.h"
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

namespace {

// What is kept of a line until its end shows whether it is too long: the longest, with a CR LF.
constexpr size_t KEPT_LENGTH = MAX_LINE_LENGTH + 2;

// A line end is dropped, and the CR of a CR LF with it.
void DropLineEnd(std::string& line) {
  if (!line.empty() && line.back() == '\n') line.pop_back();
  if (!line.empty() && line.back() == '\r') line.pop_back();
}

}  // namespace

LineRead ReadInputLine(std::string& line) {
  line.clear();
  bool complete = false, cut = false, any = false;
  while (!complete) {
    if (inputStart == inputEnd && !FillInput()) break;
    any = true;
    const char* begin = inputBuffer + inputStart;
    size_t available = inputEnd - inputStart;
    const char* end = static_cast<const char*>(std::memchr(begin, '\n', available));
    size_t taken = end ? size_t(end - begin) + 1 : available;
    complete = end != nullptr;
    size_t kept = std::min(taken, KEPT_LENGTH - std::min(line.size(), KEPT_LENGTH));
    cut = cut || kept < taken;
    size_t old = line.size();
    line.append(begin, kept);
    // A NUL would end the text early and pass the rest off as the whole line; SUB keeps the byte
    // a control character, which no command has.
    std::replace(line.begin() + old, line.end(), '\0', '\x1a');
    inputStart += taken;
  }
  if (!any) return LINE_END;
  if (cut) {
    // What the log keeps of a refused line is its start, on a line of its own.
    LogText(line.data(), MAX_LINE_LENGTH);
    LogText("\n", 1);
  } else {
    LogText(line.data(), line.size());
  }
  DropLineEnd(line);
  if (cut || line.size() > size_t(MAX_LINE_LENGTH)) {
    line.clear();
    return LINE_TOO_LONG;
  }
  TextToUtf8(line);
  return LINE_OK;
}

LineRead ReadFileLine(FILE* file, std::string& line) {
  line.clear();
  bool cut = false, any = false;
  for (int c; (c = std::getc(file)) != EOF;) {
    any = true;
    if (line.size() < KEPT_LENGTH)
      line += char(c);
    else
      cut = true;
    if (c == '\n') break;
    // a CR alone ends a line too, as old Mac editors end them
    if (c == '\r') {
      int next = std::getc(file);
      if (next != '\n' && next != EOF) std::ungetc(next, file);
      break;
    }
  }
  if (!any) return LINE_END;
  DropLineEnd(line);
  if (cut || line.size() > size_t(MAX_LINE_LENGTH)) {
    line.clear();
    return LINE_TOO_LONG;
  }
  return LINE_OK;
}
