// Shared set-up of the fuzz targets: tables once, and fuzz bytes handed over as text or as a file.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

void InitEngineTables();
// The bytes as a zero-terminated text (stopping at the first zero byte, as a C string would).
std::string FuzzText(const uint8_t* data, size_t size);
// Writes the bytes to a scratch file in the working directory and returns its name.
const char* FuzzFile(const uint8_t* data, size_t size);

struct Board;
// A search's first iteration is never cut short by a limit, and its quiescence can explode: a blob
// of nine queens a side takes 30 M nodes at depth 1, six pawns a step from promotion 50 M, a board
// without kings 40 M (seconds in the release build, minutes under the sanitizers). The search
// targets leave out material beyond what promotions could bring, more than two promoted pieces a
// side, more than three pawns a step from promotion and any side without exactly one king.
bool SlowToSearch(const Board& b);
