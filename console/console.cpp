/*
 * Sends program text to standard output and, when a log is open, the same bytes to the log. Out
 * and OutF share one mute flag, which drops a text from both places; LogText called directly
 * ignores it. The log pointer is null until OpenLog succeeds, and until then LogText does nothing.
 */
#include "console/console.h"

#include <cstdarg>
#include <cstring>

#include "console/platform.h"

FILE* logFile = nullptr;

namespace {
bool outputMuted = false;
}

void MuteOutput(bool muted) { outputMuted = muted; }

void UnbufferOutput() { std::setvbuf(stdout, nullptr, _IONBF, 0); }

bool OpenLog(const char* path) {
  logFile = std::fopen(path, "a");
  return logFile != nullptr;
}

void LogText(const char* text, size_t length) {
  if (logFile) {
    std::fwrite(text, 1, length, logFile);
    // Flushed after each text, so the log is up to date even if the program dies.
    std::fflush(logFile);
  }
}

void Out(const char* text) {
  if (outputMuted) return;
  size_t length = std::strlen(text);
  WriteOutput(text, length);
  LogText(text, length);
}

void OutF(const char* format, ...) {
  if (outputMuted) return;
  char small[1024];
  va_list args;
  va_start(args, format);
  va_list again;
  // The first vsnprintf uses up args; formatting again needs this copy.
  va_copy(again, args);
  int length = std::vsnprintf(small, sizeof small, format, args);
  va_end(args);
  if (length < 0) {
    va_end(again);
    return;
  }
  // The length excludes the closing NUL: 1023 still fits, 1024 goes to the heap with 1025 bytes.
  if (static_cast<size_t>(length) < sizeof small) {
    WriteOutput(small, size_t(length));
    LogText(small, length);
  } else {
    // Rare long texts (a FEN of a hostile line, a long listing) are formatted on the heap.
    char* big = new char[length + 1];
    std::vsnprintf(big, length + 1, format, again);
    WriteOutput(big, size_t(length));
    LogText(big, length);
    delete[] big;
  }
  va_end(again);
}
