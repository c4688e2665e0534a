// "tarvik64 bench": fixed-depth searches over built-in positions and two perft runs. The total node
// count is the engine's signature: any change to it is a change of the search.
#pragma once

int RunBench();
