// The command loop, its table, the xboard and time commands, and the game state it owns.
#pragma once
#include <deque>
#include <string>

#include "board/board.h"
#include "search/thread.h"

extern Board gameBoard;
extern std::deque<std::string> pendingCommands;  // filled by the input poll of a running search
extern bool forceMode;
extern bool chess960Game;            // Chess960 rules and castling texts: UCI_Chess960 or xboard's fischerandom
extern SearchLimits searchLimits;    // set by the time commands, handed to every search
extern SearchControl searchControl;  // the table, the options and the threads of every search
extern bool quitRequested;           // by "quit", read by the command loop or by the poll of a search

// Returns at "quit" or at the end of input, with no search running.
void CommandLoop();

// The game position from a front end's FEN, when it is one a game can be played from; otherwise the
// position is kept and the refusal said in the words of the protocol. SetFEN itself takes any board.
bool SetGamePosition(const char* fen);
void SetGameStart();  // the initial position, under the game's rules

// One turn of the loop for a line already read: a move of the game position, else the first
// command of the table that the line's first word abbreviates.
void HandleCommandLine(const char* line);
