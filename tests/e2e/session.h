// Conversations with an engine that the end-to-end tests share.
#pragma once
#include <string>
#include <vector>

#include "engine_process.h"

// Starts the engine on pipes (UCI mode) and consumes its start-up output.
bool StartPiped(EngineProcess& engine);

// Sends the lines and then a ping; returns everything printed before the pong, or "<no pong>"
// when the engine did not answer in time.
std::string Exchange(EngineProcess& engine, const std::vector<std::string>& lines, int timeoutMs = 10000);

// The engine's FEN of its game position (the four fields).
std::string Fen(EngineProcess& engine);

// Whether move is legal in the engine's game position: the position changes when it is played
// in force mode. Leaves the move played when it is.
bool PlayChecked(EngineProcess& engine, const std::string& move);
