// book.bin records, book.txt lines, PGN import and the "book" console command.
#pragma once

void BookStartup();
bool BookLoadBin(const char* path);
bool BookSaveBin(const char* path);
void BookAddLine(const char* text);
bool BookImportPgn(const char* args);
void BookCommand(const char* line);
