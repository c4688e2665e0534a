// The console commands of the opening book: "bk" and "book clean|import|load|save".
#pragma once
#include "board/board.h"

void BookListCommand(const Board& b);  // the candidates and their shares; nothing is played
void BookCommand(const char* line);    // the whole line, "book" included
