#include "book/bookfiles.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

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
  if (*cursor == ' ') *cursor++ = 0;
  return token;
}

void PackRecord(HashKey key, int32_t count, unsigned char* record) {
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

// The file a save replaces: the end of a chain of symbolic links, existing or not. A long chain
// (or a loop) is given up, so the name itself is replaced then.
std::filesystem::path SaveTarget(const char* path) {
  namespace fs = std::filesystem;
  fs::path target = path;
  std::error_code error;
  for (int links = 0; links < 40 && fs::is_symlink(fs::symlink_status(target, error)); links++) {
    fs::path next = fs::read_symlink(target, error);
    if (error) break;
    target = next.is_absolute() ? next : target.parent_path() / next;
  }
  return target;
}

}  // namespace

void BookStartup() {
  BookClear();
  if (BookLoadBin("book.bin")) return;
  std::string why;
  FILE* file = OpenRegularFile("book.txt", false, why);
  if (!file) {
    if (!why.empty())
      OutF("can't open book.txt%s\n", why.c_str());
    else  // A front end may read "not found" in its engine's first words as a failed start.
      Out(InputIsTerminal() ? "book.txt not found\n" : "no book.txt: playing without an opening book\n");
    return;
  }
  OutF("reading book.txt...\n");
  std::string line;
  LineRead read;
  for (int number = 1; (read = ReadFileLine(file, line)) != LINE_END; ++number) {
    if (read == LINE_TOO_LONG) {
      OutF("book.txt: line %d is longer than %d characters, skipped\n", number, MAX_LINE_LENGTH);
      continue;
    }
    SetInitial(book.scratch);
    BookAddLine(line.c_str());
  }
  std::fclose(file);
  OutF("book.txt: %d nodes\n", NodeCount());
}

bool BookLoadBin(const char* path) {
  std::string why;
  FILE* file = OpenRegularFile(path, true, why);
  if (!file) {
    OutF("can't open %s%s\n", path, why.c_str());
    return false;
  }
  unsigned char record[RECORD_SIZE];
  while (std::fread(record, 1, RECORD_SIZE, file) == RECORD_SIZE) BookAdd(RecordKey(record), RecordCount(record));
  std::fclose(file);
  OutF("%s: %d nodes\n", path, NodeCount());
  return true;
}

// Written to a temporary file beside the target and renamed over it only when complete,
// so a failed save leaves the previous book file as it was. Renaming over a device or a pipe
// would replace it (as root, /dev/null), so only regular files are replaced.
bool BookSaveBin(const char* path) {
  if (*path == 0) return false;  // names no file, though the temporary name would be valid
  std::filesystem::path target = SaveTarget(path);
  std::error_code error;
  std::filesystem::file_status status = std::filesystem::status(target, error);
  if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
    OutF("not a regular file: %s\n", path);
    return false;
  }
  std::string temporary = target.string() + ".tmp";
  FILE* file = std::fopen(temporary.c_str(), "wb");
  if (!file) return false;
  bool written = true;
  unsigned char record[RECORD_SIZE];
  for (const auto& [key, count] : book.nodes) {
    PackRecord(key, count, record);
    written = written && std::fwrite(record, 1, RECORD_SIZE, file) == RECORD_SIZE;
  }
  written = std::fclose(file) == 0 && written;
  error.clear();
  if (written) std::filesystem::rename(temporary, target, error);
  if (!written || error) {
    std::remove(temporary.c_str());
    return false;
  }
  if (!book.nodes.empty()) OutF("writing %s...\n", path);
  return true;
}

void BookAddLine(const char* text) {
  std::string words(text);
  char* cursor = words.data();
  while (const char* token = NextToken(cursor)) {
    Move mv = MoveFromText(token, book.scratch);
    if (mv != 0 && MakeMove(book.scratch, mv)) BookAdd(Key(book.scratch), 1);
  }
}
