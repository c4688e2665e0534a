// Shared set-up of the book tests: the tables, positions given by their moves, a scratch folder.
#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "board/notation.h"
#include "book/book.h"

inline void InitTablesOnce() {
  static const bool done = [] {
    InitBitboards();
    InitHashKeys();
    return true;
  }();
  (void)done;
}

// The position after the space-separated moves, played from the initial position or from fen;
// each must be legal.
inline Board Play(const std::string& moves, const char* fen = nullptr) {
  Board b;
  if (fen)
    EXPECT_TRUE(SetFEN(b, fen)) << fen;
  else
    SetInitial(b);
  std::istringstream words(moves);
  std::string word;
  while (words >> word) {
    Move mv = MoveFromText(word.c_str(), b);
    EXPECT_TRUE(mv != 0 && MakeMove(b, mv)) << "not legal here: " << word;
  }
  return b;
}

// The count of the position after moves, or -1 when the book does not know it.
inline int64_t CountAfter(const std::string& moves) {
  auto node = book.nodes.find(Key(Play(moves)));
  return node == book.nodes.end() ? -1 : node->second;
}

inline void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

inline std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A fresh book, and a fresh temporary folder as the current directory for the length of the test.
class BookFilesTest : public testing::Test {
 protected:
  void SetUp() override {
    InitTablesOnce();
    BookClear();
    previous = std::filesystem::current_path();
    std::string pattern = (std::filesystem::temp_directory_path() / "tarvik-book-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder = pattern;
    std::filesystem::current_path(folder);
  }
  void TearDown() override {
    std::filesystem::current_path(previous);
    std::filesystem::remove_all(folder);
  }
  std::filesystem::path previous;
  std::filesystem::path folder;
};
