// The search's reports in the protocol's words: the position, the book move, thinking and info
// lines, the current root move, the answer, and the table's size.
#pragma once
#include "search/driver.h"

// The reporter start-up installs; it holds no state.
SearchReporter& ProtocolReporter();

// marker: "" inside the window, "!" fail high, "?" fail low. Reads the main thread's lines.
void PrintThinking(const SearchThread& t, int depth, int score, const char* marker);
void PrintCurrMove(Move mv, int number);
// The end of a Think: the game's end, or the move, which is then played on game; a UCI front end
// always hears "bestmove", with the reply it expects when namePonder is set.
void Answer(const SearchResult& result, Board& game, bool namePonder);
// What loading the tablebases found, in the protocol's words: a path with no folder there is said
// without a pop-up in xboard mode.
void SayTablebases(const TablebaseLoad& load);
// Resizes the table and reports the size it has (or keeps).
bool ResizeHash(TransTable& table, double megabytes);
