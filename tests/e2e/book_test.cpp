// The book file written after an import: pinned by its size and checksum, so the 32-bit and
// 64-bit programs are held to the very same bytes.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine_process.h"
#include "session.h"

using BookFile = EngineTest;

namespace {

const std::string FIXTURES = std::string(__FILE__).substr(0, std::string(__FILE__).rfind("/e2e/")) + "/book/";

// The games of each fixture to 40 plies. The plain movetext gives the bytes it always gave; the
// real-world one lost its comment words and variations, which earlier imports booked as moves.
struct Fixture {
  const char* name;
  size_t bytes;
  uint64_t hash;
};
constexpr Fixture BOOKS[] = {
    {"plain.pgn", 8544, 8846337398450299901ull},       // 712 positions
    {"realworld.pgn", 14760, 6167374077672213999ull},  // 1230 positions
};

std::string ReadBytes(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

uint64_t Fnv1a(const std::string& bytes) {
  uint64_t hash = 14695981039346656037ull;
  for (unsigned char c : bytes) hash = (hash ^ c) * 1099511628211ull;
  return hash;
}

}  // namespace

TEST_F(BookFile, ImportedBookIsTheSameOnEveryBuild) {
  for (const Fixture& fixture : BOOKS) {
    EngineProcess engine;
    ASSERT_TRUE(StartPiped(engine));
    Exchange(engine, {"book clean", "book import " + FIXTURES + fixture.name + " 40", "book save imported.bin"}, 30000);
    std::string bytes = ReadBytes(engine.Dir() + "/imported.bin");
    EXPECT_EQ(bytes.size(), fixture.bytes) << fixture.name;
    EXPECT_EQ(Fnv1a(bytes), fixture.hash) << fixture.name;
    EXPECT_EQ(Quit(engine), 0);
  }
}

// The book the build leaves beside the programs, in the working directory as a front end sets it.
TEST_F(BookFile, ShippedBookStartsWithoutComplaintAndOffersTheMainFirstMoves) {
  std::string bytes = ShippedBook();
  ASSERT_EQ(bytes.size(), 7596u * 12);
  EngineProcess engine;
  engine.WriteFile("book.bin", bytes);
  ASSERT_TRUE(engine.Start());
  std::string startup = Exchange(engine, {});
  EXPECT_NE(startup.find("book.bin: 7596 nodes\n"), std::string::npos) << startup;
  EXPECT_EQ(startup.find("not found"), std::string::npos) << startup;
  std::string listing = Exchange(engine, {"bk"});
  EXPECT_EQ(listing.rfind(" e4 52%, d4 33%, c4 5%, Nf3 2%, ", 0), 0u) << listing;

  listing = Exchange(engine, {"position startpos moves e2e4", "bk"});
  EXPECT_EQ(listing.rfind(" e5 51%, c5 19%, e6 10%, c6 5%, ", 0), 0u) << listing;
  EXPECT_EQ(Quit(engine), 0);
}

// A front end without a field for the engine's folder starts it in another: the book beside the
// program is read then, and the start-up line names it; one in the working folder comes first.
TEST_F(BookFile, BookBesideTheProgramWhenTheWorkingFolderHasNone) {
  if (engine.WindowsText()) GTEST_SKIP() << "the Windows programs run through a wrapper of their own";
  std::filesystem::path folder = engine.Dir() + "/program";
  std::filesystem::create_directory(folder);
  std::filesystem::copy_file(std::getenv("TARVIK_PROGRAM"), folder / "tarvik");
  engine.WriteFile("program/book.bin", ShippedBook());
  ASSERT_TRUE(engine.Start(false, (folder / "tarvik").string()));
  std::string startup = Exchange(engine, {});
  EXPECT_NE(startup.find(folder.string() + "/book.bin: 7596 nodes\n"), std::string::npos) << startup;
  EXPECT_NE(SearchOutput(engine, "go depth 3").find("info string book "), std::string::npos);
  EXPECT_EQ(Quit(engine), 0);

  EngineProcess own;
  own.WriteFile("book.txt", "e4 e5\n");
  ASSERT_TRUE(own.Start(false, (folder / "tarvik").string()));
  startup = Exchange(own, {});
  EXPECT_NE(startup.find("reading book.txt...\nbook.txt: 3 nodes\n"), std::string::npos) << startup;
  EXPECT_EQ(Quit(own), 0);
}

// 1.e4 e6 2.d4 as a front end writes it: with the square the pawn passed, without it, and as moves.
TEST_F(BookFile, ShippedBookFindsAPositionWhateverItsEnPassantField) {
  engine.WriteFile("book.bin", ShippedBook());
  ASSERT_TRUE(StartPiped(engine));
  const char* const POSITIONS[] = {
      "position startpos moves e2e4 e7e6 d2d4",
      "position fen rnbqkbnr/pppp1ppp/4p3/8/3PP3/8/PPP2PPP/RNBQKBNR b KQkq d3 0 2",
      "position fen rnbqkbnr/pppp1ppp/4p3/8/3PP3/8/PPP2PPP/RNBQKBNR b KQkq - 0 2",
  };
  for (const char* position : POSITIONS) {
    std::string listing = Exchange(engine, {position, "bk"});
    EXPECT_EQ(listing.rfind(" d5 9", 0), 0u) << position << "\n" << listing;
  }
}
