// The engine's session: everything the shell keeps from one command to the next. The entry point
// makes one and hands it to the command loop; every command and every option's action takes it.
#pragma once
#include <cstdint>
#include <deque>
#include <string>

#include "board/board.h"
#include "search/thread.h"
#include "shell/protocol.h"

// The ponder search in xboard mode: the reply it expects, and whether the opponent played it.
struct PonderState {
  Move expected = 0;
  bool hit = false;
};

// What the options hold that the search does not keep itself.
struct HeldOptions {
  int elo = 2500;
  int knps = 9999;
  bool ownBook = true;
  bool analyseMode = false;
  std::string syzygyPath;
};

struct Session {
  Board game;             // the game position; its undo record holds the moves played
  SearchControl control;  // the table, the options and the threads of every search
  SearchLimits limits;    // set by the time commands and go, handed to every search
  // Lines that a running search (or a perft) read and keeps for the command loop, in order.
  std::deque<std::string> pending;
  bool quit = false;  // by "quit", read by the command loop or by the poll of a search
  ProtocolMode protocol = MODE_CONSOLE;
  bool xboardPost = false;  // xboard's post and nopost: thinking lines in xboard mode
  bool forceMode = false;
  bool chess960 = false;  // Chess960 rules and castling texts: UCI_Chess960 or xboard's fischerandom
  bool ponderOn = false;  // UCI's Ponder option, xboard's hard and easy
  PonderState ponder;
  int64_t clockStartMs = 0;  // when the engine's clock began to run for the move being searched
  int clockSide = WHITE;     // whose clock was reported last
  HeldOptions held;
};
