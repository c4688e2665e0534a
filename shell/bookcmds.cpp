#include "shell/bookcmds.h"

#include <cstring>
#include <string>
#include <vector>

#include "book/book.h"
#include "book/bookfiles.h"
#include "book/pgnimport.h"
#include "console/console.h"
#include "shell/words.h"

namespace {

// The argument starts one character after the command words; a line that ends sooner has none.
const char* Argument(const char* line, size_t wordsLength) {
  return std::strlen(line) > wordsLength ? line + wordsLength + 1 : "";
}

// FILE [PLIES] [w|b]: 20 plies by default; a colour word other than w... or b... counts both.
void ImportCommand(const char* args) {
  std::vector<std::string> words = SplitWords(args);
  if (words.empty()) return;
  int maxPly = words.size() > 1 ? ReadInt(words[1]) : 20;
  char colour = words.size() > 2 ? words[2][0] : 0;
  BookImportPgn(words[0].c_str(), maxPly, colour != 'b', colour != 'w');
}

}  // namespace

void BookListCommand(const Board& b) {
  std::string listing;
  BookProbe(b, listing);
  OutF(" %s\n\n", listing.c_str());
}

void BookCommand(const char* line) {
  if (std::strcmp(line, "book clean") == 0)
    BookClear();
  else if (std::strncmp(line, "book import", 11) == 0)
    ImportCommand(Argument(line, 11));
  else if (std::strncmp(line, "book load", 9) == 0)
    BookLoadBin(Argument(line, 9));
  else if (std::strncmp(line, "book save", 9) == 0)
    BookSaveBin(Argument(line, 9));
}
