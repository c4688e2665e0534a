// The UCI commands: identification, options, positions and the limits given to "go".
#pragma once
#include "search/limits.h"

void UciCommand();                        // "uci"
void SetOptionCommand(const char* line);  // "setoption name N value V"
void PositionCommand(const char* line);   // "position startpos|fen ... [moves ...]"
// The limits of "go ..." for the game position: the words given replace the previous limits.
SearchLimits ReadGoParameters(const char* line, const Board& game, const SearchLimits& previous);
