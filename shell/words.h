// The command table's abbreviation rule, and word splitting and number reading for command lines with the C
// library's strtok/atoi/atof semantics.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Text a person or a front end could have meant has no control byte but the tab. A line with one (a
// NUL read as SUB, binary junk, a terminal's escape sequence) is no command, nor part of one.
inline bool IsControlByte(char c) {
  unsigned char byte = static_cast<unsigned char>(c);
  return (byte < 0x20 && c != '\t') || byte == 0x7f;
}
bool IsCommandText(const char* line);

// The first word of line is a prefix of name at least minLength characters long.
bool IsCommand(const char* line, const char* name, int minLength);

// Words separated by runs of spaces (tabs are ordinary characters), as strtok with " " splits them.
std::vector<std::string> SplitWords(const char* text);
// The text from word number first (0-based) to the end, spaces inside kept, trailing ones dropped;
// "" when there are fewer words.
std::string TextFromWord(const char* text, size_t first);

// text without the spaces at either end; text in lower case; a front end's text short enough for one
// line of a message.
std::string Trimmed(const std::string& text);
std::string Lower(std::string text);
std::string Quoted(const std::string& text);

// atoi/atol: leading blanks, optional sign, digits; no digits gives 0. Saturates at the 32-bit range
// so that both builds read the same value and an overlong number is not undefined behaviour.
int32_t ReadInt(const std::string& word);
// atof.
double ReadDouble(const std::string& word);
// trunc(seconds * 1000) kept within the 32-bit range; not-a-number gives 0.
int32_t SecondsToMs(double seconds);
// A 64-bit product (such as centiseconds * 10) brought back into the 32-bit range.
int32_t ClampToInt32(int64_t value);
