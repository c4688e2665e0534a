#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "console/console.h"

// One test owns standard input: the buffer behind it lives for the whole process.
TEST(ConsoleInput, LinesThatArriveTogetherStayAvailable) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  int savedStdin = dup(0);
  ASSERT_EQ(dup2(fds[0], 0), 0);
  close(fds[0]);
  EXPECT_FALSE(InputAvailable());

  const std::string text("first\nsecond\r\n\nnul\0byte\nlast without end", 40);
  ASSERT_EQ(write(fds[1], text.data(), text.size()), static_cast<ssize_t>(text.size()));
  EXPECT_TRUE(InputAvailable());

  char line[INPUT_LINE_SIZE];
  ASSERT_TRUE(ReadInputLine(line));
  EXPECT_STREQ(line, "first");
  EXPECT_TRUE(InputAvailable());  // the pipe is drained, our buffer is not
  ASSERT_TRUE(ReadInputLine(line));
  EXPECT_STREQ(line, "second");
  ASSERT_TRUE(ReadInputLine(line));
  EXPECT_STREQ(line, "");
  ASSERT_TRUE(ReadInputLine(line));
  EXPECT_STREQ(line,
               "nul\x1a"
               "byte");  // the whole line, its NUL a control byte still
  close(fds[1]);
  ASSERT_TRUE(ReadInputLine(line));
  EXPECT_STREQ(line, "last without end");
  EXPECT_FALSE(ReadInputLine(line));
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
