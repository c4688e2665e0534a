// The bench signature: the total node count of the fixed-depth bench searches. Both programs must
// print the same number on both code paths; a change of it is a change of the search and must be
// made on purpose.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr const char* BENCH_SIGNATURE = "11200971";

// The program's bench output; ENVIRONMENT (such as "TARVIK_BASELINE=1 ") goes before the program.
std::string RunBench(const std::string& arguments, const std::string& environment = "", int* status = nullptr) {
  const char* program = std::getenv("TARVIK_PROGRAM");
  if (!program) return "";
  std::string command = "cd /tmp && " + environment + "'" + program + "' bench " + arguments + " < /dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return "";
  std::string output;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
  int result = pclose(pipe);
  if (status) *status = WIFEXITED(result) ? WEXITSTATUS(result) : -1;
  return output;
}

std::string Field(const std::string& output, const std::string& name) {
  size_t at = output.find(name + ": ");
  if (at == std::string::npos) return "";
  at += name.size() + 2;
  return output.substr(at, output.find_first_of("\r\n", at) - at);
}

}  // namespace

// The default path is the processor's best one, TARVIK_BASELINE=1 forces the portable one (a
// program built without code paths has only that).
TEST(Bench, SignatureIsPinnedOnBothCodePaths) {
#if defined(TARVIK_PROGRAMS_SANITIZED)
  GTEST_SKIP() << "the bench is too slow under the sanitizers";
#endif
  for (const char* environment : {"", "TARVIK_BASELINE=1 "}) {
    SCOPED_TRACE(environment);
    std::string output = RunBench("", environment);
    EXPECT_EQ(Field(output, "signature"), BENCH_SIGNATURE) << output;
    EXPECT_NE(output.find("perft 6: 119060324 leaves"), std::string::npos);
    EXPECT_NE(output.find("perft 5: 193690690 leaves"), std::string::npos);
    if (*environment)
      EXPECT_EQ(Field(output, "code path"), "baseline");
    else
      EXPECT_NE(Field(output, "code path"), "");
  }
}

TEST(Bench, QuickerDepthsAndRefusedOnes) {
  int status = -1;
  std::string output = RunBench("2", "", &status);
  EXPECT_EQ(status, 0);
  EXPECT_NE(Field(output, "signature"), "") << output;
  EXPECT_NE(Field(output, "signature"), BENCH_SIGNATURE);
  EXPECT_NE(output.find("perft 1: 20 leaves"), std::string::npos) << output;
  for (const char* depth : {"0", "10", "x", "-3"}) {
    SCOPED_TRACE(depth);
    output = RunBench(depth, "", &status);
    EXPECT_EQ(status, 1);
    EXPECT_NE(output.find("bench: the depth must be 1 to 9"), std::string::npos) << output;
    EXPECT_EQ(Field(output, "signature"), "");
  }
}
