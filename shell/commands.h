// The command loop and its table: every line of the front end or the console goes through it.
#pragma once
#include "shell/session.h"

// Returns at "quit" or at the end of input, with no search running.
void CommandLoop(Session& s);

// One turn of the loop for a line already read: a move of the game position, else the first
// command of the table that the line's first word abbreviates.
void HandleCommandLine(Session& s, const char* line);
