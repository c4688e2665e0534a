// The command loop, its table, the xboard and time commands, and the game state it owns.
#pragma once
#include <deque>
#include <string>

#include "board/board.h"

extern Board gameBoard;
extern std::deque<std::string> pendingCommands;
extern bool forceMode;

[[noreturn]] void CommandLoop();
[[noreturn]] void QuitProgram();  // exit status 0
