// book.bin records and book.txt lines.
#pragma once

void BookStartup();
bool BookLoadBin(const char* path);
bool BookSaveBin(const char* path);  // through symbolic links; refuses what is not a regular file
void BookAddLine(const char* text);
