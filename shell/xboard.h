// The xboard commands: the protocol's start and features, thinking output and pondering, the time
// controls, positions and variants, and the options it sets (memory, cores, option, egtpath).
#pragma once
#include "shell/session.h"

void XboardCommand(Session& s, const char* line);    // "xboard": xboard mode, thinking not posted
void ProtoverCommand(Session& s, const char* line);  // the features, the options among them
void PostCommand(Session& s, const char* line);
void NopostCommand(Session& s, const char* line);
void HardCommand(Session& s, const char* line);   // pondering on
void EasyCommand(Session& s, const char* line);   // pondering off
void LevelCommand(Session& s, const char* line);  // "level MPS BASE INC": the increment
void TimeCommand(Session& s, const char* line);   // the engine's clock, in centiseconds
void StCommand(Session& s, const char* line);     // seconds per move
void SdCommand(Session& s, const char* line);     // a depth limit
void SnCommand(Session& s, const char* line);     // a node limit
void SetBoardCommand(Session& s, const char* line);
void VariantCommand(Session& s, const char* line);  // normal or fischerandom
void RemoveCommand(Session& s, const char* line);   // two moves back
// memory N: megabytes, all of them the table's; cores N: the thread count; option NAME=VALUE (a
// button: option NAME); egtpath syzygy PATH, with any spaces in it (other kinds are not read).
void MemoryCommand(Session& s, const char* line);
void CoresCommand(Session& s, const char* line);
void OptionCommand(Session& s, const char* line);
void EgtPathCommand(Session& s, const char* line);
