// Shared helpers of the board tests: table set-up, position checks, move texts and perft by make/unmake.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/movegen.h"

Board FromFEN(const char* fen);
std::string FenOf(const Board& b);

// Recomputes bits, occ, keys, material, weights and counts from the piece array and compares; with kings
// also the king squares of the sides that have exactly one king. (With two kings of a colour, or after a
// king was taken in a position where the side not to move stood in check, king[] names one of them or
// the lost one.)
testing::AssertionResult Consistent(const Board& b, bool kings = true);

// Every field but the undo stack, the castled bits unless withCastled, the king squares unless kings.
testing::AssertionResult SamePosition(const Board& a, const Board& b, bool withCastled = true, bool kings = true);

inline Square S(const char* text) { return TextToSquare(text); }

// Plays the moves, given as text, failing the test at the first that is not legal.
void Play(Board& b, std::initializer_list<const char*> moves);

std::vector<std::string> MoveTexts(const MoveList& list);
std::string JoinedMoves(const MoveList& list);  // "e2e4 d2d4 ..." in list order

std::string TestDataPath(const char* name);  // a file beside these sources

// Perft with make/unmake at every ply, as a reference for the counting shortcuts.
uint64_t SlowPerft(Board& b, int depth);

// True in the sanitizer builds, where deep counts are left out to keep the run short.
constexpr bool SANITIZED =
#if defined(__SANITIZE_ADDRESS__)
    true;
#else
    false;
#endif
