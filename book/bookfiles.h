// book.bin records and book.txt lines.
#pragma once

void BookStartup();
bool BookLoadBin(const char* path);
bool BookSaveBin(const char* path);  // through symbolic links; what it cannot replace is named with why
void BookAddLine(const char* text);
