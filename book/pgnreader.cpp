#include "book/pgnreader.h"

#include <cstring>

namespace {

// Longer words are no moves, and longer tag values no FEN: what is kept stays small.
constexpr size_t MAX_WORD = 32;
constexpr size_t MAX_TAG_NAME = 32;
constexpr size_t MAX_TAG_VALUE = 255;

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
bool IsDelimiter(int c) { return c < 0 || IsBlank(c) || std::strchr("{}();", c) != nullptr; }

void SkipLine(PgnReader& r) {
  int c;
  while ((c = Get(r)) >= 0 && !IsLineEnd(c)) {
  }
  r.lineStart = true;
}

void SkipComment(PgnReader& r) {
  int c;
  while ((c = Get(r)) >= 0 && c != '}') {
  }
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
  while ((c = Peek(r)) >= 0 && !IsBlank(c) && c != '"' && c != ']') Keep(t.name, Get(r), MAX_TAG_NAME, nameCut);
  while ((c = Peek(r)) >= 0 && (c == ' ' || c == '\t')) Get(r);
  if (Peek(r) == '"') {
    Get(r);
    while ((c = Peek(r)) >= 0 && c != '"' && !IsLineEnd(c)) {
      Get(r);
      if (c == '\\' && (Peek(r) == '"' || Peek(r) == '\\')) c = Get(r);
      Keep(t.value, c, MAX_TAG_VALUE, t.valueCut);
    }
    if (c == '"') Get(r);
  }
  while ((c = Peek(r)) >= 0 && c != ']' && !IsLineEnd(c)) Get(r);
  if (c == ']') {
    Get(r);
    r.lineStart = true;
  }
}

bool IsResult(const std::string& word) {
  return word == "1-0" || word == "0-1" || word == "1/2-1/2" || word == "*";
}

// "12." "12..." "12...Nf6" "12.Nf6" "..." "Nf6": the number, its form and the move after it.
void SplitMoveNumber(const std::string& word, PgnToken& t) {
  size_t i = 0;
  t.number = -1;
  t.blackNumber = false;
  while (i < word.size() && word[i] >= '0' && word[i] <= '9') i++;
  size_t dots = i;
  while (dots < word.size() && word[dots] == '.') dots++;
  if (i > 0 && dots == i && dots < word.size()) {  // digits then letters: "0-0", not a number
    t.move = word;
    return;
  }
  if (i > 0) {
    t.number = 0;
    for (size_t d = 0; d < i && t.number < 100000; d++) t.number = t.number * 10 + (word[d] - '0');
  }
  t.blackNumber = dots - i >= 2;
  t.move = word.substr(dots);
}

}  // namespace

void PgnOpen(PgnReader& reader, FILE* file) {
  reader.file = file;
  reader.size = reader.next = 0;
  reader.lineStart = true;
  reader.depth = 0;
  static const char BOM[] = "\xEF\xBB\xBF";
  if (Peek(reader) == 0xEF && reader.size >= 3 && std::memcmp(reader.buffer, BOM, 3) == 0) reader.next = 3;
}

PgnTokenKind PgnNext(PgnReader& r, PgnToken& t) {
  std::string word;
  for (;;) {
    int c = Get(r);
    if (c < 0) return t.kind = PGN_END;
    if (IsLineEnd(c)) {
      r.lineStart = true;
      continue;
    }
    if (IsBlank(c)) continue;
    bool atLineStart = r.lineStart;
    r.lineStart = false;
    if (atLineStart && c == '[') {
      r.depth = 0;  // tags come only between games: a variation left open ends here
      ReadTag(r, t);
      return t.kind = PGN_TAG;
    }
    if (atLineStart && c == '%') {
      SkipLine(r);
      continue;
    }
    if (c == '{') {
      SkipComment(r);
      continue;
    }
    if (c == ';') {
      SkipLine(r);
      continue;
    }
    if (c == '(') {
      r.depth++;
      continue;
    }
    if (c == ')') {
      if (r.depth > 0) r.depth--;
      continue;
    }
    word.clear();
    t.moveCut = false;
    Keep(word, c, MAX_WORD, t.moveCut);
    while (!IsDelimiter(Peek(r))) Keep(word, Get(r), MAX_WORD, t.moveCut);
    if (r.depth > 0 || c == '$' || c == '!' || c == '?') continue;
    if (IsResult(word)) return t.kind = PGN_RESULT;
    SplitMoveNumber(word, t);
    return t.kind = PGN_WORD;
  }
}
