#include "book/bookfiles.h"

#include <climits>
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

namespace {

constexpr size_t RECORD_SIZE = 12;   // 8-byte key, 4-byte count, both little-endian
constexpr int TEXT_LINE_SIZE = 256;  // book.txt lines; longer ones continue as lines of their own
constexpr int PGN_LINE_SIZE = 4096;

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

// atoi semantics, but a number beyond the int range is held at its end instead of overflowing.
int ParseInt(const char* text) {
  long value = std::strtol(text, nullptr, 10);
  return int(value < INT_MIN ? INT_MIN : value > INT_MAX ? INT_MAX : value);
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

// The argument starts one character after the command words; a line that ends sooner has none.
const char* Argument(const char* line, size_t wordsLength) {
  return std::strlen(line) > wordsLength ? line + wordsLength + 1 : "";
}

}  // namespace

void BookStartup() {
  BookClear();
  if (BookLoadBin("book.bin")) return;
  FILE* file = std::fopen("book.txt", "r");
  if (!file) {
    // A front end may read "not found" in its engine's first words as a failed start.
    Out(InputIsTerminal() ? "book.txt not found\n" : "no book.txt: playing without an opening book\n");
    return;
  }
  OutF("reading book.txt...\n");
  char line[TEXT_LINE_SIZE];
  while (std::fgets(line, sizeof line, file)) {
    SetInitial(book.scratch);
    BookAddLine(line);
  }
  std::fclose(file);
  OutF("book.txt: %d nodes\n", NodeCount());
}

bool BookLoadBin(const char* path) {
  FILE* file = std::fopen(path, "rb");
  if (!file) {
    OutF("can't open %s\n", path);
    return false;
  }
  unsigned char record[RECORD_SIZE];
  while (std::fread(record, 1, RECORD_SIZE, file) == RECORD_SIZE) BookAdd(RecordKey(record), RecordCount(record));
  std::fclose(file);
  OutF("%s: %d nodes\n", path, NodeCount());
  return true;
}

// Written to a temporary file beside the target and renamed over it only when complete,
// so a failed save leaves the previous book file as it was.
bool BookSaveBin(const char* path) {
  if (*path == 0) return false;  // names no file, though the temporary name would be valid
  std::string temporary = std::string(path) + ".tmp";
  FILE* file = std::fopen(temporary.c_str(), "wb");
  if (!file) return false;
  bool written = true;
  unsigned char record[RECORD_SIZE];
  for (const auto& [key, count] : book.nodes) {
    PackRecord(key, count, record);
    written = written && std::fwrite(record, 1, RECORD_SIZE, file) == RECORD_SIZE;
  }
  written = std::fclose(file) == 0 && written;
  std::error_code error;
  if (written) std::filesystem::rename(temporary, path, error);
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

bool BookImportPgn(const char* args) {
  std::string words(args);
  char* cursor = words.data();
  const char* name = NextToken(cursor);
  if (!name) return false;
  const char* plyWord = NextToken(cursor);
  const char* colourWord = NextToken(cursor);

  FILE* file = std::fopen(name, "r");
  if (!file) {
    std::printf("can't open %s\n", name);
    return false;
  }
  int maxPly = plyWord ? ParseInt(plyWord) : 20;
  OutF("maxPly = %d\n", maxPly);
  bool counted[2] = {true, true};
  if (colourWord && colourWord[0] == 'w') {
    counted[BLACK] = false;
    OutF("white's moves only\n");
  } else if (colourWord && colourWord[0] == 'b') {
    counted[WHITE] = false;
    OutF("black's moves only\n");
  }

  Board initial;
  SetInitial(initial);
  Board& scratch = book.scratch;
  int games = 0;
  char line[PGN_LINE_SIZE];
  while (std::fgets(line, sizeof line, file)) {
    if (std::strlen(line) < 2 || line[0] == '[') continue;
    char* tokens = line;
    while (const char* token = NextToken(tokens)) {
      if (std::strncmp(token, "1.", 2) == 0 || std::strcmp(token, "1") == 0) {
        scratch = initial;
        games++;
        std::printf("Games: %d, nodes: %d\r", games, NodeCount());
      }
      if (scratch.ply >= maxPly) continue;
      const char* dot = std::strchr(token, '.');
      Move mv = MoveFromText(dot ? dot + 1 : token, scratch);
      if (mv == 0 || !MakeMove(scratch, mv)) continue;
      // A side left out still makes its positions known, with count 0, so they are never offered.
      if (counted[scratch.side ^ 1])
        BookAdd(Key(scratch), 1);
      else
        BookCount(Key(scratch));
    }
  }
  if (book.nodes.find(Key(initial)) == book.nodes.end()) BookAdd(Key(initial), 1);
  std::printf("Games: %d, nodes: %d\n", games, NodeCount());
  std::fclose(file);
  return true;
}

void BookCommand(const char* line) {
  if (std::strcmp(line, "book clean") == 0)
    BookClear();
  else if (std::strncmp(line, "book import", 11) == 0)
    BookImportPgn(Argument(line, 11));
  else if (std::strncmp(line, "book load", 9) == 0)
    BookLoadBin(Argument(line, 9));
  else if (std::strncmp(line, "book save", 9) == 0)
    BookSaveBin(Argument(line, 9));
}
