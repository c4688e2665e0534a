/*
 * Pins down how the shell cuts a line into words, turns words into numbers and matches abbreviated
 * commands. Bad or oversized numbers give a defined result and no error.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "shell/words.h"

TEST(Words, SplitAtRunsOfSpacesOnly) {
  using Words = std::vector<std::string>;
  EXPECT_EQ(SplitWords("  go   wtime 100 "), (Words{"go", "wtime", "100"}));
  EXPECT_EQ(SplitWords("go\twtime"), (Words{"go\twtime"}));
  EXPECT_EQ(SplitWords(""), Words{});
  EXPECT_EQ(SplitWords("   "), Words{});
}

TEST(Words, NumbersReadLikeTheCLibraryWithinThirtyTwoBits) {
  // Reading stops at the first character that does not fit, so 12abc gives 12 and a word without
  // leading digits gives 0. Values beyond 32 bits stop at the nearer end of the range.
  struct Case {
    const char* word;
    int32_t value;
  } cases[] = {
      {"42", 42},
      {"-3", -3},
      {"12abc", 12},
      {"abc", 0},
      {"", 0},
      {"+7", 7},
      {"99999999999", INT32_MAX},
      {"-99999999999", INT32_MIN},
      {"99999999999999999999999", INT32_MAX},
  };
  for (const Case& c : cases) EXPECT_EQ(ReadInt(c.word), c.value) << c.word;
  EXPECT_DOUBLE_EQ(ReadDouble("2.5x"), 2.5);
  EXPECT_EQ(SecondsToMs(2.5), 2500);
  // 1.9 ms is cut to 1, not rounded to 2.
  EXPECT_EQ(SecondsToMs(0.0019), 1);
  // Both builds must agree: with x87 extended precision 0.3 * 1000 truncates to 299.
  EXPECT_EQ(SecondsToMs(ReadDouble("0.3")), 300);
  EXPECT_EQ(SecondsToMs(ReadDouble("0.7")), 700);
  EXPECT_EQ(SecondsToMs(-0.5), -500);
  EXPECT_EQ(SecondsToMs(1e30), INT32_MAX);
  EXPECT_EQ(SecondsToMs(std::nan("")), 0);
  EXPECT_EQ(ClampToInt32(int64_t(1) << 40), INT32_MAX);
}

TEST(IsCommand, AbbreviationRule) {
  // The line's first word must be a beginning of the name and have at least minLength letters: pin
  // is too short for 4, and quit is longer than q.
  struct Case {
    const char* line;
    const char* name;
    int minLength;
    bool expected;
  } cases[] = {
      {"li 1 2 3", "limit", 2, true}, {"lis", "list", 3, true},
      {"li", "list", 3, false},       {"pin", "ping", 4, false},
      {"ping 7", "ping", 4, true},    {"quit", "q", 1, false},
      {"q", "quit", 1, true},         {"go\tnow", "go", 2, false},
      {"", "analyze", 2, false},      {"setoptio", "setoption", 8, true},
      {"exit", "ex", 2, false},       {"ex", "exit", 2, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(IsCommand(c.line, c.name, c.minLength), c.expected) << c.line << " / " << c.name;
}
