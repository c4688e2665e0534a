#include "book/pgnreader.h"

#include <cctype>
#include <cstring>
#include <initializer_list>

namespace {

// Longer words are no moves, and longer tag values no FEN: what is kept stays small.
constexpr size_t MAX_WORD = 32;
constexpr size_t MAX_TAG_NAME = 32;
constexpr size_t MAX_TAG_VALUE = 255;
constexpr size_t MAX_KEPT_TAG_VALUE = 1 << 16;

int Peek(PgnReader& r) {
  if (r.next == r.size) {
    r.size = std::fread(r.buffer, 1, sizeof r.buffer, r.file);
    r.next = 0;
    if (r.size == 0) return -1;
  }
  return (unsigned char)r.buffer[r.next];
}

int Get(PgnReader& r) {
  int c = Peek(r);
  if (c >= 0) r.next++;
  return c;
}

bool IsLineEnd(int c) { return c == '\n' || c == '\r'; }
// Tabs, NULs and other control characters separate words as spaces do.
bool IsBlank(int c) { return c >= 0 && c <= ' '; }

// Characters that end a word: blanks and the brackets of comments and variations.
struct DelimiterTable {
  bool ends[256] = {};
  DelimiterTable() {
    for (int c = 0; c <= ' '; c++) ends[c] = true;
    for (unsigned char c : std::string("{}();")) ends[c] = true;
  }
};
const DelimiterTable DELIMITERS;

// The rest of the line, into text when one is given.
void SkipLine(PgnReader& r, std::string* text = nullptr) {
  int c;
  while ((c = Get(r)) >= 0 && !IsLineEnd(c)) {
    if (text) *text += char(c);
  }
  r.lineStart = true;
}

// The character offset places ahead, reading on when the buffer ends sooner; -1 past the end.
int PeekAhead(PgnReader& r, size_t offset) {
  if (r.next + offset >= r.size) {
    std::memmove(r.buffer, r.buffer + r.next, r.size - r.next);
    r.size -= r.next;
    r.next = 0;
    r.size += std::fread(r.buffer + r.size, 1, sizeof r.buffer - r.size, r.file);
    if (offset >= r.size) return -1;
  }
  return (unsigned char)r.buffer[r.next + offset];
}

bool IsNameCharacter(int c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

// At a line start: [Name "...: a tag pair, which no comment holds at the start of a line (its
// [%clk ...] commands begin with a percent sign).
bool TagPairAhead(PgnReader& r) {
  if (PeekAhead(r, 0) != '[' || !std::isalpha(PeekAhead(r, 1))) return false;
  size_t i = 2;
  while (i <= MAX_TAG_NAME && IsNameCharacter(PeekAhead(r, i))) i++;
  if (PeekAhead(r, i) != ' ' && PeekAhead(r, i) != '\t') return false;
  while (PeekAhead(r, i) == ' ' || PeekAhead(r, i) == '\t') i++;
  return PeekAhead(r, i) == '"';
}

// Whether the next brace ahead opens a comment (or none is near): the "}" that would close this
// comment belongs to a later one.
bool NoCloseAhead(PgnReader& r) {
  for (size_t i = 0; i < sizeof r.buffer - 1; i++) {
    int c = PeekAhead(r, i);
    if (c == '}') return false;
    if (c == '{' || c < 0) return true;
  }
  return true;
}

// To its "}", or, when it was never closed, to the next tag section or the end of the file, its text
// into text when one is given. Only the line ends inside it are looked at one by one; the rest is
// searched for as a block.
void SkipComment(PgnReader& r, std::string* text = nullptr) {
  while (Peek(r) >= 0) {
    const char* start = r.buffer + r.next;
    size_t left = r.size - r.next;
    const char* close = static_cast<const char*>(std::memchr(start, '}', left));
    size_t span = close ? size_t(close - start) : left;
    const char* lineEnd = static_cast<const char*>(std::memchr(start, '\n', span));
    if (!lineEnd) {
      if (text) text->append(start, span);
      r.next += close ? span + 1 : span;
      if (close) return;
      continue;
    }
    if (text) text->append(start, size_t(lineEnd - start) + 1);
    r.next = size_t(lineEnd - r.buffer) + 1;
    if (TagPairAhead(r) && NoCloseAhead(r)) {
      r.lineStart = true;
      r.commentLeftOpen = true;
      return;
    }
  }
  r.commentLeftOpen = true;
}

// The rest of a word whose first character was taken; only its first MAX_WORD characters are kept.
size_t ReadWord(PgnReader& r, int first, char* word, bool& cut) {
  size_t length = 0;
  word[length++] = char(first);
  cut = false;
  while (Peek(r) >= 0) {
    size_t i = r.next;
    while (i < r.size && !DELIMITERS.ends[(unsigned char)r.buffer[i]]) {
      if (length < MAX_WORD)
        word[length++] = r.buffer[i];
      else
        cut = true;
      i++;
    }
    r.next = i;
    if (i < r.size) break;
  }
  word[length] = 0;
  return length;
}

void Keep(std::string& text, int c, size_t limit, bool& cut) {
  if (text.size() < limit)
    text += char(c);
  else
    cut = true;
}

// After "[": the name, the quoted value with its escapes, and the rest up to "]" or the line end.
// A further "[" on the same line after "]" begins another tag.
void ReadTag(PgnReader& r, PgnToken& t) {
  t.name.clear();
  t.value.clear();
  t.valueCut = false;
  bool nameCut = false;
  int c;
  while ((c = Peek(r)) >= 0 && (c == ' ' || c == '\t')) Get(r);
  size_t valueLimit = r.keep ? MAX_KEPT_TAG_VALUE : MAX_TAG_VALUE;
  while ((c = Peek(r)) >= 0 && !IsBlank(c) && c != '"' && c != ']') Keep(t.name, Get(r), MAX_TAG_NAME, nameCut);
  while ((c = Peek(r)) >= 0 && (c == ' ' || c == '\t')) Get(r);
  if (Peek(r) == '"') {
    Get(r);
    while ((c = Peek(r)) >= 0 && c != '"' && !IsLineEnd(c)) {
      Get(r);
      if (c == '\\' && (Peek(r) == '"' || Peek(r) == '\\')) c = Get(r);
      Keep(t.value, c, valueLimit, t.valueCut);
    }
    if (c == '"') Get(r);
  }
  while ((c = Peek(r)) >= 0 && c != ']' && !IsLineEnd(c)) Get(r);
  if (c == ']') {
    Get(r);
    r.lineStart = true;
  }
}

bool IsResult(const char* word, size_t length) {
  if (length == 1) return word[0] == '*';
  if (length == 3) return word[1] == '-' && ((word[0] == '1' && word[2] == '0') || (word[0] == '0' && word[2] == '1'));
  return length == 7 && std::memcmp(word, "1/2-1/2", 7) == 0;
}

// "12." "12..." "12...Nf6" "12.Nf6" "..." "Nf6": the number, its form and the move after it.
void SplitMoveNumber(const char* word, size_t length, PgnToken& t) {
  size_t i = 0;
  t.number = -1;
  t.blackNumber = false;
  while (i < length && word[i] >= '0' && word[i] <= '9') i++;
  size_t dots = i;
  while (dots < length && word[dots] == '.') dots++;
  if (i > 0 && dots == i && dots < length) {  // digits then letters: "0-0", not a number
    t.move.assign(word, length);
    return;
  }
  if (i > 0) {
    t.number = 0;
    for (size_t d = 0; d < i && t.number < 100000; d++) t.number = t.number * 10 + (word[d] - '0');
  }
  t.blackNumber = dots - i >= 2;
  t.move.assign(word + dots, length - dots);
}

}  // namespace

void PgnOpen(PgnReader& reader, FILE* file, bool keep) {
  reader.file = file;
  reader.size = reader.next = 0;
  reader.lineStart = true;
  reader.depth = 0;
  reader.commentLeftOpen = false;
  reader.keep = keep;
  static const char BOM[] = "\xEF\xBB\xBF";
  if (Peek(reader) == 0xEF && reader.size >= 3 && std::memcmp(reader.buffer, BOM, 3) == 0) reader.next = 3;
}

PgnTokenKind PgnNext(PgnReader& r, PgnToken& t) {
  char word[MAX_WORD + 1];
  for (;;) {
    int c = Get(r);
    if (c < 0) {
      t.leftOpen = r.commentLeftOpen || r.depth > 0;
      r.commentLeftOpen = false;
      return t.kind = PGN_END;
    }
    if (IsLineEnd(c)) {
      r.lineStart = true;
      continue;
    }
    if (IsBlank(c)) continue;
    bool atLineStart = r.lineStart;
    r.lineStart = false;
    if (atLineStart && c == '[') {
      t.leftOpen = r.commentLeftOpen || r.depth > 0;
      r.commentLeftOpen = false;
      r.depth = 0;  // tags come only between games: a variation left open ends here
      ReadTag(r, t);
      return t.kind = PGN_TAG;
    }
    if (atLineStart && c == '%') {
      SkipLine(r);
      continue;
    }
    t.depth = r.depth;
    if (c == '{' || c == ';') {
      if (r.keep) t.value.clear();
      if (c == '{') {
        SkipComment(r, r.keep ? &t.value : nullptr);
      } else {
        SkipLine(r, r.keep ? &t.value : nullptr);
      }
      if (r.keep) return t.kind = PGN_COMMENT;
      continue;
    }
    if (c == '(') {
      r.depth++;
      if (r.keep) return t.kind = PGN_OPEN;
      continue;
    }
    if (c == ')') {
      if (r.depth == 0) continue;  // closes nothing
      t.depth = --r.depth;
      if (r.keep) return t.kind = PGN_CLOSE;
      continue;
    }
    size_t length = ReadWord(r, c, word, t.moveCut);
    if (c == '$' || c == '!' || c == '?') {
      if (!r.keep) continue;
      t.move.assign(word, length);
      return t.kind = PGN_NAG;
    }
    if (r.depth > 0 && !r.keep) continue;
    if (r.depth == 0 && IsResult(word, length)) {
      t.move.assign(word, length);
      return t.kind = PGN_RESULT;
    }
    SplitMoveNumber(word, length, t);
    return t.kind = PGN_WORD;
  }
}

namespace {

// A Variant tag's value, in any case, among the names servers give one variant.
bool VariantNamed(const std::string& name, std::initializer_list<const char*> names) {
  std::string lower;
  for (char c : name) lower += char(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  for (const char* known : names)
    if (lower == known) return true;
  return false;
}

}  // namespace

bool IsStandardVariant(const std::string& name) {
  return VariantNamed(name, {"", "standard", "chess", "normal", "from position"});
}

bool IsChess960Variant(const std::string& name) {
  return VariantNamed(name, {"chess960", "chess 960", "fischerandom", "fischer random", "960"});
}

bool IsMoveWord(const std::string& move) {
  return move.size() >= 2 && std::strchr("abcdefghKQRBNO0", move[0]) && move != "e.p." && move != "ep";
}

void NormaliseMoveWord(std::string& move) {
  if (move.compare(0, 3, "0-0") == 0) {
    for (char& c : move)
      if (c == '0') c = 'O';
  }
  size_t square = move.size() >= 3 && move[1] == 'x' ? 2 : 0;
  if (move.size() >= square + 3 && move[square] >= 'a' && move[square] <= 'h' &&
      (move[square + 1] == '8' || move[square + 1] == '1') && std::strchr("QRBN", move[square + 2]))
    move = move.substr(0, square + 2) + '=' + move.substr(square + 2);
}
