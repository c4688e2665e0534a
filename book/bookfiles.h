// book.bin records and book.txt lines.
#pragma once
#include <string>

// The book of the working folder (book.bin, else book.txt), else the one beside the program.
void BookStartup(const std::string& programFolder);
bool BookLoadBin(const char* path);
bool BookSaveBin(const char* path);  // through symbolic links; what it cannot replace is named with why
void BookAddLine(const char* text);
