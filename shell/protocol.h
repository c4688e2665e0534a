// Which protocol the front end speaks; it decides the prompt, the messages and the form of every report.
#pragma once
#include <string>

#include "console/console.h"

enum ProtocolMode { MODE_CONSOLE = 0, MODE_XBOARD = 1, MODE_UCI = 2 };

// ReadInputLine, with a line too long refused in one message in the words of the protocol.
LineRead ReadCommandLine(ProtocolMode mode, std::string& line);
