// The input check a running search makes every 8192 nodes of its main thread, as its input hook.
#pragma once
#include "search/thread.h"

void PollInput(SearchThread& main);
