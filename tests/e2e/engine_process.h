// Runs the program named by TARVIK_PROGRAM as a front end does: lines in, output read with timeouts.
// Every wait has a deadline, so a hung engine fails the test instead of hanging it.
#pragma once
#include <sys/types.h>

#include <string>
#include <vector>

class EngineProcess {
 public:
  // A fresh temporary working directory, so no Tarvik.ini or book file of the caller interferes.
  EngineProcess();
  ~EngineProcess();
  EngineProcess(const EngineProcess&) = delete;
  EngineProcess& operator=(const EngineProcess&) = delete;

  const std::string& Dir() const { return dir; }
  void WriteFile(const std::string& name, const std::string& text) const;

  // With pipes the engine starts in UCI mode; with a terminal (a pty without echo) in console mode.
  // program: another path than TARVIK_PROGRAM's.
  bool Start(bool terminal = false, const std::string& program = "");
  bool Started() const { return pid > 0; }
  bool Send(const std::string& line);  // appends the line end
  void CloseInput();

  // Waits until text appears after what earlier waits consumed; consumes up to the end of it and
  // hands what came before it to skipped. False at the deadline or when the output ends first.
  bool WaitFor(const std::string& text, int timeoutMs = 10000, std::string* skipped = nullptr);
  // Waits for a complete line beginning with prefix and returns it without its line feed ("" on timeout).
  std::string WaitForLine(const std::string& prefix, int timeoutMs = 10000);
  // Like WaitForLine for the first of several prefixes; index tells which one matched (-1 on timeout).
  std::string WaitForAnyLine(const std::vector<std::string>& prefixes, int& index, int timeoutMs = 10000);
  // Everything printed so far and not yet consumed; waits quietMs for more to arrive first.
  std::string TakeOutput(int quietMs = 200);

  // Line ends so far that are not the program's platform's: LF, or CR LF when TARVIK_LINE_END is "crlf"
  // (the Windows programs). Either way, output is read with LF line ends.
  int ForeignLineEnds() const { return foreignLineEnds; }
  // Whether the program's text streams end lines in CR LF (and so read a file's CR LF as LF).
  bool WindowsText() const { return crlf; }

  // Waits for the process to end; its exit status, or -1 when it had to be killed or died by a signal.
  int WaitExit(int timeoutMs = 10000);
  bool Running();

 private:
  bool ReadSome(int timeoutMs);  // false on timeout or end of output

  std::string dir;
  pid_t pid = -1;
  int toEngine = -1;
  int fromEngine = -1;
  void Append(const char* bytes, size_t length);

  bool crlf = false;
  bool returnHeld = false;  // a CR that ended the last read, until we know whether LF follows
  int foreignLineEnds = 0;
  bool outputEnded = false;
  std::string output;
  size_t consumed = 0;
  int exitStatus = -1;
};

// Milliseconds of a monotonic clock, for the timing bounds of the tests.
long long NowMillis();
