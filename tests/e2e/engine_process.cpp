#include "engine_process.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

long long NowMillis() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

EngineProcess::EngineProcess() {
  signal(SIGPIPE, SIG_IGN);  // a dead engine must show as a failed write, not kill the test
  const char* lineEnd = std::getenv("TARVIK_LINE_END");
  crlf = lineEnd && std::strcmp(lineEnd, "crlf") == 0;
  char pattern[] = "/tmp/tarvik_e2e_XXXXXX";
  if (mkdtemp(pattern)) dir = pattern;
}

EngineProcess::~EngineProcess() {
  if (pid > 0 && Running()) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
  if (toEngine >= 0) close(toEngine);
  if (fromEngine >= 0 && fromEngine != toEngine) close(fromEngine);
  if (!dir.empty()) {
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
  }
}

void EngineProcess::WriteFile(const std::string& name, const std::string& text) const {
  std::ofstream(dir + "/" + name, std::ios::binary) << text;
}

namespace {

// A terminal line discipline as a person's console has it, minus echo and output translation,
// so the test reads exactly what the engine writes.
termios QuietTerminal() {
  termios t{};
  t.c_iflag = ICRNL;
  t.c_oflag = 0;
  t.c_cflag = CS8 | CREAD | CLOCAL;
  t.c_lflag = ICANON | ISIG;
  t.c_cc[VINTR] = 3;
  t.c_cc[VQUIT] = 28;
  t.c_cc[VERASE] = 127;
  t.c_cc[VKILL] = 21;
  t.c_cc[VEOF] = 4;
  t.c_cc[VMIN] = 1;
  cfsetispeed(&t, B38400);
  cfsetospeed(&t, B38400);
  return t;
}

}  // namespace

bool EngineProcess::Start(bool terminal, const std::string& path) {
  const char* program = path.empty() ? std::getenv("TARVIK_PROGRAM") : path.c_str();
  if (!program || dir.empty()) return false;
  if (terminal) {
    termios t = QuietTerminal();
    // wine's console reads the terminal raw, but only from its first read on: a CR sent before must
    // not have become LF by then.
    if (crlf) t.c_iflag &= ~ICRNL;
    int master = -1;
    pid = forkpty(&master, nullptr, &t, nullptr);
    if (pid < 0) return false;
    if (pid == 0) {
      if (chdir(dir.c_str()) != 0) _exit(126);
      execl(program, program, static_cast<char*>(nullptr));
      _exit(127);
    }
    toEngine = fromEngine = master;
    return true;
  }
  int in[2], out[2];
  if (pipe2(in, O_CLOEXEC) != 0) return false;
  if (pipe2(out, O_CLOEXEC) != 0) return false;
  pid = fork();
  if (pid < 0) return false;
  if (pid == 0) {
    dup2(in[0], 0);
    dup2(out[1], 1);
    if (chdir(dir.c_str()) != 0) _exit(126);
    execl(program, program, static_cast<char*>(nullptr));
    _exit(127);
  }
  close(in[0]);
  close(out[1]);
  toEngine = in[1];
  fromEngine = out[0];
  return true;
}

bool EngineProcess::Send(const std::string& line) {
  if (toEngine < 0) return false;
  // A Windows console takes CR, its Enter key, as the line end.
  std::string text = line + (crlf && toEngine == fromEngine ? "\r" : "\n");
  size_t done = 0;
  while (done < text.size()) {
    ssize_t n = write(toEngine, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += n;
  }
  return true;
}

void EngineProcess::CloseInput() {
  if (toEngine < 0) return;
  if (toEngine == fromEngine) {
    // A terminal has no end of file of its own: the end-of-file character at a line start gives it.
    ssize_t ignored = write(toEngine, "\x04", 1);
    (void)ignored;
    return;
  }
  close(toEngine);
  toEngine = -1;
}

bool EngineProcess::ReadSome(int timeoutMs) {
  if (outputEnded) return false;
  pollfd request{fromEngine, POLLIN, 0};
  int ready = poll(&request, 1, timeoutMs < 0 ? 0 : timeoutMs);
  if (ready <= 0) return false;
  char buffer[4096];
  ssize_t n = read(fromEngine, buffer, sizeof buffer);
  if (n < 0 && errno == EINTR) return true;
  if (n <= 0) {
    outputEnded = true;  // end of the pipe, or EIO once a terminal's last writer has gone
    if (returnHeld) output += '\r';
    returnHeld = false;
    return false;
  }
  Append(buffer, size_t(n));
  return true;
}

void EngineProcess::Append(const char* bytes, size_t length) {
  for (size_t i = 0; i < length; ++i) {
    char c = bytes[i];
    bool afterReturn = crlf ? returnHeld : !output.empty() && output.back() == '\r';
    if (c == '\n' && afterReturn != crlf) ++foreignLineEnds;
    if (crlf && returnHeld && c != '\n') output += '\r';
    returnHeld = crlf && c == '\r';
    if (!returnHeld) output += c;
  }
}

bool EngineProcess::WaitFor(const std::string& text, int timeoutMs, std::string* skipped) {
  long long deadline = NowMillis() + timeoutMs;
  for (;;) {
    size_t at = output.find(text, consumed);
    if (at != std::string::npos) {
      if (skipped) *skipped = output.substr(consumed, at - consumed);
      consumed = at + text.size();
      return true;
    }
    long long left = deadline - NowMillis();
    if (left <= 0 || outputEnded) return false;
    ReadSome(int(left));
  }
}

std::string EngineProcess::WaitForAnyLine(const std::vector<std::string>& prefixes, int& index, int timeoutMs) {
  long long deadline = NowMillis() + timeoutMs;
  index = -1;
  for (;;) {
    // Complete lines from the first unconsumed character on.
    size_t start = consumed;
    for (size_t end; (end = output.find('\n', start)) != std::string::npos; start = end + 1) {
      std::string line = output.substr(start, end - start);
      for (size_t i = 0; i < prefixes.size(); ++i) {
        if (line.compare(0, prefixes[i].size(), prefixes[i]) == 0) {
          consumed = end + 1;
          index = int(i);
          if (!line.empty() && line.back() == '\r') line.pop_back();
          return line;
        }
      }
    }
    long long left = deadline - NowMillis();
    if (left <= 0 || outputEnded) return "";
    ReadSome(int(left));
  }
}

std::string EngineProcess::WaitForLine(const std::string& prefix, int timeoutMs) {
  int index;
  return WaitForAnyLine({prefix}, index, timeoutMs);
}

std::string EngineProcess::TakeOutput(int quietMs) {
  while (ReadSome(quietMs)) {
  }
  std::string text = output.substr(consumed);
  consumed = output.size();
  return text;
}

bool EngineProcess::Running() {
  if (pid <= 0 || exitStatus != -1) return false;
  int status;
  pid_t done = waitpid(pid, &status, WNOHANG);
  if (done == 0) return true;
  exitStatus = done == pid && WIFEXITED(status) ? WEXITSTATUS(status) : -2;
  return false;
}

int EngineProcess::WaitExit(int timeoutMs) {
  long long deadline = NowMillis() + timeoutMs;
  while (Running()) {
    if (NowMillis() >= deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
      exitStatus = -2;
      break;
    }
    // Keep the pipe drained so a chatty engine cannot block on a full pipe while exiting.
    if (!ReadSome(10)) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return exitStatus < 0 ? -1 : exitStatus;
}
