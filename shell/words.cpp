/*
 * Splits and converts the text of command lines. Word numbers agree between SplitWords and
 * TextFromWord, so a caller can find a word with the first and take the untouched rest of the line
 * with the second. The number readers clamp out-of-range input instead of failing.
 */
#include "shell/words.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>

bool IsCommandText(const char* line) {
  for (const char* c = line; *c; c++)
    if (IsControlByte(*c)) return false;
  return true;
}

// With name "analyze" and minLength 3, "ana" and "analyze" match, while "an" and "analyzer" don't.
bool IsCommand(const char* line, const char* name, int minLength) {
  size_t word = std::strcspn(line, " ");
  return static_cast<int>(word) >= minLength && word <= std::strlen(name) && std::strncmp(line, name, word) == 0;
}

std::vector<std::string> SplitWords(const char* text) {
  std::vector<std::string> words;
  const char* p = text;
  while (*p) {
    while (*p == ' ') ++p;
    const char* start = p;
    while (*p && *p != ' ') ++p;
    if (p > start) words.emplace_back(start, p);
  }
  return words;
}

std::string TextFromWord(const char* text, size_t first) {
  const char* p = text;
  for (size_t i = 0; i <= first; i++) {
    while (*p == ' ') ++p;
    if (i == first) break;
    while (*p && *p != ' ') ++p;
  }
  std::string rest = p;
  // For an empty rest the search gives npos, and npos + 1 wraps to 0, so the erase is still valid.
  rest.erase(rest.find_last_not_of(' ') + 1);
  return rest;
}

std::string Trimmed(const std::string& text) {
  size_t start = text.find_first_not_of(' ');
  // Without this return, substr would throw on a text of spaces alone.
  if (start == std::string::npos) return "";
  return text.substr(start, text.find_last_not_of(' ') + 1 - start);
}

std::string Lower(std::string text) {
  // The cast is needed because tolower is undefined for negative char values.
  for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

std::string Quoted(const std::string& text) { return text.size() <= 40 ? text : text.substr(0, 40) + "..."; }

int32_t ClampToInt32(int64_t value) {
  if (value > INT32_MAX) return INT32_MAX;
  if (value < INT32_MIN) return INT32_MIN;
  return int32_t(value);
}

int32_t ReadInt(const std::string& word) {
  // strtoll saturates at 64 bits, which the clamp then narrows without overflow.
  return ClampToInt32(std::strtoll(word.c_str(), nullptr, 10));
}

double ReadDouble(const std::string& word) { return std::atof(word.c_str()); }

int32_t SecondsToMs(double seconds) {
  double ms = std::trunc(seconds * 1000.0);
  // Tested first, since not-a-number fails both comparisons below and would reach the undefined
  // conversion.
  if (std::isnan(ms)) return 0;
  if (ms >= double(INT32_MAX)) return INT32_MAX;
  if (ms <= double(INT32_MIN)) return INT32_MIN;
  return int32_t(ms);
}
