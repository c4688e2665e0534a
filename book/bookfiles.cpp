#include "book/bookfiles.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "board/notation.h"
#include "book/book.h"
#include "console/console.h"
#include "console/files.h"

namespace {

constexpr size_t RECORD_SIZE = 12;  // 8-byte key, 4-byte count, both little-endian

int NodeCount() { return int(book.nodes.size()); }

// strtok semantics on a writable buffer: runs of spaces separate tokens, tabs do not.
char* NextToken(char*& cursor) {
  while (*cursor == ' ') cursor++;
  if (*cursor == 0) return nullptr;
  char* token = cursor;
  while (*cursor != 0 && *cursor != ' ') cursor++;
  // Stepping past the terminator lets the next call start at the following token; at the end of
  // the text the cursor stays on the NUL, so that call returns nullptr.
  if (*cursor == ' ') *cursor++ = 0;
  return token;
}

void PackRecord(HashKey key, int32_t count, unsigned char* record) {
  // Shifts fix the byte order whatever the machine's own: a count of 258 is stored as 2, 1, 0, 0.
  for (int i = 0; i < 8; i++) record[i] = (unsigned char)(key >> (8 * i));
  uint32_t bits = uint32_t(count);
  for (int i = 0; i < 4; i++) record[8 + i] = (unsigned char)(bits >> (8 * i));
}

HashKey RecordKey(const unsigned char* record) {
  HashKey key = 0;
  for (int i = 7; i >= 0; i--) key = key << 8 | record[i];
  return key;
}

int32_t RecordCount(const unsigned char* record) {
  uint32_t bits = 0;
  for (int i = 3; i >= 0; i--) bits = bits << 8 | record[8 + i];
  return int32_t(bits);
}

// No file of that name: an empty one, a folder or a FIFO is there and named when it is read.
bool Missing(const std::string& path) {
  std::string why;
  FILE* file = OpenRegularFile(path.c_str(), true, why);
  if (file) std::fclose(file);
  return !file && why.empty();
}

}  // namespace

void BookStartup(const std::string& programFolder) {
  BookClear();
  // Front ends that have no field for the engine's folder start it elsewhere: without a book in the
  // working folder, the one beside the program is read, and its path said.
  std::string folder;
  if (!programFolder.empty() && Missing("book.bin") && Missing("book.txt")) {
    std::string beside = programFolder + "/";
    if (!Missing(beside + "book.bin") || !Missing(beside + "book.txt")) folder = beside;
  }
  std::string bin = folder + "book.bin", txt = folder + "book.txt";
  if (BookLoadBin(bin.c_str())) return;
  std::string why;
  FILE* file = OpenRegularFile(txt.c_str(), false, why);
  if (!file) {
    if (!why.empty())
      OutF("can't open %s%s\n", txt.c_str(), why.c_str());
    else  // A front end may read "not found" in its engine's first words as a failed start.
      Out(InputIsTerminal() ? "book.txt not found\n" : "no book.txt: playing without an opening book\n");
    return;
  }
  OutF("reading %s...\n", txt.c_str());
  std::string line;
  LineRead read;
  for (int number = 1; (read = ReadFileLine(file, line)) != LINE_END; ++number) {
    if (read == LINE_TOO_LONG) {
      OutF("%s: line %d is longer than %d characters, skipped\n", txt.c_str(), number, MAX_LINE_LENGTH);
      continue;
    }
    SetInitial(book.scratch);
    BookAddLine(line.c_str());
  }
  std::fclose(file);
  OutF("%s: %d nodes\n", txt.c_str(), NodeCount());
}

bool BookLoadBin(const char* path) {
  std::string why;
  FILE* file = OpenRegularFile(path, true, why);
  if (!file) {
    OutF("can't open %s%s\n", path, why.c_str());
    return false;
  }
  // A last piece shorter than a record ends the loop and is dropped: 30 bytes give two records.
  unsigned char record[RECORD_SIZE];
  while (std::fread(record, 1, RECORD_SIZE, file) == RECORD_SIZE) BookAdd(RecordKey(record), RecordCount(record));
  std::fclose(file);
  OutF("%s: %d nodes\n", path, NodeCount());
  return true;
}

// Written whole or not at all, so a failed save leaves the previous book file as it was.
bool BookSaveBin(const char* path) {
  if (*path == 0) {
    Out("book save: no file name\n");
    return false;
  }
  std::string bytes;
  bytes.reserve(book.nodes.size() * RECORD_SIZE);
  unsigned char record[RECORD_SIZE];
  for (const auto& [key, count] : book.nodes) {
    PackRecord(key, count, record);
    bytes.append(reinterpret_cast<const char*>(record), RECORD_SIZE);
  }
  std::string why;
  if (!SaveWholeFile(path, bytes, why)) {
    OutF("can't save %s%s\n", path, why.c_str());
    return false;
  }
  if (!book.nodes.empty()) OutF("writing %s...\n", path);
  return true;
}

void BookAddLine(const char* text) {
  // A copy, because NextToken writes terminators into the text it splits.
  std::string words(text);
  char* cursor = words.data();
  while (const char* token = NextToken(cursor)) {
    Move mv = MoveFromText(token, book.scratch);
    // MoveFromText may return an illegal move, so MakeMove has the last word; a token failing
    // either test adds no count.
    if (mv != 0 && MakeMove(book.scratch, mv)) BookAdd(Key(book.scratch), 1);
  }
}
