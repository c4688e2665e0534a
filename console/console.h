// Output to standard output and the log, highlighting, non-blocking input test, line input, sleeping, the clock.
// The one console header every folder may include; console_posix.cpp and console_win.cpp hold the platform parts.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

extern FILE* logFile;  // nullptr when logging is off

// Lines of input and of text files are read whole up to this length; a longer one is refused, never split.
constexpr int MAX_LINE_LENGTH = 1 << 20;
enum LineRead { LINE_END = 0, LINE_OK, LINE_TOO_LONG };

bool OpenLog(const char* path);  // append mode; false when it cannot be opened
void Out(const char* text);
void LogText(const char* text, size_t length);  // the log only (input lines)
void OutF(const char* format, ...) __attribute__((format(printf, 1, 2)));
void MuteOutput(bool muted);  // the bench searches without printing
// Before the first output: on Windows reads the window's colours, which Highlight brightens and
// every exit, Ctrl+C included, puts back.
void StartConsole();
void Highlight(bool on);  // bright text on a terminal; never reaches the log

void UnbufferOutput();   // before any output, so every write reaches the front end at once
bool DetectInput();      // false for a terminal (a person), true for anything else (a front end's pipe)
bool InputIsTerminal();  // a person types at standard input
bool InputAvailable();   // never blocks; true at end of input too, so the reader sees it
void IgnoreInput();      // from now on no input is ever available (the bench runs unattended)
// Reads one whole line without its line end (LF or CR LF), a NUL byte read as SUB (0x1A), and
// copies it to the log. LINE_END at end
// of input or on a read error; LINE_TOO_LONG for a line over MAX_LINE_LENGTH, read to its end
// (the caller says so in the words of its protocol).
LineRead ReadInputLine(std::string& line);
// The same for a text file, without the log or a message: the caller names the file and the line.
LineRead ReadFileLine(FILE* file, std::string& line);
bool InputClosed();  // end of standard input has been reached
// While a long command runs, Ctrl+C at a terminal asks it to stop instead of ending the program; a
// front end's interrupt stays ignored.
void CatchInterrupt(bool on);
bool InterruptCaught();  // Ctrl+C came since CatchInterrupt(true)

void SleepMs(int ms);
int64_t NowMs();  // monotonic wall clock in milliseconds
