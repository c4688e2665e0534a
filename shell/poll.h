// The input check a running search makes every 8192 nodes, as its input hook.
#pragma once

void PollInput();
