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
// More material than promotions could bring (only FEN text makes it) can keep a search's first
// iteration, which no limit may cut short, busy for minutes: the search targets leave it out.
bool Overcrowded(const Board& b);
