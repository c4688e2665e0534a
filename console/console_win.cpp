// The Windows side of the console layer, on KERNEL32: console or pipe, the input test, console colours,
// sleeping, the clock. Standard output stays a text stream, so lines end in CR LF as Windows front ends
// and editors expect.
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <vector>

#include "console/console.h"
#include "console/platform.h"

namespace {

// Console reads above 64 kB fail on some Windows versions.
constexpr DWORD CONSOLE_READ_LIMIT = 4096;

HANDLE stdinHandle = nullptr;
bool stdinIsPipe = false;
bool returnHeld = false;  // a CR that ended the last read, until we know whether LF follows

// The window's own colours, read at start: highlighting brightens its text colour, and they are put
// back at every exit, so a blue window stays blue.
WORD windowAttributes = 0x07;
bool windowIsConsole = false;

void RestoreWindowColours() {
  if (windowIsConsole) SetConsoleTextAttribute(GetStdHandle(STD_OUTPUT_HANDLE), windowAttributes);
}

// The console's keys as UTF-8, from the wide read: a byte read would be the console's code page.
bool ReadConsoleUtf8(char* buffer, size_t size, DWORD& got) {
  wchar_t wide[CONSOLE_READ_LIMIT];
  DWORD units = 0;
  DWORD want = DWORD(std::min<size_t>(size / 3, CONSOLE_READ_LIMIT));
  if (want == 0 || !ReadConsoleW(stdinHandle, wide, want, &units, nullptr) || units == 0) return false;
  if (wide[0] == 0x1A) return false;  // a Ctrl+Z line ends the input, as a byte read sees it
  int n = WideCharToMultiByte(CP_UTF8, 0, wide, int(units), buffer, int(size), nullptr, nullptr);
  got = DWORD(std::max(n, 0));
  return got > 0;
}

std::atomic<bool> interruptWanted{false};  // a long command takes Ctrl+C as its stop
std::atomic<bool> interruptCaught{false};

BOOL WINAPI RestoreOnInterrupt(DWORD event) {
  if (event == CTRL_C_EVENT && interruptWanted.load()) {
    interruptCaught.store(true);
    return TRUE;
  }
  RestoreWindowColours();
  return FALSE;  // and on to the default handler, which ends the program
}

// CR LF becomes LF, as a text stream reads it; returns the new length.
size_t JoinLineEnds(char* text, size_t length) {
  size_t out = 0;
  for (size_t i = 0; i < length; ++i)
    if (text[i] != '\r' || i + 1 == length || text[i + 1] != '\n') text[out++] = text[i];
  return out;
}

bool ConsoleKeyWaiting() {
  DWORD count = 0;
  if (!GetNumberOfConsoleInputEvents(stdinHandle, &count) || count == 0) return false;
  static std::vector<INPUT_RECORD> events;
  events.resize(count);
  DWORD peeked = 0;
  if (!PeekConsoleInputW(stdinHandle, events.data(), count, &peeked)) return false;
  for (DWORD i = 0; i < peeked; ++i) {
    const INPUT_RECORD& event = events[i];
    if (event.EventType != KEY_EVENT || !event.Event.KeyEvent.bKeyDown) continue;
    if (event.Event.KeyEvent.uChar.UnicodeChar != 0 || (event.Event.KeyEvent.dwControlKeyState & ENHANCED_KEY))
      return true;
  }
  return false;
}

}  // namespace

void WriteOutput(const char* text, size_t length) {
  if (!windowIsConsole) {
    std::fwrite(text, 1, length, stdout);
    return;
  }
  std::fflush(stdout);
  int units = MultiByteToWideChar(CP_UTF8, 0, text, int(length), nullptr, 0);
  std::vector<wchar_t> wide(size_t(std::max(units, 0)));
  if (units > 0) MultiByteToWideChar(CP_UTF8, 0, text, int(length), wide.data(), units);
  DWORD written = 0;
  WriteConsoleW(GetStdHandle(STD_OUTPUT_HANDLE), wide.data(), DWORD(wide.size()), &written, nullptr);
}

bool InputIsTerminal() {
  DWORD mode;
  return GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode);
}

bool DetectInput() {
  stdinHandle = GetStdHandle(STD_INPUT_HANDLE);
  if (InputIsTerminal()) return false;
  stdinIsPipe = true;
  // A front end's Ctrl+C is not meant for us; the protocol is all we listen to.
  SetConsoleCtrlHandler(nullptr, TRUE);
  return true;
}

void StartConsole() {
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (!GetConsoleScreenBufferInfo(GetStdHandle(STD_OUTPUT_HANDLE), &info)) return;  // no console
  windowAttributes = info.wAttributes;
  windowIsConsole = true;
  std::atexit(RestoreWindowColours);
  SetConsoleCtrlHandler(RestoreOnInterrupt, TRUE);
}

// The handler StartConsole installs takes the interrupt; a pipe's program ignores it altogether.
void CatchInterrupt(bool on) {
  interruptCaught.store(false);
  interruptWanted.store(on);
}

bool InterruptCaught() { return interruptCaught.load(); }

void Highlight(bool on) {
  if (!windowIsConsole) return;
  SetConsoleTextAttribute(GetStdHandle(STD_OUTPUT_HANDLE),
                          on ? windowAttributes | FOREGROUND_INTENSITY : windowAttributes);
}

size_t ReadStandardInput(char* buffer, size_t size) {
  for (;;) {
    size_t length = 0;
    if (returnHeld) buffer[length++] = '\r';
    returnHeld = false;
    DWORD want = DWORD(std::min<size_t>(size - length, stdinIsPipe ? MAXDWORD : CONSOLE_READ_LIMIT));
    DWORD got = 0;
    // A broken pipe or a console's Ctrl+Z line ends the input; a held CR comes out first.
    bool read = stdinIsPipe ? want != 0 && ReadFile(stdinHandle, buffer + length, want, &got, nullptr)
                            : ReadConsoleUtf8(buffer + length, size - length, got);
    if (!read || got == 0) return length;
    length = JoinLineEnds(buffer, length + got);
    if (buffer[length - 1] == '\r' && size > 1) {
      returnHeld = true;
      --length;
    }
    if (length > 0) return length;
  }
}

bool StandardInputWaiting() {
  if (!stdinIsPipe) return ConsoleKeyWaiting();
  DWORD waiting = 0;
  // A failing call (a file, a broken pipe) counts as input, so the caller reads and sees what it is.
  if (!PeekNamedPipe(stdinHandle, nullptr, 0, nullptr, &waiting, nullptr)) return true;
  return waiting > 0;
}

void SleepMs(int ms) {
  if (ms > 0) Sleep(DWORD(ms));
}

int64_t NowMs() {
  static const int64_t frequency = [] {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return int64_t(f.QuadPart);
  }();
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  int64_t ticks = now.QuadPart;
  return ticks / frequency * 1000 + ticks % frequency * 1000 / frequency;
}
