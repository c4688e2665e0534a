// The input check a running search makes every 8192 nodes.
#pragma once

void PollInput();
