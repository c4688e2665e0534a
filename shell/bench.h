// "tarvik64 bench": fixed-depth searches over built-in positions and two perft runs. The total node
// count is the engine's signature: any change to it is a change of the search.
#pragma once

// The depth of the searches whose node total is the signature.
constexpr int BENCH_DEPTH = 9;

// A DEPTH below BENCH_DEPTH, with the perft counts as many plies shallower, gives a quicker run with
// another total: the build's profile training, and a test on an emulated processor. With more than
// one thread the searches show the nodes per second of all of them; their count varies from run to
// run, so it is no signature, and the perft counts are left out.
int RunBench(int depth = BENCH_DEPTH, int threads = 1);
