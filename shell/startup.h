// The engine from start-up to "quit" (or the bench). C linkage gives it one symbol name that the build
// can rename in a second copy of the engine compiled for newer processors (see main.cpp).
#pragma once

extern "C" int RunEngine(int argc, char** argv);
