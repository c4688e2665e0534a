// The input check a running search makes every 8192 nodes of its main thread, as its input hook.
#pragma once
#include "search/thread.h"
#include "shell/session.h"

void PollInput(Session& s, SearchThread& main);

// A line of an option command read by a running search: setoption takes a live row at once and
// leaves the others for the command loop, after the search; xboard's option, memory, cores and
// egtpath all wait for it. False for any other line.
bool OptionCommandDuringSearch(Session& s, const char* line);
