// The UCI commands: identification, options, positions and the limits given to "go".
#pragma once

void UciCommand();                        // "uci"
void SetOptionCommand(const char* line);  // "setoption name N value V"
void PositionCommand(const char* line);   // "position startpos|fen ... [moves ...]"
void ReadGoParameters(const char* line);  // the words after "go"; sets the limits only
