// The POSIX side of the console layer: terminal test, input buffer over read(2), ANSI colours, sleeping, clock.
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>

#include "console/console.h"

namespace {

bool inputEnded = false;
bool inputIgnored = false;

// Our own buffer over fd 0, so that lines which arrived together are seen as waiting
// even though the descriptor itself has nothing more to read.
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
  for (;;) {
    ssize_t n = read(0, inputBuffer + inputEnd, sizeof inputBuffer - inputEnd);
    if (n > 0) {
      inputEnd += n;
      return true;
    }
    if (n < 0 && errno == EINTR) continue;
    inputEnded = true;  // end of file or a read error: no more input ever
    return false;
  }
}

}  // namespace

bool InputIsTerminal() { return isatty(0); }

void DetectInput() {
  // A terminal is a person at the console; anything else is a front end, assumed to speak UCI.
  if (InputIsTerminal()) return;
  protocolMode = MODE_UCI;
  // xboard interrupts its engines before passing on a move; the protocol is all we listen to.
  signal(SIGINT, SIG_IGN);
}

void UnbufferOutput() { std::setvbuf(stdout, nullptr, _IONBF, 0); }

void Highlight(bool on) {
  static const bool stdoutIsTerminal = isatty(1);
  if (!stdoutIsTerminal) return;
  std::fputs(on ? "\x1b[1;37m" : "\x1b[0m", stdout);
}

void IgnoreInput() { inputIgnored = true; }

bool InputAvailable() {
  if (inputIgnored) return false;
  if (inputStart < inputEnd || inputEnded) return true;
  pollfd request{0, POLLIN, 0};
  return poll(&request, 1, 0) > 0;
}

bool InputClosed() { return inputEnded && inputStart == inputEnd; }

bool ReadInputLine(char* buffer) {
  size_t length = 0;
  bool complete = false;
  while (!complete && length < INPUT_LINE_SIZE - 1) {
    if (inputStart == inputEnd && !FillInput()) break;
    char c = inputBuffer[inputStart++];
    buffer[length++] = c;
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

void SleepMs(int ms) {
  if (ms <= 0) return;
  timespec request{ms / 1000, (ms % 1000) * 1000000L};
  while (nanosleep(&request, &request) != 0 && errno == EINTR) {
  }
}

int64_t NowMs() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return int64_t(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}
