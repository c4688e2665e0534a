/*
 * Checks the search's hash table from its sizing down to single entries: how many entries a size
 * in megabytes gives, which slot a key falls in, when a new entry may displace an old one, and how
 * scores are shifted on the way in and out. The fixture puts the session back to console mode
 * before each test but clears only the session's own table. The scratch table used here keeps its
 * size and entries from one test to the next, so a test that uses it resizes it first. The slot
 * and score tests are plain functions of their arguments and need neither session nor allocated
 * entries.
 */
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "search/transtable.h"
#include "search_fixture.h"

namespace {

// A table of the test's own, kept in static storage so its array stays reachable.
TransTable& Scratch() {
  static TransTable table;
  return table;
}

// The session only decides how the report is worded; the table resized is the one passed in, not
// the session's own.
std::string ResizeOutput(TransTable& tt, double megabytes, bool& ok) {
  testing::internal::CaptureStdout();
  ok = ResizeHash(SearchTest::TestSession(), tt, megabytes);
  return testing::internal::GetCapturedStdout();
}

using TransTableTest = SearchTest;

// The counts follow from 24 bytes an entry, rounded down: 1 MB is 1048576 / 24 = 43690.67, so
// 43690 entries, and 0.0001 MB is 104.9 bytes, so 4. Zero and negative sizes still give one entry,
// so the slot calculation never divides by zero.
TEST_F(TransTableTest, SizeFromMegabytes) {
  struct Case {
    double megabytes;
    int32_t count;
    const char* report;
  } cases[] = {
      {32, 1398101, "main hash:  1398101 nodes = 31.999992 MB\n"},
      {1, 43690, "main hash:    43690 nodes = 0.999985 MB\n"},
      {0.0001, 4, "main hash:        4 nodes = 0.000092 MB\n"},
      {0, 1, "main hash:        1 nodes = 0.000023 MB\n"},
      {-3, 1, "main hash:        1 nodes = 0.000023 MB\n"},
  };
  for (const Case& c : cases) {
    bool ok = false;
    EXPECT_EQ(ResizeOutput(Scratch(), c.megabytes, ok), c.report);
    EXPECT_TRUE(ok);
    EXPECT_EQ(Scratch().count, c.count) << c.megabytes;
  }
  // Under UCI a successful resize prints nothing; only a refusal is reported, as an info string.
  session.protocol = MODE_UCI;
  bool ok = false;
  EXPECT_EQ(ResizeOutput(Scratch(), 32, ok), "");
  EXPECT_EQ(Scratch().count, 1398101);
}

// A size the table cannot have keeps the old table, entries and all.
TEST_F(TransTableTest, RefusedSizeKeepsTheOldTable) {
  bool ok = false;
  ResizeOutput(Scratch(), 1, ok);
  Store(Scratch(), 12345, 77, 4, 10, BOUND_EXACT, 0);
  // Even the smallest of these asks for about 4.4e12 entries, far more than a 32-bit count holds,
  // so the refusal does not depend on the machine's memory. The largest fit no integer type, so
  // the limit has to be tested before the conversion from double.
  for (double megabytes : {100000000.0, 1e12, 1e300, double(INFINITY)}) {
    std::string report = ResizeOutput(Scratch(), megabytes, ok);
    EXPECT_FALSE(ok) << megabytes;
    EXPECT_NE(report.find("not available, keeping 43690 nodes\n"), std::string::npos) << report;
    EXPECT_EQ(report.find('\n'), report.size() - 1) << "one line";
    EXPECT_EQ(Scratch().count, 43690);
    ASSERT_TRUE(Lookup(Scratch(), 12345));
    EXPECT_EQ(Lookup(Scratch(), 12345)->move, 77u);
  }
  session.protocol = MODE_UCI;
  EXPECT_EQ(ResizeOutput(Scratch(), 1e9, ok).rfind("info string ", 0), 0u);
}

// With no old table to keep, a refusal must still leave a usable one: ok reports the failure, yet
// the table has its 43690 entries and takes a store.
TEST_F(TransTableTest, RefusedSizeAtStartUpFallsBackToOneMegabyte) {
  static TransTable fresh;
  bool ok = true;
  ResizeOutput(fresh, 1e9, ok);
  EXPECT_FALSE(ok);
  EXPECT_EQ(fresh.count, 43690);
  Store(fresh, 99, 5, 1, 0, BOUND_LOWER, 0);
  EXPECT_TRUE(Lookup(fresh, 99));
}

// Every ordered comparison with NaN is false, and converting it to an integer is undefined, so it
// needs an answer of its own: the smallest table, counted as success, where infinity is refused.
TEST_F(TransTableTest, NanMegabytesGiveOneEntry) {
  bool ok = false;
  ResizeOutput(Scratch(), NAN, ok);
  EXPECT_TRUE(ok);
  EXPECT_EQ(Scratch().count, 1);
}

// The slot is exactly key mod count, however the reciprocal gets there.
TEST(TransTableSlot, EqualsTheRemainder) {
  const int32_t counts[] = {1,        2, 3, 5, 7, 24, 1000, 43690, 65536, 1398101, 1 << 30, 178956970, INT32_MAX - 1,
                            INT32_MAX};
  uint64_t state = 0x9E3779B97F4A7C15ull;
  auto next = [&state] {  // splitmix64
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  };
  for (int32_t count : counts) {
    TransTable tt;
    // Only the count and the reciprocal are set, so counts up to INT32_MAX are tested without
    // allocating entries.
    tt.count = count;
    tt.reciprocal = UINT64_MAX / uint64_t(count);
    uint64_t c = uint64_t(count);
    // A reciprocal rounded down can make the quotient fall short at multiples of the count. For
    // key = c the product c * (UINT64_MAX / c) stays below 2^64, so its high half is 0 where the
    // true quotient is 1; without a correction the slot would be c, one past the end.
    const uint64_t edges[] = {0,
                              1,
                              c - 1,
                              c,
                              c + 1,
                              UINT64_MAX,
                              UINT64_MAX - 1,
                              UINT64_MAX / c * c,
                              UINT64_MAX / c * c - 1,
                              (UINT64_MAX / c - 1) * c + c - 1};
    for (uint64_t key : edges) ASSERT_EQ(SlotOf(tt, key), key % c) << key << " mod " << count;
    for (int i = 0; i < 200000; i++) {
      uint64_t key = next();
      ASSERT_EQ(SlotOf(tt, key), key % c) << key << " mod " << count;
    }
  }
}

// The 32-bit build takes the high half of the product from four 32-bit products.
TEST(TransTableSlot, PortableHighProductMatches) {
  // The values sit around the border between the 32-bit halves, where a lost carry would show:
  // 2^32 * 2^32 has high half 1, and UINT64_MAX squared has UINT64_MAX - 1.
  const uint64_t values[] = {0,
                             1,
                             0xFFFFFFFFull,
                             0x100000000ull,
                             UINT64_MAX,
                             0x8000000000000000ull,
                             0x123456789ABCDEF0ull,
                             0xFEDCBA9876543210ull,
                             UINT64_MAX / 1398101};
  for (uint64_t a : values) {
    for (uint64_t b : values) EXPECT_EQ(MulHigh64Parts(a, b), MulHigh64(a, b)) << a << " * " << b;
  }
}

// One entry, so every key shares the slot; the first store is of depth 5 in each bound.
TEST_F(TransTableTest, ReplacementRule) {
  // Within one generation the bounds rank upper, lower, exact. A higher rank replaces at any
  // depth, a lower one never does, and equal ranks need at least the old depth. An entry from an
  // earlier generation gives way even to a shallower, weaker one.
  struct Case {
    int oldBound, oldDepth, newBound, newDepth;
    bool newGeneration, replaced;
  } cases[] = {
      {BOUND_EXACT, 6, BOUND_LOWER, 9, false, false}, {BOUND_UPPER, 9, BOUND_LOWER, 1, false, true},
      {BOUND_EXACT, 6, BOUND_EXACT, 6, false, true},  {BOUND_EXACT, 6, BOUND_EXACT, 5, false, false},
      {BOUND_EXACT, 6, BOUND_UPPER, 9, false, false}, {BOUND_LOWER, 6, BOUND_LOWER, 6, false, true},
      {BOUND_LOWER, 6, BOUND_LOWER, 5, false, false}, {BOUND_LOWER, 6, BOUND_UPPER, 20, false, false},
      {BOUND_LOWER, 6, BOUND_EXACT, 1, false, true},  {BOUND_UPPER, 6, BOUND_UPPER, 6, false, true},
      {BOUND_UPPER, 6, BOUND_UPPER, 5, false, false}, {BOUND_UPPER, 6, BOUND_EXACT, 0, false, true},
      {BOUND_EXACT, 9, BOUND_UPPER, 1, true, true},   {BOUND_LOWER, 9, BOUND_UPPER, -2, true, true},
  };
  bool ok = false;
  ResizeOutput(Scratch(), 0, ok);
  for (const Case& c : cases) {
    Clear(Scratch());
    Store(Scratch(), 1, 11, c.oldDepth, 100, c.oldBound, 0);
    if (c.newGeneration) NewSearch(Scratch());
    Store(Scratch(), 2, 22, c.newDepth, 200, c.newBound, 0);
    bool replaced = Lookup(Scratch(), 2).has_value();
    EXPECT_EQ(replaced, c.replaced) << c.oldBound << "/" << c.oldDepth << " by " << c.newBound << "/" << c.newDepth;
    if (replaced) {
      const HashEntry e = *Lookup(Scratch(), 2);
      EXPECT_EQ(e.move, 22u);
      EXPECT_EQ(e.depth, c.newDepth);
      EXPECT_EQ(e.score, 200);
      // The bound and the age share one byte without overlapping, so both can be read back from
      // flags.
      EXPECT_EQ(e.flags, c.newBound | Scratch().age);
    }
  }
  // an empty slot takes anything, and the age counts modulo 16
  Clear(Scratch());
  Store(Scratch(), 3, 33, 1, 0, BOUND_UPPER, 0);
  EXPECT_TRUE(Lookup(Scratch(), 3));
  uint8_t age = Scratch().age;
  for (int i = 0; i < 16; i++) NewSearch(Scratch());
  EXPECT_EQ(Scratch().age, age);
  Store(Scratch(), 4, 44, 0, 0, BOUND_UPPER, 0);
  EXPECT_FALSE(Lookup(Scratch(), 4)) << "same generation again after sixteen searches";
}

// Near mate the ply is added on storing and taken off on reading: 32760 at ply 5 is stored as
// 32765 and read at ply 2 as 32763. The cases 32719 and -32718 pin the edge, the first shifted and
// the second left alone.
TEST(TransTableScore, MatesAreStoredRelativeToTheNode) {
  struct Case {
    int score, storePly, stored, readPly, read;
  } cases[] = {
      {32760, 5, 32765, 2, 32763},    {-32760, 5, -32765, 2, -32763}, {32710, 7, 32710, 1, 32710},
      {-32718, 3, -32718, 9, -32718}, {32719, 1, 32720, 0, 32720},    {150, 9, 150, 2, 150},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ScoreToTable(c.score, c.storePly), c.stored) << c.score;
    EXPECT_EQ(ScoreFromTable(c.stored, c.readPly), c.read) << c.score;
  }
}

