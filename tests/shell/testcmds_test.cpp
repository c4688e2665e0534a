/*
 * Runs the load command on a two-line position file and compares the printed text and the
 * resulting position, then checks what epdtest prints without arguments or with a missing file.
 */
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "shell/testcmds.h"
#include "shell_fixture.h"

namespace {

class LoadTest : public ShellTest {
 protected:
  std::string path;

  void SetUp() override {
    ShellTest::SetUp();
    // The process id keeps test processes running at once from overwriting or removing each
    // other's file.
    path = (std::filesystem::temp_directory_path() / ("tarvik_load_" + std::to_string(getpid()))).string();
    FILE* file = std::fopen(path.c_str(), "w");
    std::fputs("8/8/8/8/8/8/8/K6k w - - 0 1\n4k3/8/8/8/8/8/8/4K3 b - - 0 1\n", file);
    std::fclose(file);
  }
  void TearDown() override { std::remove(path.c_str()); }
};

}  // namespace

TEST_F(LoadTest, LineNumberRules) {
  // Line numbers count from 1, the default: 2 loads the file's second line, while 3, 0 and -2
  // leave the board at START.
  struct Case {
    std::string line;
    std::string output;
    const char* fen;
  } cases[] = {
      {"load " + path, "8/8/8/8/8/8/8/K6k w - - 0 1\n\n", "8/8/8/8/8/8/8/K6k w - -"},
      {"lo " + path + " 2", "4k3/8/8/8/8/8/8/4K3 b - - 0 1\n\n", "4k3/8/8/8/8/8/8/4K3 b - -"},
      {"load " + path + " 3", "Incorrect line number\n", START},
      {"load " + path + " 0", "Incorrect line number\n", START},
      {"load " + path + " -2", "Incorrect line number\n", START},
      {"load /nonexistent/positions.txt 1", "Can't open file: /nonexistent/positions.txt\n", START},
      {"load", "Can't open file: \n", START},
      {"load   ", "Can't open file: \n", START},
  };
  for (const Case& c : cases) {
    // Without a fresh start a refused load would show the position loaded before it; path comes
    // out the same, so the lines built above still hold.
    SetUp();
    EXPECT_EQ(Run({c.line.c_str()}), c.output) << c.line;
    EXPECT_EQ(GameFen(), c.fen) << c.line;
  }
}

TEST(EpdTestCommand, UsageAndMissingFile) {
  testing::internal::CaptureStdout();
  EpdTestCommand(TestSession(), "epdtest");
  EpdTestCommand(TestSession(), "epdtest /nonexistent/suite.epd 1");
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "usage: epdtest <file.epd> <seconds>\nUnable to open file: /nonexistent/suite.epd\n");
}
