// The UCI commands: identification and the option listing, setoption, positions and the limits given to "go".
#pragma once
#include "search/limits.h"
#include "shell/session.h"

void UciCommand(Session& s, const char* line);        // "uci"
void SetOptionCommand(Session& s, const char* line);  // "setoption name N value V"
// setoption as above: the second and fourth words are not checked, N may be several words. With
// searching set, a row that is not live is left for the command loop, after the search.
void SetOptionLine(Session& s, const char* line, bool searching);
void PositionCommand(Session& s, const char* line);  // "position startpos|fen ... [moves ...]"
// The limits of "go ..." for the game position: the words given replace the previous limits.
SearchLimits ReadGoParameters(const char* line, const Board& game, const SearchLimits& previous);