TEST_F(TransTableTest, ProbeNeedsTheFullKey) {
  bool ok = false;
  ResizeOutput(Scratch(), 1, ok);
  HashKey key = 0x0123456789ABCDEFull;
  Store(Scratch(), key, 123, 3, 32760, BOUND_LOWER, 5);
  ASSERT_TRUE(Lookup(Scratch(), key));
  EXPECT_EQ(Lookup(Scratch(), key)->score, 32765);
  // Adding the count leaves the remainder unchanged, so only the comparison of keys tells the two
  // apart.
  EXPECT_FALSE(Lookup(Scratch(), key + 43690)) << "same slot, other key";
  Clear(Scratch());
  EXPECT_FALSE(Lookup(Scratch(), key));
}

// Only entries of the running search count, in the first thousand slots.
TEST_F(TransTableTest, HashfullCountsThisSearchsEntries) {
  bool ok = false;
  ResizeOutput(Scratch(), 1, ok);
  TransTable& tt = Scratch();
  Clear(tt);
  EXPECT_EQ(Hashfull(tt), 0);
  // Flags are written directly, without keys, because the fill count goes by the age in them; 250
  // marked slots in the sample of 1000 give 250.
  for (int i = 0; i < 250; i++) tt.entries[i].flags = uint8_t(BOUND_EXACT | tt.age);
  for (int i = 1000; i < 2000; i++) tt.entries[i].flags = uint8_t(BOUND_LOWER | tt.age);  // beyond the sample
  EXPECT_EQ(Hashfull(tt), 250);
  NewSearch(tt);
  EXPECT_EQ(Hashfull(tt), 0);
  // Removes the hand-made flags, which belong to no stored position, from the shared table.
  Clear(tt);
}

}  // namespace
