// One pawn table for the eval tests, as a search thread has one.
#pragma once
#include "eval/pawns.h"

PawnTable& TestPawns();

constexpr int FULL = 50000;  // a window wider than any score
