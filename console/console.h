// Output to standard output and the log, highlighting, non-blocking input test, line input, sleeping, the clock.
// The one console header every folder may include; console_posix.cpp and console_win.cpp hold the platform parts.
#pragma once
#include <cstdint>
#include <cstdio>

enum ProtocolMode { MODE_CONSOLE = 0, MODE_XBOARD = 1, MODE_UCI = 2 };

extern ProtocolMode protocolMode;
extern FILE* logFile;  // nullptr when logging is off

constexpr int INPUT_LINE_SIZE = 4096;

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
void DetectInput();      // a terminal is a console, anything else a pipe (MODE_UCI)
bool InputIsTerminal();  // a person types at standard input
bool InputAvailable();   // never blocks; true at end of input too, so the reader sees it
void IgnoreInput();      // from now on no input is ever available (the bench runs unattended)
// Reads one line (at most INPUT_LINE_SIZE - 1 characters) into buffer without its line feed,
// a CR LF ending read as LF, a NUL byte as SUB (0x1A). Copies it to the log. Returns false at end
// of input or on a read error.
bool ReadInputLine(char* buffer);
bool InputClosed();  // end of standard input has been reached

void SleepMs(int ms);
int64_t NowMs();  // monotonic wall clock in milliseconds
