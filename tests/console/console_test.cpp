#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <thread>

#include "console/console.h"

// One test owns standard input: the buffer behind it lives for the whole process.
TEST(ConsoleInput, LinesThatArriveTogetherStayAvailable) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  int savedStdin = dup(0);
  ASSERT_EQ(dup2(fds[0], 0), 0);
  close(fds[0]);
  EXPECT_FALSE(InputAvailable());

  const std::string text("first\nsecond\r\n\nnul\0byte\n", 24);
  ASSERT_EQ(write(fds[1], text.data(), text.size()), static_cast<ssize_t>(text.size()));
  EXPECT_TRUE(InputAvailable());

  std::string line;
  ASSERT_EQ(ReadInputLine(line), LINE_OK);
  EXPECT_EQ(line, "first");
  EXPECT_TRUE(InputAvailable());  // the pipe is drained, our buffer is not
  ASSERT_EQ(ReadInputLine(line), LINE_OK);
  EXPECT_EQ(line, "second");
  ASSERT_EQ(ReadInputLine(line), LINE_OK);
  EXPECT_EQ(line, "");
  ASSERT_EQ(ReadInputLine(line), LINE_OK);
  EXPECT_EQ(line,
            "nul\x1a"
            "byte");  // the whole line, its NUL a control byte still
  // Lines longer than the buffer behind the pipe: read whole, or refused whole, never in pieces.
  std::string longLines = std::string(200000, 'a') + "\n" + std::string(MAX_LINE_LENGTH + 1, 'b') + "\nnext\n";
  std::thread writer([&] {
    for (size_t done = 0; done < longLines.size();) {
      ssize_t n = write(fds[1], longLines.data() + done, longLines.size() - done);
      if (n <= 0) break;
      done += size_t(n);
    }
  });
  ASSERT_EQ(ReadInputLine(line), LINE_OK);
  EXPECT_EQ(line, std::string(200000, 'a'));
  EXPECT_EQ(ReadInputLine(line), LINE_TOO_LONG);
  ASSERT_EQ(ReadInputLine(line), LINE_OK);
  EXPECT_EQ(line, "next");
  writer.join();
  const char* last = "last without end";
  ASSERT_EQ(write(fds[1], last, std::strlen(last)), static_cast<ssize_t>(std::strlen(last)));
  close(fds[1]);
  ASSERT_EQ(ReadInputLine(line), LINE_OK);
  EXPECT_EQ(line, "last without end");
  EXPECT_EQ(ReadInputLine(line), LINE_END);
  EXPECT_TRUE(InputClosed());
  EXPECT_TRUE(InputAvailable());  // so a poller goes on to read and sees the end

  dup2(savedStdin, 0);
  close(savedStdin);
}

TEST(ConsoleClock, MonotonicAndSleeps) {
  int64_t start = NowMs();
  SleepMs(30);
  int64_t elapsed = NowMs() - start;
  EXPECT_GE(elapsed, 30);
  EXPECT_LT(elapsed, 1000);
}

// CR, LF and CR LF each end a line of a file, whatever the platform's text mode makes of them.
TEST(ConsoleInput, EveryLineEnd) {
  FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  std::fputs("mac\rwindows\r\nunix\n\rlast", file);
  std::rewind(file);
  std::string line;
  for (const char* expected : {"mac", "windows", "unix", "", "last"}) {
    EXPECT_EQ(ReadFileLine(file, line), LINE_OK) << expected;
    EXPECT_EQ(line, expected);
  }
  EXPECT_EQ(ReadFileLine(file, line), LINE_END);
  std::fclose(file);
}

// Lines far longer than any buffer on the way arrive whole, or are refused whole: never in pieces.
TEST(ConsoleInput, LongLinesAreWholeOrRefused) {
  std::string text;
  const std::string longest(MAX_LINE_LENGTH, 'm');
  for (const std::string& part : {std::string(100000, 'a'), longest, longest + "x", longest + "\r"})
    text += part + "\n";
  text += "after\n";
  FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  std::fwrite(text.data(), 1, text.size(), file);
  std::rewind(file);
  const LineRead EXPECTED[] = {LINE_OK, LINE_OK, LINE_TOO_LONG, LINE_OK, LINE_OK};
  const size_t LENGTHS[] = {100000, size_t(MAX_LINE_LENGTH), 0, size_t(MAX_LINE_LENGTH), 5};
  std::string line;
  for (size_t i = 0; i < std::size(EXPECTED); i++) {
    EXPECT_EQ(ReadFileLine(file, line), EXPECTED[i]) << i;
    EXPECT_EQ(line.size(), LENGTHS[i]) << i;
  }
  EXPECT_EQ(line, "after");
  EXPECT_EQ(ReadFileLine(file, line), LINE_END);
  std::fclose(file);
}
