// Shared set-up of the fuzz targets: tables once, and fuzz bytes handed over as text or as a file.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "shell/session.h"

// The session every target's commands run in, as the program has one.
Session& FuzzSession();
void InitEngineTables();
// The bytes as a zero-terminated text (stopping at the first zero byte, as a C string would).
std::string FuzzText(const uint8_t* data, size_t size);
// Writes the bytes to a scratch file in the working directory and returns its name.
const char* FuzzFile(const uint8_t* data, size_t size);

// Every search ends at its first look at the input, 8192 nodes in (one that waits for its stop at
// its first look too): the command targets try many short searches rather than a few long ones.
void CapSearches();
// The game, the options and the limits as at start-up, in console mode.
void ResetGameState();
