// The developer's test commands: "epdtest" (EPD suites) and "load" (a position from a line of a file).
#pragma once
#include <cstdio>

#include "search/limits.h"
#include "shell/session.h"

void EpdTestCommand(Session& s, const char* line);
void EpdTest(Session& s, FILE* file, double seconds, int required);
// Tests the position already set on the game board; line is its EPD text with the bm/am operations.
void EpdSolve(Session& s, const char* line, const SearchLimits& limits, int required, int& positions, int& solved,
              double& time);
void LoadCommand(Session& s, const char* line);
// What a command that reads positions from a file says of a line it cannot use, with what follows.
void ReportLongFileLine(int number, const char* outcome);
void ReportBadPosition(int number, const char* text, const char* outcome);
