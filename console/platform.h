// What each platform file gives the shared input buffer of input.cpp.
#pragma once
#include <cstddef>

// Blocks until standard input yields bytes; their count, or 0 at end of input or on a read error.
size_t ReadStandardInput(char* buffer, size_t size);
// Never blocks: whether standard input itself has something to read (or has ended).
bool StandardInputWaiting();
