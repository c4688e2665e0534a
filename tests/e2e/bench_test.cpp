// The bench signature: the total node count of the fixed-depth bench searches. Both programs must
// print the same number; a change of it is a change of the search and must be made on purpose.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr const char* BENCH_SIGNATURE = "11200971";

std::string RunBench() {
  const char* program = std::getenv("TARVIK_PROGRAM");
  if (!program) return "";
  std::string command = std::string("cd /tmp && '") + program + "' bench < /dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return "";
  std::string output;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
  pclose(pipe);
  return output;
}

}  // namespace

TEST(Bench, SignatureIsPinned) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the bench is too slow under the sanitizers";
#endif
  std::string output = RunBench();
  size_t at = output.find("signature: ");
  ASSERT_NE(at, std::string::npos) << output;
  EXPECT_EQ(output.substr(at + 11, output.find_first_of("\r\n", at) - at - 11), BENCH_SIGNATURE);
  EXPECT_NE(output.find("perft 6: 119060324 leaves"), std::string::npos);
  EXPECT_NE(output.find("perft 5: 193690690 leaves"), std::string::npos);
}
