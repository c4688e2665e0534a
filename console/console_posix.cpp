// The POSIX side of the console layer: terminal test, read(2) and poll(2), ANSI colours, sleeping, clock.
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>

#include "console/console.h"
#include "console/platform.h"

void WriteOutput(const char* text, size_t length) { std::fwrite(text, 1, length, stdout); }

bool InputIsTerminal() { return isatty(0); }

bool DetectInput() {
  // A terminal is a person at the console; anything else is a front end, assumed to speak UCI.
  if (InputIsTerminal()) return false;
  // xboard interrupts its engines before passing on a move; the protocol is all we listen to.
  signal(SIGINT, SIG_IGN);
  return true;
}

void Highlight(bool on) {
  static const bool stdoutIsTerminal = isatty(1);
  if (!stdoutIsTerminal) return;
  // Off undoes only what on set (bold, white), so the terminal keeps its other attributes.
  std::fputs(on ? "\x1b[1;37m" : "\x1b[22;39m", stdout);
}

namespace {

volatile sig_atomic_t interruptCaught = 0;
struct sigaction interruptBefore;
bool interruptHeld = false;

void NoteInterrupt(int) { interruptCaught = 1; }

}  // namespace

void CatchInterrupt(bool on) {
  interruptCaught = 0;
  if (on && !interruptHeld) {
    sigaction(SIGINT, nullptr, &interruptBefore);
    if (interruptBefore.sa_handler == SIG_IGN) return;
    struct sigaction catcher {};
    catcher.sa_handler = NoteInterrupt;
    sigemptyset(&catcher.sa_mask);
    sigaction(SIGINT, &catcher, nullptr);
    interruptHeld = true;
  } else if (!on && interruptHeld) {
    sigaction(SIGINT, &interruptBefore, nullptr);
    interruptHeld = false;
  }
}

bool InterruptCaught() { return interruptCaught != 0; }

void StartConsole() {}  // a terminal needs nothing read before the first output

size_t ReadStandardInput(char* buffer, size_t size) {
  for (;;) {
    ssize_t n = read(0, buffer, size);
    if (n > 0) return size_t(n);
    if (n < 0 && errno == EINTR) continue;
    return 0;
  }
}

bool StandardInputWaiting() {
  pollfd request{0, POLLIN, 0};
  return poll(&request, 1, 0) > 0;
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
