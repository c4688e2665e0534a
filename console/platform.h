// What each platform file gives the shared parts: the input buffer of input.cpp and files.cpp.
#pragma once
#include <cstddef>
#include <cstdio>
#include <string>

// Blocks until standard input yields bytes; their count, or 0 at end of input or on a read error.
size_t ReadStandardInput(char* buffer, size_t size);
// Never blocks: whether standard input itself has something to read (or has ended).
bool StandardInputWaiting();

// Writes text (UTF-8) to standard output: on Windows to a console window as Unicode, so that its
// letters show whatever the window's code page.
void WriteOutput(const char* text, size_t length);

// What the two sides of the file layer share: the file, or nullptr with why ": empty" after closing it.
// The first byte is looked at, not the size, which some regular files (/proc) do not report.
FILE* CheckNotEmpty(FILE* file, std::string& why);

// The file at the end of a chain of symbolic links, existing or not. A long chain (or a loop) is given
// up, so the name itself is taken then.
std::string FileBehindLinks(const char* path);
// A name for a temporary file beside target, another each call; exclusive creation is what makes it safe.
std::string TemporaryName(const std::string& target);
