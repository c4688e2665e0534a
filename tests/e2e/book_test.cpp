// The book file written after an import: pinned by its size and checksum, so the 32-bit and
// 64-bit programs are held to the very same bytes.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>

#include "engine_process.h"
#include "session.h"

namespace {

// The fixture's games to 40 plies: 1048 positions.
constexpr size_t BOOK_BYTES = 12576;
constexpr uint64_t BOOK_HASH = 5359248865227252930ull;

const std::string FIXTURE = std::string(__FILE__).substr(0, std::string(__FILE__).rfind("/e2e/")) +
                            "/book/realworld.pgn";

uint64_t Fnv1a(const std::string& bytes) {
  uint64_t hash = 14695981039346656037ull;
  for (unsigned char c : bytes) hash = (hash ^ c) * 1099511628211ull;
  return hash;
}

}  // namespace

TEST(BookFile, ImportedBookIsTheSameOnEveryBuild) {
  EngineProcess engine;
  ASSERT_TRUE(StartPiped(engine));
  Exchange(engine, {"book clean", "book import " + FIXTURE + " 40", "book save imported.bin"}, 30000);
  std::ifstream file(engine.Dir() + "/imported.bin", std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  ASSERT_EQ(bytes.size() % 12, 0u);
  EXPECT_EQ(bytes.size(), BOOK_BYTES);
  EXPECT_EQ(Fnv1a(bytes), BOOK_HASH);
  engine.Send("quit");
  EXPECT_EQ(engine.WaitExit(), 0);
}
