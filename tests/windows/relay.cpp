// Runs a program on Windows pipes of its own and copies our standard input and output to and from them.
// wine's PeekNamedPipe fails on the Linux pipes the end-to-end tests make, and a Windows front end gives
// its engine a Windows pipe anyway. Usage: relay PROGRAM [ARGUMENTS...]; exits with the program's status.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

struct Copy {
  HANDLE from;
  HANDLE to;
};

DWORD WINAPI CopyBytes(void* data) {
  const Copy& copy = *static_cast<const Copy*>(data);
  char buffer[4096];
  DWORD got;
  bool open = true;
  while (open && ReadFile(copy.from, buffer, sizeof buffer, &got, nullptr) && got > 0) {
    DWORD put;
    for (DWORD done = 0; open && done < got; done += put) open = WriteFile(copy.to, buffer + done, got - done, &put, nullptr);
  }
  CloseHandle(copy.to);  // so the other side sees the end
  return 0;
}

// Our end stays out of the program, so the program sees the end of its input once we close ours.
bool MakePipe(HANDLE& read, HANDLE& write, HANDLE& ours) {
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  return CreatePipe(&read, &write, &inherit, 0) && SetHandleInformation(ours, HANDLE_FLAG_INHERIT, 0);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fputs("usage: relay PROGRAM [ARGUMENTS...]\n", stderr);
    return 2;
  }
  std::string commandLine;
  for (int i = 1; i < argc; ++i) commandLine += std::string(i > 1 ? " \"" : "\"") + argv[i] + "\"";

  HANDLE childIn, toChild, fromChild, childOut;
  if (!MakePipe(childIn, toChild, toChild) || !MakePipe(fromChild, childOut, fromChild)) return 2;

  // The program dies with us, even when we are killed.
  HANDLE job = CreateJobObjectA(nullptr, nullptr);
  JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
  limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
  SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits);

  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = childIn;
  startup.hStdOutput = childOut;
  startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  PROCESS_INFORMATION child;
  if (!CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, TRUE, CREATE_SUSPENDED, nullptr, nullptr,
                      &startup, &child)) {
    std::fprintf(stderr, "relay: cannot start %s\n", argv[1]);
    return 127;
  }
  AssignProcessToJobObject(job, child.hProcess);
  ResumeThread(child.hThread);
  CloseHandle(childIn);
  CloseHandle(childOut);

  Copy input{GetStdHandle(STD_INPUT_HANDLE), toChild};
  Copy output{fromChild, GetStdHandle(STD_OUTPUT_HANDLE)};
  CreateThread(nullptr, 0, CopyBytes, &input, 0, nullptr);
  HANDLE outputDone = CreateThread(nullptr, 0, CopyBytes, &output, 0, nullptr);
  WaitForSingleObject(child.hProcess, INFINITE);
  WaitForSingleObject(outputDone, INFINITE);  // all the program wrote, passed on
  DWORD status = 1;
  GetExitCodeProcess(child.hProcess, &status);
  // The input copy may still wait on our standard input; ExitProcess ends it.
  ExitProcess(status);
}
