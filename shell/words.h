// The command table's abbreviation rule, and word splitting and number reading for command lines with the C
// library's strtok/atoi/atof semantics.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// The first word of line is a prefix of name at least minLength characters long.
bool IsCommand(const char* line, const char* name, int minLength);

// Words separated by runs of spaces (tabs are ordinary characters), as strtok with " " splits them.
std::vector<std::string> SplitWords(const char* text);

// atoi/atol: leading blanks, optional sign, digits; no digits gives 0. Saturates at the 32-bit range
// so that both builds read the same value and an overlong number is not undefined behaviour.
int32_t ReadInt(const std::string& word);
// atof.
double ReadDouble(const std::string& word);
// trunc(seconds * 1000) kept within the 32-bit range; not-a-number gives 0.
int32_t SecondsToMs(double seconds);
// A 64-bit product (such as centiseconds * 10) brought back into the 32-bit range.
int32_t ClampToInt32(int64_t value);
